// qelsubd: Catmull-Clark subdivision surfaces with exact limit evaluation.
//
// The only public header. A host builds an object with one of the `build`
// factories, owns it, and deletes it through this class.
#ifndef QELSUBD_H
#define QELSUBD_H

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(_WIN32)
#if defined(QELSUBD_BUILDING)
#define QELSUBD_API __declspec(dllexport)
#else
#define QELSUBD_API __declspec(dllimport)
#endif
#else
#define QELSUBD_API __attribute__((visibility("default")))
#endif

/// A control mesh with its refinement and its exact Catmull-Clark limit
/// surface.
///
/// The object copies the host's arrays and owns everything derived from
/// them. Its current mesh is the base mesh until `subdivide` (or the logical
/// refinement below) replaces it, in the same arrays, by the refined mesh;
/// queries and evaluation always work on the current mesh. Vertices keep
/// their indices across refinement: each step appends one point per face,
/// then one per edge. A repaired mesh (see Repairs) refines as the caller's
/// mesh: a non-manifold vertex stays one vertex and a cut edge has one edge
/// point, and the refined mesh is repaired again on its own. Only the
/// copies that a face naming a vertex twice makes stay apart, numbered
/// after the caller's vertices, before the face points; the logical
/// refinement, and every step after it, keeps every copy apart that way.
///
/// Face ids come in three numberings:
///  - Faces of the current mesh, called cells after refinement: the default.
///    One step turns corner i of face f into the quad numbered (index of f's
///    first corner) + i, so the cells of a base face are consecutive: at
///    level L base quad b of an all-quad mesh owns cells b*4^L ..
///    b*4^L + 4^L - 1, and a base face of k corners owns k*4^(L-1) cells.
///  - Logical faces (`setUseLogicalIds`): a base quad is one logical face, a
///    base face of k != 4 corners is k of them (the level-1 quads of its
///    corners), numbered in base-face order. They rest on the base-mesh
///    records kept by the first refinement step, which need
///    `recordBaseFaces` (the logical refinement turns it on) and the default
///    cell order.
///  - Cage faces (`setIsCageFaceEvaluation`): the base faces of an all-quad
///    mesh refined with `gridCellOrder`; a cage face and its (u, v) address
///    a cell and the (u, v) inside it (`faceToCellParam`).
///
/// The logical refinement: with logical ids on and a current mesh with a
/// face of other than four corners, the first call that needs logical ids
/// runs `subdivide(1)` with `recordBaseFaces` turned on: the mesh arrays are
/// replaced and the level becomes 1. Calls that run it: getSubFaces,
/// getCellRanges, getLogicalFaces, getBaseFaceOfLogicalFace,
/// getFaceVertexIndices, getFaceBounds and getFacesBounds (with `logicalIds`
/// true), evaluate, evaluatePosition, evaluateCurvature, getLimitPosition
/// and write. Once every face is a quad it never runs again.
///
/// The (u, v) frame of a quad face:
///
///   v
///   1  3 ------------- 2      corner 0 at (0,0), 1 at (1,0),
///      |               |             2 at (1,1), 3 at (0,1);
///      |               |      edge c runs from corner c to corner c+1
///      |               |
///   0  0 ------------- 1
///      0               1  u
///
/// Children of one step in the default cell order (`gridCellOrder` false):
/// the child of corner q has its corner 0 at the parent's corner q, its
/// corner 1 on the parent's edge q, its corner 2 at the parent's centre and
/// its corner 3 on edge q-1. Child (s, t) lies at parent (u, v):
///
///   3 ------- 2       q = 0: (s/2, t/2)          q = 1: (1 - t/2, s/2)
///   | 3  | 2  |       q = 2: (1 - s/2, 1 - t/2)  q = 3: (t/2, 1 - s/2)
///   |----+----|
///   | 0  | 1  |       In grid order every child keeps its parent's frame and
///   0 ------- 1       the cells of each base quad are stored row-major: cell
///                     b*4^L + r*2^L + c is column c (along u), row r (along v).
///
/// Threads. The library starts none (`prepare` and `evaluateMany` hand their
/// work to TBB's workers). A reader-writer lock on the mesh sorts the calls:
///  - Readers hold its shared side for the call: the evaluations
///    (`evaluate`, `evaluatePosition`, `evaluateUV`, `evaluateCurvature`,
///    `evaluateMany`, `prepare`), the bounds (`getFaceBounds`,
///    `getFacesBounds`, `getFaceIdBounds`, `getBoundingBox`),
///    `getLimitPosition`, `getFaceEvaluation` and `isFaceUVEvaluable`. Any
///    number may run at once.
///  - Writers hold it exclusively: `setVertexPositions`, `setRecordBudget`
///    and the logical refinement. A writer waits for the readers in flight
///    and holds new ones off, so readers and writers may be called from any
///    threads at any time: a reader sees the mesh before or after an update,
///    never a mix.
///  - Unlocked calls: the queries (`isEmpty` to `getFaceId`), the id
///    mappings (`getSubFaces` to `getFaceOfCell`), the connectivity calls
///    (`getEdges` to `getLogicalLayout`), `write` and the option getters.
///    They may overlap readers and one another, but not a writer.
///  - Exclusive calls: `subdivide`, `read`, assignment, the copy factory
///    (for its source), destruction and the option setters take no lock;
///    nothing else may run on the object meanwhile (changing `is3dBndHard`
///    drops the evaluation caches).
/// A call that runs the logical refinement is a writer while it does: with
/// logical ids on a mesh with non-quad faces, run it once on one thread
/// before unlocked calls go parallel.
///
/// Pointers. One from `getLimitPosition` is valid until the next
/// `setVertexPositions`, `subdivide`, `read`, assignment, logical refinement
/// or change of `is3dBndHard`; those of the queries until the calls their
/// comments name. The lock guards the calls, not the pointers: a writer on
/// another thread may end one as soon as the call that returned it is
/// over, so read through a pointer only while no call that ends it can run.
/// Values that `setVertexPositions` changes in place (`getVertexPosition`)
/// must not be read while it runs.
///
/// Errors: the array factories return null for arrays that make no mesh;
/// evaluation and text input report failure through their result. Nothing
/// else validates its arguments beyond what its comment says: ids, indices
/// and array lengths are the caller's responsibility, and the id mappings
/// assume the mesh layout they describe. Only the standard allocation
/// errors may escape.
///
/// Messages go through the message channel (`setMessageCallback`; by
/// default printed on standard output). A refused `build` reports
/// "Subd::build() refused: " and the fault. A failing evaluation reports one
/// of these lines (F, U, V: the face and (u, v) after mapping):
///   "Subd::eval() called with faceId F >= upper bound of N"
///       the id addresses no face, negative ids included; F is the caller's
///       id when it lies outside its own numbering; N is getNumFaces(false);
///   "Subd::eval(F, U, V) called on a non-quad with K verts"
///       position or curvature on a face of K != 4 corners;
///   "valence K exceeds max interior valence of 512" (or "... max boundary
///       valence of 512")
///       texture coordinates beside a crease at a corner of more faces
///       than the eigenstructures are made for (beside a corner of more
///       than twice that many the whole face fails with its line);
///   "valence K exceeds max interior valence of 1024" (or "boundary")
///       positions beside a corner of more than twice that many: beyond
///       the eigenstructures they are evaluated on a local refinement
///       towards the corner, up to what a walk around it holds;
///   "no eigenstructure for interior valence K" (or "boundary")
///       one computed on first use failed its checks (also "... for sharp
///       interior corner valence K", "... sharp boundary corner ...",
///       "... for dart valence K");
///   "eigenstructure for boundary valence K (B bytes, U in use) exceeds the
///       eigenstructure budget of N bytes" (or "interior", "sharp interior
///       corner", "sharp boundary corner", "dart")
///       one to be computed on first use would not fit the budget
///       (`setEigenstructureBudget`);
///   "empty cache entry for faceId F, cell Q (this should not happen)"
///   "empty UV cache entry for faceId F, cell Q (this should not happen)"
///       a cached record of quadrant Q of no known kind.
/// Other failures are silent: a non-finite u or v, an output that is not
/// finite, a neighbourhood that cannot be walked, texture
/// evaluation on a mesh that still has non-quad faces, a degenerate tangent
/// plane in `evaluateCurvature` and in the normals and curvatures of
/// `evaluateMany`.
class QELSUBD_API QelSubd {
public:
    /// New mesh from arrays, all copied (the caller keeps its own).
    /// `positions`: 3 floats per vertex; `uvs`: 2 floats per texture
    /// coordinate; `faceVertexCounts`: the corner count of each face, any
    /// count; `faceVertexIndices` and `faceUVIndices`: one entry per corner,
    /// faces in order; `faceIds`: one caller-chosen tag per face, inherited by
    /// every cell refined from it (not an index, need not be unique). Texture
    /// indices outside the list leave the mesh without usable texture
    /// coordinates. `gridCellOrder`: children keep their parent's frame and
    /// `subdivide` stores the cells of each base quad row-major (the cage-face
    /// calls need it); `recordBaseFaces`: the first refinement step keeps the
    /// base mesh (logical ids need it, and so does `getCellBaseFace` on a
    /// mesh with non-quad faces). Returns a new level-0 object with default
    /// options, owned by the caller, or null after the "build refused"
    /// message when the arrays make no mesh: a negative count, a negative
    /// corner count, more corners in all than an int counts, a vertex index
    /// outside 0 .. numVertices - 1, or a null array that is needed. May be
    /// null: `positions` with no vertices, `uvs` with no texture
    /// coordinates, `faceVertexCounts` with no faces, `faceVertexIndices`
    /// with no corners, `faceUVIndices` with no corners or no texture
    /// coordinates (every corner then has index 0, outside the empty list),
    /// and `faceIds` always (every tag 0).
    static QelSubd* build(int numVertices, const float* positions, int numUVs, const float* uvs,
                          int numFaces, const int* faceVertexCounts, const int* faceVertexIndices,
                          const int* faceUVIndices, const int* faceIds, bool gridCellOrder,
                          bool recordBaseFaces);
    /// Mesh without texture coordinates: one coordinate (0, 0) shared by
    /// every corner, every face tag 0; otherwise as above, checks and null
    /// arrays included.
    static QelSubd* build(int numVertices, const float* positions, int numFaces,
                          const int* faceVertexCounts, const int* faceVertexIndices,
                          bool gridCellOrder, bool recordBaseFaces);
    /// New object, owned by the caller, whose level-0 mesh is `source`'s
    /// current mesh, with its base-mesh records, `gridCellOrder` and
    /// `recordBaseFaces`. Of the options only logical ids carry over; caches
    /// and limit positions are rebuilt on demand. Null when `source` is null
    /// or not made by these factories. Reads `source` without locks: nothing
    /// may run on it meanwhile.
    static QelSubd* build(const QelSubd* source);
    /// Empty object (no vertices, no faces), owned by the caller, to be
    /// filled by `read`.
    static QelSubd* build();

