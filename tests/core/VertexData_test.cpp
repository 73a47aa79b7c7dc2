// Vertex data arrays: data equal to the positions refines and evaluates bit
// for bit as they do on every kind of face, wide and narrow arrays keep
// their components apart, the text carries them, and bad input changes
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/GatherMeshes.h"
#include "support/MessageCapture.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Appends three floats a vertex in index order, the same layout that addVertexData takes at width
// 3, so the result can be passed on as it is. The count and positions are those of the mesh at the
// time of the call.
std::vector<float> positionsOf(QelSubd& mesh) {
    std::vector<float> p;
    for (int v = 0; v < mesh.getNumVertices(false); ++v) {
        const float* x = mesh.getVertexPosition(static_cast<unsigned>(v));
        p.insert(p.end(), x, x + 3);
    }
    return p;
}

// The count of -1 asks for all vertices from the first, and the returned number must confirm it.
// EXPECT stands here rather than ASSERT because a fatal assertion needs a function returning void.
std::vector<float> dataOf(QelSubd& mesh, int id) {
    std::vector<float> d(static_cast<size_t>(mesh.getVertexDataWidth(id)) *
                         mesh.getNumVertices(false));
    EXPECT_EQ(mesh.getVertexData(id, d.data(), 0, -1), mesh.getNumVertices(false));
    return d;
}

// Stricter than ==: 0.0 and -0.0 count as different, and a NaN equals itself when its bits agree.
bool sameBits(const double* a, const double* b, int n) {
    return std::memcmp(a, b, sizeof(double) * static_cast<size_t>(n)) == 0;
}

// The first edge of `face` of the current mesh.
std::vector<int> firstEdge(QelSubd& mesh, int face) {
    const int* c = mesh.getFaceVertexIndices(face);
    return {c[0], c[1]};
}

// The mesh comes from a function, so every run builds its own and no settings carry over from one
// case or step count to the next.
struct Case {
    const char* name;
    std::function<MeshData()> make;
    std::function<void(QelSubd&)> setUp;  // creases, holes, options
};

// A failed ASSERT leaves only this function, not the test that called it; the same holds for the
// other set-up functions.
void semiSharpEdge(QelSubd& m) {
    const std::vector<int> e = firstEdge(m, 14);
    const float s = 1.5f;
    ASSERT_TRUE(m.setEdgeSharpness(1, e.data(), &s));
}

// Edges go in as two vertex indices each, so three edges make six entries in pairs against three
// in sharpness.
void creaseAndCorner(QelSubd& m) {
    std::vector<int> pairs;
    std::vector<float> sharpness;
    for (int face : {13, 14, 15}) {
        const std::vector<int> e = firstEdge(m, face);
        pairs.insert(pairs.end(), e.begin(), e.end());
        sharpness.push_back(10.0f);
    }
    ASSERT_TRUE(m.setEdgeSharpness(3, pairs.data(), sharpness.data()));
    const int vertex = m.getFaceVertexIndices(21)[2];
    const float two = 2.0f;
    ASSERT_TRUE(m.setVertexSharpness(1, &vertex, &two));
}

// The record test below takes entries 0 and 1 by index, so new cases belong after those two.
const Case kCases[] = {
    {"regular and boundary", [] { return bumpyGrid(6, 6); }, [](QelSubd&) {}},
    {"extraordinary", [] { return smoothFan(5, true); }, [](QelSubd&) {}},
    {"cube", [] { return cubeMesh(); }, [](QelSubd&) {}},
    {"semi-sharp edge", [] { return bumpyGrid(6, 6); }, semiSharpEdge},
    {"crease and corner", [] { return bumpyGrid(6, 6); }, creaseAndCorner},
    {"hole", [] { return bumpyGrid(6, 6); },
     [](QelSubd& m) {
         // A face where evaluation fails is no error for the comparison: data and positions only
         // have to fail alike.
         const int face = 14;
         ASSERT_TRUE(m.setFaceHoles(1, &face, true));
     }},
    {"hard boundary corners", [] { return bumpyGrid(4, 3); },
     [](QelSubd& m) { m.setIs3dBndHard(true); }},
    {"linear interpolation", [] { return bumpyGrid(4, 3); },
     [](QelSubd& m) { m.setIsLinearInterpolation(true); }},
    {"non-manifold fin", [] { return cubeWithFin(); }, [](QelSubd&) {}},
    {"repeated corners", [] { return gridWithRepeatedCorners(); }, [](QelSubd&) {}},
    {"triangle beside a quad, logical ids", [] { return triangleAndQuadMesh(); },
     [](QelSubd& m) { m.setUseLogicalIds(true); }},
};

