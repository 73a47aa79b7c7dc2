/*
 * Makes a uniquely named directory under gtest's temporary one, lists it, and deletes it with its
 * contents on destruction.
 */
#include "support/Scratch.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace qelsubd::test {

Scratch::Scratch() {
    std::string pattern = ::testing::TempDir() + "qelsubd-cli-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    directory_ = pattern;
}

Scratch::~Scratch() {
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::string> Scratch::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace qelsubd::test
