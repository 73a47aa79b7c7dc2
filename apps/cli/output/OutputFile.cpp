/*
 * Collects output in a buffer and a descriptor, and puts it in place on commit(). The constructor
 * resolves the target and opens either the target itself or a temporary file beside it. commit()
 * drains the buffer, then closes, renames or copies, depending on the target. The destructor calls
 * discard() unless committed_ was set, so leaving early by an exception removes the temporary
 * file.
 */
#include "cli/output/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli/common/Printable.h"
#include "cli/common/UserError.h"
#include "cli/output/TemporaryFiles.h"

namespace qelsubd::cli {

namespace {

constexpr std::size_t kFlushSize = 1 << 20;

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the part before the slash is empty, so the root is named outright; "x/a" gives "x".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t creationMode() {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        // write() may take only part of the data, so the loop goes on from where it stopped. On
        // failure errno is left for fail() to report.
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The rename is durable only once the directory is on disk too; some file
// systems cannot sync a directory, which is no failure of the write.
void syncDirectory(const std::string& path) {
    const int fd = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

OutputFile::OutputFile(std::string path)
    : path_(std::move(path)), target_(resolveOutputTarget(path_)) {
    switch (target_.kind) {
        case TargetKind::StandardOutput: fd_ = STDOUT_FILENO; break;
        case TargetKind::Direct:
            fd_ = open(target_.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0) fail("cannot write");
            break;
        case TargetKind::NewFile:
        case TargetKind::RegularFile: try { openTemporary();
            } catch (...) {
                // The destructor does not run when a constructor throws, so the descriptor and the
                // temporary file are cleaned up here.
                discard();
                throw;
            }
            break;
    }
}

void OutputFile::openTemporary() {
    // The same directory means the same file system, which rename() needs. mkostemp replaces the
    // X's in place, hence the writable copy of the name.
    temporary_ = directoryOf(target_.path) + "/." + baseName(target_.path) + ".XXXXXX";
    std::vector<char> name(temporary_.begin(), temporary_.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) fail("cannot write");
    temporary_ = name.data();
    slot_ = registerTemporary(temporary_);
    // mkstemp makes the file its owner's alone; give it the mode of the
    // file it replaces, or the one a plain create would have.
    if (target_.kind == TargetKind::NewFile) {
        fchmod(fd_, creationMode());
        return;
    }
    // The owner is set before the mode, because a change of owner may clear the set-user-ID and
    // set-group-ID bits.
    if (geteuid() == 0 && fchown(fd_, target_.owner, target_.group) != 0)
        fail("cannot keep the owner");
    fchmod(fd_, target_.mode);
}

OutputFile::~OutputFile() {
    if (!committed_) discard();
}

void OutputFile::discard() {
    if (fd_ >= 0 && target_.kind != TargetKind::StandardOutput) close(fd_);
    fd_ = -1;
    if (temporary_.empty()) return;
    unlink(temporary_.c_str());
    releaseTemporary(slot_);
    temporary_.clear();
}

void OutputFile::fail(const std::string& what) const {
    throw UserError(printable(path_, 1024) + ": " + what + " (" + std::strerror(errno) + ")");
}

void OutputFile::write(const void* data, std::size_t size) {
    // Buffered text goes first, to keep the order. It is swapped out so that the inner call finds
    // an empty buffer and does not recurse again.
    if (!buffer_.empty()) {
        std::string pending;
        pending.swap(buffer_);
        write(pending.data(), pending.size());
    }
    if (!writeAll(fd_, static_cast<const char*>(data), size)) fail("cannot write");
}

void OutputFile::flushBufferIfLarge() {
    if (buffer_.size() >= kFlushSize) write(nullptr, 0);
}

std::FILE* OutputFile::summaryStream() const {
    return target_.kind == TargetKind::StandardOutput ? stderr : stdout;
}

void OutputFile::commit() {
    write(nullptr, 0);
    if (target_.kind == TargetKind::StandardOutput) {
        committed_ = true;
        return;
    }
    if (target_.kind == TargetKind::Direct) {
        // fd_ is cleared before close(), so that discard() does not close the same number again if
        // fail() throws.
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) fail("cannot write");
        committed_ = true;
        return;
    }
    // The content must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (fsync(fd_) != 0) fail("cannot write");
    if (target_.hardLinked)
        overwriteInPlace();
    else
        replaceTarget();
    committed_ = true;
    releaseTemporary(slot_);
}

void OutputFile::replaceTarget() {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) fail("cannot write");
    if (std::rename(temporary_.c_str(), target_.path.c_str()) != 0) fail("cannot replace");
    syncDirectory(target_.path);
}

// A rename would give this name a new file and leave the other names with
// the old one. The complete content is copied over the file instead, after
// reserving the room, so that a full disk shows before the file is touched.
void OutputFile::overwriteInPlace() {
    const SignalsHeld held;
    const off_t size = lseek(fd_, 0, SEEK_END);
    const int out = open(target_.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (size < 0 || out < 0) fail("cannot write");
    // KEEP_SIZE reserves the room without changing the file's visible length. A file system that
    // cannot reserve is no obstacle; the copy then goes ahead without it.
    const int reserved = fallocate(out, FALLOC_FL_KEEP_SIZE, 0, size);
    if (reserved != 0 && errno != EOPNOTSUPP) {
        const int error = errno;
        close(out);
        errno = error;
        fail("cannot write");
    }
    std::vector<char> chunk(kFlushSize);
    bool ok = true;
    for (off_t at = 0; ok && at < size;) {
        const ssize_t got = pread(fd_, chunk.data(), chunk.size(), at);
        ok = got > 0 && writeAll(out, chunk.data(), static_cast<std::size_t>(got));
        at += got > 0 ? got : 0;
    }
    // The file was opened without truncation, so an old file of 10 MB replaced by 4 MB still has 6
    // MB of old data to cut off.
    ok = ok && ftruncate(out, size) == 0 && fsync(out) == 0;
    const int error = errno;
    ok = close(out) == 0 && ok;
    if (!ok) {
        // Keep the complete copy: the target may now be cut short.
        errno = error;
        const std::string kept = temporary_;
        close(fd_);
        fd_ = -1;
        // With the name cleared, discard() has nothing to unlink and the copy named in the message
        // survives.
        temporary_.clear();
        releaseTemporary(slot_);
        fail("overwriting in place failed; the complete output is in " + printable(kept, 1024));
    }
    close(fd_);
    fd_ = -1;
    unlink(temporary_.c_str());
}

}  // namespace qelsubd::cli
