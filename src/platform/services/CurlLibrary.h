#pragma once
// libcurl, loaded the first time a web request is made rather than when the game starts.
// Most sessions never make one (with no statistics address nothing leaves the machine),
// and libcurl with the TLS, name and directory libraries it needs costs a process about
// 8 MB of resident memory as soon as it is mapped.
//
// Only the calls the web client makes are here; the header gives their types and
// constants, and nothing in the game links the library itself (a direct call is a link
// error, so none slips past).
#include <curl/curl.h>

#include <string>

namespace quellix::platform {

class CurlLibrary {
public:
    // The library, loaded and initialised once per process on the first call. Null when
    // it cannot be loaded or lacks a call, with the reason in `error`.
    static const CurlLibrary* get(std::string& error);

    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;

private:
    CurlLibrary() = default;
    bool load(std::string& error);
};

}  // namespace quellix::platform
