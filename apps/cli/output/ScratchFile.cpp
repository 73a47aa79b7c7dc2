/*
 * Keeps one stdio temporary file that grows at its end through append, while readAt and writeAt
 * reach bytes by offset. Those two go through the descriptor and bypass the stdio buffer, so flush
 * has to run first; pread and pwrite leave the file position alone, so later appends still land at
 * the end. Failures end in fail, which throws UserError.
 */
#include "cli/output/ScratchFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "cli/common/UserError.h"

namespace qelsubd::cli {

ScratchFile::ScratchFile(std::string owner) : owner_(std::move(owner)), file_(std::tmpfile()) {
    if (!file_) fail("cannot make a scratch file");
}

ScratchFile::~ScratchFile() { std::fclose(file_); }

// The reason, when the system gave one: a short read or write gives none.
void ScratchFile::fail(const char* what) const {
    const std::string reason = errno == 0 ? "" : std::string(" (") + std::strerror(errno) + ")";
    throw UserError(owner_ + ": " + what + reason);
}

void ScratchFile::flush() {
    if (std::fflush(file_) != 0) fail("cannot write the scratch file");
}

void ScratchFile::append(const void* data, std::size_t size) {
    // A part without triangles hands an empty vector, whose data may be null.
    if (size == 0) return;
    if (std::fwrite(data, 1, size, file_) != size) fail("cannot write the scratch file");
    size_ += size;
}

void ScratchFile::readAt(std::uint64_t offset, void* data, std::size_t size) {
    flush();
    // A short read leaves errno as it was, so without this an old value would be reported as the
    // reason.
    errno = 0;
    if (pread(fileno(file_), data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size))
        fail("cannot read the scratch file");
}

void ScratchFile::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
    flush();
    errno = 0;
    if (pwrite(fileno(file_), data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size))
        fail("cannot write the scratch file");
}

void ScratchFile::copyOut(const std::function<void(const char*, std::size_t)>& sink) {
    flush();
    if (std::fseek(file_, 0, SEEK_SET) != 0) fail("cannot read the scratch file");
    std::vector<char> chunk(std::size_t(1) << 20);
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0) sink(chunk.data(), got);
    if (std::ferror(file_)) fail("cannot read the scratch file");
    // Back to the end: the next append must not overwrite earlier bytes, and stdio needs a seek
    // between reading and writing.
    if (std::fseek(file_, 0, SEEK_END) != 0) fail("cannot read the scratch file");
}

}  // namespace qelsubd::cli
