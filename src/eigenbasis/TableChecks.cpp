#include "eigenbasis/TableChecks.h"

#include <Eigen/SparseCore>
#include <algorithm>
#include <stdexcept>

#include "eigenbasis/Subdivision.h"

namespace qelsubd::tables {

namespace {

using Sparse = Eigen::SparseMatrix<Real>;

// The eigen residual's products are taken in double: their rounding (some
// 1e-15 of ||A||) stays far below the limit, and at large valences the
// extended-precision products would take much of the time.
using MatrixD = Eigen::MatrixXd;
using SparseD = Eigen::SparseMatrix<double>;

double infNormD(const MatrixD& M) { return M.cwiseAbs().rowwise().sum().maxCoeff(); }

}  // namespace

const std::vector<Real> kOuter7 = {1 / 64.0L, 1 / 8.0L,  1 / 16.0L, 1 / 32.0L,
                                   1 / 8.0L,  1 / 16.0L, 1 / 32.0L};
const std::vector<Real> kOuter6(kOuter7.begin(), kOuter7.begin() + 6);

BlockEigen outerOf(const Matrix& A, int ring, const std::vector<Real>& order) {
    const int m = static_cast<int>(A.rows()) - ring;
    return decomposeOuter(A.bottomRightCorner(m, m), order);
}

Real infNorm(const Matrix& M) { return M.cwiseAbs().rowwise().sum().maxCoeff(); }

// In extended precision: the rounding of a product in double over a large
// ring (some 5e-13 at valence 300) would come near the limit.
Vector residualRows(const Matrix& L, const Matrix& R) {
    return (L * R - Matrix::Identity(L.rows(), R.cols())).cwiseAbs().rowwise().sum();
}

double productResidual(const Matrix& L, const Matrix& R) {
    return static_cast<double>(residualRows(L, R).maxCoeff());
}

double lowerProductResidual(const Matrix& L, const Matrix& R, const Vector& ringRows) {
    const Eigen::Index r = ringRows.size();
    const Eigen::Index m = L.rows() - r;
    if (!L.topRightCorner(r, m).isZero(0) || !R.topRightCorner(r, m).isZero(0))
        throw std::logic_error("product residual of matrices that are not block lower triangular");
    Matrix outer = L.bottomRows(m) * R;
    outer.rightCols(m) -= Matrix::Identity(m, m);
    const Real worst = std::max(ringRows.maxCoeff(), infNorm(outer));
    return static_cast<double>(worst);
}

Matrix roundedToDouble(const Matrix& M) { return M.cast<double>().cast<Real>(); }

// A and J taken as the sparse matrices they are.
double eigenResidual(const Matrix& A, const Decomposition& d) {
    const MatrixD Ad = A.cast<double>();
    const SparseD As = Ad.sparseView();
    const SparseD Js = MatrixD(d.J.cast<double>()).sparseView();
    const MatrixD V = d.V.cast<double>();
    const MatrixD R = As * V - V * Js;
    return infNormD(R) / infNormD(Ad);
}

void check(double eigen, double inverse, const std::string& name, TableReport& report) {
    report.eigen = std::max(report.eigen, eigen);
    report.inverse = std::max(report.inverse, inverse);
    if (!(eigen < kResidualLimit) || !(inverse < kResidualLimit)) {
        throw std::runtime_error(name + ": residual " + std::to_string(eigen) + ", inverse " +
                                 std::to_string(inverse));
    }
}

void append(std::vector<double>& out, const Matrix& M) {
    for (int i = 0; i < M.rows(); ++i) {
        for (int j = 0; j < M.cols(); ++j) out.push_back(static_cast<double>(M(i, j)));
    }
}

void append(std::vector<double>& out, const std::vector<Real>& values) {
    for (Real v : values) out.push_back(static_cast<double>(v));
}

// The nets are sparse; the committed tables come from the dense product.
void appendBlocks(std::vector<double>& out, const SlotLayout& layout, const Matrix& A,
                  const Matrix& V, RingMethod method) {
    for (int b = 0; b < 3; ++b) {
        const Matrix net = subPatchNet(layout, A, b);
        if (method == RingMethod::General) {
            append(out, (net * V).transpose());
        } else {
            const Sparse sparse = net.sparseView();
            append(out, Matrix(sparse * V).transpose());
        }
    }
}

}  // namespace qelsubd::tables
