// An unnamed file for what a writer must hold until its header can be
// written: it takes no memory, and no signal can leave it behind.
#ifndef QELSUBD_APPS_CLI_SCRATCH_FILE_H
#define QELSUBD_APPS_CLI_SCRATCH_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace qelsubd::cli {

class ScratchFile {
public:
    /// `owner` (the output's name) starts every message.
    explicit ScratchFile(std::string owner);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    void append(const void* data, std::size_t size);
    void append(const std::string& data) { append(data.data(), data.size()); }
    void readAt(std::uint64_t offset, void* data, std::size_t size);
    void writeAt(std::uint64_t offset, const void* data, std::size_t size);
    std::uint64_t size() const { return size_; }

    /// The whole file from its start, in chunks.
    void copyOut(const std::function<void(const char*, std::size_t)>& sink);

private:
    [[noreturn]] void fail(const char* what) const;
    void flush();

    std::string owner_;
    std::FILE* file_;
    std::uint64_t size_ = 0;
};

}  // namespace qelsubd::cli

#endif
