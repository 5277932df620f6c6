#include "effects/csLocalRotation.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace quellix {

void csLocalRotation::Awake() {
    if (!useRandom) return;
    // A generator of its own: a decoration must not move the game's seeded random stream.
    platform::Random r(gameObject().serial() * 2654435761u + 1u);
    rand_val = r.Range(-1.f, 1.f);
}

void csLocalRotation::Update() {
    if (glm::length(axis) < 1e-6f) return;
    const float degrees = rotate_speed * rand_val * engine().time().deltaTime();
    transform().rotate(platform::AngleAxisDegrees(degrees, axis));
}

}  // namespace quellix
