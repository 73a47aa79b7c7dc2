// An output file that appears only when complete: everything goes to a
// temporary file in the target's directory, renamed over the target by
// commit(). Without commit the temporary file is removed.
#ifndef QELSUBD_APPS_CLI_OUTPUT_FILE_H
#define QELSUBD_APPS_CLI_OUTPUT_FILE_H

#include <cstddef>
#include <string>

namespace qelsubd::cli {

class OutputFile {
public:
    /// Throws UserError when the directory cannot take a new file.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const void* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    /// Buffered text, written out when it grows large and at commit.
    std::string& buffer() { return buffer_; }
    void flushBufferIfLarge();
    /// Writes the rest, closes and renames; throws UserError on any failure.
    void commit();
    const std::string& path() const { return path_; }

private:
    void fail(const std::string& what);

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    std::string buffer_;
    bool committed_ = false;
};

}  // namespace qelsubd::cli

#endif
