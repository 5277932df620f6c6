#include "level/csTargetExplosion.h"

#include "platform/core/Engine.h"

namespace quellix {

void csTargetExplosion::Start() {
    auto& rnd = engine().random();
    float total = 0.f;
    for (Shot& s : shots_) {
        total += rnd.Range(0.1f, 0.5f);
        s.at = total;
        s.kind = rnd.Range(0, 2);
    }
    startRoutine(crt_explode());
}

platform::Routine csTargetExplosion::crt_explode() {
    // Each wait is measured from the start, so frame steps do not add up along the five.
    const double start = engine().time().time();
    for (const Shot& s : shots_) {
        const double left = start + s.at - engine().time().time();
        if (left > 0.0) co_await platform::wait(static_cast<float>(left));
        if (platform::GameObject* fx = engine().instantiate(kKinds[s.kind], transform().position()))
            fx->transform().setLocalScale(kScale);
    }
    engine().destroy(&gameObject());
}

}  // namespace quellix
