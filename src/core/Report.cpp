// Core's messages as whole lines, through the message channel.
#include "core/Report.h"

#include "base/Messages.h"

namespace qelsubd {

void report(const std::string& line) { reportMessage("%s\n", line.c_str()); }

}  // namespace qelsubd