    /// Assignment of one object made by the factories to another makes the
    /// target what `build(&other)` makes of `other`: its current mesh as a
    /// level-0 mesh with its base-mesh records, `gridCellOrder`,
    /// `recordBaseFaces` and record budget, and of the options only logical
    /// ids. Every pointer the target returned before dies; assigning an
    /// object to itself changes nothing; when an allocation fails the target
    /// is left as it was. Nothing else may run on either object meanwhile.
    /// Copy construction, and assignment to or from an object of another
    /// derived class, copy the six options only.
    QelSubd(const QelSubd& other);
    QelSubd& operator=(const QelSubd& other);

    /// @name Options
    /// Options: each accessor reads or stores one field, unsynchronised. The
    /// first three are read while refining (subdivide, the logical
    /// refinement, the level-1 logical case of setVertexPositions), so set
    /// them before; evaluation and limit positions read only `is3dBndHard`
    /// (see getLimitPosition).
    /// @{

    /// Boundary corner vertices keep their position. Default false. With it
    /// a corner with one face evaluates as an infinitely sharp vertex does,
    /// at its control point; the crease getters and `write` do not show
    /// that sharpness. A change drops the records and the builds of the
    /// faces beside creases, which the next evaluations gather anew.
    bool is3dBndHard() const;
    void setIs3dBndHard(bool hard);
    /// The same for texture coordinates. Default true.
    bool isUVBndHard() const;
    void setIsUVBndHard(bool hard);
    /// Old vertices and texture coordinates stay in place and position edge
    /// points are edge midpoints. Default false.
    bool isLinearInterpolation() const;
    void setIsLinearInterpolation(bool linear);
    /// The stored level: set by setLevel and subdivide, 1 after the logical
    /// refinement, 0 after read, in a copy and after an assignment. Default
    /// 0.
    int getLevel() const;
    /// Stores the number only; `subdivide` refines. The level-dependent
    /// mappings, counts and evaluation id handling read the stored number.
    void setLevel(int level);
    /// Logical face ids (see the class comment). Default false.
    bool getUseLogicalIds();
    /// Ignored while cage-face evaluation is on.
    void setUseLogicalIds(bool use);
    /// Face ids of evaluation, of the bounds with `cageIds`, and the counts
    /// getNumFaces(true) and getNumVertices(true) are cage faces and cage
    /// vertices. Default false.
    bool getIsCageFaceEvaluation() const;
    /// Turning it on also turns logical ids off; turning it off does not
    /// turn them back on.
    void setIsCageFaceEvaluation(bool cage);
    /// @}

    /// @name Messages
    /// Messages. Static: one channel for the process, because messages also
    /// come where no object exists (a refused build) and are diagnostics that
    /// a host collects in one place.
    /// @{

    /// Receives one message of the library: a line of text ending in '\n',
    /// valid during the call only. May be called from any thread.
    using MessageCallback = void (*)(const char* message, void* user);
    /// Routes every later message to `callback`, called with `user`; null
    /// silences the library. Thread-safe; a message already being reported
    /// may still reach the callback that was set when it started.
    static void setMessageCallback(MessageCallback callback, void* user);
    /// The default callback: prints the message unchanged on standard output.
    static void printMessage(const char* message, void* user);
    /// @}

    /// @name Whole-mesh evaluation
    /// Whole-mesh evaluation. Non-virtual: additions that leave the virtual
    /// operations and the class layout as they are.
    /// @{

    /// Gathers the patch records of every face of the current mesh (and,
    /// when the mesh has usable texture coordinates, their texture records)
    /// on all cores, so that later evaluations only find them. Optional: an
    /// evaluation gathers what it needs itself. Runs the logical conversion
    /// first when logical ids are on. May run at the same time as
    /// evaluations; excludes what they exclude. Prints what the gathering
    /// prints for faces it cannot take, each line once (a corner beyond the
    /// valence limits fails all its faces with one line). Faces beside
    /// creases are prepared too, every sub-face of their local refinement
    /// included; holes are not. Returns the number of faces whose position records are all in
    /// place (stops storing once the record budget is spent).
    int prepare();

