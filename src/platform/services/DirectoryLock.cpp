#include "platform/services/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quellix::platform {

DirectoryLock::~DirectoryLock() { release(); }

void DirectoryLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::None;
    error_.clear();
}

DirectoryLock::State DirectoryLock::acquire(const std::filesystem::path& dir) {
    release();
    const std::filesystem::path file = dir / kFileName;
    // O_NOFOLLOW: a link planted under the lock's name must not make us create or
    // truncate a file somewhere else.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        state_ = State::Unavailable;
        return state_;
    }
    // flock belongs to the open file, not the process: a second lock object in this
    // process conflicts exactly as a second copy of the game does.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        if (err == EWOULDBLOCK) {
            state_ = State::HeldElsewhere;
        } else {
            error_ = std::strerror(err);
            state_ = State::Unavailable;
        }
        return state_;
    }
    state_ = State::Held;
    return state_;
}

}  // namespace quellix::platform