// Data first (gathered), positions, then data again (stored records): all
// three the same bits, with and without derivatives. Returns the points
// that evaluated.
int expectDataIsPositions(QelSubd& mesh, int id) {
    // Two opposite corners, the middle of one side and two inner points.
    const double params[][2] = {{0.0, 0.0}, {0.3, 0.6}, {1.0, 1.0}, {0.5, 0.0}, {0.9, 0.1}};
    int evaluated = 0;
    for (int face = 0; face < mesh.getNumFaces(false); ++face)
        for (const auto& uv : params)
            for (bool derivatives : {true, false}) {
                // Value, u derivative and v derivative take three doubles each. Starting from zero
                // matters when derivatives are off: the last six stay zero in all three arrays, so
                // comparing all nine still holds.
                double d[9] = {}, p[9] = {}, again[9] = {};
                double* du = derivatives ? d + 3 : nullptr;
                // The order of the three calls is the test. Only at the first point of a face does
                // the data call come before this sweep has asked for a position there; moving the
                // position call up would lose the gathered path.
                const bool dataOk =
                    mesh.evaluateData(id, face, uv[0], uv[1], d, du, derivatives ? d + 6 : nullptr);
                const bool positionOk =
                    mesh.evaluatePosition(face, uv[0], uv[1], p, derivatives ? p + 3 : nullptr,
                                          derivatives ? p + 6 : nullptr);
                const bool againOk = mesh.evaluateData(id, face, uv[0], uv[1], again,
                                                       derivatives ? again + 3 : nullptr,
                                                       derivatives ? again + 6 : nullptr);
                EXPECT_EQ(dataOk, positionOk)
                    << "face " << face << " at " << uv[0] << ", " << uv[1];
                EXPECT_EQ(againOk, positionOk);
                EXPECT_TRUE(sameBits(d, p, 9))
                    << "face " << face << " at " << uv[0] << ", " << uv[1];
                EXPECT_TRUE(sameBits(again, p, 9));
                // Counted so that callers can demand more than zero, since a mesh on which every
                // call failed would pass all the comparisons above. A face adds at most 10: five
                // points, with and without derivatives.
                evaluated += positionOk ? 1 : 0;
            }
    return evaluated;
}

TEST(VertexData, DataEqualToPositionsRefinesAndEvaluatesAsThey) {
    for (const Case& c : kCases)
        for (int steps : {0, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", steps " + std::to_string(steps));
            // Declared before the mesh, so it is destroyed after it and is there for everything
            // the mesh does in this run.
            MessageCapture holes;
            std::unique_ptr<QelSubd> mesh = buildMesh(c.make());
            c.setUp(*mesh);
            // The values are taken before subdivide, so refinement has to carry them along with
            // the positions. The vector is a temporary that is gone after this statement; the
            // pointer is good only during the call.
            const int id = mesh->addVertexData(3, positionsOf(*mesh).data());
            ASSERT_GE(id, 0);
            mesh->subdivide(steps);
            EXPECT_GT(expectDataIsPositions(*mesh, id), 0);
            // The logical refinement ran by now where it runs.
            EXPECT_EQ(dataOf(*mesh, id), positionsOf(*mesh));
        }
}

