/*
 * Start launches a coroutine that waits `time` seconds, then destroys the whole object, not just
 * this component.
 */
#include "effects/csTimeDestroy.h"

#include "platform/core/Engine.h"

namespace quellix {

void csTimeDestroy::Start() { startRoutine(crt_destroy()); }

platform::Routine csTimeDestroy::crt_destroy() {
    co_await platform::wait(time);
    engine().destroy(&gameObject());
}

}  // namespace quellix
