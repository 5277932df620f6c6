#pragma once
// The error policy's second half. Recoverable problems (bad input, a missing file, a
// template nobody registered) are log lines and a safe value, never a check here.
// QX_ASSERT is for programmer mistakes only — reaching through an empty handle, using a
// component before it is on an object — and stops the program at once with the
// place and the reason, so the fault shows where it is made instead of as a crash later.
//
// Checks are on in the project's own builds (Debug, RelWithDebInfo: the tests, the
// benchmarks and the play script) and off in Release and MinSizeRel, where the
// condition is not evaluated; QUELLIX_ASSERTS (CMake option) decides.
namespace quellix::platform {

[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace quellix::platform

#if QUELLIX_ASSERTS
#define QX_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::quellix::platform::assertFailed(#cond, message, __FILE__, __LINE__))
#else
#define QX_ASSERT(cond, message) static_cast<void>(0)
#endif