// 21 copies of the positions and their x: each block evaluates as the
// positions do, and the last component is the x of the position. The
// position path works coordinate by coordinate, so the value is the same
// bits; only the derivatives at an extraordinary vertex, scaled by the
// length of the whole tangent, tie coordinates together, and those of the
// last block are not compared.
TEST(VertexData, WideAndNarrowArraysKeepTheirComponents) {
    std::unique_ptr<QelSubd> mesh = buildMesh(smoothFan(5, true));
    mesh->subdivide(1);
    // Read after the refinement, so the arrays built from it have one entry for each refined
    // vertex.
    const std::vector<float> p = positionsOf(*mesh);
    const int vertices = mesh->getNumVertices(false);
    std::vector<float> wide, narrow;
    for (int v = 0; v < vertices; ++v) {
        // Each vertex gets 21 * 3 = 63 floats here and one more below, 64 in all, so component c
        // of vertex v is wide[64 * v + c].
        for (int copy = 0; copy < 21; ++copy) wide.insert(wide.end(), &p[3 * v], &p[3 * v + 3]);
        wide.push_back(p[3 * v]);
        narrow.push_back(p[3 * v]);
    }
    // 64 is the widest array accepted; the test of bad input shows 65 refused.
    const int wideId = mesh->addVertexData(64, wide.data());
    const int narrowId = mesh->addVertexData(1, narrow.data());
    ASSERT_EQ(mesh->getVertexDataWidth(wideId), 64);
    EXPECT_EQ(dataOf(*mesh, wideId), wide);
    int evaluated = 0;
    for (int face = 0; face < mesh->getNumFaces(false); ++face)
        for (double u : {0.0, 0.35, 1.0}) {
            // The narrow array is asked for its value alone, so N needs no companions for
            // derivatives.
            double P[3], Pu[3], Pv[3], W[64], Wu[64], Wv[64], N[1];
            // v follows u as 0.7 * u, which gives the points (0, 0), (0.35, 0.245) and (1, 0.7).
            ASSERT_TRUE(mesh->evaluatePosition(face, u, 0.7 * u, P, Pu, Pv));
            ASSERT_TRUE(mesh->evaluateData(wideId, face, u, 0.7 * u, W, Wu, Wv));
            ASSERT_TRUE(mesh->evaluateData(narrowId, face, u, 0.7 * u, N));
            // Block b starts at component 3 * b, so the last one, 20, covers 60 to 62 and leaves
            // 63 for the single x checked after the loop.
            for (int block = 0; block < 21; ++block) {
                EXPECT_TRUE(sameBits(W + 3 * block, P, 3));
                EXPECT_TRUE(sameBits(Wu + 3 * block, Pu, 3));
                EXPECT_TRUE(sameBits(Wv + 3 * block, Pv, 3));
            }
            EXPECT_EQ(W[63], P[0]);
            EXPECT_EQ(N[0], P[0]);
            ++evaluated;
        }
    EXPECT_GT(evaluated, 0);
}

