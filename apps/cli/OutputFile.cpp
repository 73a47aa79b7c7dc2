/*
 * Carries output from a buffer or direct writes into a temporary file and gives it the final name
 * on commit. Buffered text and direct writes keep their order, because write empties the buffer
 * first.
 */
#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli/UserError.h"

namespace qelsubd::cli {

namespace {

constexpr std::size_t kFlushSize = 1 << 20;

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkstemp makes the file readable by its owner only; give it the mode a
// plain create would have.
void applyUmask(int fd) {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    if (path_.empty() || path_.back() == '/') throw UserError("'" + path_ + "' is not a file name");
    // "out/a.ply" becomes "out/.a.ply.XXXXXX". Staying in the target's directory keeps the later
    // rename within one file system.
    temporary_ = directoryOf(path_) + "/." + baseName(path_) + ".XXXXXX";
    // mkstemp replaces the X's in place, so it needs a writable, terminated copy.
    std::vector<char> name(temporary_.begin(), temporary_.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) throw UserError(path_ + ": cannot write (" + std::strerror(errno) + ")");
    temporary_ = name.data();
    applyUmask(fd_);
}

OutputFile::~OutputFile() {
    if (committed_) return;
    if (fd_ >= 0) close(fd_);
    unlink(temporary_.c_str());
}

void OutputFile::fail(const std::string& what) {
    throw UserError(path_ + ": " + what + " (" + std::strerror(errno) + ")");
}

void OutputFile::write(const void* data, std::size_t size) {
    if (!buffer_.empty()) {
        std::string pending;
        // Emptying buffer_ before the nested call ends the recursion after one level.
        pending.swap(buffer_);
        write(pending.data(), pending.size());
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // The system may take fewer bytes than offered, so the loop continues with the rest.
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void OutputFile::flushBufferIfLarge() {
    if (buffer_.size() >= kFlushSize) write(nullptr, 0);
}

void OutputFile::commit() {
    write(nullptr, 0);
    const int fd = fd_;
    // Cleared before close, so that the destructor does not close the descriptor a second time if
    // this fails.
    fd_ = -1;
    if (close(fd) != 0) fail("cannot write");
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) fail("cannot replace");
    committed_ = true;
}

}  // namespace qelsubd::cli
