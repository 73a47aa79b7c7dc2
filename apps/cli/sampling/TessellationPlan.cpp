/*
 * Plans where to sample each face and how to join the samples into triangles that meet without
 * cracks. The stream walks the base faces in order, skips those that cannot be evaluated and hands
 * the logical faces of the others to the planner. The planner creates sites on vertices, edges,
 * spokes and centres once and looks them up again for neighbours. Its tables last across parts, so
 * a triangle may refer to a site delivered in an earlier part.
 */
#include "cli/sampling/TessellationPlan.h"

#include <cstdint>
#include <unordered_map>

namespace qelsubd::cli {

// Tables of slots hold site numbers, with -1 for a site not made yet. The first face to reach a
// shared point creates its site, and later faces get the same number.
class Planner {
public:
    Planner(const ControlMesh& mesh, const MeshEdges& edges, const LogicalLayout& layout, int n)
        : mesh_(mesh), edges_(edges), layout_(layout), n_(n) {
        plan_.n = n;
        edgeResolution_.resize(edges.edges.size(), n);
        // A split face has two pieces along each edge, each with n steps, so its edges need 2n. A
        // quad next to it must take up the same points. Negative entries in an edge's face list
        // are passed over.
        if (layout.split)
            for (size_t e = 0; e < edges.edges.size(); ++e)
                for (int face : edges.edges[e].faces)
                    if (face >= 0 && mesh.faceVertexCounts[face] != 4) edgeResolution_[e] = 2 * n;
        // Two entries per edge, one for each side of a texture seam.
        edgeSlotBase_.assign(2 * edges.edges.size(), -1);
        centres_.assign(static_cast<size_t>(mesh.numFaces()), -1);
        spokeBase_.assign(static_cast<size_t>(mesh.numCorners()), -1);
        grid_.resize(static_cast<size_t>((n + 1) * (n + 1)));
    }

    void addFace(int logical) {
        const QelSubd::LogicalFace& face = layout_.faces[logical];
        if (face.corner < 0)
            addWholeQuad(logical, face.baseFace);
        else
            addPiece(logical, face.baseFace, face.corner);
    }

    /// What was planned since the last take, and the number of its first site.
    TessellationPlan take(std::size_t& firstSite) {
        // Site numbers run on: after a first part of 100 sites the next part reports 100 as its
        // first site, and its first new site gets number 100.
        firstSite = sitesBefore_;
        sitesBefore_ += plan_.sites.size();
        TessellationPlan part = std::move(plan_);
        plan_ = TessellationPlan();
        // The fresh plan has lost its resolution, so it is set again.
        plan_.n = n_;
        return part;
    }
    std::size_t pendingSites() const { return plan_.sites.size(); }

private:
    int newSite(int logical, double u, double v) {
        plan_.sites.push_back({logical, static_cast<float>(u), static_cast<float>(v)});
        return static_cast<int>(sitesBefore_ + plan_.sites.size() - 1);
    }

    // The slot is a reference into a table and is filled here. A shared site therefore keeps the
    // face and (u, v) of whichever face came first.
    int lazySite(int& slot, int logical, double u, double v) {
        if (slot < 0) slot = newSite(logical, u, v);
        return slot;
    }

    // Corner `corner` of `face` is the lower-index end of its edge.
    bool runsForward(int face, int corner) const {
        return mesh_.faceVertexIndices[cornerOf(face, corner)] <=
               mesh_.faceVertexIndices[cornerOf(face, corner + 1)];
    }

    // Wraps both ways, so callers may pass corner - 1 or corner + 1: in a quad -1 gives 3 and 4
    // gives 0.
    int cornerOf(int face, int corner) const {
        const int n = mesh_.faceVertexCounts[face];
        return mesh_.faceOffsets[face] + (corner % n + n) % n;
    }

