/*
 * Adds up frame time from each enable and, at the first Update where the sum reaches the delay,
 * makes one attempt to play the clip.
 */
#include "effects/PlayClipAfter.h"

#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace quellix {

void PlayClipAfter::OnEnable() {
    age_ = 0.f;
    played_ = false;
}

void PlayClipAfter::Update() {
    if (played_) return;
    age_ += engine().time().deltaTime();
    if (age_ < delay) return;
    // Set before the attempt, so a missing Animation or clip is logged once per enable, not every
    // frame.
    played_ = true;
    auto* animation = gameObject().getComponent<platform::Animation>();
    if (!animation || !animation->play(clip))
        engine().log().writeParts("PlayClipAfter: ", gameObject().name(), " has no clip \"", clip, "\"");
}

}  // namespace quellix
