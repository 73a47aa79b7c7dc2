// Reads a PNG back as 8-bit RGB for checks on rendered pictures.
#ifndef QELSUBD_TESTS_APPS_PNG_READ_H
#define QELSUBD_TESTS_APPS_PNG_READ_H

#include <string>
#include <vector>

namespace qelsubd::test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

/// Empty picture when the file is not a readable PNG.
Picture readPng(const std::string& path);

/// Share of pixels that are not grey (the background is grey, every
/// surface colour is not).
double colouredShare(const Picture& picture);

}  // namespace qelsubd::test

#endif
