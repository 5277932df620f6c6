#pragma once
// Silencers for known false warnings of the compilers we build with, each meant to wrap the
// one statement that sets it off, so that the warning keeps guarding everything else.

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 with -O3 (a Release build) reports a bogus -Wrestrict ("__builtin_memcpy ... may
// overlap") deep inside std::string when a literal or string is put in front of a
// temporary string, as in "p" + std::to_string(i) (GCC bug 105329).
#define QX_BOGUS_RESTRICT_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define QX_BOGUS_RESTRICT_END _Pragma("GCC diagnostic pop")
// GCC 12 with -O3 reports a bogus -Wstringop-overread ("specified bound ... exceeds maximum
// object size") for the memcmp that ordering two std::vector<unsigned char> inlines.
#define QX_BOGUS_OVERREAD_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wstringop-overread\"")
#define QX_BOGUS_OVERREAD_END _Pragma("GCC diagnostic pop")
#else
#define QX_BOGUS_RESTRICT_BEGIN
#define QX_BOGUS_RESTRICT_END
#define QX_BOGUS_OVERREAD_BEGIN
#define QX_BOGUS_OVERREAD_END
#endif
