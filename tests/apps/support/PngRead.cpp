/*
 * Decodes a PNG through libpng's simplified API and measures how much of the picture is tinted.
 */
#include "support/PngRead.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qelsubd::test {

Picture readPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // Must follow the begin call, which fills in the file's own format, and precede
    // PNG_IMAGE_SIZE, which depends on it: three bytes per pixel here.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(rgb);
    return picture;
}

// A pixel counts when its channels spread by more than 12: (120, 110, 105) does, (120, 110, 108)
// does not. An empty picture gives 0.
double colouredShare(const Picture& picture) {
    const size_t pixels = picture.rgb.size() / 3;
    size_t coloured = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* p = &picture.rgb[3 * i];
        // Anti-aliased edges count when clearly tinted.
        if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 12) ++coloured;
    }
    return pixels == 0 ? 0.0 : double(coloured) / double(pixels);
}

}  // namespace qelsubd::test
