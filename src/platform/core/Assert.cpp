/*
 * Reports a failed check on stderr, flushes so the message is out, then aborts without returning.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace quellix::platform {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "quellix: %s:%d: %s (%s does not hold)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace quellix::platform
