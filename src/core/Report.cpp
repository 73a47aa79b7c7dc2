// Standard output until the message channel exists.
#include "core/Report.h"

#include <cstdio>

namespace qelsubd {

void report(const std::string& line) { std::printf("%s\n", line.c_str()); }

}  // namespace qelsubd
