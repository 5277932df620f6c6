#pragma once
// One sphere of the path-shaped level picker: it shows its level number, glides onto its
// point of the picker's track, and a screen click on it loads the level scene.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class UIText;
}

namespace quellix {

class pick_level_curve_path;

class csLevelSphere : public platform::Component {
public:
    int Level = 1;
    int index = 0;
    platform::Handle<platform::UIText> txtLevel;
    platform::Handle<pick_level_curve_path> path;
    platform::Vec3 target{0.f};

protected:
    void Start() override;
    void Update() override;

private:
    platform::Routine crt_Load();
    bool loading_ = false;
};

}  // namespace quellix
