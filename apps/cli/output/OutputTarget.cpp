#include "cli/output/OutputTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/common/Printable.h"
#include "cli/common/UserError.h"

namespace qelsubd::cli {

namespace {

// As the kernel does: beyond this many links in a row it is a loop.
constexpr int kMaxLinks = 40;

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw UserError(printable(path, 1024) + ": " + what);
}

// Follows the links at the end of the path; a dangling link gives the path
// it names, which is then created.
std::string followLinks(std::string path) {
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            fail(path, std::string("cannot follow the link (") + std::strerror(errno) + ")");
        const std::string next(target.data(), static_cast<size_t>(length));
        path = next[0] == '/' ? next : directoryOf(path) + "/" + next;
    }
    fail(path, "too many levels of symbolic links");
}

}  // namespace

OutputTarget resolveOutputTarget(const std::string& path) {
    OutputTarget target;
    target.path = path;
    if (path == "-") {
        target.kind = TargetKind::StandardOutput;
        return target;
    }
    if (path.empty() || path.back() == '/') fail(path, "not a file name");
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) fail(path, std::string("cannot write (") + std::strerror(errno) + ")");
        target.path = followLinks(path);
        const std::string folder = directoryOf(target.path);
        struct stat folderInfo {};
        if (stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
            fail(path, "cannot write (the folder " + printable(folder, 1024) + " does not exist)");
        target.kind = TargetKind::NewFile;
        return target;
    }
    if (S_ISDIR(info.st_mode)) fail(path, "cannot write (it is a directory)");
    // Devices and pipes are opened by the name given: /dev/stdout and
    // /proc/self/fd/N are links only the kernel can follow.
    if (!S_ISREG(info.st_mode)) {
        target.kind = TargetKind::Direct;
        return target;
    }
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (!real) fail(path, std::string("cannot write (") + std::strerror(errno) + ")");
    target.path = real.get();
    target.kind = TargetKind::RegularFile;
    target.mode = info.st_mode & 07777;
    target.owner = info.st_uid;
    target.group = info.st_gid;
    target.hardLinked = info.st_nlink > 1;
    return target;
}

}  // namespace qelsubd::cli
