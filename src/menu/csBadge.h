#pragma once
// The game's logo badge: hidden until told to come in, then it idles.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class Animation;
}

namespace quellix {

class csBadge : public platform::Component {
public:
    platform::Handle<platform::GameObject> geo;  // the badge
    platform::Handle<platform::Animation> anm;   // "in", "idle"
    bool init = false;

    static inline platform::Event<> dPlayLogo;

    void PlayLogo();

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace quellix
