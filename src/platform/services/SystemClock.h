#pragma once
// The machine's local time, in the time zone the process runs in.
#include "platform/services/Clock.h"

namespace quellix::platform {

class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

}  // namespace quellix::platform
