// Line-by-line validation of OBJ text before it is loaded, so that every
// problem can be reported with its line number.
#ifndef QELSUBD_APPS_CLI_OBJ_LINE_CHECK_H
#define QELSUBD_APPS_CLI_OBJ_LINE_CHECK_H

#include <string>

namespace qelsubd::cli {

/// Throws UserError "NAME:LINE: problem" at the first bad statement: a
/// malformed number or corner, an index that is zero or outside the
/// elements defined so far, a face with fewer than 3 or more than 255
/// corners, or an unknown statement. Returns the text without comments and
/// carriage returns, ready for the loader.
std::string checkObjLines(const std::string& text, const std::string& name);

}  // namespace qelsubd::cli

#endif
