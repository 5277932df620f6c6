#pragma once
// An advisory lock on a data directory, held for as long as the object lives, so that
// two copies of the game never write the same progress side by side. The lock is a
// lock file in the directory; it goes with the process, so a crash or a kill never
// leaves it stuck.
#include <filesystem>
#include <string>

namespace quellix::platform {

class DirectoryLock {
public:
    enum class State {
        None,          // not asked for yet, or released
        Held,          // ours
        HeldElsewhere, // another process (or another lock object) has it
        Unavailable,   // the lock file cannot be made (read-only folder, no such folder)
    };

    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    static constexpr const char* kFileName = "progress.lock";

    // Tries once, without waiting. Unavailable comes with the system's reason in error().
    State acquire(const std::filesystem::path& dir);
    void release();
    State state() const { return state_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::None;
    std::string error_;
};

}  // namespace quellix::platform
