// Input echoed in messages, as the file readers echo it (readers/Printable.h).
#ifndef QELSUBD_APPS_CLI_PRINTABLE_H
#define QELSUBD_APPS_CLI_PRINTABLE_H

#include "readers/Printable.h"

namespace qelsubd::cli {

using io::cutEchoes;
using io::escapeControls;
using io::kTokenLimit;
using io::oneLine;
using io::printable;

}  // namespace qelsubd::cli

#endif
