// Split rows of the eigenbasis tables, kept by each thread: they depend on
// the table entry alone, and splitting them again for every net built took
// a third of its building.
#ifndef QELSUBD_PATCH_KEPT_SPLIT_ROWS_H
#define QELSUBD_PATCH_KEPT_SPLIT_ROWS_H

#include "patch/SubPatchNet.h"

namespace qelsubd {

/// Rows beyond this are split where they are used.
constexpr int kMaxKeptSplitRows = 32;

/// Has the calling thread keep split rows from now on. It allocates once,
/// so that a thread that only evaluates single points never touches the
/// heap for them.
void keepSplitRows();

/// splitAffine of rows 0 .. K-1 of blocks[block] of a table entry; null
/// for K past kMaxKeptSplitRows or on a thread that keeps none. Valid until
/// the thread's next call: the last few entries used are kept. Entries
/// live as long as the process, so their block addresses name them.
const SplitRow* keptSplitRows(const double* const* blocks, int K, int block);

}  // namespace qelsubd

#endif
