// Assignment through the public class makes the target what the copy
// factory would make of the source: its current mesh as a level-0 mesh,
// with only the logical-id option.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// The written text stands for the mesh itself in comparisons, so two objects count as equal here
// when they would save the same file.
std::string textOf(QelSubd& mesh) {
    std::ostringstream out;
    EXPECT_TRUE(mesh.write(out));
    return out.str();
}

struct Options {
    bool hard, uvHard, linear, logical, cage;
    int level;
    bool operator==(const Options& o) const {
        return hard == o.hard && uvHard == o.uvHard && linear == o.linear && logical == o.logical &&
               cage == o.cage && level == o.level;
    }
};

// The values fill Options by position, so their order must match the declaration; two swapped
// flags would still compile.
Options optionsOf(QelSubd& m) {
    return {m.is3dBndHard(),
            m.isUVBndHard(),
            m.isLinearInterpolation(),
            m.getUseLogicalIds(),
            m.getIsCageFaceEvaluation(),
            m.getLevel()};
}

// Evaluates one inner point per face and stores six numbers for it: success flag, x, y, z, s, t.
// Evaluating also has a side effect that CopiesStoreTheirRecords relies on: it fills the record
// store.
std::vector<double> samples(QelSubd& mesh) {
    std::vector<double> values;
    for (int f = 0; f < mesh.getNumFaces(false); ++f) {
        double s = 0, t = 0, p[3];
        const bool ok = mesh.evaluate(f, 0.3, 0.6, &s, &t, p, nullptr, nullptr);
        values.insert(values.end(), {ok ? 1.0 : 0.0, p[0], p[1], p[2], s, t});
    }
    return values;
}

// Everything a host or the id mappings can see of the object.
void expectSame(QelSubd& a, QelSubd& b) {
    EXPECT_EQ(textOf(a), textOf(b));
    EXPECT_TRUE(optionsOf(a) == optionsOf(b));
    EXPECT_EQ(a.getRecordBudget(), b.getRecordBudget());
    const QelSubdImpl& x = implOf(a);
    const QelSubdImpl& y = implOf(b);
    // These members are not visible through the public calls, so they are compared directly on the
    // implementation objects.
    EXPECT_EQ(x.gridCellOrder, y.gridCellOrder);
    EXPECT_EQ(x.recordBaseFaces, y.recordBaseFaces);
    EXPECT_EQ(x.firstStep.baseFaceOffsets, y.firstStep.baseFaceOffsets);
    EXPECT_EQ(x.firstStep.quadBaseFace, y.firstStep.quadBaseFace);
    EXPECT_EQ(x.firstStep.logicalFirstQuad, y.firstStep.logicalFirstQuad);
    EXPECT_EQ(x.firstStep.baseVertexCount, y.firstStep.baseVertexCount);
    EXPECT_EQ(a.getNumVertices(true), b.getNumVertices(true));
    EXPECT_EQ(a.getNumFaces(false), b.getNumFaces(false));
    // Compared exactly, without a tolerance: both objects must compute the same doubles.
    EXPECT_EQ(samples(a), samples(b));
}

// Each call of make builds a new object, so a test can alter one without affecting the next pair.
struct Case {
    const char* name;
    std::function<std::unique_ptr<QelSubd>()> make;
};

// Every entry serves both as target and as source, which gives nine pairs. They differ in level,
// options and built state, so that leftovers of the old target have a chance to show.
const Case kObjects[] = {
    {"level-0 quads",
     [] {
         auto m = buildMesh(gridMesh(2, 2));
         m->setIsUVBndHard(false);
         return m;
     }},
    {"cage level 2",
     [] {
         auto m = buildMesh(gridMesh(2, 2), true, false);
         m->subdivide(2);
         m->setIsCageFaceEvaluation(true);
         m->setIs3dBndHard(true);
         m->setRecordBudget(1 << 20);
         return m;
     }},
    {"logical level 1",
     [] {
         auto m = buildMesh(triangleAndQuadMesh());
         m->setUseLogicalIds(true);
         m->setIsLinearInterpolation(true);
         double p[3];
         m->evaluatePosition(0, 0.5, 0.5, p, nullptr, nullptr);  // converts
         m->getLimitPosition(0);
         return m;
     }},
};

TEST(Assignment, MakesTheTargetWhatTheCopyFactoryMakes) {
    for (const Case& to : kObjects) {
        for (const Case& from : kObjects) {
            SCOPED_TRACE(testing::Message() << to.name << " = " << from.name);
            auto target = to.make();
            auto source = from.make();
            QelSubd& publicTarget = *target;
            publicTarget = *source;
            // Made from the source after the assignment, so the comparison uses the same source
            // state for both routes.
            std::unique_ptr<QelSubd> copy(QelSubd::build(source.get()));
            expectSame(*target, *copy);

            // The target owns its mesh: moving the source's vertices leaves it.
            const std::string before = textOf(*target);
            // One vertex, moved far off, is enough to change the target's text if the two objects
            // shared their positions.
            const float far[3] = {50.0f, 50.0f, 50.0f};
            source->setVertexPositions(far, 0, 1);
            EXPECT_EQ(textOf(*target), before);
            // The assigned mesh starts at level 0 whatever the source's level was, so one
            // subdivision must give level 1.
            target->subdivide(1);
            EXPECT_EQ(target->getLevel(), 1);
        }
    }
}

// Unlike assignment from another object, this must keep the level and options: the "cage level 2"
// case stays at level 2 and does not drop to 0. The twin, built by the same recipe, supplies the
// expected state.
TEST(Assignment, SelfAssignmentChangesNothing) {
    for (const Case& c : kObjects) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        auto twin = c.make();
        QelSubd& self = *mesh;
        self = *mesh;
        expectSame(*mesh, *twin);
    }
}

// A copy of an object whose connectivity was built takes it over; its
// record store must then have slots for the faces too.
TEST(Assignment, CopiesStoreTheirRecords) {
    // A 3 by 3 grid has nine faces, the number of record slots expected below. Sampling it before
    // the copy makes sure its connectivity is built.
    auto source = buildMesh(gridMesh(3, 3));
    samples(*source);
    std::unique_ptr<QelSubd> copy(QelSubd::build(source.get()));
    // The target is sampled too, so the assignment has to replace a record store already in use
    // for another mesh.
    auto assigned = buildMesh(cubeMesh());
    samples(*assigned);
    *assigned = *source;
    for (QelSubd* mesh : {copy.get(), assigned.get()}) {
        // Sampling has to come first, since the check on used bytes needs records that this
        // evaluation stored.
        samples(*mesh);
        EXPECT_EQ(implOf(*mesh).records.faceCount(), 9);
        EXPECT_GT(implOf(*mesh).records.bytesUsed(), 0u);
    }
}

}  // namespace
}  // namespace qelsubd::test