// Both kinds of array: the varying one takes its own path.
TEST(VertexData, BatchEqualsSingleCallsAndZeroesFailures) {
    for (bool varying : {false, true}) {
        SCOPED_TRACE(varying ? "varying" : "vertex");
        std::unique_ptr<QelSubd> mesh = buildMesh(bumpyGrid(5, 5));
        const int hole = 7;
        ASSERT_TRUE(mesh->setFaceHoles(1, &hole, true));
        std::vector<float> values;
        for (int v = 0; v < mesh->getNumVertices(false); ++v)
            for (int c = 0; c < 5; ++c)
                values.push_back(0.25f * static_cast<float>(v) - 1.5f * static_cast<float>(c));
        const int id = varying ? mesh->addVaryingData(5, values.data())
                               : mesh->addVertexData(5, values.data());
        std::vector<int> faces;
        std::vector<double> u, v;
        for (int i = 0; i < 3000; ++i) {
            // 7 and 26 have no common factor, so the faces run through all of 0 to 25. The hole,
            // 7, comes up at i = 1 and the invalid 25 at i = 11, mixing failures among the
            // successes.
            faces.push_back((i * 7) % 26);  // 25 is past the last face
            // u steps by tenths and v by twelfths, both reaching 0 and 1 exactly. Together with
            // the faces the pattern repeats after 286 points, so the batch holds every point at
            // least ten times.
            u.push_back((i % 11) / 10.0);
            v.push_back((i % 13) / 12.0);
        }
        const int n = static_cast<int>(faces.size());
        // Filled with 9 so that a zero found at a failed point must have been written by the
        // batch.
        std::vector<double> out(5 * n, 9.0), du(5 * n, 9.0), dv(5 * n, 9.0);
        // A vector of bool packs its values and has no array of bool to hand out, hence the bytes.
        std::vector<char> okBytes(n);
        bool* ok = reinterpret_cast<bool*>(okBytes.data());
        MessageCapture quiet;
        const int succeeded = mesh->evaluateManyData(id, n, faces.data(), u.data(), v.data(),
                                                     out.data(), du.data(), dv.data(), ok);
        int expected = 0;
        for (int i = 0; i < n; ++i) {
            double d[5], a[5], b[5];
            const bool single = mesh->evaluateData(id, faces[i], u[i], v[i], d, a, b);
            // Flags are compared before values, and a difference ends the test here, since the
            // branch below relies on both calls agreeing about success.
            ASSERT_EQ(ok[i], single) << i;
            expected += single ? 1 : 0;
            if (!single) {
                // Only the values of a failed point are checked for zero; its derivatives are not
                // compared.
                for (int c = 0; c < 5; ++c) EXPECT_EQ(out[5 * i + c], 0.0);
                continue;
            }
            EXPECT_TRUE(sameBits(&out[5 * i], d, 5));
            EXPECT_TRUE(sameBits(&du[5 * i], a, 5));
            EXPECT_TRUE(sameBits(&dv[5 * i], b, 5));
        }
        EXPECT_EQ(succeeded, expected);
        EXPECT_GT(expected, 0);
        // With the check above, this makes sure that both successes and failures occurred;
        // otherwise one of the two branches would have gone untested.
        EXPECT_LT(expected, n);
    }
}

// Data read through the position records: with a budget that holds
// almost none of them, and after a position update has emptied them, the
// data still evaluates as positions equal to it.
TEST(VertexData, DataKeepsItsResultsWhenPositionRecordsAreSpentOrEmptied) {
    const Case* cases[] = {&kCases[0], &kCases[1]};
    for (const Case* c : cases) {
        SCOPED_TRACE(c->name);
        std::unique_ptr<QelSubd> small = buildMesh(c->make());
        small->subdivide(1);
        // Set before any evaluation, so the small budget holds from the first record on.
        small->setRecordBudget(256);
        const int smallId = small->addVertexData(3, positionsOf(*small).data());
        EXPECT_GT(expectDataIsPositions(*small, smallId), 0);

        std::unique_ptr<QelSubd> mesh = buildMesh(c->make());
        mesh->subdivide(1);
        const std::vector<float> p = positionsOf(*mesh);
        const int id = mesh->addVertexData(3, p.data());
        // Evaluates data only, with no position call in between, and puts 9 doubles a point in a
        // fixed order, so two sweeps can be compared as a whole.
        auto sweep = [&] {
            std::vector<double> out;
            for (int face = 0; face < mesh->getNumFaces(false); ++face)
                for (double u : {0.2, 0.7}) {
                    double d[9] = {};
                    EXPECT_TRUE(mesh->evaluateData(id, face, u, 1.0 - u, d, d + 3, d + 6));
                    out.insert(out.end(), d, d + 9);
                }
            return out;
        };
        const std::vector<double> before = sweep();
        std::vector<float> moved = p;
        // Changes every coordinate except one equal to -1. The data array is left alone, so its
        // results must not follow the move.
        for (float& x : moved) x = 2.0f * x + 1.0f;
        mesh->setVertexPositions(moved.data(), 0, -1);
        const std::vector<double> after = sweep();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_TRUE(sameBits(after.data(), before.data(), static_cast<int>(before.size())));
        // The comparison with positions needs them equal to the data again, which the move had
        // ended.
        mesh->setVertexPositions(p.data(), 0, -1);
        EXPECT_GT(expectDataIsPositions(*mesh, id), 0);
    }
}

