// Errors a user can act on: reported as one line, exit code 1.
#ifndef QELSUBD_APPS_CLI_USER_ERROR_H
#define QELSUBD_APPS_CLI_USER_ERROR_H

#include <stdexcept>
#include <string>

namespace qelsubd::cli {

class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace qelsubd::cli

#endif
