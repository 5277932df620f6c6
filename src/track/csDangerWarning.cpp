/*
 * Turns the distance between the chain's front and the end of its track into a beep that grows
 * faster and louder. Start finds the track and makes the sound source; without a track point there
 * is no source, and Update stays silent. Each Update feeds frontDistanceToEnd through intervalFor,
 * then either re-arms the timer or counts towards the next beep.
 */
#include "track/csDangerWarning.h"

#include <algorithm>
#include <limits>

#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene/AudioSource.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {

float csDangerWarning::intervalFor(float distanceToEnd) const {
    // The negated test also sends an infinite or NaN distance to 0. With the default settings, 15
    // units from the end gives a nearness of 0.5 and an interval of 1 + (0.15 - 1) * 0.5 = 0.575
    // s.
    if (!(distanceToEnd < warnDistance) || warnDistance <= 0.f) return 0.f;
    const float nearness = 1.f - std::max(0.f, distanceToEnd) / warnDistance;  // 0 at the stretch's start, 1 at the end
    return slowestInterval + (fastestInterval - slowestInterval) * nearness;
}

float csDangerWarning::frontDistanceToEnd() const {
    if (!track_ || track_->Sphere_List.empty()) return std::numeric_limits<float>::infinity();
    // The list runs from rear to front, so back() is the foremost sphere.
    return track_->path_length - track_->Sphere_List.back()->position;
}

void csDangerWarning::OnEnable() { all_.push_back(this); }

void csDangerWarning::OnDisable() {
    warning_ = false;
    std::erase(all_, this);
}

platform::Vec3 csDangerWarning::endPosition() const {
    if (source_) return source_->transform().position();
    if (track_ && !track_->points().empty()) return track_->points().back();
    return transform().position();
}

void csDangerWarning::Start() {
    track_ = gameObject().getComponent<curve_path>();
    if (!track_ || track_->points().empty()) return;
    GameObject* at = engine().createObject("DangerWarning", &gameObject());
    at->transform().setPosition(track_->points().back());
    auto* src = at->addComponent<platform::AudioSource>(clip);
    src->spatial = true;
    src->minDistance = 6.f;
    source_ = src;
}

void csDangerWarning::Update() {
    platform::AudioSource* src = source_.get();
    warning_ = false;
    if (!src) return;
    const float interval = intervalFor(frontDistanceToEnd());
    if (interval <= 0.f || LevelShared::isPaused || LevelShared::level_complete) {
        sinceBeep_ = std::numeric_limits<float>::infinity();  // the first beep comes at once
        return;
    }
    warning_ = true;
    sinceBeep_ += engine().time().deltaTime();
    if (sinceBeep_ < interval) return;
    sinceBeep_ = 0.f;
    // Louder as the end nears, never quiet enough to miss.
    src->volume = 0.6f + 0.4f * (1.f - interval / slowestInterval);
    src->play();
    dBeep.raise(this, src->volume);
}

}  // namespace quellix
