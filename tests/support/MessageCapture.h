// The library's messages collected by a test, and the channel put back after.
#ifndef QELSUBD_TESTS_SUPPORT_MESSAGE_CAPTURE_H
#define QELSUBD_TESTS_SUPPORT_MESSAGE_CAPTURE_H

#include <string>
#include <vector>

#include "QelSubd.h"

namespace qelsubd::test {

class MessageCapture {
public:
    MessageCapture() { QelSubd::setMessageCallback(collect, &messages); }
    ~MessageCapture() { QelSubd::setMessageCallback(QelSubd::printMessage, nullptr); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<std::string> messages;

private:
    static void collect(const char* message, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back(message);
    }
};

}  // namespace qelsubd::test

#endif
