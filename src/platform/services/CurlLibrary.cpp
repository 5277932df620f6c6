/*
 * Opens libcurl at run time and fills a table of function pointers through which callers make
 * their transfers. get() runs load() a single time and keeps the outcome in statics, so later
 * callers receive the same pointer or the same failure text with no second attempt. load() works
 * in a fixed order: open a library, look up the calls, then run curl_global_init through the
 * pointer just found.
 */
#include "platform/services/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace quellix::platform {

namespace {

// The run-time names of libcurl's ABI 4: Debian's OpenSSL build first, then its GnuTLS one.
constexpr const char* kNames[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

// F is deduced from the pointer passed in, so the cast takes its signature from curl's header. The
// compiler cannot check that the name belongs to that pointer; each pair must be kept matched by
// hand.
template <typename F>
bool resolve(void* library, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (!out) error = std::string("libcurl has no ") + name + " (too old a version)";
    return out != nullptr;
}

}  // namespace

bool CurlLibrary::load(std::string& error) {
    void* library = nullptr;
    std::string tried;
    for (const char* name : kNames) {
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library) break;
        // Read before the next dlopen, which would replace the message.
        const char* why = dlerror();
        if (!tried.empty()) tried += "; ";
        tried += why ? why : name;
    }
    if (!library) {
        error = "libcurl cannot be loaded (" + tried + ")";
        return false;
    }
    decltype(&curl_global_init) globalInit = nullptr;
    // The && chain stops at the first missing call, so the error names that one.
    const bool all = resolve(library, "curl_global_init", globalInit, error) &&
                     resolve(library, "curl_easy_init", easyInit, error) &&
                     resolve(library, "curl_easy_setopt", easySetopt, error) &&
                     resolve(library, "curl_easy_getinfo", easyGetinfo, error) &&
                     resolve(library, "curl_easy_strerror", easyStrerror, error) &&
                     resolve(library, "curl_easy_cleanup", easyCleanup, error) &&
                     resolve(library, "curl_multi_init", multiInit, error) &&
                     resolve(library, "curl_multi_add_handle", multiAddHandle, error) &&
                     resolve(library, "curl_multi_remove_handle", multiRemoveHandle, error) &&
                     resolve(library, "curl_multi_perform", multiPerform, error) &&
                     resolve(library, "curl_multi_info_read", multiInfoRead, error) &&
                     resolve(library, "curl_multi_poll", multiPoll, error) &&
                     resolve(library, "curl_multi_wakeup", multiWakeup, error) &&
                     resolve(library, "curl_multi_cleanup", multiCleanup, error);
    if (!all) return false;
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = "libcurl does not start";
        return false;
    }
    // Kept loaded for the rest of the process: transfers may still be running in it.
    return true;
}

const CurlLibrary* CurlLibrary::get(std::string& error) {
    static CurlLibrary library;
    static std::string failure;
    static bool loaded = false;
    static std::once_flag once;
    // Threads arriving during the first load wait here until it ends, so the flag and text can be
    // read below without a lock.
    std::call_once(once, [] { loaded = library.load(failure); });
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &library;
}

}  // namespace quellix::platform
