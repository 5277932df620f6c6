#pragma once
// The input and menu events. They outlive every scene: a component attaches its
// handlers in OnEnable and detaches exactly the same ones in OnDisable. Pointer events
// are broadcasts carrying the object that was hit; each handler checks whether that
// object is its own. Handlers run at once, inside the raise.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace quellix {

using platform::Event;
using platform::GameObject;

class events {
public:
    static inline Event<GameObject* /*_clicked*/, platform::Color /*_color*/, const std::string& /*PowerupOn*/> dClick;
    static inline Event<GameObject* /*_hovered*/> dHover;
    static inline Event<GameObject* /*_holded*/> dHold;
    static inline Event<> dHoldButton;
    static inline Event<> dColorChange;
    static inline Event<GameObject* /*_ball*/, platform::Color /*_color*/> dBall_hit;
    static inline Event<GameObject* /*_ball*/, platform::Color /*_color*/> dBall_Destroyed;
    static inline Event<int /*cain_hit*/, platform::Vec3 /*Position*/> dCainReaction;
    static inline Event<platform::Vec3 /*hit_point*/> dPoweup_Used;
    static inline Event<GameObject* /*_jewelry*/> dJewelry_hit;
    static inline Event<> dResumeGame;
    static inline Event<> dPlayLevel;
    static inline Event<GameObject* /*_cluster*/> dClusterSelected;
    static inline Event<> dClusterDeselected;
    static inline Event<GameObject* /*_level*/> dLevelSelected;
    static inline Event<> dCloseLevelInfo;
    static inline Event<platform::Vec3 /*_vector*/> dSet_Ship_target;
};

}  // namespace quellix
