// Where an output file really goes: symbolic links are followed to the file
// they name, and what is there decides how it is written.
#ifndef QELSUBD_APPS_CLI_OUTPUT_TARGET_H
#define QELSUBD_APPS_CLI_OUTPUT_TARGET_H

#include <sys/types.h>

#include <string>

namespace qelsubd::cli {

enum class TargetKind {
    StandardOutput,  // "-"
    Direct,          // a device, pipe or socket: written as it is
    NewFile,         // nothing there yet
    RegularFile,     // an existing file, replaced by a complete one
};

struct OutputTarget {
    TargetKind kind = TargetKind::NewFile;
    std::string path;  // after following symbolic links
    mode_t mode = 0;   // of an existing regular file
    uid_t owner = 0;
    gid_t group = 0;
    bool hardLinked = false;  // an existing file with more than one name
};

/// Throws UserError when the name cannot be a file or its directory is
/// missing.
OutputTarget resolveOutputTarget(const std::string& path);

}  // namespace qelsubd::cli

#endif
