// A face's position records gathered ahead of its evaluations.
#include "eval/Evaluation.h"

namespace qelsubd {

namespace {

// One point inside each quadrant, so that a fetch there needs its record.
constexpr double kQuadrantPoints[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};

}  // namespace

bool positionRecordsInPlace(const RecordSlots& records, int face, bool wholeFaces) {
    if (wholeFaces && records.hasCellPatch<Float3>(face)) return true;
    for (int q = 0; q < 4; ++q)
        if (!records.findQuadrantPatch<Float3>(face, q).points) return false;
    return true;
}

// Fetches at the quadrant points store the records of one face.
bool preparePositionRecords(const EvalMesh& m, int face, bool wholeFaces) {
    if (m.records.budgetSpent()) return false;
    const SharedCornerWalks walks(m.gather, face);
    for (const auto& point : kQuadrantPoints) {
        PatchSource source;
        fetchPositionPatch(m, face, point[0], point[1], source);
        if (source.isFace()) break;
    }
    return positionRecordsInPlace(m.records, face, wholeFaces);
}

bool prepareUVRecords(const EvalMesh& m, int face) {
    for (const auto& point : kQuadrantPoints) {
        Double2 uv;
        evaluateUVOfCell(m, face, point[0], point[1], uv);
        if (m.records.hasCellPatch<Float2>(face)) return true;
    }
    return false;
}

}  // namespace qelsubd
