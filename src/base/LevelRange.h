// Levels whose powers of 4 fit in an int.
#ifndef QELSUBD_BASE_LEVEL_RANGE_H
#define QELSUBD_BASE_LEVEL_RANGE_H

namespace qelsubd {

/// 4^16 overflows an int, so cell numbering ends at level 15. Mappings and
/// counts that would divide or index by a power of 4 answer nothing outside
/// 0 .. kMaxCellLevel.
constexpr int kMaxCellLevel = 15;

inline bool hasCellNumbering(int level) { return level >= 0 && level <= kMaxCellLevel; }

/// True when `index` addresses an entry of `table`.
template <typename Table>
bool inTable(long long index, const Table& table) {
    return index >= 0 && index < static_cast<long long>(table.size());
}

}  // namespace qelsubd

#endif