    // Keyed by vertex and texture index, the vertex in the upper 32 bits. A vertex on a texture
    // seam thus gets one site per texture index, and without texture coordinates one site in
    // total.
    int vertexSite(int logical, double u, double v, int face, int corner) {
        const int c = cornerOf(face, corner);
        const std::uint32_t uv =
            mesh_.hasUVs() ? static_cast<std::uint32_t>(mesh_.faceUVIndices[c]) : 0u;
        const std::uint64_t key =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mesh_.faceVertexIndices[c]))
             << 32) |
            uv;
        auto found = vertexSites_.find(key);
        if (found != vertexSites_.end()) return found->second;
        const int id = newSite(logical, u, v);
        vertexSites_.emplace(key, id);
        return id;
    }

    // Which texture side of edge e the face lies on; `corner` (a corner of
    // the mesh) is where the face's run along e starts.
    int uvSide(int e, int face, int corner) const {
        const QelSubd::Edge& edge = edges_.edges[e];
        if (!mesh_.hasUVs() || !edge.textureSeam) return 0;
        // cornerOf counts within the face, while `corner` counts over the mesh, hence the
        // subtraction.
        const int next = cornerOf(face, corner - mesh_.faceOffsets[face] + 1);
        const bool forward = mesh_.faceVertexIndices[corner] == edge.lo;
        const int uvLo = mesh_.faceUVIndices[forward ? corner : next];
        const int uvHi = mesh_.faceUVIndices[forward ? next : corner];
        // Both ends must match to be side 0; a seam that differs at just one end still separates
        // the sides.
        return uvLo == edge.uvLo && uvHi == edge.uvHi ? 0 : 1;
    }

    // The slots of edge e on the face's side. Sides that do not pair up
    // (more than two, or running one way) meet nowhere on the limit surface:
    // each face keeps its own.
    int& slotBase(int e, int face, int corner) {
        if (!edges_.edges[e].nonManifold)
            return edgeSlotBase_[2 * static_cast<size_t>(e) + uvSide(e, face, corner)];
        const std::uint64_t key =
            (static_cast<std::uint64_t>(e) << 32) | static_cast<std::uint32_t>(face);
        // emplace keeps an existing entry, so a second visit by the same face finds its earlier
        // base.
        return ownSlotBase_.emplace(key, -1).first->second;
    }

    // Point at p / resolution along edge `corner` of `face`, measured from
    // that corner; resolution is the edge's own.
    int edgeSite(int logical, double u, double v, int face, int corner, int p) {
        const int c = cornerOf(face, corner);
        const int e = edges_.cornerEdges[c];
        const int resolution = edgeResolution_[e];
        // The ends belong to the vertices, so that all edges meeting there share them.
        if (p == 0) return vertexSite(logical, u, v, face, corner);
        if (p == resolution) return vertexSite(logical, u, v, face, corner + 1);
        const int local = c - mesh_.faceOffsets[face];
        // Slots count from the lower-index vertex, so two faces running opposite ways along an
        // edge agree. At resolution 4, p = 1 from the higher end is slot 3, the same as p = 3 from
        // the lower end.
        const int slot = runsForward(face, local) ? p : resolution - p;
        int& base = slotBase(e, face, c);
        // Only the resolution - 1 inner points have slots. The base is an index and not a pointer,
        // because edgeSlots_ may move when it grows.
        if (base < 0) {
            base = static_cast<int>(edgeSlots_.size());
            edgeSlots_.resize(edgeSlots_.size() + static_cast<size_t>(resolution - 1), -1);
        }
        return lazySite(edgeSlots_[static_cast<size_t>(base + slot - 1)], logical, u, v);
    }

    // Point s / n along the spoke from the midpoint of edge `corner` of a
    // split face to its centre.
    int spokeSite(int logical, double u, double v, int face, int corner, int s) {
        // Two neighbouring pieces share each spoke and all pieces share the centre. s must be at
        // least 1, as the midpoint of the edge belongs to edgeSite.
        if (s == n_) return lazySite(centres_[face], logical, u, v);
        int& base = spokeBase_[cornerOf(face, corner)];
        if (base < 0) {
            base = static_cast<int>(spokeSlots_.size());
            spokeSlots_.resize(spokeSlots_.size() + static_cast<size_t>(n_ - 1), -1);
        }
        return lazySite(spokeSlots_[static_cast<size_t>(base + s - 1)], logical, u, v);
    }

    int resolution(int face, int corner) const {
        return edgeResolution_[edges_.cornerEdges[cornerOf(face, corner)]];
    }

    // One grid serves every face and is overwritten by the next, so a face must add its cells
    // before another starts.
    int& gridAt(int a, int b) { return grid_[static_cast<size_t>(b * (n_ + 1) + a)]; }

    void addWholeQuad(int logical, int face) {
        const int n = n_;
        int r[4];
        // Each is n or 2n, so the divisions by n below are exact.
        for (int s = 0; s < 4; ++s) r[s] = resolution(face, s);
        for (int b = 0; b <= n; ++b)
            for (int a = 0; a <= n; ++a) {
                const double u = double(a) / n, v = double(b) / n;
                int id;
                // Edges 2 and 3 run against u and v, hence n - a and n - b. The order of the cases
                // gives each corner to one edge, whose end resolves to the vertex: (n, 0) is the
                // end of edge 0, which is corner 1.
                if (b == 0)
                    id = edgeSite(logical, u, v, face, 0, a * r[0] / n);
                else if (a == n)
                    id = edgeSite(logical, u, v, face, 1, b * r[1] / n);
                else if (b == n)
                    id = edgeSite(logical, u, v, face, 2, (n - a) * r[2] / n);
                else if (a == 0)
                    id = edgeSite(logical, u, v, face, 3, (n - b) * r[3] / n);
                else
                    id = newSite(logical, u, v);
                gridAt(a, b) = id;
            }
        // Runs after the whole grid is filled, as a cell reads all four of its corners. Where a
        // side has resolution 2n, the grid took the even points and each border cell adds the odd
        // one between: with n = 4, cell a = 1 on edge 0 lies between points 2 and 4 and adds point
        // 3 at u = 0.375. Leaving it out would open a crack to the finer neighbour.
        for (int b = 0; b < n; ++b)
            for (int a = 0; a < n; ++a) {
                const double mu = (a + 0.5) / n, mv = (b + 0.5) / n;
                int mids[4] = {-1, -1, -1, -1};
                if (b == 0 && r[0] == 2 * n) mids[0] = edgeSite(logical, mu, 0, face, 0, 2 * a + 1);
                if (a == n - 1 && r[1] == 2 * n)
                    mids[1] = edgeSite(logical, 1, mv, face, 1, 2 * b + 1);
                if (b == n - 1 && r[2] == 2 * n)
                    mids[2] = edgeSite(logical, mu, 1, face, 2, 2 * (n - a) - 1);
                if (a == 0 && r[3] == 2 * n)
                    mids[3] = edgeSite(logical, 0, mv, face, 3, 2 * (n - b) - 1);
                addCell(logical, a, b, mids);
            }
    }

    // Piece `corner` of a split face: origin at that corner, u along the
    // edge to the next corner, v along the edge to the previous one, (1, 1)
    // at the face centre.
    void addPiece(int logical, int face, int corner) {
        const int n = n_;
        for (int b = 0; b <= n; ++b)
            for (int a = 0; a <= n; ++a) {
                const double u = double(a) / n, v = double(b) / n;
                int id;
                // The piece covers the first half of its own edge and the last half of the
                // previous one. With n = 4, b = 1 is point 7 of 8 on the previous edge, one step
                // before the corner, and b = 4 is point 4, the midpoint where the spoke begins.
                if (b == 0)
                    id = edgeSite(logical, u, v, face, corner, a);
                else if (a == 0)
                    id = edgeSite(logical, u, v, face, corner - 1, 2 * n - b);
                else if (a == n)
                    id = spokeSite(logical, u, v, face, corner, b);
                else if (b == n)
                    id = spokeSite(logical, u, v, face, corner - 1, a);
                else
                    id = newSite(logical, u, v);
                gridAt(a, b) = id;
            }
        // A piece already uses every point of its half edges, so no midpoints are needed.
        const int none[4] = {-1, -1, -1, -1};
        for (int b = 0; b < n; ++b)
            for (int a = 0; a < n; ++a) addCell(logical, a, b, none);
    }

    // Both lists grow together, one logical face per three indices.
    void addTriangle(int logical, int x, int y, int z) {
        plan_.triangles.insert(plan_.triangles.end(), {x, y, z});
        plan_.triangleFaces.push_back(logical);
    }

    // A cell is two triangles; a cell with extra midpoints on its sides is a
    // fan from the first of them, which is never collinear with a neighbour.
    void addCell(int logical, int a, int b, const int mids[4]) {
        const int corners[4] = {gridAt(a, b), gridAt(a + 1, b), gridAt(a + 1, b + 1),
                                gridAt(a, b + 1)};
        int loop[8];
        int size = 0;
        int start = -1;
        // Walks round the cell, putting each midpoint after the corner that starts its side.
        for (int s = 0; s < 4; ++s) {
            loop[size++] = corners[s];
            if (mids[s] >= 0) {
                if (start < 0) start = size;
                loop[size++] = mids[s];
            }
        }
        if (start < 0) {
            addTriangle(logical, corners[0], corners[1], corners[2]);
            addTriangle(logical, corners[0], corners[2], corners[3]);
            return;
        }
        // A loop of k points gives k - 2 triangles in the same winding as the plain cell. With one
        // midpoint m on side 0 the loop is c0, m, c1, c2, c3, giving (m, c1, c2), (m, c2, c3) and
        // (m, c3, c0).
        for (int k = 1; k + 1 < size; ++k)
            addTriangle(logical, loop[start], loop[(start + k) % size],
                        loop[(start + k + 1) % size]);
    }

    // Held by reference, so the mesh, edges and layout must outlive the planner.
    const ControlMesh& mesh_;
    const MeshEdges& edges_;
    const LogicalLayout& layout_;
    const int n_;
    TessellationPlan plan_;
    std::size_t sitesBefore_ = 0;
    std::vector<int> edgeResolution_;
    std::vector<int> edgeSlotBase_;  // per edge and texture side
    std::vector<int> edgeSlots_;
    std::unordered_map<std::uint64_t, int> vertexSites_;
    std::unordered_map<std::uint64_t, int> ownSlotBase_;
    std::vector<int> centres_;
    std::vector<int> spokeBase_;  // per corner of a split face
    std::vector<int> spokeSlots_;
    std::vector<int> grid_;
};

