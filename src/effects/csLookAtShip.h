#pragma once
// Turns a menu object to face the player's ship (the menu's "Player" object): once when
// it starts, and every frame with Use_Update. With Default it keeps look_dir as the scene
// set it. The turn keeps the world's up.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix {

class csLookAtShip : public platform::Component {
public:
    platform::Handle<platform::GameObject> ship_target;
    platform::Vec3 look_dir{0.f, 0.f, 1.f};
    bool Default = false;
    bool Use_Update = false;

protected:
    void Start() override;
    void Update() override;

private:
    void aim();
    void face();
};

}  // namespace quellix
