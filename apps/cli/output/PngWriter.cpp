#include "cli/output/PngWriter.h"

#include <png.h>

#include <cstring>

#include "cli/common/UserError.h"
#include "cli/output/OutputFile.h"

namespace qelsubd::cli {

namespace {

struct Sink {
    OutputFile* file;
    std::string error;
};

void writeData(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    bool written = true;
    try {
        sink->file->write(data, size);
    } catch (const UserError& e) {
        sink->error = e.what();
        written = false;
    }
    // Jump out only after the exception is gone.
    if (!written) png_error(png, "write failed");
}

void flushData(png_structp) {}

// The sink's message or "cannot encode" says what went wrong; libpng's own
// line on standard error would only be a second one.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; keep that inside this function, which
// owns no objects with destructors.
bool encode(Sink& sink, int width, int height, const std::vector<unsigned char>& rgb) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, writeData, flushData);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[3 * static_cast<size_t>(y) * width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void writePng(OutputFile& file, int width, int height, const std::vector<unsigned char>& rgb) {
    Sink sink{&file, ""};
    if (!encode(sink, width, height, rgb))
        throw UserError(sink.error.empty() ? file.path() + ": cannot encode the picture"
                                           : sink.error);
    file.commit();
}

}  // namespace qelsubd::cli
