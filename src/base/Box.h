// Axis-aligned box in double precision, widened from single-precision
// points, that knows whether anything has been put in it yet.
#ifndef QELSUBD_BASE_BOX_H
#define QELSUBD_BASE_BOX_H

#include "base/PointTypes.h"

namespace qelsubd {

struct Box {
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {0.0, 0.0, 0.0};
    bool isSet = false;

    void extend(const Float3& p) {
        if (!isSet) {
            for (int k = 0; k < 3; ++k) min[k] = max[k] = p[k];
            isSet = true;
            return;
        }
        for (int k = 0; k < 3; ++k) {
            const double x = p[k];
            if (min[k] > x) min[k] = x;
            if (x > max[k]) max[k] = x;
        }
    }

    void merge(const Box& other) {
        if (!other.isSet) return;
        if (!isSet) {
            *this = other;
            return;
        }
        for (int k = 0; k < 3; ++k) {
            if (min[k] > other.min[k]) min[k] = other.min[k];
            if (other.max[k] > max[k]) max[k] = other.max[k];
        }
    }

    static Box zero() {
        Box box;
        box.isSet = true;
        return box;
    }

    /// Leaves the outputs as they were when nothing was put in.
    void writeTo(double* minX, double* maxX, double* minY, double* maxY, double* minZ,
                 double* maxZ) const {
        if (!isSet) return;
        *minX = min[0];
        *maxX = max[0];
        *minY = min[1];
        *maxY = max[1];
        *minZ = min[2];
        *maxZ = max[2];
    }
};

}  // namespace qelsubd

#endif
