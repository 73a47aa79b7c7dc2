// qelsubd: Catmull-Clark subdivision surfaces with exact limit evaluation.
//
// The only public header. A host builds an object with one of the `build`
// factories, owns it, and deletes it through this class.
#ifndef QELSUBD_H
#define QELSUBD_H

#include <iosfwd>
#include <vector>

#if defined(_WIN32)
#  if defined(QELSUBD_BUILDING)
#    define QELSUBD_API __declspec(dllexport)
#  else
#    define QELSUBD_API __declspec(dllimport)
#  endif
#else
#  define QELSUBD_API __attribute__((visibility("default")))
#endif

/// A control mesh with its refinement and its exact Catmull-Clark limit
/// surface.
///
/// Thread safety: evaluation (`evaluate`, `evaluatePosition`, `evaluateUV`,
/// `evaluateCurvature`), the queries and `getLimitPosition` may run on many
/// threads at once. `setVertexPositions` excludes evaluations in flight.
/// `subdivide`, `read`, copying and destruction need exclusive use.
///
/// Errors: evaluation and text input report failure through their result
/// (evaluation also prints a short message on standard output). Nothing else
/// validates its arguments. Only the standard allocation errors may escape.
class QELSUBD_API QelSubd {
public:
    /// Mesh from arrays, all copied. `faceVertexCounts` holds the corner
    /// count of each face; `faceVertexIndices` and `faceUVIndices` hold one
    /// entry per corner, faces in order; `faceIds` one caller-chosen tag per
    /// face. `gridCellOrder` stores the cells of each base quad row-major
    /// after refinement; `recordBaseFaces` keeps the base mesh at the first
    /// refinement step.
    static QelSubd* build(int numVertices, const float* positions, int numUVs, const float* uvs,
                          int numFaces, const int* faceVertexCounts, const int* faceVertexIndices,
                          const int* faceUVIndices, const int* faceIds, bool gridCellOrder,
                          bool recordBaseFaces);
    /// Mesh without texture coordinates: one coordinate (0, 0) shared by
    /// every corner, every face tag 0.
    static QelSubd* build(int numVertices, const float* positions, int numFaces,
                          const int* faceVertexCounts, const int* faceVertexIndices,
                          bool gridCellOrder, bool recordBaseFaces);
    /// Copy of `source`'s current mesh as a new level-0 mesh; null when
    /// `source` is null or not made by these factories.
    static QelSubd* build(const QelSubd* source);
    /// Empty object, to be filled by `read`.
    static QelSubd* build();

    QelSubd(const QelSubd& other);
    QelSubd& operator=(const QelSubd& other);

    bool is3dBndHard() const;
    void setIs3dBndHard(bool hard);
    bool isUVBndHard() const;
    void setIsUVBndHard(bool hard);
    bool isLinearInterpolation() const;
    void setIsLinearInterpolation(bool linear);
    int getLevel() const;
    /// Stores the number only; `subdivide` refines.
    void setLevel(int level);
    bool getUseLogicalIds();
    /// Ignored while cage-face evaluation is on.
    void setUseLogicalIds(bool use);
    bool getIsCageFaceEvaluation() const;
    /// Turning it on also turns logical ids off.
    void setIsCageFaceEvaluation(bool cage);

    // The virtual operations, in their fixed order.
    virtual ~QelSubd();
    virtual void setVertexPositions(const float* positions, int first, int count) = 0;
    virtual void subdivide(int level) = 0;
    virtual void getSubFaces(int level, int baseFace, int** cells, int* count) = 0;
    virtual void faceToCellParam(int face, double u, double v, int* cell, double* cellU,
                                 double* cellV) = 0;
    virtual void cellToFaceParam(int level, int cell, double cellU, double cellV, int* face,
                                 double* u, double* v) = 0;
    virtual void getCellBaseFace(int level, int cell, int* baseFace) = 0;
    virtual void cellToLogicalFaceParam(int level, int cell, double u, double v, int* logicalFace,
                                        double* faceU, double* faceV) = 0;
    virtual void getCellRanges(int level, const std::vector<int>& logicalFaces,
                               std::vector<int>& firstCells, std::vector<int>& cellCounts) = 0;
    virtual void getLogicalFaces(int baseFace, std::vector<int>& logicalFaces, bool clear) = 0;
    virtual int getBaseFaceOfLogicalFace(int logicalFace) = 0;
    virtual void getCellsOfFace(int face, std::vector<int>& cells, bool clear) = 0;
    virtual int getFaceOfCell(int cell) = 0;
    /// Limit position, first derivatives (may be null) and texture coordinate.
    virtual bool evaluate(int face, double u, double v, double* s, double* t, double* position,
                          double* dPdu, double* dPdv) = 0;
    /// Limit position; dPdu and dPdv may be null.
    virtual bool evaluatePosition(int face, double u, double v, double* position, double* dPdu,
                                  double* dPdv) = 0;
    virtual bool evaluateUV(int face, double u, double v, double* s, double* t) = 0;
    /// Diagonal of the shape operator along the face's u and v.
    virtual bool evaluateCurvature(int face, double u, double v, double* curvatureU,
                                   double* curvatureV) = 0;
    virtual void getFaceBounds(int face, double* minX, double* maxX, double* minY, double* maxY,
                               double* minZ, double* maxZ, bool cageIds, bool logicalIds) = 0;
    virtual void getFacesBounds(const std::vector<int>& faces, double* minX, double* maxX,
                                double* minY, double* maxY, double* minZ, double* maxZ,
                                bool cageIds, bool logicalIds) = 0;
    virtual void getFaceIdBounds(int id, double* minX, double* maxX, double* minY, double* maxY,
                                 double* minZ, double* maxZ) = 0;
    virtual void getBoundingBox(double* minX, double* maxX, double* minY, double* maxY,
                                double* minZ, double* maxZ) = 0;
    virtual bool isEmpty() = 0;
    virtual int getNumVertices(bool base) = 0;
    virtual int getNumUVs() = 0;
    virtual int getNumFaces(bool internal) = 0;
    virtual int getNumFaceVertices() = 0;
    virtual const float* getVertexPosition(unsigned vertex) = 0;
    virtual const float* getUV(unsigned uv) = 0;
    virtual const int* getFaceVertexCounts() = 0;
    virtual const int* getFaceVertexIndices(int face) = 0;
    virtual const int* getFaceUVIndices() = 0;
    virtual int getFaceId(int face) = 0;
    /// Limit position of a control vertex; valid until the mesh changes.
    virtual const float* getLimitPosition(unsigned vertex) = 0;
    virtual bool write(std::ostream& out) = 0;
    /// Reads a mesh text; on failure the object is left as it was.
    virtual bool read(std::istream& in) = 0;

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
