/*
 * Gives each thread its own buffers, constructed on that thread's first call.
 */
#include "eval/EvalThreadBuffers.h"

namespace qelsubd {

EvalThreadBuffers& evalThreadBuffers() {
    thread_local EvalThreadBuffers buffers;
    return buffers;
}

}  // namespace qelsubd
