/*
 * Estimates the memory a process can still get and refuses work that needs more. The estimate
 * comes from the kernel's figures, lowered to the address-space limit if that is smaller.
 */
#include "cli/common/MemoryCheck.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cli/common/UserError.h"

namespace qelsubd::cli {

namespace {

double meminfoAvailable() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    double kilobytes = 0;
    std::string unit;
    while (in >> key >> kilobytes >> unit)
        if (key == "MemAvailable:") return kilobytes * 1024.0;
    // Negative means the entry was not found, which sends availableMemory to the count of free
    // pages.
    return -1;
}

std::string gigabytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", bytes / 1e9);
    return text;
}

}  // namespace

double availableMemory() {
    double available = meminfoAvailable();
    if (available < 0)
        available = double(sysconf(_SC_AVPHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
    struct rlimit limit {};
    // An unlimited or unreadable limit leaves the estimate unchanged.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        double(limit.rlim_cur) < available)
        available = double(limit.rlim_cur);
    return available;
}

void checkMemory(const std::string& what, double bytes, double available) {
    // A need exactly equal to the available amount passes.
    if (bytes <= available) return;
    throw UserError(what + " needs about " + gigabytes(bytes) + " of memory and " +
                    gigabytes(available) + " is available");
}

}  // namespace qelsubd::cli
