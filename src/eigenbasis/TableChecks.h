// What the generated configurations share: the outer block, the checks
// every one passes, and the conversion of its decomposition into the
// doubles the evaluator reads.
#ifndef QELSUBD_EIGENBASIS_TABLE_CHECKS_H
#define QELSUBD_EIGENBASIS_TABLE_CHECKS_H

#include <string>
#include <vector>

#include "eigenbasis/Eigenstructure.h"
#include "eigenbasis/SlotLayout.h"
#include "eigenbasis/TableBuilder.h"

namespace qelsubd::tables {

/// Eigenvalues of the outer block of seven slots (six where the column
/// x = -1 is missing), in slot order.
extern const std::vector<Real> kOuter7;
extern const std::vector<Real> kOuter6;

/// The outer block of A beyond `ring`, its eigenvalues in `order`.
BlockEigen outerOf(const Matrix& A, int ring, const std::vector<Real>& order);

/// Both checks must hold for every configuration.
constexpr double kResidualLimit = 1e-12;

Real infNorm(const Matrix& M);

/// ||L R - I||, in extended precision.
double productResidual(const Matrix& L, const Matrix& R);

/// Row sums of |L R - I| for square L and R.
Vector residualRows(const Matrix& L, const Matrix& R);

/// ||L R - I|| of block lower triangular L and R whose leading blocks give
/// the row sums ringRows (residualRows of those blocks): the face
/// positions of one ring share them, so only the outer rows are formed.
double lowerProductResidual(const Matrix& L, const Matrix& R, const Vector& ringRows);

/// ||A V - V J|| / ||A||.
double eigenResidual(const Matrix& A, const Decomposition& d);

Matrix roundedToDouble(const Matrix& M);

/// Records both residuals in the report; throws std::runtime_error naming
/// the configuration when one misses the limit.
void check(double eigen, double inverse, const std::string& name, TableReport& report);

void append(std::vector<double>& out, const Matrix& M);
void append(std::vector<double>& out, const std::vector<Real>& values);

/// Row i of block b: the bicubic net of eigenbasis function i on sub-patch b.
void appendBlocks(std::vector<double>& out, const SlotLayout& layout, const Matrix& A,
                  const Matrix& V, RingMethod method);

}  // namespace qelsubd::tables

#endif