TEST(VertexData, TextCopiesAndAssignmentCarryTheArrays) {
    std::unique_ptr<QelSubd> mesh = buildMesh(cubeWithFin());
    const std::vector<int> edge = firstEdge(*mesh, 0);
    const float sharpness = 1.5f;
    ASSERT_TRUE(mesh->setEdgeSharpness(1, edge.data(), &sharpness));
    const int vertices = mesh->getNumVertices(false);
    std::vector<float> odd, pair;
    for (int v = 0; v < vertices; ++v) {
        odd.push_back(1.0f / 3.0f + static_cast<float>(v));              // needs all nine digits
        // The smallest normal float is 2^-126, so 2^-130 * v is subnormal for v from 1 to 15.
        pair.push_back(std::ldexp(1.0f, -130) * static_cast<float>(v));  // subnormals
        pair.push_back(-0.0f);
    }
    const int first = mesh->addVertexData(1, odd.data());
    const int second = mesh->addVertexData(2, pair.data());
    // After the removal the array added second leads the list and the re-added one follows. The
    // text is written in that order, so the object read back has pair as 0 and odd as 1.
    ASSERT_TRUE(mesh->removeVertexData(first));
    const int third = mesh->addVertexData(1, odd.data());
    EXPECT_EQ(mesh->getVertexDataIds(), (std::vector<int>{second, third}));

    std::stringstream text;
    ASSERT_TRUE(mesh->write(text));
    std::unique_ptr<QelSubd> read(QelSubd::build());
    ASSERT_TRUE(read->read(text));
    // Read numbers its arrays anew, in the order they were written.
    ASSERT_EQ(read->getVertexDataIds(), (std::vector<int>{0, 1}));
    const std::vector<float> readPair = dataOf(*read, 0);
    ASSERT_EQ(readPair.size(), pair.size());
    // Compared as bytes because == would accept 0.0 in place of the -0.0 stored in every second
    // component.
    EXPECT_EQ(std::memcmp(readPair.data(), pair.data(), pair.size() * sizeof(float)), 0);
    EXPECT_EQ(dataOf(*read, 1), odd);

    // Unlike an object read from text, a copy and an assigned object keep the ids of their source,
    // so both are asked for third below.
    std::unique_ptr<QelSubd> copy(QelSubd::build(mesh.get()));
    std::unique_ptr<QelSubd> assigned(QelSubd::build());
    *assigned = *mesh;
    // Refining after the copying shows that each object carries all that refinement needs, the
    // sharp edge included, and not just the values.
    for (QelSubd* m : {read.get(), copy.get(), assigned.get(), mesh.get()}) m->subdivide(1);
    for (QelSubd* m : {read.get(), copy.get(), assigned.get()}) {
        EXPECT_EQ(dataOf(*m, m == read.get() ? 1 : third), dataOf(*mesh, third));
        double a[1], b[1];
        ASSERT_TRUE(mesh->evaluateData(third, 5, 0.2, 0.4, a));
        ASSERT_TRUE(m->evaluateData(m == read.get() ? 1 : third, 5, 0.2, 0.4, b));
        EXPECT_EQ(a[0], b[0]);
    }
}

