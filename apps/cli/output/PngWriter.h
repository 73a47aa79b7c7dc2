// PNG output through libpng.
#ifndef QELSUBD_APPS_CLI_PNG_WRITER_H
#define QELSUBD_APPS_CLI_PNG_WRITER_H

#include <string>
#include <vector>

#include "cli/output/OutputFile.h"

namespace qelsubd::cli {

/// 8-bit RGB rows, top first; commits `file`. Throws UserError on failure;
/// nothing is left at the file's path then.
void writePng(OutputFile& file, int width, int height, const std::vector<unsigned char>& rgb);

}  // namespace qelsubd::cli

#endif
