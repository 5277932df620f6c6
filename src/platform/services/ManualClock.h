#pragma once
// A clock that stands still until it is told otherwise: tests and headless runs set it
// and move it, so timers that work on wall-clock stamps can be checked in no time.
#include "platform/services/Clock.h"

namespace quellix::platform {

class ManualClock : public Clock {
public:
    explicit ManualClock(const LocalDateTime& start = LocalDateTime{2019, 12, 17, 14, 5, 9}) : now_(start) {}

    LocalDateTime now() const override { return now_; }
    void set(const LocalDateTime& t) { now_ = t; }
    // Moves the clock by whole seconds, either way, across days, months and years.
    void advance(long long seconds);

private:
    LocalDateTime now_;
};

}  // namespace quellix::platform
