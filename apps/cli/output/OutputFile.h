// An output file that appears only when complete: everything goes to a
// temporary file beside the target, which commit() moves into its place.
// Without commit, or on a fatal signal, the temporary file is removed.
//
// Symbolic links are written through; devices, pipes and "-" (standard
// output) are written directly. A replaced file keeps its mode (and owner,
// when run as root); a file with several hard links is overwritten in
// place at commit, with the signals held, so that every name sees the new
// content.
#ifndef QELSUBD_APPS_CLI_OUTPUT_FILE_H
#define QELSUBD_APPS_CLI_OUTPUT_FILE_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "cli/output/OutputTarget.h"

namespace qelsubd::cli {

class OutputFile {
public:
    /// Throws UserError when the target cannot be written.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const void* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    /// Buffered text, written out when it grows large and at commit.
    std::string& buffer() { return buffer_; }
    void flushBufferIfLarge();
    /// Writes the rest and puts the file in place; throws UserError on any
    /// failure.
    void commit();
    const std::string& path() const { return path_; }
    /// Where a command's summary line goes: not among the data.
    std::FILE* summaryStream() const;

private:
    [[noreturn]] void fail(const std::string& what) const;
    void openTemporary();
    void discard();
    void replaceTarget();
    void overwriteInPlace();

    std::string path_;
    OutputTarget target_;
    std::string temporary_;
    int slot_ = -1;
    int fd_ = -1;
    std::string buffer_;
    bool committed_ = false;
};

}  // namespace qelsubd::cli

#endif
