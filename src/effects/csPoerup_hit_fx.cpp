/*
 * Eases the object towards target, covering a share of the remaining distance each frame.
 */
#include "effects/csPoerup_hit_fx.h"

#include "platform/core/Engine.h"

namespace quellix {

void csPoerup_hit_fx::LateUpdate() {
    const float dt = engine().time().deltaTime();
    transform().setPosition(platform::Lerp(transform().position(), target, dt * 9.f));
}

}  // namespace quellix
