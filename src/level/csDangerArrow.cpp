/*
 * Each LateUpdate chooses the track to show afresh, then places, turns and fades the arrow for it.
 * Between frames only the chosen track, the last direction and the flash level are kept. Beeps
 * come in through onBeep and just refill the flash, which LateUpdate drains and turns into size
 * and opacity.
 */
#include "level/csDangerArrow.h"

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UIImage.h"
#include "track/csDangerWarning.h"

namespace quellix {

using namespace platform;

bool csDangerArrow::inView(const Camera& cam, const Vec3& world, float aspect, float margin, Vec2& dir) {
    const Transform& t = cam.transform();
    // In camera space +x is right, +y up, +z forward.
    const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    // Dividing by depth times these tangents puts the view's edges at -1 and 1. With tanY 0.5 and
    // aspect 2, tanX is 1, so a point 10 ahead and 10 to the right has sx = 1, exactly on the
    // border.
    const float tanY = cam.tanHalfFov(aspect), tanX = tanY * aspect;
    if (local.z > 0.f) {
        const float sx = local.x / (local.z * tanX), sy = local.y / (local.z * tanY);  // -1..1 across the view
        // With a margin of 0.06 a point at sx = 0.95 already counts as out of view. When this
        // returns true, dir is left unwritten, so callers must not read it.
        if (std::abs(sx) < 1.f - margin && std::abs(sy) < 1.f - margin) return true;
        dir = Vec2(sx, sy);
    } else {
        // Behind the eye: towards the side it lies on; straight behind, downwards.
        dir = Vec2(local.x / tanX, local.y / tanY);
        if (glm::length(dir) < 1e-4f) dir = Vec2(0.f, -1.f);
    }
    dir = glm::normalize(dir);
    return false;
}

void csDangerArrow::Start() {
    if (arrow) arrow->setActive(false);
}

void csDangerArrow::OnEnable() { whileEnabled(csDangerWarning::dBeep.connect<&csDangerArrow::onBeep>(this)); }

void csDangerArrow::onBeep(csDangerWarning* track, float /*strength*/) {
    // Beeps of tracks other than the one shown are ignored. target_ is only compared in this
    // class, never followed, so a pointer to a track that has gone does no harm here.
    if (track == target_) flash_ = 1.f;
}

bool csDangerArrow::visible() const { return arrow && arrow->activeSelf(); }

void csDangerArrow::LateUpdate() {
    const Camera* c = cam.get();
    if (!c || !arrow) return;
    const Vec2 view = engine().input().desktop.viewportSize;
    const float aspect = view.x > 0.f && view.y > 0.f ? view.x / view.y : 16.f / 9.f;

    csDangerWarning* best = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    Vec2 bestDir(0.f);
    for (csDangerWarning* w : csDangerWarning::all()) {
        if (!w->warning()) continue;
        Vec2 d;
        if (inView(*c, w->endPosition(), aspect, edgeMargin, d)) continue;
        const float dist = w->frontDistanceToEnd();
        // The test on best lets the first candidate in even if its distance is infinite, which the
        // comparison alone would refuse.
        if (!best || dist < nearest) {
            best = w;
            nearest = dist;
            bestDir = d;
        }
    }
    if (best != target_) flash_ = best ? 1.f : 0.f;  // a new warning shows at full strength
    target_ = best;
    if (!best) {
        if (arrow->activeSelf()) arrow->setActive(false);
        return;
    }
    dir_ = bestDir;
    if (!arrow->activeSelf()) arrow->setActive(true);

    // On the edge of the panel's box where the direction leaves it.
    const float sx = std::abs(dir_.x) > 1e-5f ? halfExtent.x / std::abs(dir_.x) : std::numeric_limits<float>::infinity();
    const float sy = std::abs(dir_.y) > 1e-5f ? halfExtent.y / std::abs(dir_.y) : std::numeric_limits<float>::infinity();
    // The smaller factor belongs to the side reached first. For direction (0.8, 0.6) and a box of
    // 900 by 470, sx is 1125 and sy about 783, so the arrow sits at about (627, 470) on the top
    // edge. An axis with almost no movement gives infinity and drops out.
    const Vec2 at = dir_ * std::min(sx, sy);
    Transform& t = arrow->transform();
    t.setLocalPosition(Vec3(at, t.localPosition().z));
    t.setLocalRotation(AngleAxisDegrees(glm::degrees(std::atan2(dir_.y, dir_.x)), kForward));

    // A full flash fades in 0.2 seconds, taking the scale from 1.25 to 1 and the alpha from 1 to
    // 0.6.
    flash_ = std::max(0.f, flash_ - engine().time().deltaTime() * 5.f);
    t.setLocalScale(1.f + 0.25f * flash_);
    if (auto* img = arrow->getComponent<UIImage>()) img->setAlpha(0.6f + 0.4f * flash_);
}

}  // namespace quellix
