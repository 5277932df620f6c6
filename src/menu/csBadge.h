#pragma once
// The game's logo badge: hidden until told to come in, then it idles. It stands above the
// map's clusters, where an open level grid would cover half of it: while a cluster's grid
// is open the badge steps out, and it comes back when the grid closes.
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
    void onClusterSelected(platform::GameObject* _cluster);
    void onClusterDeselected();

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool awayForGrid_ = false;  // shown, but out of the way of an open level grid
};

}  // namespace quellix
