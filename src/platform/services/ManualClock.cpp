/*
 * Shifts the standing clock by converting to seconds and back.
 */
#include "platform/services/ManualClock.h"

namespace quellix::platform {

void ManualClock::advance(long long seconds) { now_ = LocalDateTime::fromSeconds(now_.toSeconds() + seconds); }

}  // namespace quellix::platform
