#pragma once
// Feedback of a button in the world: a highlight that fades in while the pointer rests
// on it and out after, a hover sound once per approach, a click sound and a short pulse
// of the button's size. Put on each button; the button's meaning is csButtons' business.
//
// The pointer raises dHover every frame its ray rests on an object, so the highlight's
// wanted opacity is renewed by each hover and falls back to 0 after every Update.
//
// Timing: handlers run inside the pointer's raise (its Update); the fade and the pulse
// run in this component's Update. The pulse writes the object's local scale on all axes.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class UIImage;
}

namespace quellix {

class csButton : public platform::Component {
public:
    // Shown only while it has some opacity; hidden by disabling the image.
    platform::Handle<platform::UIImage> HowerImg;
    float _alpha = 0.f;
    float _target_alpha = 0.f;
    bool hoverAudio = false;  // the hover sound has played for the current approach
    bool useClick = true;     // pulse on click
    int click_state = 0;      // 0 idle, 1 growing, 2 shrinking
    float _scale = 1.f;

    // Handlers (attached while enabled).
    void onHover(platform::GameObject* _hovered);
    void onClick(platform::GameObject* _clicked, platform::Color _color, const std::string& PowerupOn);

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool highlightShown() const;
    void showHighlight();
    void fadeHighlight(float dt);
    void pulse(float dt);
};

}  // namespace quellix