    /// Evaluates `count` points (faces[i], u[i], v[i]), face ids as for
    /// `evaluatePosition`, on all cores. Outputs are arrays of 3 (positions,
    /// dPdu, dPdv), 2 (uvs: s, t) or 2 (curvatures: along u, along v)
    /// doubles per point; any of them, and `ok`, may be null, and what is
    /// null is not computed. `ok[i]` is true when every requested output of
    /// point i was evaluated and is finite; the outputs of a failed point are
    /// zero, and its message is printed as a single call prints it, a line
    /// that several points share only once. Every result equals that of the
    /// single calls. Points are best grouped by face. Returns the number of
    /// points that succeeded. Same threading rules as `evaluate`.
    int evaluateMany(int count, const int* faces, const double* u, const double* v,
                     double* positions, double* dPdu, double* dPdv, double* uvs, double* curvatures,
                     bool* ok);

    /// Where `evaluateMany` writes, point after point: each output that is
    /// not null is computed, the others are not. Derivatives are in the
    /// (u, v) of the face ids given, like those of `evaluatePosition`.
    struct BatchOutputs {
        double* positions = nullptr;  ///< 3 per point
        double* dPdu = nullptr;       ///< 3 per point
        double* dPdv = nullptr;       ///< 3 per point
        /// 3 per point: dPdu x dPdv of unit length. Fails where the surface
        /// has no tangent plane: the derivatives span none, or at an interior
        /// vertex of valence 2 or a corner kept in place (see the creases),
        /// where dPdu and dPdv are those just inside the face.
        double* normals = nullptr;
        /// 3 per point each: the second derivatives d2P/du2, d2P/dudv and
        /// d2P/dv2. They fail where `evaluateCurvature` fails at a vertex
        /// (valence 2, a corner kept in place, a dart).
        double* Puu = nullptr;
        double* Puv = nullptr;
        double* Pvv = nullptr;
        double* uvs = nullptr;         ///< 2 per point: s, t
        double* curvatures = nullptr;  ///< 2 per point: as `evaluateCurvature`
        /// 2 per point: the principal curvatures k1 >= k2, with the sign of
        /// `curvatures` (positive where the surface bends towards the
        /// normal). These and the three below fail where `evaluateCurvature`
        /// fails.
        double* principalCurvatures = nullptr;
        /// 6 per point: the unit tangent directions of k1 and of k2, so that
        /// they and the normal make a right-handed frame. Where k1 = k2 any
        /// such pair.
        double* principalDirections = nullptr;
        double* meanCurvatures = nullptr;      ///< 1 per point: (k1 + k2) / 2
        double* gaussianCurvatures = nullptr;  ///< 1 per point: k1 k2
        bool* ok = nullptr;                    ///< 1 per point, as for the call above
    };
    /// `evaluateMany` with any of the outputs of `outputs`, under the same
    /// rules: a failed point has zero outputs and false in `ok`; results are
    /// the same whichever others are asked for. Returns the number of points
    /// that succeeded.
    int evaluateMany(int count, const int* faces, const double* u, const double* v,
                     const BatchOutputs& outputs);

    /// Bytes the stored patch records may take (default 1 GiB, taken only
    /// as records come). Past it, evaluation gathers into the calling
    /// thread's own buffers and stores nothing: slower, never wrong.
    /// Changing it empties the stored records; it excludes evaluations.
    void setRecordBudget(std::size_t bytes);
    std::size_t getRecordBudget() const;

    /// Bytes the eigenstructures computed at run time may take (default
    /// 512 MiB): those of interior valences above 50, boundary valences
    /// above 20, sharp corners and darts. Static, one budget for the
    /// process: they are computed on first use of a valence, shared by
    /// every mesh and kept until the process ends (a boundary valence of
    /// 512 takes about 125 MB, one of 100 about 5 MB). A valence whose
    /// structure would pass the budget is refused before anything is
    /// computed: the quadrants at its corners fail with the budget message,
    /// and are computed once the budget has room. Lowering it frees
    /// nothing. Thread-safe; the computation itself briefly needs working
    /// memory beyond what it keeps.
    static void setEigenstructureBudget(std::size_t bytes);
    static std::size_t getEigenstructureBudget();
    /// @}

    /// @name Creases and holes
    /// Creases and holes of the current mesh. Non-virtual additions, like the
    /// calls above. Edges and vertices are vertex indices of the current
    /// mesh, faces its face indices (never logical or cage ids). Sharpness is
    /// a float >= 0: 0 is smooth (and is not stored: a sharpness of 0
    /// refines exactly as none), a fraction blends the smooth and the sharp
    /// rule, and each refinement step lowers it by one, so the children of
    /// an edge of sharpness s have sharpness s - 1; from 10 on a sharpness is
    /// infinite and never lowered. An edge point of a sharp edge is the edge
    /// midpoint; a vertex on two sharp edges follows its crease (3/4 of
    /// itself, 1/8 of each crease neighbour), one on three or more, or of
    /// sharpness of its own, is a corner and stays put, and one on a single
    /// sharp edge (a dart) takes the smooth rule. On the boundary, whose
    /// edges are creases already, any further sharpness makes a corner. The
    /// rules and `getLimitPosition` follow sharpness, and texture coordinates
    /// take the same rules within each texture fan, where a seam is a crease
    /// already as the boundary is (a sharp seam edge changes nothing in
    /// texture space; a coordinate with a seam and one sharp edge in its fan
    /// is a corner). A hole face keeps its place in the rules (its neighbours' surface
    /// is that of the whole mesh) but is not evaluated; its children are
    /// holes. `subdivide`, the logical refinement, copies, assignment,
    /// `write` and `read` carry all of it to the mesh they make. A face with
    /// a sharp edge or vertex among the corners of the faces around its
    /// corners is creased. Where a finite sharpness s lies at its corners,
    /// the face and the ring of faces around it are refined on their own,
    /// with the crease rules, until none is left (ceil(s) steps), and each
    /// point is evaluated on the sub-face that holds it: exactly, like any
    /// face of the refined mesh. Beside infinitely sharp creases each side is
    /// a boundary (a texture boundary too). A corner kept in place with
    /// several faces on its side, or inside, is a point without a tangent
    /// plane: `evaluateCurvature` fails there and the derivatives are those
    /// just inside the face; such a corner with more than 128 edges on its
    /// side is not evaluated. A dart (an inner vertex on one infinitely sharp
    /// edge, whose two sides the cut keeps apart) is exact too, with a
    /// tangent plane (`evaluateCurvature` fails at the dart itself), up to 127
    /// edges. Other creased faces are not evaluated yet: the evaluation
    /// fails with "Subd::eval() on face F: a dart is not evaluated yet" (one
    /// infinitely sharp edge at an inner vertex of more than 127 edges), "...
    /// a sharp corner is not evaluated yet" (a corner whose side the cut
    /// leaves closed, which no mesh is known to make) or "... semi-sharp
    /// creases are not evaluated yet" (local refinement that would pass 4
    /// million sub-faces in one step), also when only a sub-face of the face
    /// meets the cause. Texture coordinates alone
    /// are refused where their fans make a corner the positions do not have,
    /// with "... not evaluated yet in texture space". The evaluation of a hole
    /// fails with "Subd::eval() called on hole face F", each message once per
    /// object until the creases or holes change. The setters are exclusive
    /// calls (see Threads), check all their input first and change nothing
    /// when any of it is refused, with a message "Subd::setEdgeSharpness()
    /// refused: " (or the name of the other call) and the fault: a negative
    /// count, a null array, a vertex or face index outside the current mesh,
    /// a pair of vertices that is no edge of it, a sharpness that is negative
    /// or not finite. They drop the limit positions and the position records.
    /// @{