TEST(VertexData, BadInputIsRefusedWithNothingChanged) {
    std::unique_ptr<QelSubd> mesh = buildMesh(gridMesh(2, 2));
    const int vertices = mesh->getNumVertices(false);
    // Sized for width 64. At width 65 it would be too short, so that width has to be refused
    // before the values are looked at.
    std::vector<float> good(64 * vertices, 1.0f), withNaN = good, withInf = good;
    withNaN[5] = std::numeric_limits<float>::quiet_NaN();
    // The very last float, which belongs to the array only at width 64: the check of the values
    // has to reach the end.
    withInf.back() = -std::numeric_limits<float>::infinity();
    const int id = mesh->addVertexData(2, good.data());
    const std::vector<float> before = dataOf(*mesh, id);
    struct Add {
        int width;
        const float* values;
    };
    for (const Add& a : {Add{0, good.data()}, Add{65, good.data()}, Add{3, nullptr},
                         Add{2, withNaN.data()}, Add{64, withInf.data()}}) {
        MessageCapture capture;
        EXPECT_EQ(mesh->addVertexData(a.width, a.values), -1) << a.width;
        ASSERT_EQ(capture.messages.size(), 1u);
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(capture.messages[0].rfind("Subd::addVertexData() refused: ", 0), 0u);
    }
    {
        MessageCapture capture;
        // The mesh has a single array, so id + 1 names none.
        EXPECT_FALSE(mesh->setVertexData(id + 1, good.data(), 0, -1));
        EXPECT_FALSE(mesh->setVertexData(id, withNaN.data(), 0, -1));
        EXPECT_FALSE(mesh->setVertexData(id, nullptr, 0, 1));
        // One message for each refused setVertexData. The count is taken before the two calls
        // below, whose messages are not examined.
        EXPECT_EQ(capture.messages.size(), 3u);
        double out[2] = {7.0, 7.0};
        EXPECT_FALSE(mesh->evaluateData(id + 1, 0, 0.5, 0.5, out));
        EXPECT_FALSE(mesh->removeVertexData(id + 1));
    }
    EXPECT_EQ(mesh->getVertexDataIds(), std::vector<int>{id});
    EXPECT_EQ(dataOf(*mesh, id), before);
    // A NaN past the range written is not looked at; a range past the end
    // is cut there.
    std::vector<float> tail = {4.0f, 5.0f, 6.0f, 7.0f, std::numeric_limits<float>::quiet_NaN()};
    // Two vertices of width 2 read four floats, 4 and 5 for the last but one and 6 and 7 for the
    // last. The NaN is the fifth.
    EXPECT_TRUE(mesh->setVertexData(id, tail.data(), vertices - 2, 2));
    // Starts at 6 and 7 for the last vertex, with the NaN next. The 100 vertices asked for are cut
    // to one, so it is not reached and the values stay as just written.
    EXPECT_TRUE(mesh->setVertexData(id, tail.data() + 2, vertices - 1, 100));
    float last[4];
    // Five vertices are asked for and two are left, so four floats of room are enough.
    EXPECT_EQ(mesh->getVertexData(id, last, vertices - 2, 5), 2);
    EXPECT_EQ(std::vector<float>(last, last + 4), (std::vector<float>{4.0f, 5.0f, 6.0f, 7.0f}));

    // Texts with a broken section are refused, the object as it was.
    const std::vector<float> current = dataOf(*mesh, id);
    std::stringstream good_text;
    ASSERT_TRUE(mesh->write(good_text));
    const std::string text = good_text.str();
    const size_t at = text.find("data 1");
    ASSERT_NE(at, std::string::npos);
    // Everything before the section stays intact, so only its ending can be at fault: width 0,
    // width 65, a value that is not a number, two arrays announced with the text ending early, and
    // a wrong keyword.
    for (const std::string& broken :
         {text.substr(0, at) + "data 1\n0\n", text.substr(0, at) + "data 1\n65\n",
          text.substr(0, at) + "data 1\n1\n1 2 nan\n", text.substr(0, at) + "data 2\n1\n",
          text.substr(0, at) + "datum 0\n"}) {
        std::istringstream in(broken);
        EXPECT_FALSE(mesh->read(in)) << broken.substr(at);
        // Checked after each text, on the same object, so a partly applied read would show at the
        // text that caused it.
        EXPECT_EQ(dataOf(*mesh, id), current);
        EXPECT_EQ(mesh->getVertexDataIds(), std::vector<int>{id});
    }
}

}  // namespace
}  // namespace qelsubd::test
