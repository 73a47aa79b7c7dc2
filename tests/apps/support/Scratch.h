// A fresh directory for one test's files, removed afterwards.
#ifndef QELSUBD_TESTS_APPS_SCRATCH_H
#define QELSUBD_TESTS_APPS_SCRATCH_H

#include <string>
#include <vector>

namespace qelsubd::test {

class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string path(const std::string& name) const { return directory_ + "/" + name; }
    /// Names of the entries in the directory, hidden ones included.
    std::vector<std::string> entries() const;

private:
    std::string directory_;
};

}  // namespace qelsubd::test

#endif
