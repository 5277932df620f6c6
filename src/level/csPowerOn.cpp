/*
 * The glow rests for 0.75 seconds, then covers a share of the remaining distance to its target
 * each frame until the routine destroys it.
 */
#include "level/csPowerOn.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace quellix {

void csPowerOn::Start() { startRoutine(crt_destroy()); }

void csPowerOn::LateUpdate() {
    const float dt = engine().time().deltaTime();
    timer += dt;
    if (timer > 0.75f) transform().setPosition(platform::Lerp(transform().position(), target, 9.f * dt));
}

platform::Routine csPowerOn::crt_destroy() {
    co_await platform::wait(1.f);
    engine().destroy(&gameObject());
}

}  // namespace quellix
