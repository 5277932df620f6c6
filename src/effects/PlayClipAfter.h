#pragma once
// Plays a clip of its object's Animation a while after the object becomes active, once
// each time it does: a goal panel that tucks itself away once its explanation has been
// read, so the track it covers shows again. Counted in game time.
#include <string>

#include "platform/core/Component.h"

namespace quellix {

class PlayClipAfter : public platform::Component {
public:
    PlayClipAfter() = default;
    PlayClipAfter(std::string clipName, float seconds) : clip(std::move(clipName)), delay(seconds) {}

    std::string clip;
    float delay = 8.f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float age_ = 0.f;
    bool played_ = false;
};

}  // namespace quellix
