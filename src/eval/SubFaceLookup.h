// The sub-face of a face's local refinement that holds a point.
#ifndef QELSUBD_EVAL_SUB_FACE_LOOKUP_H
#define QELSUBD_EVAL_SUB_FACE_LOOKUP_H

#include "refine/SemiSharpLevels.h"

namespace qelsubd {

/// Where (u, v) of a semi-sharp face lands: the face of level `level`'s
/// cut mesh and the point in it.
struct SemiSharpPoint {
    int level = 0;
    int face = -1;
    double u = 0.0;
    double v = 0.0;
};

/// False when the face has no levels.
bool locateSemiSharp(const SemiSharpLevels& levels, int face, double u, double v,
                     SemiSharpPoint& at);

}  // namespace qelsubd

#endif