TessellationStream::TessellationStream(const ControlMesh& mesh, const MeshEdges& edges,
                                       const LogicalLayout& layout, const FaceSupport& support,
                                       int n)
    : mesh_(mesh),
      layout_(layout),
      support_(support),
      planner_(std::make_unique<Planner>(mesh, edges, layout, n)) {}

// Defined here because deleting the planner needs its complete type.
TessellationStream::~TessellationStream() = default;

// Adds whole faces until at least `sites` new sites are pending, so a part can exceed the request
// by up to one base face's sites. `sites` must be positive, or no face is consumed. A part may be
// empty when the remaining faces are all skipped.
bool TessellationStream::next(std::size_t sites, TessellationPlan& part, std::size_t& firstSite) {
    if (face_ >= mesh_.numFaces()) return false;
    for (; face_ < mesh_.numFaces() && planner_->pendingSites() < sites; ++face_) {
        if (support_.position[face_] != FaceIssue::Evaluates) {
            ++skipped_;
            continue;
        }
        const int first = layout_.firstOfBase[face_];
        // A quad is one logical face; any other face has one per corner, numbered in sequence from
        // the first.
        const int pieces = mesh_.faceVertexCounts[face_] == 4 ? 1 : mesh_.faceVertexCounts[face_];
        for (int l = first; l < first + pieces; ++l) planner_->addFace(l);
    }
    part = planner_->take(firstSite);
    // A running total over all parts so far, not the count for this one; holes are included.
    part.skippedBaseFaces = skipped_;
    return true;
}

TessellationPlan planTessellation(const ControlMesh& mesh, const MeshEdges& edges,
                                  const LogicalLayout& layout, const FaceSupport& support, int n) {
    TessellationStream stream(mesh, edges, layout, support, n);
    TessellationPlan plan;
    std::size_t first = 0;
    // The largest size_t is never reached, so one call plans the whole mesh and numbering starts
    // at 0. For a mesh without faces the plan stays as constructed.
    stream.next(static_cast<std::size_t>(-1), plan, first);
    return plan;
}

}  // namespace qelsubd::cli
