#pragma once
// What a shot would do, shown at the pointer: while the pointer rests on a sphere (the
// pointer input's hover) and the player's settings ask for it, a small label beside the
// sphere tells what a shot of the gun's current color would do there — destroy a run
// (with its length), mix the sphere into another color (shown as that color, with its
// marks when glyphs are on), insert a sphere (and so cost one more move), or set off the
// armed charge. The answer comes from the sphere's own hit rules (csSphere::clickOutcome),
// so the label cannot disagree with the shot.
//
// It builds its label under its own object when it wakes. Timing: the hover is raised
// in the pointer input's Update; the label follows in LateUpdate.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "track/HitOutcome.h"

namespace quellix::platform {
class UIImage;
class UIText;
}  // namespace quellix::platform

namespace quellix {

class csClick;
class csSphere;

class csShotPreview : public platform::Component {
public:
    platform::Handle<csClick> click;  // the gun whose color is asked about
    float labelSize = 2.4f;          // the label's height in world units

    // What the label shows now (Nothing while it is hidden) and its words.
    const HitOutcome& shown() const { return shown_; }
    std::string shownText() const;
    bool visible() const;
    // The ball that shows a mix's or an insert's color, and the marks on it.
    const platform::UIImage* ballImage() const { return ball_.get(); }
    const platform::UIImage* markImage() const { return mark_.get(); }
    // The words for an outcome ("" for nothing).
    static std::string describe(const HitOutcome& o);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void onHover(platform::GameObject* hovered);
    void show(const HitOutcome& o, const csSphere& at);
    void hide();

    platform::Handle<csSphere> hovered_;
    long long hoveredFrame_ = -1;
    HitOutcome shown_;
    platform::Handle<platform::GameObject> label_;
    platform::Handle<platform::UIText> text_;
    platform::Handle<platform::UIImage> ball_, mark_, charge_;
};

}  // namespace quellix
