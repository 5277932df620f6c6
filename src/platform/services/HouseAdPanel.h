#pragma once
// The full-view panel of the house ads: a glass sheet in front of the main camera (over
// the whole picture on a desktop; in a headset 50 degrees wide, two metres away, where
// `headsetAim` puts it) with the ad's art,
// its title and line, a countdown bar and a close button. It runs while the engine is
// suspended, so it is what the player sees and can act on while the game waits beneath.
//
// It calls `tick` with the real frame time in each Update, which is how the house-ad
// service gets its frame step (and so delivers its callbacks from the frame loop).
// The close button answers a left click on it, Escape, the controller's back button, or
// in a headset the controller's trigger while its ray points at the button, and only
// while the panel says it may be closed. In a headset a short hint under the button says
// so once it may.
//
// The game's own pointer waits with the game, so in a headset the panel draws its own:
// a dot where the controller's ray meets the panel ("AdPointer") and a beam from the
// controller to it ("AdBeam"), and the close button lights up ("hover_CloseAd", fading
// in and out as the game's buttons do) while the ray rests on it and it may be closed.
// None of them shows on a desktop, and all go with the panel.
#include <functional>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace quellix::platform {

class GameObject;
class LineRenderer;
class Transform;
class UIImage;
class UIText;

struct HouseAdCreative {
    std::string title;
    std::string line;
    std::string art;  // a registered texture name; empty shows the accent color
    Color accent{0.35f, 0.85f, 1.f, 1.f};
};

class HouseAdPanel : public Component {
public:
    static constexpr float kWidth = 1600.f, kHeight = 900.f;  // panel units
    static constexpr float kDistance = 2.f;                   // metres in front of the eye
    static constexpr float kHeadsetDegrees = 50.f;            // its width in a headset
    // The headset's dot, in panel units: as large to the eye as the game's own dot
    // resting 9.5 metres ahead, where its ray meets nothing.
    static constexpr float kPointerSize = 144.f;

    std::function<void(float realDt)> tick;
    // In a headset: where the panel stands, given the view's direction and the frame's
    // real time; `start` is true on the first frame of each ad. Without it the panel
    // stays straight ahead of the view.
    using Aim = std::function<Vec3(const Vec3& view, float realDt, bool start)>;
    Aim headsetAim;

    void open(const HouseAdCreative& ad, const std::string& badge);
    void close();
    bool isOpen() const { return open_; }
    // The countdown text (such as "Reward in 12"), the share of the ad still to run, and
    // whether the close button acts (and what it says).
    void setStatus(const std::string& countdown, float remaining, bool closable, const std::string& closeLabel);
    // True once after the player asked to close the ad.
    bool takeCloseRequest();
    // For tests and scripted play: what a click on the close button does.
    void requestClose();

    const std::string& countdownText() const;
    bool closable() const { return closable_; }
    // The headset's hint under the close button; empty while it is not shown.
    std::string hintText() const;
    static constexpr const char* kHeadsetHint = "Trigger here or Back to close";

protected:
    void Awake() override;
    void Update() override;

private:
    void build();
    void place();
    bool clickOnClose() const;
    bool triggerOnClose() const;
    bool inHeadset() const;
    bool controllerRay(Vec3& origin, Vec3& dir) const;
    bool rayOn(const Transform& t, const Vec3& origin, const Vec3& dir, Vec3& local) const;
    bool aimedAtClose(const Vec3& origin, const Vec3& dir) const;
    void point();
    void hidePointer();

    Handle<GameObject> sheet_, closeButton_, pointer_;
    Handle<UIImage> art_, bar_, closePlate_, closeHover_;
    Handle<LineRenderer> beam_;
    Handle<UIText> title_, line_, badge_, countdown_, closeLabel_, hint_;
    bool open_ = false;
    bool closable_ = false;
    bool closeRequested_ = false;
    bool aimStarted_ = false;
    float hoverTarget_ = 0.f;
};

}  // namespace quellix::platform
