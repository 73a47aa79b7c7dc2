// What a piece of code prints on standard output.
#ifndef QELSUBD_TESTS_SUPPORT_EVAL_OUTPUT_H
#define QELSUBD_TESTS_SUPPORT_EVAL_OUTPUT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qelsubd::test {

template <class Body>
std::string printedBy(Body&& body) {
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace qelsubd::test

#endif
