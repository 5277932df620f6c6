/*
 * Makes a uniquely named directory under the system's temporary path and deletes the whole tree in
 * the destructor. Copying is deleted, since two owners would remove one directory.
 */
#pragma once
// A fresh directory per test, removed again when the test ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace quellix::testing {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quellix-test-XXXXXX").string();
        // mkdtemp fills in the X's inside pattern; on failure path_ stays empty and nothing is
        // removed.
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

private:
    std::filesystem::path path_;
};

}  // namespace quellix::testing
