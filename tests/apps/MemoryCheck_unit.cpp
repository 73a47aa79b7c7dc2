// A render larger than memory is refused up front, with the figures.
#include <gtest/gtest.h>

#include "cli/common/MemoryCheck.h"
#include "cli/common/UserError.h"
#include "cli/render/Rasterizer.h"

namespace qelsubd::cli {
namespace {

TEST(MemoryCheck, RefusesPicturesBeyondWhatIsAvailable) {
    // 2x2 samples per pixel of depth, triangle, two weights and a colour,
    // and the 8-bit picture: 115 bytes a pixel.
    EXPECT_DOUBLE_EQ(Rasterizer::bytesNeeded(100, 10, 2), 115000.0);
    const double needed = Rasterizer::bytesNeeded(16384, 16384, 2);
    EXPECT_GT(needed, 30e9);
    try {
        checkMemory("a 16384x16384 picture", needed, 8e9);
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(),
                     "a 16384x16384 picture needs about 30.9 GB of memory and 8.0 GB is available");
    }
    EXPECT_NO_THROW(checkMemory("a 800x800 picture", Rasterizer::bytesNeeded(800, 800, 2), 8e9));
    EXPECT_GT(availableMemory(), 0.0);
}

}  // namespace
}  // namespace qelsubd::cli
