/*
 * On glibc, asks malloc to give its free pages back to the system and times the call; elsewhere
 * reports zero.
 */
#include "platform/core/FreedMemory.h"

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quellix::platform {

double releaseFreedMemory() {
#if defined(__GLIBC__)
    const auto began = std::chrono::steady_clock::now();
    ::malloc_trim(0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
#else
    return 0.0;
#endif
}

}  // namespace quellix::platform
