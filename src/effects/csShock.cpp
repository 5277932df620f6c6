/*
 * Each frame the shock covers 9 × dt of the gap that remains, so it slows as it nears the target.
 */
#include "effects/csShock.h"

#include "platform/core/Engine.h"

namespace quellix {

void csShock::LateUpdate() {
    if (!target || target->destroyPending()) {
        engine().destroy(&gameObject());
        return;
    }
    const float dt = engine().time().deltaTime();
    transform().setPosition(platform::Lerp(transform().position(), target->transform().position(), dt * 9.f));
}

}  // namespace quellix
