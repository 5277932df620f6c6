#include "platform/services/WebClient.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using quellix::platform::WebClient;

bool curlMapped() {
    void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// A session that never posts never maps libcurl (and the TLS and directory libraries it
// pulls in); the first post loads it and still goes out. Run in a fresh process of its own,
// as other tests of this program may have posted already.
TEST(WebClientTest, LibcurlIsLoadedByTheFirstPostOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (curlMapped()) std::_Exit(1);
            WebClient web(WebClient::Settings{});
            if (curlMapped()) std::_Exit(2);
            const WebClient::Id id = web.postForm("http://127.0.0.1:1/db", {{"query", "x"}});
            web.drain(5000);
            const auto result = web.take(id);
            // Nothing listens there: the post ends in libcurl's own connection error.
            if (!result || result->error.empty() || result->error.find("could not be made") != std::string::npos)
                std::_Exit(3);
            std::_Exit(curlMapped() ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
