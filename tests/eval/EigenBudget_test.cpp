// Eigenstructures computed on first use of a valence: the budget that
// weighs them before they are computed, and computations that a failed
// allocation cut short. Neither may leave a valence refused for good. The
// computed valences live for the process, so every case has a valence of
// its own that no other test of the program computes.
#include "patch/EigenBudget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "eigenbasis/ValenceData.h"
#include "patch/CornerEigenSource.h"
#include "patch/EigenSource.h"
#include "support/GatherMeshes.h"
#include "support/MessageCapture.h"

namespace qelsubd::test {
namespace {

// The process-wide budget, put back as it was.
class BudgetOf {
public:
    explicit BudgetOf(std::size_t bytes) : before_(QelSubd::getEigenstructureBudget()) {
        QelSubd::setEigenstructureBudget(bytes);
    }
    ~BudgetOf() { QelSubd::setEigenstructureBudget(before_); }
    BudgetOf(const BudgetOf&) = delete;
    BudgetOf& operator=(const BudgetOf&) = delete;

private:
    std::size_t before_;
};

// A star whose centre (vertex 0) needs a computed eigenstructure: a smooth
// valence beyond the tables, a sharp corner or a dart.
enum class Centre { Smooth, Corner, Dart };

struct CentreCase {
    const char* kind;  // as the messages name it
    int valence;       // of the centre, as the messages give it
    bool closed;
    Centre centre;
};

std::unique_ptr<QelSubd> starWith(const CentreCase& c, StarMesh& star) {
    star = starMesh(c.closed ? c.valence : c.valence - 1, 2, c.closed);
    auto mesh = buildMesh(star.data);
    const float sharp = 10.0f;
    if (c.centre == Centre::Corner) {
        const int centre = 0;
        EXPECT_TRUE(mesh->setVertexSharpness(1, &centre, &sharp));
    } else if (c.centre == Centre::Dart) {
        std::vector<int> spoke;
        for (int i = 0; i < star.rings; ++i)
            spoke.insert(spoke.end(), {star.vertex(0, i, 0), star.vertex(0, i + 1, 0)});
        const std::vector<float> sharpness(spoke.size() / 2, sharp);
        EXPECT_TRUE(mesh->setEdgeSharpness(static_cast<int>(sharpness.size()), spoke.data(),
                                           sharpness.data()));
    }
    return mesh;
}

// The patch at the centre evaluates there to the centre's limit position:
// the eigenstructure behind it is the valence's own.
void expectCentreEvaluates(QelSubd& mesh, const StarMesh& star) {
    double p[3];
    ASSERT_TRUE(mesh.evaluatePosition(star.face(0, 0, 0), 0.0, 0.0, p, nullptr, nullptr));
    const float* limit = mesh.getLimitPosition(0);
    ASSERT_NE(limit, nullptr);
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(p[d], limit[d], 1e-5);
    ASSERT_TRUE(mesh.evaluatePosition(star.face(0, 0, 0), 0.1, 0.05, p, nullptr, nullptr));
}

bool evaluatesNearCentre(QelSubd& mesh, const StarMesh& star) {
    double p[3];
    return mesh.evaluatePosition(star.face(0, 0, 0), 0.1, 0.05, p, nullptr, nullptr);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(EigenBudget, ValenceBeyondTheBudgetIsRefusedUntilItIsRaised) {
    const CentreCase cases[] = {
        {"interior", 57, true, Centre::Smooth},
        {"boundary", 29, false, Centre::Smooth},
        {"sharp interior corner", 11, true, Centre::Corner},
        {"sharp boundary corner", 13, false, Centre::Corner},
        {"dart", 10, true, Centre::Dart},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.valence));
        StarMesh star;
        auto mesh = starWith(c, star);
        const std::size_t inUse = eigenBytesInUse();
        {
            BudgetOf small(1000);
            MessageCapture capture;
            EXPECT_FALSE(evaluatesNearCentre(*mesh, star));
            ASSERT_EQ(capture.messages.size(), 1u);
            const std::string& message = capture.messages[0];
            const std::string start = std::string("eigenstructure for ") + c.kind + " valence " +
                                      std::to_string(c.valence) + " (";
            EXPECT_EQ(message.compare(0, start.size(), start), 0) << message;
            EXPECT_TRUE(endsWith(message, "exceeds the eigenstructure budget of 1000 bytes\n"))
                << message;
            EXPECT_EQ(eigenBytesInUse(), inUse);
        }
        expectCentreEvaluates(*mesh, star);
        EXPECT_GT(eigenBytesInUse(), inUse);
    }
}

// What a valence is charged covers the data it keeps, and little more.
TEST(EigenBudget, ChargeIsWhatTheValenceKeeps) {
    std::size_t before = eigenBytesInUse();
    const int n = 33;
    const BoundaryEigenView* boundary = boundaryEigen(n);
    ASSERT_NE(boundary, nullptr);
    const double* end = boundary->faces.back().blocks[2] + 16 * (2 * n + 7);
    const std::size_t boundaryData = sizeof(double) * (end - boundary->eigenvalues);
    EXPECT_GE(eigenBytesInUse() - before, boundaryData);
    EXPECT_LE(eigenBytesInUse() - before, boundaryData + boundaryData / 10);

    before = eigenBytesInUse();
    const CornerEigenView* corner = interiorCornerEigen(19);
    ASSERT_NE(corner, nullptr);
    const std::size_t K = static_cast<std::size_t>(corner->K);
    const std::size_t cornerData = sizeof(double) * (K + K * K + 48 * K);
    EXPECT_GE(eigenBytesInUse() - before, cornerData);
    EXPECT_LE(eigenBytesInUse() - before, cornerData + cornerData / 5);
}

// An allocation that fails inside the computation escapes the call, keeps
// nothing, and the next call computes the valence.
TEST(EigenBudget, FailedAllocationIsNotKept) {
    const CentreCase cases[] = {
        {"interior", 61, true, Centre::Smooth},
        {"boundary", 31, false, Centre::Smooth},
        {"sharp interior corner", 15, true, Centre::Corner},
        {"sharp boundary corner", 17, false, Centre::Corner},
        {"dart", 12, true, Centre::Dart},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.valence));
        StarMesh star;
        auto mesh = starWith(c, star);
        const std::size_t inUse = eigenBytesInUse();
        failNextEigenAllocationForTesting();
        EXPECT_THROW(evaluatesNearCentre(*mesh, star), std::bad_alloc);
        EXPECT_EQ(eigenBytesInUse(), inUse);
        MessageCapture capture;
        expectCentreEvaluates(*mesh, star);
        EXPECT_TRUE(capture.messages.empty());
    }
}

}  // namespace
}  // namespace qelsubd::test
