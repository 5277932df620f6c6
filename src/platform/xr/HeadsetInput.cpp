/*
 * Turns the headset's controllers into the game's input through one OpenXR action set. Work runs
 * in a fixed order: the actions and their button bindings are made on the instance, attached to a
 * session, then synced and located once per frame before poll() copies the result into Input.
 * Buttons and poses are kept per hand, and one of the two hands is the primary that aims, fires
 * and vibrates. Short events such as a Back press, a recenter or lost focus are latched until
 * their reader takes them, so sync and poll need not run back to back.
 */
#include "platform/xr/HeadsetInput.h"

#include <cstring>

#include "platform/core/Log.h"

namespace quellix::platform {

namespace {

// Measured in the units of the `now` given to sync(), and inclusive: a hold of exactly 1.0 already
// counts as long.
constexpr double kRecenterHold = 1.0;

// xrResultToString needs an instance, so without one, or when the lookup fails, the bare number is
// returned.
std::string resultText(XrInstance instance, XrResult r) {
    char text[XR_MAX_RESULT_STRING_SIZE] = {};
    if (instance == XR_NULL_HANDLE || XR_FAILED(xrResultToString(instance, r, text))) return std::to_string(r);
    return text;
}

// "/interaction_profiles/oculus/touch_controller" -> "oculus/touch_controller".
std::string shortProfile(const std::string& path) {
    // rfind with position 0 tests the start of the string and nothing further along; a path
    // without the prefix comes back whole.
    const std::string prefix = "/interaction_profiles/";
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

}  // namespace

HeadsetInput::HeadsetInput(Log& log) : log_(log) {}

// destroy() nulls the handles it frees, so an earlier explicit call leaves nothing here to free
// twice.
HeadsetInput::~HeadsetInput() { destroy(); }

// Must finish before attach(): OpenXR takes no new actions or binding suggestions once the set is
// attached to a session. On false, whatever was already made stays in the members until destroy().
bool HeadsetInput::create(XrInstance instance) {
    instance_ = instance;
    XrActionSetCreateInfo si{XR_TYPE_ACTION_SET_CREATE_INFO};
    // OpenXR restricts the action set name to lower case letters, digits, dash, underscore and
    // dot; the localized name is the one meant for people.
    std::strcpy(si.actionSetName, "gameplay");
    std::strcpy(si.localizedActionSetName, "Gameplay");
    if (XrResult r = xrCreateActionSet(instance, &si, &set_); XR_FAILED(r)) {
        log_.write("Headset: the controller actions could not be made (" + resultText(instance, r) + ")");
        return false;
    }
    xrStringToPath(instance, "/user/hand/left", &hands_[0].path);
    xrStringToPath(instance, "/user/hand/right", &hands_[1].path);
    // Both hands are declared on the actions so that readBool() and the haptics can later address
    // one hand; the runtime rejects a subaction path that was not declared at creation.
    const XrPath both[2] = {hands_[0].path, hands_[1].path};
    auto action = [&](XrAction& out, XrActionType type, const char* name, const char* shown) {
        XrActionCreateInfo ai{XR_TYPE_ACTION_CREATE_INFO};
        ai.actionType = type;
        std::strcpy(ai.actionName, name);
        std::strcpy(ai.localizedActionName, shown);
        ai.countSubactionPaths = 2;
        ai.subactionPaths = both;
        const XrResult r = xrCreateAction(set_, &ai, &out);
        if (XR_FAILED(r)) log_.write(std::string("Headset: the action \"") + name + "\" could not be made (" + resultText(instance, r) + ")");
        return XR_SUCCEEDED(r);
    };
    // The chain stops at the first action that fails, and the lambda has logged which one by then.
    if (!action(aim_, XR_ACTION_TYPE_POSE_INPUT, "aim", "Aim") ||
        !action(fire_, XR_ACTION_TYPE_BOOLEAN_INPUT, "fire", "Fire") ||
        !action(next_, XR_ACTION_TYPE_BOOLEAN_INPUT, "next_color", "Next color and pull") ||
        !action(back_, XR_ACTION_TYPE_BOOLEAN_INPUT, "back", "Back and recenter") ||
        !action(haptic_, XR_ACTION_TYPE_VIBRATION_OUTPUT, "haptic", "Vibration"))
        return false;

    // What each controller family has where the game wants it. A profile the runtime
    // refuses is logged and skipped; the others still work.
    const char* L = "/user/hand/left";
    const char* R = "/user/hand/right";
    auto p = [](const char* hand, const char* rest) { return std::string(hand) + rest; };
    // A deque leaves its elements in place on push_back. A vector could move them when it grows,
    // and the c_str() pointers already handed out by b() would dangle. The strings must last until
    // suggest() has turned them into paths.
    std::deque<std::string> keep;  // the strings behind the pointers below
    auto b = [&](const char* hand, const char* rest) {
        keep.push_back(p(hand, rest));
        return keep.back().c_str();
    };
    // suggest() returns a bool, so this counts the accepted profiles; one is enough for create()
    // to succeed.
    int accepted = 0;
    // This profile has no input for next_, so that action is inactive on such a controller and
    // readBool() reports it as not pressed.
    accepted += suggest("/interaction_profiles/khr/simple_controller",
                        {{aim_, b(L, "/input/aim/pose")}, {aim_, b(R, "/input/aim/pose")},
                         {fire_, b(L, "/input/select/click")}, {fire_, b(R, "/input/select/click")},
                         {back_, b(L, "/input/menu/click")}, {back_, b(R, "/input/menu/click")},
                         {haptic_, b(L, "/output/haptic")}, {haptic_, b(R, "/output/haptic")}});
    // trigger/value is an analog input bound to a boolean action; the runtime applies the
    // threshold. Where next_ has two inputs on one hand, either of them sets it. The face buttons
    // differ by hand: X and menu on the left, A and B on the right.
    accepted += suggest("/interaction_profiles/oculus/touch_controller",
                        {{aim_, b(L, "/input/aim/pose")}, {aim_, b(R, "/input/aim/pose")},
                         {fire_, b(L, "/input/trigger/value")}, {fire_, b(R, "/input/trigger/value")},
                         {next_, b(L, "/input/thumbstick/click")}, {next_, b(R, "/input/thumbstick/click")},
                         {next_, b(L, "/input/x/click")}, {next_, b(R, "/input/a/click")},
                         {back_, b(L, "/input/menu/click")}, {back_, b(R, "/input/b/click")},
                         {haptic_, b(L, "/output/haptic")}, {haptic_, b(R, "/output/haptic")}});
    accepted += suggest("/interaction_profiles/valve/index_controller",
                        {{aim_, b(L, "/input/aim/pose")}, {aim_, b(R, "/input/aim/pose")},
                         {fire_, b(L, "/input/trigger/click")}, {fire_, b(R, "/input/trigger/click")},
                         {next_, b(L, "/input/thumbstick/click")}, {next_, b(R, "/input/thumbstick/click")},
                         {next_, b(L, "/input/a/click")}, {next_, b(R, "/input/a/click")},
                         {back_, b(L, "/input/b/click")}, {back_, b(R, "/input/b/click")},
                         {haptic_, b(L, "/output/haptic")}, {haptic_, b(R, "/output/haptic")}});
    accepted += suggest("/interaction_profiles/htc/vive_controller",
                        {{aim_, b(L, "/input/aim/pose")}, {aim_, b(R, "/input/aim/pose")},
                         {fire_, b(L, "/input/trigger/click")}, {fire_, b(R, "/input/trigger/click")},
                         {next_, b(L, "/input/trackpad/click")}, {next_, b(R, "/input/trackpad/click")},
                         {back_, b(L, "/input/menu/click")}, {back_, b(R, "/input/menu/click")},
                         {haptic_, b(L, "/output/haptic")}, {haptic_, b(R, "/output/haptic")}});
    // The trigger here offers a value and no click, so the runtime's threshold decides when fire_
    // is on.
    accepted += suggest("/interaction_profiles/microsoft/motion_controller",
                        {{aim_, b(L, "/input/aim/pose")}, {aim_, b(R, "/input/aim/pose")},
                         {fire_, b(L, "/input/trigger/value")}, {fire_, b(R, "/input/trigger/value")},
                         {next_, b(L, "/input/trackpad/click")}, {next_, b(R, "/input/trackpad/click")},
                         {next_, b(L, "/input/thumbstick/click")}, {next_, b(R, "/input/thumbstick/click")},
                         {back_, b(L, "/input/menu/click")}, {back_, b(R, "/input/menu/click")},
                         {haptic_, b(L, "/output/haptic")}, {haptic_, b(R, "/output/haptic")}});
    if (accepted == 0) {
        log_.write("Headset: the runtime took none of the controller bindings");
        return false;
    }
    return true;
}

// Sends a profile's bindings in one call, because a second suggestion for the same profile would
// replace the first instead of adding to it.
bool HeadsetInput::suggest(const char* profile, const std::vector<std::pair<XrAction, const char*>>& bindings) {
    XrPath profilePath = XR_NULL_PATH;
    if (XR_FAILED(xrStringToPath(instance_, profile, &profilePath))) return false;
    std::vector<XrActionSuggestedBinding> list;
    for (const auto& [action, path] : bindings) {
        XrPath binding = XR_NULL_PATH;
        // One path that cannot be converted drops the whole profile, so a partial list is not
        // suggested.
        if (XR_FAILED(xrStringToPath(instance_, path, &binding))) return false;
        list.push_back({action, binding});
    }
    XrInteractionProfileSuggestedBinding sb{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
    sb.interactionProfile = profilePath;
    sb.countSuggestedBindings = static_cast<uint32_t>(list.size());
    sb.suggestedBindings = list.data();
    const XrResult r = xrSuggestInteractionProfileBindings(instance_, &sb);
    if (XR_FAILED(r)) {
        log_.write(std::string("Headset: the runtime refused the bindings for ") + profile + " (" + resultText(instance_, r) + ")");
        return false;
    }
    return true;
}

// Needs a successful create(). On false, session_ and the spaces made so far remain set until
// destroy().
bool HeadsetInput::attach(XrSession session) {
    session_ = session;
    XrSessionActionSetsAttachInfo ai{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
    ai.countActionSets = 1;
    ai.actionSets = &set_;
    if (XrResult r = xrAttachSessionActionSets(session, &ai); XR_FAILED(r)) {
        log_.write("Headset: the controller actions could not be attached (" + resultText(instance_, r) + ")");
        return false;
    }
    // Both spaces come from the same aim action; the subaction path is what ties each to its hand.
    for (HandState& h : hands_) {
        XrActionSpaceCreateInfo ci{XR_TYPE_ACTION_SPACE_CREATE_INFO};
        ci.action = aim_;
        ci.subactionPath = h.path;
        // The zeroed struct holds a quaternion of four zeros, which is not a rotation; w = 1 makes
        // it the identity, so the space sits exactly on the aim pose.
        ci.poseInActionSpace.orientation.w = 1.f;
        if (XrResult r = xrCreateActionSpace(session, &ci, &h.aim); XR_FAILED(r)) {
            log_.write("Headset: a controller's aim space could not be made (" + resultText(instance_, r) + ")");
            return false;
        }
    }
    // Has to follow the attach, since the runtime refuses to name a profile for a session without
    // attached action sets.
    refreshProfiles();
    return true;
}

// Call it while the session and instance still exist: destroying either also destroys its child
// handles, and the ones held here would be stale.
void HeadsetInput::destroy() {
    for (HandState& h : hands_) {
        if (h.aim != XR_NULL_HANDLE) xrDestroySpace(h.aim);
        h.aim = XR_NULL_HANDLE;
    }
    // Destroying the set destroys its actions.
    if (set_ != XR_NULL_HANDLE) xrDestroyActionSet(set_);
    set_ = XR_NULL_HANDLE;
    aim_ = fire_ = next_ = back_ = haptic_ = XR_NULL_HANDLE;
    // A null session makes sync() and refreshProfiles() return at once and keeps poll() from
    // sending vibration.
    session_ = XR_NULL_HANDLE;
}

// Rereads which controller each hand holds. An empty profile is how the rest of the class knows
// that a hand is absent.
void HeadsetInput::refreshProfiles() {
    if (session_ == XR_NULL_HANDLE) return;
    for (HandState& h : hands_) {
        XrInteractionProfileState st{XR_TYPE_INTERACTION_PROFILE_STATE};
        std::string before = h.profile;
        // Cleared before the query, so a failed call or a null profile path reads as a controller
        // that is off.
        h.profile.clear();
        if (XR_SUCCEEDED(xrGetCurrentInteractionProfile(session_, h.path, &st)) && st.interactionProfile != XR_NULL_PATH) {
            char text[XR_MAX_PATH_LENGTH] = {};
            uint32_t n = 0;
            if (XR_SUCCEEDED(xrPathToString(instance_, st.interactionProfile, sizeof text, &n, text))) h.profile = shortProfile(text);
        }
        if (h.profile != before)
            log_.write(std::string("Headset: ") + (&h == &hands_[0] ? "left" : "right") + " controller " +
                       (h.profile.empty() ? "off" : h.profile));
    }
}

// Derives press and release by comparing with the state left by the previous call, so an edge
// lasts for one sync. An action that goes inactive counts as let go: with state true before, it
// becomes false and released is set.
bool HeadsetInput::readBool(XrAction action, XrPath hand, bool& state, bool& pressed, bool& released) {
    XrActionStateGetInfo gi{XR_TYPE_ACTION_STATE_GET_INFO};
    gi.action = action;
    gi.subactionPath = hand;
    XrActionStateBoolean s{XR_TYPE_ACTION_STATE_BOOLEAN};
    const bool was = state;
    if (XR_FAILED(xrGetActionStateBoolean(session_, &gi, &s)) || !s.isActive) {
        state = false;
    } else {
        state = s.currentState == XR_TRUE;
    }
    pressed = state && !was;
    released = !state && was;
    return state;
}

// Drops held buttons without a release edge, so a Back held at this moment ends in neither Back
// nor a recenter. A negative backSince_ means no hold is being timed. Requests already latched in
// backFire_ and recenter_ stay.
void HeadsetInput::releaseAll() {
    for (HandState& h : hands_) {
        h.fire = h.firePressed = h.next = h.nextPressed = h.back = h.backPressed = h.backReleased = false;
    }
    backSince_ = -1.0;
    backLong_ = false;
}

// Reads the buttons, settles the primary hand, then locates both aim poses in `space` at `time`.
void HeadsetInput::sync(XrSpace space, XrTime time, const Pose& fromSpace, double now) {
    if (session_ == XR_NULL_HANDLE) return;
    // The null path activates the set for both hands' subaction paths.
    XrActiveActionSet active{set_, XR_NULL_PATH};
    XrActionsSyncInfo si{XR_TYPE_ACTIONS_SYNC_INFO};
    si.countActiveActionSets = 1;
    si.activeActionSets = &active;
    const XrResult r = xrSyncActions(session_, &si);
    // XR_SESSION_NOT_FOCUSED is a success code, so XR_FAILED alone would let it through and the
    // stale states would be read.
    if (r == XR_SESSION_NOT_FOCUSED || XR_FAILED(r)) {
        releaseAll();
    } else {
        bool anyBack = false, backGone = false;
        for (std::size_t i = 0; i < hands_.size(); ++i) {
            HandState& h = hands_[i];
            bool unused = false;
            readBool(fire_, h.path, h.fire, h.firePressed, unused);
            readBool(next_, h.path, h.next, h.nextPressed, unused);
            readBool(back_, h.path, h.back, h.backPressed, h.backReleased);
            // The hand that fires becomes the primary. If both fire in one sync, the right one
            // wins because index 1 comes later. A preference of 1 (index 0) or 2 (index 1)
            // overrides this below, unless that hand is absent and the other present.
            if (h.firePressed) primary_ = static_cast<int>(i);
            anyBack = anyBack || h.back;
            backGone = backGone || h.backReleased;
        }
        // Back: a short press is Back on release, a hold of a second is a recenter.
        if (anyBack && backSince_ < 0.0) backSince_ = now, backLong_ = false;
        // Pressed at 10.0 and still down at 11.0, this asks for one recenter, and backLong_ blocks
        // both a repeat and the Back on release. Let go at 10.4 instead, it gives Back. The hands
        // share one timer, which runs from the first press until both are up.
        if (anyBack && !backLong_ && now - backSince_ >= kRecenterHold) backLong_ = true, recenter_ = true;
        if (!anyBack && backSince_ >= 0.0) {
            if (backGone && !backLong_) backFire_ = true;
            backSince_ = -1.0;
        }
    }
    // The player's chosen hand plays whenever it is there.
    if (handPreference == 1 || handPreference == 2) primary_ = handPreference == 1 ? 0 : 1;
    // A primary hand that went away gives way to the other one.
    if (hands_[static_cast<std::size_t>(primary_)].profile.empty() && !hands_[static_cast<std::size_t>(1 - primary_)].profile.empty())
        primary_ = 1 - primary_;
    // Runs even when the action sync failed. A hand that cannot be located keeps its last pose,
    // marked invalid.
    for (HandState& h : hands_) {
        XrSpaceLocation loc{XR_TYPE_SPACE_LOCATION};
        h.poseValid = false;
        if (h.aim == XR_NULL_HANDLE || XR_FAILED(xrLocateSpace(h.aim, space, time, &loc))) continue;
        if (!(loc.locationFlags & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT)) continue;
        h.poseValid = true;
        // Kept apart from poseValid, as a controller may report rotation without a tracked
        // position. It is not reset when a locate fails, so it means something only together with
        // poseValid.
        h.positionTracked = (loc.locationFlags & XR_SPACE_LOCATION_POSITION_TRACKED_BIT) != 0 &&
                            (loc.locationFlags & XR_SPACE_LOCATION_POSITION_VALID_BIT) != 0;
        h.pose = compose(fromSpace, poseFromXr(loc.pose));
    }
}

// focused_ is the present state, while a loss is latched in focusLost_ until poll(), so a quick
// loss and return still reaches the game.
void HeadsetInput::noteFocus(bool focused, bool lost) {
    focused_ = focused;
    if (lost) {
        focusLost_ = true;
        releaseAll();
    }
}

// Reading clears the request, so one long hold gives one recenter.
bool HeadsetInput::takeRecenter() {
    const bool r = recenter_;
    recenter_ = false;
    return r;
}

// With drivesController off, the controller fields are left to whoever else fills them, but focus
// and vibration are still handled.
void HeadsetInput::poll(Input& input, double /*time*/) {
    const HandState& p = hands_[static_cast<std::size_t>(primary_)];
    if (drivesController) {
        VrControllerState& vr = input.vr;
        vr.leftConnected = !hands_[0].profile.empty();
        vr.rightConnected = !hands_[1].profile.empty();
        vr.connected = vr.leftConnected || vr.rightConnected;
        vr.controllerType = vr.connected ? p.profile : std::string();
        vr.dominantHand = primary_ == 0 ? Hand::Left : Hand::Right;
        vr.triggerHeld = p.fire;
        vr.triggerPressed = p.firePressed;
        vr.touchpadHeld = p.next;
        vr.touchpadPressed = p.nextPressed;
        // Combined with OR so that a Back already set in the input by another source is kept; the
        // trigger and touchpad fields are overwritten.
        vr.backPressed = vr.backPressed || backFire_;
        // Without a valid pose the last rotation stays, so the hand does not snap to a default.
        if (hands_[0].poseValid) vr.leftRotation = hands_[0].pose.rotation;
        if (hands_[1].poseValid) vr.rightRotation = hands_[1].pose.rotation;
        if (hands_[0].poseValid && hands_[0].positionTracked) vr.leftPosition = hands_[0].pose.position;
        if (hands_[1].poseValid && hands_[1].positionTracked) vr.rightPosition = hands_[1].pose.position;
        vr.tracksPosition = p.poseValid && p.positionTracked;
        if (p.poseValid) {
            vr.localRotation = p.pose.rotation;
            if (vr.tracksPosition) vr.localPosition = p.pose.position;
        }
    }
    // Cleared even when drivesController is off, so an old press does not turn up once it is on
    // again.
    backFire_ = false;
    input.vr.sessionFocused = focused_;
    if (focusLost_) input.focusLost = true;
    focusLost_ = false;
    // The vibration the game asked for last frame goes to the hand that aims.
    VrHaptics& h = input.haptics;
    // The request is marked as taken before the checks, so one that cannot be played, for instance
    // with the controller off, is dropped rather than played late.
    if (h.asked != hapticsTaken_) {
        hapticsTaken_ = h.asked;
        if (session_ != XR_NULL_HANDLE && h.seconds > 0.f && !p.profile.empty()) {
            XrHapticVibration v{XR_TYPE_HAPTIC_VIBRATION};
            v.amplitude = h.amplitude;
            // OpenXR durations are in nanoseconds: 0.25 s becomes 250000000.
            v.duration = static_cast<XrDuration>(static_cast<double>(h.seconds) * 1e9);
            v.frequency = XR_FREQUENCY_UNSPECIFIED;
            XrHapticActionInfo hi{XR_TYPE_HAPTIC_ACTION_INFO};
            hi.action = haptic_;
            hi.subactionPath = p.path;
            // OpenXR takes haptics through a base header, which XrHapticVibration begins with. The
            // amplitude is recorded only if the runtime accepted the call.
            if (XR_SUCCEEDED(xrApplyHapticFeedback(session_, &hi, reinterpret_cast<const XrHapticBaseHeader*>(&v))))
                lastAmplitude_ = h.amplitude;
        }
        h.clear();
    }
}

}  // namespace quellix::platform
