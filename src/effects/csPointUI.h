#pragma once
// A number that pops out of the scene and vanishes: it shows ui_text, is thrown upwards
// with a little sideways spread, and removes itself 1.5 seconds after it was made. The
// chain counter carries it. Whoever makes it sets ui_text before its first frame.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class Rigidbody;
class UIText;
}  // namespace quellix::platform

namespace quellix {

class csPointUI : public platform::Component {
public:
    platform::Handle<platform::Rigidbody> RB;  // taken from its own object on creation
    std::string ui_text;
    platform::Handle<platform::UIText> ScoreText;
    platform::Vec3 burst_velocity{0.f};

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine crt_destroy();
};

}  // namespace quellix
