/*
 * Fills a flat ring around this object with rocks, once, at Start. One seeded generator supplies
 * the place, template, turn, speeds and scale, so the order of the draws is part of the result:
 * adding or moving one changes the rocks that follow. Each rock made gets a BeltObject, which
 * moves it from then on.
 */
#include "effects/BeltSpawner.h"

#include <cmath>

#include "effects/BeltObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace quellix {

using platform::Vec3;

void BeltSpawner::Start() {
    if (cubeTemplates.empty() || cubeDensity <= 0) {
        if (cubeDensity > 0) engine().log().write("BeltSpawner: no rock templates, no belt");
        return;
    }
    // The step through 32 bits keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    platform::Random r(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
    const platform::Transform& self = transform();
    constexpr float kTwoPi = 6.28318530718f;
    for (int i = 0; i < cubeDensity; ++i) {
        Vec3 local;
        do {
            const float radius = r.Range(innerRadius, outerRadius);
            const float angle = r.Range(0.f, kTwoPi);
            const float y = r.Range(-height / 2.f, height / 2.f);
            local = Vec3(radius * std::cos(angle), y, radius * std::sin(angle));
        } while (std::isnan(local.x) || std::isnan(local.y) || std::isnan(local.z));
        const Vec3 world = self.rotation() * local + self.position();
        // Passing size() as the upper bound relies on the integer Range leaving that bound out.
        const std::string& name = cubeTemplates[static_cast<std::size_t>(r.Range(0, static_cast<int>(cubeTemplates.size())))];
        const platform::Quat turn = platform::EulerDegrees(static_cast<float>(r.Range(0, 360)), static_cast<float>(r.Range(0, 360)),
                                                           static_cast<float>(r.Range(0, 360)));
        platform::GameObject* rock = engine().instantiate(name, world, turn);
        if (!rock) continue;  // the registry said which name is missing
        auto* b = rock->addComponent<BeltObject>();
        const float orbit = r.Range(minOrbitSpeed, maxOrbitSpeed);
        const float spin = r.Range(minRotationSpeed, maxRotationSpeed);
        const Vec3 axis(static_cast<float>(r.Range(0, 360)), static_cast<float>(r.Range(0, 360)), static_cast<float>(r.Range(0, 360)));
        b->SetupBeltObject(orbit, spin, &gameObject(), rotatingClockwise, axis);
        // As a child of its centre, the rock takes BeltObject's shorter path in the centre's own
        // frame.
        rock->setParent(&gameObject(), true);
        rock->transform().setLocalScale(r.Range(minScale, maxScale));
    }
}

}  // namespace quellix