    /// Sharpness of `count` edges: edge i joins vertices vertexPairs[2i] and
    /// vertexPairs[2i + 1] (either order) and gets sharpness[i]; a later
    /// entry for the same edge wins. Checks the pairs in one pass over the
    /// mesh's corners, so set many edges in one call. False when refused.
    bool setEdgeSharpness(int count, const int* vertexPairs, const float* sharpness);
    /// Sharpness of `count` vertices: vertices[i] gets sharpness[i].
    bool setVertexSharpness(int count, const int* vertices, const float* sharpness);
    /// Makes `count` faces holes (`hole` true) or whole again.
    bool setFaceHoles(int count, const int* faces, bool hole);
    /// 0 for an edge without sharpness and for any pair that is no edge.
    float getEdgeSharpness(int vertex0, int vertex1) const;
    float getVertexSharpness(int vertex) const;
    bool isFaceHole(int face) const;
    /// Counts of the edges and vertices with sharpness and of hole faces.
    int getNumSharpEdges() const;
    int getNumSharpVertices() const;
    int getNumHoleFaces() const;
    /// Every edge with sharpness, ascending by its pair: vertexPairs gets
    /// the lower vertex index, then the higher, sharpness one value per edge.
    /// Both vectors are replaced.
    void getSharpEdges(std::vector<int>& vertexPairs, std::vector<float>& sharpness) const;
    /// Every vertex with sharpness, ascending, and its sharpness.
    void getSharpVertices(std::vector<int>& vertices, std::vector<float>& sharpness) const;
    /// Every hole face, ascending.
    void getHoleFaces(std::vector<int>& faces) const;
    /// True when `face` of the current mesh is neither a hole nor creased
    /// (see above): the evaluations take it, texture coordinates perhaps
    /// excepted (see above).
    bool isFaceEvaluable(int face) const;

    /// What the build did to make the stored (level-0) mesh usable, in the
    /// caller's indices; all empty for a manifold mesh. An edge whose face
    /// sides cannot pair up (more than two, or two running it the same way)
    /// is cut: each side becomes a boundary edge. A vertex or texture
    /// coordinate whose faces form several fans (around it, across joined
    /// edges and, for texture coordinates, across no seam) is split: each
    /// fan after the first gets a copy of it, which moves with it. Two sides
    /// of a cut edge that still share both ends after the splits, running
    /// it opposite ways, join again (a fin on a closed mesh comes off and
    /// leaves the mesh closed). A cut edge is infinitely sharp on every
    /// side, joined again or not, and a split vertex or an end of a cut edge
    /// an infinitely sharp corner (see sharpCorners), so that the faces at
    /// it meet at one point. A face
    /// that names a vertex more than once gives every later corner at that
    /// vertex a copy of its own, so the face evaluates as a face with
    /// coincident corners and its neighbours see a boundary there. The
    /// caller's indices keep their meaning in every query, update and in
    /// `write`; after `subdivide` the refined mesh's indices do (see the
    /// numbering above), and these lists say what its own repairs did.
    struct Repairs {
        std::vector<int> cutEdges;             // vertex pairs, lower first, ascending
        std::vector<int> splitVertices;        // each vertex once, ascending
        std::vector<int> splitUVs;             // each texture coordinate once, ascending
        std::vector<int> repeatedCornerFaces;  // ascending
        // Non-manifold vertices made infinitely sharp corners, ascending:
        // every fan at one of them meets at its control point. A vertex on
        // exactly two cut edges, with no boundary edge and more faces than
        // edges, is none: it follows the crease of those edges. Cut edges
        // are infinitely sharp. Both show so in getSharpEdges and
        // getSharpVertices, and neither can be made less sharp.
        std::vector<int> sharpCorners;
        int vertexCopies = 0;  // vertices added by the splits
        int uvCopies = 0;
        // The corner lists of the cut and split mesh, copies numbered from
        // the caller's counts on: what welds across a face's edges and
        // corners. Empty when nothing was split, and after the logical
        // refinement (whose mesh is its own; the lists above still say what
        // the build did to the stored one, unless the step needed repairs
        // of its own, as one of a face of one corner does).
        std::vector<int> cornerVertices;
        std::vector<int> cornerUVs;
    };
    Repairs getRepairs() const;
    /// @}

    /// @name Vertex data
    /// Arrays of `width` floats per vertex (colours, weights, rest
    /// positions) that belong to the current mesh's vertices, in the
    /// caller's indices as the queries speak them: the copies of the repairs
    /// take the values of the vertices they came from. Non-virtual additions.
    /// An array refines and evaluates exactly as positions do, component by
    /// component: `subdivide`, the logical refinement and every rule of the
    /// creases, holes, corners and options that moves positions move the data
    /// alike, so an array equal to the positions gives their results bit for
    /// bit. Copies, assignment, `write` and `read` carry the arrays; a text
    /// without them reads as a mesh without data. An id stays the array's
    /// until it is removed and is never given to another. The setters and
    /// `removeVertexData` are writers (see Threads); the evaluations are
    /// readers; the getters are unlocked calls.
    /// @{

    /// Adds an array of `width` floats for each of getNumVertices(false)
    /// vertices, vertex 0 first, copied. Returns its id, or -1 with a
    /// message "Subd::addVertexData() refused: " and the fault, nothing
    /// changed, for a width outside 1 .. 64, a null `values` on a mesh with
    /// vertices, or a value that is not finite.
    int addVertexData(int width, const float* values);
    /// Adds an array as addVertexData does, refused alike (the message
    /// starts "Subd::addVaryingData() refused: "), whose values are not
    /// smoothed: it is bilinear over each face of the current mesh, a
    /// non-quad's logical pieces included (between its corner, edge
    /// midpoints and centre), and `subdivide` refines it linearly (face
    /// points the average, edge points the midpoint, vertices kept), so that
    /// the refined array is the same function. Its derivatives are the
    /// bilinear ones; it fails where the cell is no quad or a hole. Every
    /// other call treats it as any array.
    int addVaryingData(int width, const float* values);
    /// Whether array `id` was added by addVaryingData; false when it names
    /// none.
    bool isVaryingData(int id) const;
    /// Overwrites vertices first .. first + count - 1 of array `id`, `width`
    /// floats each, like setVertexPositions: a negative count runs to the
    /// last vertex and a range past the end is cut there; never re-refined,
    /// also not in the level-1 logical case. False, with a message
    /// "Subd::setVertexData() refused: " and nothing changed, for an id that
    /// names no array, a null `values` or a value that is not finite among
    /// those it would copy.
    bool setVertexData(int id, const float* values, int first, int count);
    /// Removes array `id`; false when it names none.
    bool removeVertexData(int id);
    /// Ids of the arrays, ascending.
    std::vector<int> getVertexDataIds() const;
    /// Width of array `id`; 0 when it names none.
    int getVertexDataWidth(int id) const;
    /// Copies the values of vertices first .. first + count - 1 (cut as
    /// setVertexData cuts) into `values`, `width` floats each; the number of
    /// vertices copied, 0 for an id that names no array.
    int getVertexData(int id, float* values, int first, int count) const;
    /// Limit of array `id` at (u, v) of `face`, ids and (u, v) read as for
    /// `evaluatePosition`: `width` doubles in `values` and, when not null,
    /// in `dDu` and `dDv`. Fails as the position fails at that point, and
    /// for an id that names no array; every non-null output is then zero.
    bool evaluateData(int id, int face, double u, double v, double* values, double* dDu = nullptr,
                      double* dDv = nullptr);
    /// `evaluateData` at `count` points on all cores, `width` doubles per
    /// point in each non-null output, as `evaluateMany` does for positions:
    /// the same results as the single calls, zeros and false in `ok` for a
    /// failed point. Returns the number of points that succeeded.
    int evaluateManyData(int id, int count, const int* faces, const double* u, const double* v,
                         double* values, double* dDu, double* dDv, bool* ok);
    /// @}

    /// @name Connectivity
    /// Connectivity of the current mesh, in the ids the queries speak: the
    /// caller's at level 0 and the refined mesh's after `subdivide` (the
    /// copies of the repairs fold back into the vertices and texture
    /// coordinates they came from; not those of the logical refinement). Non-virtual additions.
    /// Each call takes time in proportion to the mesh and builds the topology first when it is not
    /// built. Unlocked calls but `getFaceEvaluation` and `isFaceUVEvaluable`,
    /// which are readers (see Threads); none runs the logical refinement.
    /// @{

