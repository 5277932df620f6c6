#pragma once
// The hand controllers through OpenXR actions: one action set with the aim pose, fire
// (trigger), next color (touchpad or thumbstick click, or the primary face button; held,
// it pulls the chain), back (menu) and a haptic output, for both hands, with suggested
// bindings for the simple controller and the common controller profiles.
//
// sync() runs on the game's thread after xrWaitFrame and before the engine's frame: it
// syncs the actions and locates both aim poses at the frame's predicted display time.
// poll() (the engine's input step, right after) copies what sync() saw into
// Input::vr and hands a vibration the game asked for (Input::haptics) to the primary
// hand. The primary hand is the one whose trigger was pulled last; a hand counts as
// connected while the runtime reports an interaction profile for it.
//
// Back fires when the button is let go within a second; held for a second it asks for
// a recenter instead (takeRecenter), so a recenter never opens the pause screen.
#include <openxr/openxr.h>

#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Input.h"
#include "platform/xr/HeadsetMath.h"

namespace quellix::platform {

class Log;

class HeadsetInput : public InputSource {
public:
    explicit HeadsetInput(Log& log);
    ~HeadsetInput() override;
    HeadsetInput(const HeadsetInput&) = delete;
    HeadsetInput& operator=(const HeadsetInput&) = delete;

    // The action set, its actions and the suggested bindings. false with a log line.
    bool create(XrInstance instance);
    // Attaches the action set to the session and makes the aim spaces.
    bool attach(XrSession session);
    void destroy();

    // Main thread, once a frame: poses located in `space` at `time`, then carried
    // into the player's rig by `fromSpace` (the recenter base's inverse).
    void sync(XrSpace space, XrTime time, const Pose& fromSpace, double now);
    // The runtime says a hand's interaction profile changed: read them again.
    void refreshProfiles();
    // The session lost focus: the runtime sends no input then, so nothing stays held.
    void releaseAll();
    bool takeRecenter();
    // Asks for the recenter a held back button asks for (the settings screen's row): it
    // is taken in the next frame's sync, as the button's is.
    void requestRecenter() { recenter_ = true; }
    // The session's focus; lost: it went just now (told to the game for one frame).
    void noteFocus(bool focused, bool lost);

    // With false the controller's buttons and poses are left to another source (an
    // input script or the built-in player); haptics and recenter still work.
    bool drivesController = true;
    // 0: the hand whose trigger was pulled last plays; 1 the left, 2 the right (when on).
    int handPreference = 0;
    void poll(Input& input, double time) override;

    // What was last asked of the runtime's haptic output, for tests and logs.
    float lastHapticAmplitude() const { return lastAmplitude_; }
    int primaryHand() const { return primary_; }

private:
    struct HandState {
        XrPath path = XR_NULL_PATH;
        XrSpace aim = XR_NULL_HANDLE;
        std::string profile;  // "" while no controller is on
        bool fire = false, firePressed = false;
        bool next = false, nextPressed = false;
        bool back = false, backPressed = false, backReleased = false;
        bool poseValid = false, positionTracked = false;
        Pose pose;
    };
    bool suggest(const char* profile, const std::vector<std::pair<XrAction, const char*>>& bindings);
    bool readBool(XrAction action, XrPath hand, bool& state, bool& pressed, bool& released);

    Log& log_;
    XrInstance instance_ = XR_NULL_HANDLE;
    XrSession session_ = XR_NULL_HANDLE;
    XrActionSet set_ = XR_NULL_HANDLE;
    XrAction aim_ = XR_NULL_HANDLE, fire_ = XR_NULL_HANDLE, next_ = XR_NULL_HANDLE, back_ = XR_NULL_HANDLE,
             haptic_ = XR_NULL_HANDLE;
    std::array<HandState, 2> hands_;  // 0 left, 1 right
    int primary_ = 1;
    double backSince_ = -1.0;
    bool backLong_ = false, recenter_ = false, backFire_ = false;
    float lastAmplitude_ = 0.f;
    long long hapticsTaken_ = 0;
    bool focused_ = false, focusLost_ = false;
};

}  // namespace quellix::platform
