// PNG output through libpng.
#ifndef QELSUBD_APPS_CLI_PNG_WRITER_H
#define QELSUBD_APPS_CLI_PNG_WRITER_H

#include <string>
#include <vector>

namespace qelsubd::cli {

/// 8-bit RGB rows, top first. Throws UserError on failure; nothing is left
/// at `path` then.
void writePng(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgb);

}  // namespace qelsubd::cli

#endif
