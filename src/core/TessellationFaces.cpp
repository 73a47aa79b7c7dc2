// One face of a tessellation. Its points come as lattices of the grid
// evaluator: a corner, the points of a side, the interior grid. Its
// triangles are written twice in the same order, once in position and once
// in texture indices.
#include "core/TessellationFaces.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "eval/GridEvaluation.h"

namespace qelsubd {

namespace {

using Index = std::size_t;

Index at(int i) { return static_cast<Index>(i); }

// Working memory of one thread, kept between faces. A lattice made by sideLattice or
// interiorLattice points into us and vs, so it is good until the next call of either on this
// thread.
struct Scratch {
    std::vector<PointResult> results;
    std::unique_ptr<bool[]> ok;
    std::size_t okSize = 0;
    std::vector<double> us;
    std::vector<double> vs;

    // Grows only: a result is large, and lattices of a face differ in size.
    void reserve(int count) {
        if (results.size() < at(count)) results.resize(at(count));
        // A plain bool array, because the evaluator takes a bool pointer, which std::vector<bool>
        // cannot give. Old flags are not carried over, so a reserve must come before the
        // evaluation that fills them.
        if (okSize < at(count)) {
            ok.reset(new bool[at(count)]);
            okSize = at(count);
        }
    }
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// Corners run around the unit square: (0, 0), (1, 0), (1, 1), (0, 1). Side c goes from corner c to
// corner c + 1, and side 3 back to corner 0.
const double kCornerU[4] = {0.0, 1.0, 1.0, 0.0};
const double kCornerV[4] = {0.0, 0.0, 1.0, 1.0};

// The points k = 1 .. rate - 1 of side c, from corner c: the side's
// parameter is k / rate or, running against the face's u or v, (rate - k)
// / rate, each rounded once.
void sideLattice(int c, int rate, Scratch& s, Lattice& lattice) {
    s.us.clear();
    s.vs.clear();
    std::vector<double>& along = (c % 2 == 0) ? s.us : s.vs;
    std::vector<double>& across = (c % 2 == 0) ? s.vs : s.us;
    for (int k = 1; k < rate; ++k) {
        // With rate 4, side 0 gives u = 1/4, 2/4, 3/4 at v = 0, while side 2 gives u = 3/4, 2/4,
        // 1/4 at v = 1. The step is an integer until the one division, so a side walked the other
        // way gets the same doubles. Rate 1 gives no points.
        const int step = c < 2 ? k : rate - k;
        along.push_back(static_cast<double>(step) / static_cast<double>(rate));
    }
    across.push_back(c == 0 || c == 3 ? 0.0 : 1.0);
    lattice = {s.us.data(), static_cast<int>(s.us.size()), s.vs.data(),
               static_cast<int>(s.vs.size())};
}

void interiorLattice(int rate, Scratch& s, Lattice& lattice) {
    // One list serves both axes. The grid has (rate - 1) squared points, so rate 4 gives 9.
    s.us.clear();
    for (int i = 1; i < rate; ++i)
        s.us.push_back(static_cast<double>(i) / static_cast<double>(rate));
    lattice = {s.us.data(), rate - 1, s.us.data(), rate - 1};
}

void put3(double* to, int index, const Double3& value) {
    for (Index d = 0; d < 3; ++d) to[3 * at(index) + d] = value[d];
}

Double3 unitNormal(const Double3& a, const Double3& b) {
    Double3 n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Parallel or zero tangents, such as those of a failed point, give a zero vector instead of a
    // division by zero; the negated test catches NaN too.
    if (!(length > 0.0) || !std::isfinite(length)) return Double3{};
    for (double& x : n) x /= length;
    return n;
}

void writeUV(const TessellationTarget& t, int index, const PointResult& r) {
    const int slot = t.uvSlot(index);
    t.out.uvs[2 * at(slot)] = r.uv[0];
    t.out.uvs[2 * at(slot) + 1] = r.uv[1];
}

// The arrays are not filled beforehand: a failed point is written as zeros.
// `index` is the place in the target's arrays.
void writeAttributes(const TessellationTarget& t, int index, int face, double u, double v,
                     const PointResult& r) {
    QelSubd::Tessellation& out = t.out;
    const QelSubd::TessellationOptions& o = t.options;
    if (o.doublePositions) put3(out.positions.data(), index, r.P);
    if (o.floatPositions)
        for (Index d = 0; d < 3; ++d)
            out.positionsFloat[3 * at(index) + d] = static_cast<float>(r.P[d]);
    if (o.normals) put3(out.normals.data(), index, unitNormal(r.Pu, r.Pv));
    if (o.derivatives) {
        put3(out.dPdu.data(), index, r.Pu);
        put3(out.dPdv.data(), index, r.Pv);
    }
    if (o.curvature) {
        out.curvatures[2 * at(index)] = r.curvatureU;
        out.curvatures[2 * at(index) + 1] = r.curvatureV;
    }
    if (o.vertexParameters) {
        out.vertexFaces[at(index)] = face;
        out.vertexU[at(index)] = u;
        out.vertexV[at(index)] = v;
    }
}

void writeVertex(const TessellationTarget& t, int index, int face, double u, double v,
                 const PointResult& r) {
    // Takes the plan's point number and makes it a place for the attributes. The same number
    // serves for the texture vertex, since a point's own texture vertex shares its index and just
    // the splits have others.
    writeAttributes(t, index - t.vertexBase, face, u, v, r);
    if (t.uvs) writeUV(t, index, r);
}

// A point stands where its position does: where the surface has no
// tangent plane (a corner kept in place) only the curvature fails, and it
// is NaN there. Such points are few, so each is evaluated again alone.
int withoutCurvature(FaceLattices& face, const Lattice& lattice, PointRequest request, Scratch& s) {
    request.curvature = false;
    int recovered = 0;
    for (int p = 0; p < lattice.count(); ++p) {
        if (s.ok[at(p)]) continue;
        const double u = lattice.u(p);
        const double v = lattice.v(p);
        PointResult r;
        bool ok = false;
        // A point that fails even without curvature stays failed and is counted by evaluateInto.
        if (face.evaluate({&u, 1, &v, 1}, request, &r, &ok) == 0) continue;
        r.curvatureU = r.curvatureV = std::nan("");
        s.results[at(p)] = r;
        s.ok[at(p)] = true;
        ++recovered;
    }
    return recovered;
}

// Evaluates `lattice` and hands point p with its result to `write`.
template <class Write>
void evaluateInto(FaceLattices& face, const Lattice& lattice, const PointRequest& request,
                  const TessellationTarget& t, Write write) {
    Scratch& s = scratch();
    const int count = lattice.count();
    s.reserve(count);
    int succeeded = face.evaluate(lattice, request, s.results.data(), s.ok.get());
    if (succeeded < count && request.curvature)
        succeeded += withoutCurvature(face, lattice, request, s);
    // `failed` is shared by faces on several threads and is touched just when something failed.
    // Lattices of texture vertices and seam copies count here as well, so one point can add more
    // than one.
    if (succeeded < count) t.failed += count - succeeded;
    const PointResult zero;
    for (int p = 0; p < count; ++p)
        write(p, lattice.u(p), lattice.v(p), s.ok[at(p)] ? s.results[at(p)] : zero);
}

}  // namespace

PointRequest vertexRequest(const TessellationTarget& t) {
    PointRequest request;
    request.position = true;
    // A normal is the cross product of the two derivatives, so it needs them even when they are
    // not wanted in the output.
    request.derivatives = t.options.normals || t.options.derivatives;
    request.curvature = t.options.curvature;
    request.uv = t.uvs;
    return request;
}

void evaluateFacePoints(const PointMesh& m, const TessellationPlan& plan, int firstCorner,
                        const FacePlan& f, const TessellationTarget& t) {
    const PointRequest request = vertexRequest(t);
    Scratch& s = scratch();
    FaceLattices face(m, f.face);
    Lattice lattice;
    const auto vertexAt = [&](int first) {
        return [&t, &f, first](int p, double u, double v, const PointResult& r) {
            writeVertex(t, first + p, f.face, u, v, r);
        };
    };
    // A shared corner or side is evaluated by the face the plan makes its owner, and the others
    // just refer to its indices. With two owners, two tasks would write the same places.
    for (int c = 0; c < 4; ++c) {
        const CornerPlan& corner = plan.corners[at(firstCorner + c)];
        if (corner.ownsVertex) {
            lattice = {&kCornerU[c], 1, &kCornerV[c], 1};
            evaluateInto(face, lattice, request, t, vertexAt(corner.vertex));
        }
        if (corner.ownsSide) {
            // Point p of the lattice is point k = p + 1 along the side, so an owned side is
            // numbered in its owner's direction, from corner.side on.
            sideLattice(c, f.rates[c], s, lattice);
            evaluateInto(face, lattice, request, t, vertexAt(corner.side));
        }
    }
    if (f.rate > 1) {
        interiorLattice(f.rate, s, lattice);
        evaluateInto(face, lattice, request, t, vertexAt(f.interior));
    }
    if (!t.uvs) return;
    // Texture vertices of this face's own beside a seam.
    PointRequest uvOnly;
    // No position is asked for: the position of a split is another vertex, named in
    // uvSplitVertices.
    uvOnly.uv = true;
    const auto uvAt = [&t](int first) {
        return
            [&t, first](int p, double, double, const PointResult& r) { writeUV(t, first + p, r); };
    };
    for (int c = 0; c < 4; ++c) {
        const CornerPlan& corner = plan.corners[at(firstCorner + c)];
        if (corner.ownsUV) {
            lattice = {&kCornerU[c], 1, &kCornerV[c], 1};
            evaluateInto(face, lattice, uvOnly, t, uvAt(corner.uv));
        }
        if (corner.ownsSideUV) {
            sideLattice(c, f.rates[c], s, lattice);
            evaluateInto(face, lattice, uvOnly, t, uvAt(corner.sideUV));
        }
    }
}

// Sums the chords between samples + 1 points on side c: 8 samples give 7 points between the ends,
// 9 in all, and 8 chords. One failed point makes the whole length NaN, which rateOfLength turns
// into rate 1.
double sideLength(const PointMesh& m, int face, int c, int samples) {
    Scratch& s = scratch();
    Lattice lattice;
    sideLattice(c, samples, s, lattice);
    // The side's ends as well: the lattice of the points between them, then
    // the corners.
    std::vector<double> us(s.us);
    std::vector<double> vs(s.vs);
    std::vector<double>& along = c % 2 == 0 ? us : vs;
    // Sides 2 and 3 run against u or v, so their ends go in as 1 first and 0 last, which keeps the
    // points in order for the chords.
    const bool rising = c < 2;
    along.insert(along.begin(), rising ? 0.0 : 1.0);
    along.push_back(rising ? 1.0 : 0.0);
    lattice = {us.data(), static_cast<int>(us.size()), vs.data(), static_cast<int>(vs.size())};
    std::vector<PointResult> results(at(lattice.count()));
    std::unique_ptr<bool[]> ok(new bool[at(lattice.count())]);
    PointRequest request;
    request.position = request.derivatives = true;
    if (evaluateLattice(m, face, lattice, request, results.data(), ok.get()) < lattice.count())
        return std::nan("");
    double length = 0.0;
    for (Index p = 1; p < results.size(); ++p) {
        double squared = 0.0;
        for (Index d = 0; d < 3; ++d) {
            const double step = results[p].P[d] - results[p - 1].P[d];
            squared += step * step;
        }
        length += std::sqrt(squared);
    }
    return length;
}

namespace {

// The indices a face names: at its corners, along its sides (point k from
// corner c) and on its interior grid.
struct FaceIndices {
    int corner[4];
    int side[4];
    bool forward[4];
    int rates[4];
    int interior;
    int rate;

