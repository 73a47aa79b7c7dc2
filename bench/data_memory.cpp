// Memory per face of the records evaluation keeps, for positions alone and
// for one 3-float vertex data array or varying array beside them, after a
// pass that evaluates every face at its four quadrant centres (what a
// prepare pass stores): the arena's records, the slots, and for a data
// array the lists of its surface, which copies the mesh's.
#include <cstdio>
#include <memory>
#include <vector>

#include "core/QelSubdImpl.h"
#include "support/LargeMeshes.h"

namespace {

template <class T>
std::size_t bytesOf(const std::vector<T>& list) {
    return list.capacity() * sizeof(T);
}

std::size_t listBytes(const qelsubd::MeshArrays& m) {
    return bytesOf(m.positions) + bytesOf(m.uvs) + bytesOf(m.faceIds) +
           bytesOf(m.faceVertexCounts) + bytesOf(m.faceVertexIndices) + bytesOf(m.faceUVIndices) +
           bytesOf(m.faceOffsets);
}

std::size_t recordBytes(const qelsubd::RecordSlots& records) {
    return records.bytesUsed() +
           records.bytesPerFaceOfSlots() * static_cast<std::size_t>(records.faceCount());
}

void sweep(QelSubd& mesh, int id) {
    for (int face = 0; face < mesh.getNumFaces(false); ++face)
        for (double v : {0.25, 0.75})
            for (double u : {0.25, 0.75}) {
                double out[9];
                if (id < 0)
                    mesh.evaluatePosition(face, u, v, out, out + 3, out + 6);
                else
                    mesh.evaluateData(id, face, u, v, out, out + 3, out + 6);
            }
}

}  // namespace

int main() {
    std::unique_ptr<QelSubd> made = qelsubd::test::openQuadMesh(100000);
    auto& mesh = dynamic_cast<qelsubd::QelSubdImpl&>(*made);
    const int faces = mesh.getNumFaces(false);
    std::vector<float> values;
    for (int v = 0; v < mesh.getNumVertices(false); ++v) {
        const float* p = mesh.getVertexPosition(static_cast<unsigned>(v));
        values.insert(values.end(), p, p + 3);
    }
    const int smooth = mesh.addVertexData(3, values.data());
    const int varying = mesh.addVaryingData(3, values.data());
    sweep(mesh, -1);
    sweep(mesh, smooth);
    sweep(mesh, varying);

    auto perFace = [faces](std::size_t bytes) {
        return static_cast<double>(bytes) / static_cast<double>(faces);
    };
    const double positions = perFace(recordBytes(mesh.records));
    double smoothRecords = 0, smoothLists = 0;
    for (const auto& block : mesh.dataSurfacesOf(mesh.vertexData[smooth]).blocks) {
        smoothRecords += perFace(recordBytes(block->records));
        smoothLists += perFace(listBytes(block->mesh));
    }
    const double arrayValues = perFace(bytesOf(mesh.vertexData[smooth].blocks[0]));
    std::printf("faces %d, bytes per face after a four-point sweep of every face\n", faces);
    std::printf("%-34s %10.1f\n", "positions: records and slots", positions);
    std::printf("%-34s %10.1f\n", "data array: records and slots", smoothRecords);
    std::printf("%-34s %10.1f\n", "data array: surface lists", smoothLists);
    std::printf("%-34s %10.1f\n", "data array: values", arrayValues);
    std::printf("%-34s %10.1f\n", "varying array: values (no surface)", arrayValues);
    std::printf("%-34s %10.2f\n", "records with data / without",
                (positions + smoothRecords + smoothLists) / positions);
    return 0;
}