    /// One edge: a pair of vertices that a side of some face joins.
    struct Edge {
        int lo = 0;  // the lower vertex index
        int hi = 0;
        int faceSides = 0;        // face sides along it: 1 on the boundary
        int faces[2] = {-1, -1};  // faces of its first two sides, in face order
        int uvLo = -1;            // texture coordinates at lo and hi on the first side
        int uvHi = -1;
        bool nonManifold = false;  // more than two sides, or two that run it the same way
        bool textureSeam = false;  // two sides whose texture coordinates differ at an end
        bool isBoundary() const { return faceSides == 1; }
    };
    /// Every edge, in the order the faces' corners first reach it, and per
    /// corner the edge to the next corner of its face (`cornerEdges`, as
    /// long as the corner lists). With `repaired` at level 0 the edges of the
    /// cut and split mesh instead, in the numbering of Repairs::cornerVertices
    /// and Repairs::cornerUVs (the same as without it when nothing was split):
    /// what welds across the faces the evaluations see. Both vectors are
    /// replaced.
    void getEdges(std::vector<Edge>& edges, std::vector<int>& cornerEdges, bool repaired);

    /// Place of a vertex in the mesh.
    struct VertexTopology {
        int valence = 0;        // distinct edges at it
        int faceCorners = 0;    // face corners at it; 0 for a vertex no face uses
        bool boundary = false;  // an end of a boundary edge
        bool corner = false;    // both edges of some face at it are boundary edges
        bool manifold = true;   // its faces form one fan and none of its edges is non-manifold
    };
    /// One entry per vertex (getNumVertices(false) of them); replaced.
    void getVertexTopology(std::vector<VertexTopology>& vertices);

    /// Place of a texture coordinate in texture space, where a seam is a
    /// boundary: `valence` counts its texture edges (an edge once, a seam
    /// edge once per side; a non-manifold edge by its first two sides),
    /// `boundary` is true at an end of a boundary or seam edge. One entry per
    /// texture coordinate (getNumUVs()); replaced.
    struct UVTopology {
        int valence = 0;
        bool boundary = false;
    };
    void getUVTopology(std::vector<UVTopology>& uvs);

    /// One logical face (see the class comment): its base face and, for a
    /// piece of a face of k != 4 corners, the corner it holds (-1 for a whole
    /// base quad).
    struct LogicalFace {
        int baseFace = 0;
        int corner = -1;
    };
    /// The logical faces in id order, and per base face its first logical
    /// face, of the base mesh: the current one at level 0, else the one the
    /// first refinement step recorded (both empty without records). The
    /// numbering holds whether logical ids are on or not. Both replaced.
    void getLogicalLayout(std::vector<LogicalFace>& logicalFaces,
                          std::vector<int>& firstLogicalFace);

    /// Largest corner valence with an eigenstructure, interior and boundary
    /// (512). Positions, and texture coordinates beside no crease, evaluate
    /// up to twice it, beyond it on a local refinement towards the corner;
    /// texture coordinates beside a crease up to it. A face of
    /// k != 4 corners is split once into k quads around a centre of valence
    /// k, so its corner count counts as a valence too.
    static int getMaxValence();
    /// Why a face of the current mesh evaluates or not, checked in this
    /// order.
    enum class FaceEvaluation {
        Evaluates,
        Hole,            // not part of the surface
        ValenceTooHigh,  // a corner of more edges than 2 getMaxValence()
        TooManyCorners,  // a face of k != 4 corners, k above 2 getMaxValence()
        Creased,         // a creased neighbourhood not evaluated yet (see isFaceEvaluable)
    };
    /// Why `face` of the current mesh evaluates or not; an id outside the
    /// mesh is a hole. A reader.
    FaceEvaluation getFaceEvaluation(int face);
    /// True when `face` evaluates and its texture coordinates too: every
    /// corner of texture valence up to 2 getMaxValence() (getMaxValence()
    /// beside a crease), and a non-quad of no more corners. A reader.
    bool isFaceUVEvaluable(int face);
    /// @}

    /// @name Tessellation
    /// A triangle (or quad) mesh of the limit surface of the current mesh.
    /// Non-virtual additions. The faces tessellated are the quads of the
    /// current mesh that evaluate (see getFaceEvaluation); with logical ids on
    /// the logical refinement runs first, as for evaluate, so a base face of
    /// k != 4 corners is tessellated as its k logical pieces. Holes are left
    /// out, and so are faces that do not evaluate and, on a mesh that still
    /// has faces of k != 4 corners, those faces: they are listed in
    /// `skippedFaces` and counted in one message.
    ///
    /// Every face edge has a rate, the number of segments it is cut into,
    /// from 1 to getMaxTessellationRate(); a face has an interior rate R,
    /// the largest or the rounded-up mean of its four edge rates. A face
    /// whose edges all have rate R is an R x R grid; any other face gets the
    /// grid of its interior points (i/R, j/R), 0 < i, j < R, and a ring of
    /// triangles joining the grid's outer row to each edge's own points.
    ///
    /// Watertight by construction: the limit point of each mesh vertex and
    /// the points of each mesh edge (at k/rate from its lower vertex) are
    /// evaluated once, on the first face in face order that uses them, and
    /// every face around them names the same vertex index. Only the two
    /// sides of a non-manifold edge keep points of their own (the
    /// evaluations see a boundary on each side). Triangles run
    /// counterclockwise in the face's (u, v), so their normals point along
    /// dPdu x dPdv.
    ///
    /// Texture coordinates: a texture seam has one position but a texture
    /// coordinate on each side. Positions are never split; texture
    /// coordinates have their own indices (`triangleUVs`, `quadUVs`), equal
    /// to the position indices except where a face's texture corners differ
    /// from those of the face that evaluated the point: there the face
    /// evaluates a texture vertex of its own, appended after the position
    /// vertices (`uvSplitVertices` names its position vertex). Faces on one
    /// side of a seam share their split vertices.
    ///
    /// Runs on all cores; the output is in face order and the same for any
    /// number of threads. A reader (see Threads) for the whole call.
    /// @{