    // Points 0 and rates[c] are corners; the ones between come from the side's run, read backwards
    // if it was numbered from the other end. With side 10 and rate 4, points 1, 2, 3 are 10, 11,
    // 12 forward and 12, 11, 10 backward.
    int edge(int c, int k) const {
        if (k == 0) return corner[c];
        if (k == rates[c]) return corner[(c + 1) % 4];
        return forward[c] ? side[c] + k - 1 : side[c] + rates[c] - 1 - k;
    }
    // i and j go from 1 to rate - 1, with i fastest. This order must match the lattice's, whose
    // point p is written at interior + p. With rate 4, inner(2, 3) is interior + 7.
    int inner(int i, int j) const { return interior + (j - 1) * (rate - 1) + (i - 1); }
    // Point (p, d) of side c's frame: p along the side, d into the face.
    int framed(int c, int p, int d) const {
        // Turns the face so that side c lies at the bottom, which lets writeStrip treat the four
        // sides alike.
        const int R = rate;
        switch (c) {
            case 0: return grid(p, d);
            case 1: return grid(R - d, p);
            case 2: return grid(R - p, R - d);
            default: return grid(d, R - p);
        }
    }
    // Point (i, j) of the grid, border included. The border cases need a side rate equal to the
    // interior rate, so for a face with mixed rates i and j must stay within 1 .. rate - 1.
    int grid(int i, int j) const {
        const int R = rate;
        if (j == 0) return edge(0, i);
        if (i == R) return edge(1, j);
        if (j == R) return edge(2, R - i);
        if (i == 0) return edge(3, R - j);
        return inner(i, j);
    }
};

FaceIndices faceIndices(const TessellationPlan& plan, int firstCorner, const FacePlan& f,
                        bool textures) {
    FaceIndices x{};
    for (int c = 0; c < 4; ++c) {
        const CornerPlan& p = plan.corners[at(firstCorner + c)];
        x.corner[c] = textures ? p.uv : p.vertex;
        x.side[c] = textures ? p.sideUV : p.side;
        x.forward[c] = textures ? p.sideUVForward : p.sideForward;
        x.rates[c] = f.rates[c];
    }
    // Points inside a face are not split, so both index sets share the interior run.
    x.interior = f.interior;
    x.rate = f.rate;
    return x;
}

// Two write cursors that advance as they go. writeFace has its own copy and passes it by reference
// to writeStrip, so the four sides follow one another in the output.
struct Primitives {
    int* triangles;
    int* quads;
    void triangle(int a, int b, int c) {
        *triangles++ = a;
        *triangles++ = b;
        *triangles++ = c;
    }
    void cell(bool asQuad, int a, int b, int c, int d) {
        if (!asQuad) {
            triangle(a, b, c);
            triangle(a, c, d);
            return;
        }
        *quads++ = a;
        *quads++ = b;
        *quads++ = c;
        *quads++ = d;
    }
};

// The ring between side c's own points and the grid's outer row: a merge
// of the two rows by their place along the side.
void writeStrip(const FaceIndices& x, int c, Primitives& out) {
    // The inner row has R - 1 points, thus m = R - 2 steps, and the strip has n + m triangles.
    // With n = 2 and R = 4 that is four: one for the first side step, two for the inner steps, one
    // for the second side step.
    const int n = x.rates[c];
    const int m = x.rate - 2;
    const int R = x.rate;
    int i = 0;
    int j = 0;
    while (i < n || j < m) {
        // Compares (i + 1) / n with (j + 2) / R, multiplied out to stay in exact integers; a tie
        // advances the side. Once one row is used up, the other takes the remaining steps.
        if (i < n && (j == m || (i + 1) * R <= (j + 2) * n)) {
            out.triangle(x.edge(c, i), x.edge(c, i + 1), x.framed(c, j + 1, 1));
            ++i;
        } else {
            out.triangle(x.edge(c, i), x.framed(c, j + 2, 1), x.framed(c, j + 1, 1));
            ++j;
        }
    }
}

void writeFace(const FaceIndices& x, bool uniform, bool quads, Primitives out) {
    const int R = x.rate;
    // Here the sides' rates must equal R: the grid then meets the sides point for point, the cells
    // reach the border and no strips are needed.
    if (uniform) {
        // Each grid row's indices once, not four times a cell.
        thread_local std::vector<int> rows[2];
        for (std::vector<int>& row : rows) row.resize(at(R + 1));
        for (int i = 0; i <= R; ++i) rows[0][at(i)] = x.grid(i, 0);
        for (int j = 0; j < R; ++j) {
            const std::vector<int>& low = rows[j % 2];
            std::vector<int>& high = rows[(j + 1) % 2];
            for (int i = 0; i <= R; ++i) high[at(i)] = x.grid(i, j + 1);
            for (int i = 0; i < R; ++i)
                out.cell(quads, low[at(i)], low[at(i + 1)], high[at(i + 1)], high[at(i)]);
        }
        return;
    }
    // Cells between interior points, (R - 2) squared of them. The strips below fill the ring up to
    // the sides and are triangles even when quads are asked for.
    for (int j = 1; j < R - 1; ++j)
        for (int i = 1; i < R - 1; ++i)
            out.cell(quads, x.inner(i, j), x.inner(i + 1, j), x.inner(i + 1, j + 1),
                     x.inner(i, j + 1));
    for (int c = 0; c < 4; ++c) writeStrip(x, c, out);
}

}  // namespace

void writeFacePrimitives(const TessellationPlan& plan, int firstCorner, const FacePlan& f,
                         const TessellationTarget& t) {
    QelSubd::Tessellation& out = t.out;
    const bool quads = t.options.quads;
    const bool uniform = f.uniform();
    int triangles = 0;
    int quadCount = 0;
    primitiveCounts(f, quads, triangles, quadCount);
    const Index firstTriangle = at(f.triangles - t.triangleBase);
    const Index firstQuad = at(f.quads - t.quadBase);
    writeFace(faceIndices(plan, firstCorner, f, false), uniform, quads,
              {out.triangles.data() + 3 * firstTriangle, out.quads.data() + 4 * firstQuad});
    if (t.options.primitiveFaces) {
        std::fill_n(out.triangleFaces.data() + firstTriangle, triangles, f.face);
        std::fill_n(out.quadFaces.data() + firstQuad, quadCount, f.face);
    }
    if (!t.uvs) return;
    writeFace(faceIndices(plan, firstCorner, f, true), uniform, quads,
              {out.triangleUVs.data() + 3 * firstTriangle, out.quadUVs.data() + 4 * firstQuad});
}

namespace {

// The position vertex of each split texture vertex `f` owns.
void writeFaceSplits(const TessellationPlan& plan, int firstCorner, const FacePlan& f,
                     const TessellationTarget& t) {
    std::vector<int>& splits = t.out.uvSplitVertices;
    // Entries are counted from splitBase: with splitBase 500, split 503 is entry 3.
    const auto put = [&](int uv, int position) { splits[at(uv - t.splitBase)] = position; };
    for (int c = 0; c < 4; ++c) {
        const CornerPlan& p = plan.corners[at(firstCorner + c)];
        if (p.ownsUV) put(p.uv, p.vertex);
        // The owned texture run goes forward from this corner, but the position run may go
        // backward: with side 20 and rate 4, point 1 is then vertex 22.
        for (int k = 1; p.ownsSideUV && k < f.rates[c]; ++k)
            put(p.sideUV + k - 1, p.sideForward ? p.side + k - 1 : p.side + f.rates[c] - 1 - k);
    }
}

// The splits' vertex attributes, evaluated on the lattice that evaluated
// their position vertex, so that they equal it to the bit.
void evaluateSeamCopies(const PointMesh& m, const PlannedTessellation& planned, int firstCorner,
                        const FacePlan& f, const TessellationTarget& t) {
    const TessellationPlan& plan = planned.plan;
    PointRequest request = vertexRequest(t);
    request.uv = false;
    Scratch& s = scratch();
    Lattice lattice;
    // The owner is stored as a corner of the whole mesh. The face that holds it and its place in
    // that face name the corner or side to evaluate.
    const auto ownerOf = [&planned](int corner, int& face, int& c) {
        face = faceOfCorner(planned.faceOffsets, corner);
        c = corner - planned.faceOffsets[at(face)];
    };
    for (int c = 0; c < 4; ++c) {
        const CornerPlan& corner = plan.corners[at(firstCorner + c)];
        int face = 0;
        int oc = 0;
        if (corner.ownsUV) {
            ownerOf(corner.uvOwner, face, oc);
            lattice = {&kCornerU[oc], 1, &kCornerV[oc], 1};
            const int slot = t.uvSlot(corner.uv);
            FaceLattices owner(m, face);
            evaluateInto(owner, lattice, request, t,
                         [&](int, double u, double v, const PointResult& r) {
                             // The slot is already a place in the arrays, so writeAttributes is
                             // called directly. Face and parameters are the owner's, as at the
                             // position vertex.
                             writeAttributes(t, slot, face, u, v, r);
                         });
        }
        if (corner.ownsSideUV) {
            const int rate = f.rates[c];
            ownerOf(corner.sideUVOwner, face, oc);
            sideLattice(oc, rate, s, lattice);
            const int first = t.uvSlot(corner.sideUV);
            FaceLattices owner(m, face);
            // Owner point p is this side's point k = p + 1 or rate - 1 - p.
            evaluateInto(owner, lattice, request, t,
                         [&](int p, double u, double v, const PointResult& r) {
                             // With rate 4 and a backward side, owner point 0 is this side's point
                             // 3 and goes to first + 2.
                             const int k = corner.sideForward ? p + 1 : rate - 1 - p;
                             writeAttributes(t, first + k - 1, face, u, v, r);
                         });
        }
    }
}

}  // namespace

namespace {

template <class Array>
void sized(Array& v, bool wanted, int count, int per) {
    // An unwanted array is emptied, so a reused result does not show values of an earlier call.
    // resize leaves old entries in place, so the fill has to overwrite them.
    if (wanted)
        v.resize(at(count) * at(per));
    else
        v.clear();
}

}  // namespace

void sizeTessellation(const QelSubd::TessellationOptions& o, const TessellationSizes& n, bool uvs,
                      QelSubd::Tessellation& out) {
    const int V = n.vertices;
    sized(out.positions, o.doublePositions, V, 3);
    sized(out.positionsFloat, o.floatPositions, V, 3);
    sized(out.normals, o.normals, V, 3);
    sized(out.dPdu, o.derivatives, V, 3);
    sized(out.dPdv, o.derivatives, V, 3);
    sized(out.curvatures, o.curvature, V, 2);
    sized(out.vertexFaces, o.vertexParameters, V, 1);
    sized(out.vertexU, o.vertexParameters, V, 1);
    sized(out.vertexV, o.vertexParameters, V, 1);
    sized(out.triangles, true, n.triangles, 3);
    sized(out.quads, true, n.quads, 4);
    sized(out.triangleFaces, o.primitiveFaces, n.triangles, 1);
    sized(out.quadFaces, o.primitiveFaces, n.quads, 1);
    // `uvs` is the decision made with the plan, which can be false although o.uvs is set.
    sized(out.uvs, uvs, n.uvVertices, 2);
    sized(out.triangleUVs, uvs, n.triangles, 3);
    sized(out.quadUVs, uvs, n.quads, 4);
    sized(out.uvSplitVertices, uvs, n.splits, 1);
    out.failedPoints = 0;
}

void tessellateFaces(const PointMesh& m, const PlannedTessellation& planned, int begin, int end,
                     const TessellationTarget& target, RepeatFilter& repeats) {
    const TessellationPlan& plan = planned.plan;
    forEachFace(end - begin, [&](int i) {
        RepeatFilterScope task(repeats);
        const FacePlan& f = plan.faces[at(begin + i)];
        // The corner offset goes by the mesh's own face number, not by the place in the plan,
        // since holes and skipped faces are missing from the plan.
        const int firstCorner = planned.faceOffsets[at(f.face)];
        evaluateFacePoints(m, plan, firstCorner, f, target);
        writeFacePrimitives(plan, firstCorner, f, target);
        if (!target.uvs) return;
        writeFaceSplits(plan, firstCorner, f, target);
        if (target.seamCopies) evaluateSeamCopies(m, planned, firstCorner, f, target);
    });
}

}  // namespace qelsubd