    /// How the rates are chosen.
    enum class TessellationRates {
        Uniform,     // every edge `rate`
        PerEdge,     // `edgeRates` (one per edge of getEdges with `repaired`) or `edgeRateOf`
        EdgeLength,  // each edge's limit curve over `edgeLength`, rounded up, at most `maxRate`
    };
    /// The rate of edge `edge` (of getEdges with `repaired`), asked once
    /// per edge of a tessellated face, on the calling thread.
    using EdgeRateCallback = int (*)(int edge, const Edge& e, void* user);
    struct TessellationOptions {
        TessellationRates rates = TessellationRates::Uniform;
        int rate = 4;
        const int* edgeRates = nullptr;  // with PerEdge: edgeRateCount entries
        int edgeRateCount = 0;
        EdgeRateCallback edgeRateOf = nullptr;  // with PerEdge when edgeRates is null
        void* edgeRateUser = nullptr;
        double edgeLength = 0.0;        // with EdgeLength: object-space length, > 0
        int maxRate = 64;               // with EdgeLength
        bool meanInteriorRate = false;  // the interior rate: the mean, not the largest
        bool normals = true;            // unit normals (dPdu x dPdv)
        bool derivatives = false;       // dPdu and dPdv
        bool uvs = true;                // texture coordinates (not on a mesh with non-quads)
        bool curvature = false;         // as evaluateCurvature
        bool floatPositions = false;    // positions in float too
        bool quads = false;             // quads where the grid allows, triangles elsewhere
        bool doublePositions = true;    // `positions`; off with floatPositions for floats only
        bool vertexParameters = true;   // vertexFaces, vertexU, vertexV
        bool primitiveFaces = true;     // triangleFaces, quadFaces
    };
    /// Allocator of the tessellation's large arrays: a resize leaves new
    /// elements uninitialised, so that the threads that fill them are the
    /// first to touch their pages and nothing is written twice.
    template <class T>
    struct TessellationAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = TessellationAllocator<U>;
        };
        TessellationAllocator() = default;
        template <class U>
        TessellationAllocator(const TessellationAllocator<U>&) noexcept {}
        template <class U>
        void construct(U* p) {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    template <class T>
    using TessellationArray = std::vector<T, TessellationAllocator<T>>;
    /// The tessellated mesh: vectors replaced on every successful call
    /// (their storage reused), so one result can serve many calls. Arrays of
    /// what was not asked for are empty. Positions alone in float
    /// (floatPositions on, doublePositions, normals, uvs, vertexParameters
    /// and primitiveFaces off) take the least memory and time.
    struct Tessellation {
        TessellationArray<double> positions;      // 3 per vertex
        TessellationArray<float> positionsFloat;  // the same rounded to float, with floatPositions
        TessellationArray<double>
            normals;                     // 3 per vertex, unit; zero where the plane is degenerate
        TessellationArray<double> dPdu;  // 3 per vertex
        TessellationArray<double> dPdv;
        // 2 per vertex: along u, along v; NaN where evaluateCurvature fails
        // (no tangent plane), the vertex itself evaluated all the same.
        TessellationArray<double> curvatures;
        // Where each vertex was evaluated: a face of the current mesh and its
        // (u, v); evaluatePosition there (logical ids and cage faces off)
        // gives its position bit for bit.
        TessellationArray<int> vertexFaces;
        TessellationArray<double> vertexU;
        TessellationArray<double> vertexV;
        TessellationArray<int> triangles;      // 3 vertex indices each
        TessellationArray<int> quads;          // 4 each, counterclockwise, with `quads`
        TessellationArray<int> triangleFaces;  // the face of each triangle
        TessellationArray<int> quadFaces;
        TessellationArray<double> uvs;     // 2 per texture vertex: the vertices', then the splits'
        std::vector<int> uvSplitVertices;  // position vertex of each split texture vertex
        TessellationArray<int> triangleUVs;  // 3 texture vertex indices each
        TessellationArray<int> quadUVs;
        std::vector<int> edgeRates;     // the rate used per edge (0: no face tessellated)
        std::vector<int> skippedFaces;  // faces left out that are not holes, ascending
        int failedPoints = 0;           // points whose position failed (left zero)
    };
    /// Tessellates the current mesh into `out`. Refuses, with a message
    /// "Subd::tessellate() refused: " and the fault and `out` untouched, a
    /// rate (uniform, per edge or from the callback) or `maxRate` outside 1
    /// .. getMaxTessellationRate(), an `edgeRateCount` that is not the edge
    /// count, PerEdge with neither array nor callback, and an `edgeLength`
    /// that is not finite and positive. True otherwise, also when some
    /// points failed (`failedPoints`).
    bool tessellate(const TessellationOptions& options, Tessellation& out);

    /// What a tessellation in chunks holds, known before its first chunk:
    /// a writer can put the counts in a header.
    struct TessellationLayout {
        int vertexCount = 0;    // position vertices
        int uvCount = 0;        // texture vertices, the vertices' then the splits' (0 without uvs)
        int triangleCount = 0;  // 3 vertex indices each
        int quadCount = 0;
        int chunkCount = 0;
        std::vector<int> edgeRates;     // as Tessellation's
        std::vector<int> skippedFaces;  // as Tessellation's
    };
    /// One chunk: the next faces in face order, with the vertices they
    /// evaluate. Its primitives name only vertices of this chunk or earlier
    /// ones, in the same indices as tessellate gives.
    struct TessellationChunk {
        /// The chunk's arrays, in Tessellation's forms: per-vertex arrays hold
        /// vertices firstVertex .. firstVertex + vertexCount - 1, then, with
        /// seamCopies, a copy of the position vertex of each split (the same
        /// bits: it is evaluated where that vertex was); `uvs` holds the
        /// vertices' texture coordinates, then the splits'; uvSplitVertices
        /// names the splits' position vertices; the primitive arrays hold
        /// triangles firstTriangle .. and quads firstQuad ... edgeRates and
        /// skippedFaces are empty. Valid during the call to the sink only.
        const Tessellation* part = nullptr;
        int firstVertex = 0;
        int vertexCount = 0;
        int firstSplit = 0;  // texture index of the chunk's first split
        int splitCount = 0;
        int firstTriangle = 0;
        int triangleCount = 0;
        int firstQuad = 0;
        int quadCount = 0;
        int failedPoints = 0;  // in this chunk
    };
    /// Where a tessellation in chunks goes. Both calls come on the thread
    /// that called tessellateInChunks, in order, while the next chunk is
    /// evaluated on the other cores; false from either stops the
    /// tessellation. A sink must not call the object's writers (see Threads).
    class TessellationSink {
    public:
        virtual ~TessellationSink() = default;
        /// Once, before the first chunk.
        virtual bool begin(const TessellationLayout& layout) = 0;
        virtual bool take(const TessellationChunk& chunk) = 0;
    };
    /// How the chunks are cut and what they carry.
    struct TessellationStreaming {
        int chunkVertices = 1 << 16;  // vertices a chunk holds at least, but for the last
        bool seamCopies = false;      // the splits' vertex attributes too (see TessellationChunk)
    };
    /// The same tessellation as tessellate, with the same options, handed to
    /// `sink` in chunks, so that memory holds the plan and two chunks, not
    /// the whole mesh: the same vertices, texture vertices and primitives,
    /// in the same indices, to the bit. Refuses as tessellate does, before
    /// calling the sink, and so does a chunkVertices below 1. Returns false
    /// when the sink stopped it, true otherwise.
    bool tessellateInChunks(const TessellationOptions& options, TessellationSink& sink,
                            const TessellationStreaming& streaming);
    /// The same with the default TessellationStreaming.
    bool tessellateInChunks(const TessellationOptions& options, TessellationSink& sink);
    /// The largest rate an edge may have (1024).
    static int getMaxTessellationRate();
    /// @}

    /// @name Refinement and id mappings
    /// The virtual operations, in their fixed order, begin here.
    /// @{

    /// Releases everything the object owns; every pointer it returned dies
    /// with it. Nothing else may run on the object meanwhile.
    virtual ~QelSubd();
    /// Overwrites the positions of vertices first .. first + count - 1 of the
    /// current mesh from `positions` (3 floats per vertex, vertex `first`
    /// first). A negative count runs to the last vertex, a range past the
    /// end is cut there (any count, INT_MAX included), a `first` outside the
    /// vertices copies nothing. Nothing is re-refined: at a level above 0
    /// these are refined vertices.
    /// Exception: with logical ids at level 1, the base mesh recorded and
    /// the current mesh one step from it (not a deeper mesh whose stored
    /// level was set to 1), the indices are base vertices and the level-1
    /// positions are recomputed from them (texture coordinates and faces
    /// unchanged). Always drops the
    /// evaluation caches and the limit positions. Takes the mesh lock
    /// exclusively (see Threads). Pointers from getLimitPosition die, and so
    /// do those from getVertexPosition in the level-1 logical case; otherwise
    /// those stay valid and see the new values.
    virtual void setVertexPositions(const float* positions, int first, int count) = 0;
    /// Refines the current mesh `level` more steps, each face of n corners
    /// becoming n quads, and stores as the level the depth reached: the
    /// steps the current mesh has taken since build, read, a copy or an
    /// assignment made it a base mesh. A later call (also after the logical
    /// refinement) thus refines on, as one call of the whole depth would:
    /// subdivide(1) twice gives the cells, vertex numbering, base-mesh
    /// records and level of subdivide(2). With `recordBaseFaces` the first
    /// step keeps the mesh it starts from as the base mesh; later calls keep
    /// those records. Grid order is applied only when the base mesh was all
    /// quads. Refused, with nothing changed, not even the level, for a
    /// negative `level`, a depth past 15, or counts of the refined mesh that
    /// could pass the int range; `level` 0 only stores the depth. Otherwise
    /// it replaces all mesh arrays and drops topology, caches and limit
    /// positions: every pointer returned before dies. When an allocation
    /// fails, std::bad_alloc leaves the call and the object as it was,
    /// pointers included. Nothing else may run meanwhile.
    virtual void subdivide(int level) = 0;
    /// Cells at `level` of base face `baseFace` in `*cells`, their number in
    /// `*count`. On entry `*cells` is null or a new[] array of `*count` ints,
    /// such as the one an earlier call returned (start with null and 0). It
    /// is reused when the new count equals `*count`; otherwise it is released
    /// with delete[] and replaced by a new[] array. The caller owns the last
    /// array and releases it with delete[]. With no range (non-quad faces
    /// without base-mesh records, a base face the records do not hold, a
    /// level outside 0 .. 15) the array is released, `*cells` becomes null
    /// and `*count` 0. Runs the logical refinement when logical ids are on.
    virtual void getSubFaces(int level, int baseFace, int** cells, int* count) = 0;
    /// Cage face `face` and its (u, v) to the cell at the current level and
    /// the (u, v) inside it, assuming grid order. u or v at or above 1 count
    /// as the last column or row; nothing else is clamped or checked. The
    /// outputs stay untouched at a level outside 0 .. 15 and for u or v that
    /// are not finite or so far outside the face that no int numbers the
    /// cell. At level 0 the cell is `face`.
    virtual void faceToCellParam(int face, double u, double v, int* cell, double* cellU,
                                 double* cellV) = 0;
    /// Inverse of faceToCellParam at `level`, grid order: the cage face of
    /// `cell` and the face (u, v) of (cellU, cellV). Outputs untouched at a
    /// level outside 0 .. 15; `cell` is not checked.
    virtual void cellToFaceParam(int level, int cell, double cellU, double cellV, int* face,
                                 double* u, double* v) = 0;
    /// Base face of `cell` at `level`: the cell itself at level 0; with
    /// `recordBaseFaces` set, from the base-mesh records (untouched when they
    /// do not hold the cell, as before refinement); otherwise cell / 4^level,
    /// which assumes an all-quad base mesh. Untouched at a level outside
    /// 0 .. 15.
    virtual void getCellBaseFace(int level, int cell, int* baseFace) = 0;
    /// Cell at `level` and its (u, v) to the logical face and that face's
    /// (u, v): a whole base quad's own frame, or for a piece of a split face
    /// its level-1 quad's frame. At level 0 the outputs are the inputs. Needs
    /// default cell order and the base-mesh records: without records holding
    /// the cell, or at a level outside 0 .. 15, all outputs stay untouched; in
    /// grid order the face written is -1. Does not run the logical refinement.
    virtual void cellToLogicalFaceParam(int level, int cell, double u, double v, int* logicalFace,
                                        double* faceU, double* faceV) = 0;
    /// First cell and cell count at `level` of each logical face listed:
    /// 4^level cells for a whole base quad, 4^(level-1) for a piece of a split
    /// face. Handles firstCells.size() entries: the caller sizes firstCells,
    /// cellCounts at least as large, and `logicalFaces` too unless it is
    /// empty, which means ids 0, 1, 2, ... Every entry handled is written: 0
    /// and 0 for an id the records do not hold, a level outside 0 .. 15, or
    /// non-quad faces without records; without records an all-quad mesh
    /// gives id*4^level and 4^level. Needs default cell order. Runs the
    /// logical refinement when logical ids are on.
    virtual void getCellRanges(int level, const std::vector<int>& logicalFaces,
                               std::vector<int>& firstCells, std::vector<int>& cellCounts) = 0;
    /// Appends the logical faces of base face `baseFace` to `logicalFaces`,
    /// emptied first when `clear`: `baseFace` itself at level 0; above it one
    /// id for a base quad and k consecutive ids for a face of k corners, or
    /// nothing without base-mesh records or in grid order. Runs the logical
    /// refinement when logical ids are on.
    virtual void getLogicalFaces(int baseFace, std::vector<int>& logicalFaces, bool clear) = 0;
    /// Base face of a logical face from the base-mesh records; -1 when they
    /// do not hold it (no records, grid order). At level 0 the id itself when
    /// it is below the face count (a negative id comes back unchanged). Runs
    /// the logical refinement when logical ids are on.
    virtual int getBaseFaceOfLogicalFace(int logicalFace) = 0;
    /// Appends the cells of cage face `face` at the current level L,
    /// face*4^L .. face*4^L + 4^L - 1, to `cells`, emptied first when `clear`;
    /// nothing at a level outside 0 .. 15 or for a face whose cells are not
    /// all ints (a negative face included). Assumes an all-quad base mesh.
    virtual void getCellsOfFace(int face, std::vector<int>& cells, bool clear) = 0;
    /// Cage face of `cell` at the current level L, cell / 4^L; -1 for a
    /// negative cell and at a level outside 0 .. 15.
    virtual int getFaceOfCell(int cell) = 0;
    /// @}

    /// @name Evaluation
    /// Evaluation. The id is read as a cage face when cage-face evaluation is
    /// on at a level above 0 (grid order assumed; at a level outside 0 .. 15
    /// no cage id addresses a cell), as a logical face when logical ids are on
    /// at level 1 (without base-mesh records every id then fails), and
    /// otherwise as a face of the current mesh. (u, v) is meant to lie in
    /// [0, 1] x [0, 1]; a point outside is extrapolated from the patch, and an
    /// evaluation with an output that is not finite (a non-finite u or v, or a
    /// point so far out that the patch overflows) fails. A face of other than
    /// four corners is refused ("non-quad" message) unless logical ids are on,
    /// which runs the logical refinement first, or the mesh has been refined.
    /// A quad beside such faces evaluates at level 0, but texture evaluation
    /// refuses any mesh that still has them. Control points are single
    /// precision; results are computed and returned in double, relative to a
    /// point of each patch, so they do not depend on where the mesh sits. At
    /// an extraordinary vertex the position is its limit point and the
    /// derivatives point along the limit tangents, with the magnitudes they
    /// have at (1e-6, 1e-6). Derivatives and curvature follow the (u, v) of
    /// the current-mesh face the id maps to: for a cage face the cell's, for
    /// a logical whole base quad that of the level-1 quad holding the point
    /// (see cellToLogicalFaceParam), not the caller's face's.
    /// @{

    /// Limit position, first derivatives and limit texture coordinate.
    /// `position`, `s` and `t` must be valid; `dPdu` and `dPdv` may be null.
    /// `position` is always written, (0, 0, 0) on failure. When the position
    /// fails the result is false and nothing else is written; otherwise the
    /// non-null derivatives are written and `s`, `t` get the texture result,
    /// (0, 0) when it fails, which also makes the result false.
    virtual bool evaluate(int face, double u, double v, double* s, double* t, double* position,
                          double* dPdu, double* dPdv) = 0;
    /// Limit position and first derivatives; dPdu and dPdv may be null, and
    /// are not computed when both are. Every non-null output is written,
    /// zeros on failure.
    virtual bool evaluatePosition(int face, double u, double v, double* position, double* dPdu,
                                  double* dPdv) = 0;
    /// Limit of the face-varying texture coordinates; `s` and `t` are always
    /// written, (0, 0) on failure. When all texture coordinates are one point
    /// (as in the `build` form without them) the result is that point; when
    /// the corner texture indices are unusable, the first coordinate; with
    /// none, (0, 0). Does not run the logical refinement.
    virtual bool evaluateUV(int face, double u, double v, double* s, double* t) = 0;
    /// Diagonal of the shape operator (first fundamental form inverse times
    /// second) for the face's u and v, signed by the normal along
    /// dPdu x dPdv. Outputs written only on success; false also for a
    /// degenerate tangent plane.
    virtual bool evaluateCurvature(int face, double u, double v, double* curvatureU,
                                   double* curvatureV) = 0;
    /// @}

    /// @name Bounds
    /// Bounds: boxes of control points of the current mesh, widened to
    /// double. A box with nothing in it leaves the six outputs untouched.
    /// They hold the reader side of the mesh lock (see Threads).
    /// @{

    /// Box of a face's corners and of the corners of every face around them:
    /// the control points its limit patch depends on. With `cageIds` and
    /// cage-face evaluation on at a level above 0, `face` is a cage face and
    /// the box covers its cells; with `logicalIds` and logical ids on, the
    /// logical refinement runs and at level 1 `face` is a logical face (a
    /// whole base quad: its four level-1 quads). An id that addresses no face
    /// leaves the outputs untouched (a negative cage id, and any cage id at a
    /// level outside 0 .. 15, included), except a cage id past the last cage
    /// face, which gives six zeros.
    virtual void getFaceBounds(int face, double* minX, double* maxX, double* minY, double* maxY,
                               double* minZ, double* maxZ, bool cageIds, bool logicalIds) = 0;
    /// Union of the getFaceBounds boxes of `faces`, ids read as there. An
    /// empty list leaves the outputs untouched; a first id at or past the face
    /// count of its numbering gives six zeros; later such ids are skipped.
    virtual void getFacesBounds(const std::vector<int>& faces, double* minX, double* maxX,
                                double* minY, double* maxY, double* minZ, double* maxZ,
                                bool cageIds, bool logicalIds) = 0;
    /// Box of the corners of every face of the current mesh tagged `id`; a
    /// face that touches a texture seam but not the mesh boundary adds the
    /// corners of the faces around it. Untouched when no face carries `id`.
    virtual void getFaceIdBounds(int id, double* minX, double* maxX, double* minY, double* maxY,
                                 double* minZ, double* maxZ) = 0;
    /// Box of all vertices of the current mesh; untouched when there are none.
    virtual void getBoundingBox(double* minX, double* maxX, double* minY, double* maxY,
                                double* minZ, double* maxZ) = 0;
    /// @}

    /// @name Queries
    /// Queries of the current mesh. No index is checked, and no mesh lock is
    /// taken but by getLimitPosition, a reader; getFaceVertexIndices,
    /// getLimitPosition and write may run the logical refinement.
    /// @{

    /// True when the current mesh has no vertices.
    virtual bool isEmpty() = 0;
    /// Vertex count of the current mesh when `base` is false (of the stored
    /// mesh, the caller's count: copies made by the repairs are not counted). When true: with
    /// cage-face evaluation on an all-quad mesh refined in grid order (level
    /// 1 .. 15), the number of cage vertices (one more than the highest vertex
    /// at a cage face's corner); otherwise the base mesh's count once the
    /// first refinement step recorded it, else the current count.
    virtual int getNumVertices(bool base) = 0;
    /// Texture-coordinate count of the current mesh.
    virtual int getNumUVs() = 0;
    /// Face count. `internal` true: the cage face count F / 4^level when
    /// cage-face evaluation is on (0 at a level outside 0 .. 15), else F, the
    /// face count of the current mesh. `internal` false: with logical ids on,
    /// the logical face count (F at level 0 on an all-quad mesh; the same
    /// before and after the logical refinement, which this does not run),
    /// else F.
    virtual int getNumFaces(bool internal) = 0;
    /// Corner count of the current mesh: the length of the corner lists.
    virtual int getNumFaceVertices() = 0;
    /// The 3 floats of a vertex. Valid until the next subdivide, read,
    /// assignment, logical refinement or level-1 logical setVertexPositions;
    /// any other setVertexPositions changes the values in place.
    virtual const float* getVertexPosition(unsigned vertex) = 0;
    /// The 2 floats of a texture coordinate. Valid until the next subdivide,
    /// read, assignment or logical refinement.
    virtual const float* getUV(unsigned uv) = 0;
    /// Corner counts of the faces of the current mesh, one per face; never
    /// translated to logical or cage faces. Valid until the next subdivide,
    /// read, assignment or logical refinement.
    virtual const int* getFaceVertexCounts() = 0;
    /// Corner vertex indices of face `face`, getFaceVertexCounts()[face] of
    /// them. With logical ids on it first runs the logical refinement; then,
    /// at level 1 or more, `face` is a logical face with four corners: a whole
    /// base quad gives the base quad's vertices (from the base-mesh records),
    /// a piece of a split face the current face numbered like its level-1
    /// quad (that quad at level 1 only); an id the records do not hold falls
    /// back to the current face. Valid until the next subdivide, read,
    /// assignment or logical refinement.
    virtual const int* getFaceVertexIndices(int face) = 0;
    /// The whole corner texture-index list, not one face's. Valid until the
    /// next subdivide, read, assignment or logical refinement.
    virtual const int* getFaceUVIndices() = 0;
    /// Tag of a face of the current mesh; never read as a logical or cage id.
    virtual int getFaceId(int face) = 0;
    /// Limit position of a vertex of the current mesh: 3 floats, null past
    /// the last vertex (of a vertex that the build split, see Repairs, the
    /// limit of its first fan). A corner with one face lies on its boundary curves,
    /// unless `is3dBndHard` keeps it at its control point. The first call
    /// after a change computes all of them (building the topology and, with
    /// logical ids, running the logical refinement). Valid until the next
    /// setVertexPositions, subdivide, read, assignment, logical refinement
    /// or change of `is3dBndHard`. A reader (see Threads, also on the
    /// pointer).
    virtual const float* getLimitPosition(unsigned vertex) = 0;
    /// Writes the current mesh as text: a line of vertex, texture-coordinate
    /// and face counts, then one line each of positions, texture coordinates,
    /// face tags, corner counts, corner vertex indices and corner texture
    /// indices. Integers are decimal and floats carry nine significant
    /// digits (inf, -inf or nan when not finite) whatever the stream's
    /// format and locale, which are set aside for the call and restored
    /// after: `read` gets every float back bit for bit, a NaN as a NaN of the
    /// same sign. With logical ids on it first runs the logical refinement
    /// and writes a readable dump of the id maps, which `read` does not
    /// accept. Returns out.good().
    virtual bool write(std::ostream& out) = 0;
    /// Reads a mesh text as `write` writes it without the id maps: numbers
    /// separated by white space, coordinates as operator>> reads a double or
    /// spelt inf, -inf or nan, then rounded to float (beyond its range to an
    /// infinity of their sign). Counts, corner counts and vertex indices are
    /// checked; texture indices are not. On success the text is the new
    /// level-0 mesh: refinement, base-mesh records, topology, caches and limit
    /// positions are dropped, the other options, `gridCellOrder` and
    /// `recordBaseFaces` kept, and every pointer returned before dies. On
    /// failure the result is false and the object is left as it was. Nothing
    /// else may run meanwhile.
    virtual bool read(std::istream& in) = 0;
    /// @}

protected:
    QelSubd();

private:
    bool is3dBndHard_;
    bool isUVBndHard_;
    bool isLinearInterpolation_;
    int level_;
    bool useLogicalIds_;
    bool isCageFaceEvaluation_;
};

#endif  // QELSUBD_H
