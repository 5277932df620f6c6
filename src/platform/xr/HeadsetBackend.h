#pragma once
// The game in a headset through OpenXR: an instance with XR_KHR_opengl_enable bound to
// the desktop window's GLX context, the head-mounted system, a session, LOCAL (seated)
// or STAGE (standing, when offered) space, one sRGB swapchain per eye, and a projection
// layer every frame. The desktop window stays open and mirrors the left eye by a copy.
//
//   HeadsetBackend headset;
//   if (headset.open(options, engine, engine.log()) != HeadsetStatus::Ok) { /* fall back */ }
//   while (headset.pump()) {}
//
// Threads. The GL context lives on the desktop backend's render thread, and OpenXR
// wants the functions that touch it called where it is current, so xrCreateSession,
// xrDestroySession, xrCreateSwapchain, xrEnumerateSwapchainImages, xrDestroySwapchain,
// xrBeginFrame, xrAcquireSwapchainImage, xrWaitSwapchainImage, xrReleaseSwapchainImage
// and xrEndFrame run on the render thread (FramePresenter). Everything else runs on the
// game's thread in pump(): xrPollEvent, xrBeginSession / xrEndSession, xrWaitFrame
// (which paces the game), xrSyncActions and the action states, xrLocateViews and
// xrLocateSpace at the predicted display time, haptics. A frame is waited for on the
// game's thread, then begun, drawn and ended on the render thread while the game's
// thread goes on with the next one; the next xrBeginFrame follows the last xrEndFrame.
//
// Session states: nothing is drawn or submitted unless the runtime says to render and
// the session is visible; the frame loop still goes on. Losing focus is told to the
// game once (Input::vr.focusLost). Stopping ends the session, exiting or losing the
// instance ends the run (pump() returns false). A change of the reference space, the
// runtime's recenter, re-bases the player's rig; so does holding back for a second.
//
// The player's rig is the main camera's parent: the camera is put where the head is in
// it each frame, the eyes beside it. Only the rig's heading is followed, never its pitch
// or roll, so the horizon stays level; while the rig is moved for the player a soft
// vignette closes in.
#include <openxr/openxr.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DisplayControl.h"
#include "platform/core/HeadsetDisplay.h"
#include "platform/desktop/FramePresenter.h"
#include "platform/desktop/WindowOptions.h"
#include "platform/scene/RenderView.h"
#include "platform/xr/HeadsetInput.h"
#include "platform/xr/HeadsetMath.h"

namespace quellix::platform {

class DesktopBackend;
class Engine;
class Log;

enum class HeadsetStatus { Ok, NoRuntime, NoInstance, NoHeadset, Failed };

struct HeadsetOptions {
    bool standing = false;        // STAGE space when the runtime has it
    bool comfortVignette = true;  // soften the game's moves of the rig
    int handPreference = 0;       // as DisplayControl::setHandPreference
    bool controllerInput = true;  // false: a script or the built-in player drives the controller
    WindowOptions window;         // the mirror window
    float nearClip = 0.05f, farClip = 3000.f;
};

class HeadsetBackend : public FramePresenter, public HeadsetDisplay, public DisplayControl {
public:
    HeadsetBackend();
    ~HeadsetBackend() override;
    HeadsetBackend(const HeadsetBackend&) = delete;
    HeadsetBackend& operator=(const HeadsetBackend&) = delete;

    // Whether a runtime with a headset is there, without opening anything; why not in `why`.
    static HeadsetStatus probe(std::string& why);
    // Opens the mirror window and the session. Anything but Ok leaves nothing open and
    // says why in failure() (and the log).
    HeadsetStatus open(const HeadsetOptions& options, Engine& engine, Log& log);
    const std::string& failure() const { return failure_; }
    // One frame; false once the run should end (window closed, session exited, lost).
    bool pump();
    void close();
    bool isOpen() const { return engine_ != nullptr; }

    // The window's last mirrored picture (the left eye), rows top to bottom.
    bool readMirror(std::vector<std::uint8_t>& rgba, int& width, int& height);
    bool screenshot(const std::string& path);

    XrSessionState sessionState() const { return state_; }
    bool sessionRunning() const { return running_; }
    bool focused() const { return state_ == XR_SESSION_STATE_FOCUSED; }
    const Pose& base() const { return base_; }
    float vignette() const { return vignette_; }
    long long framesSubmitted() const { return submitted_; }
    long long framesWaited() const { return waited_; }
    bool standing() const { return stage_; }
    int eyeWidth() const { return eyes_[0].width; }
    int eyeHeight() const { return eyes_[0].height; }
    DesktopBackend* desktop() const { return desktop_.get(); }
    HeadsetInput* input() const { return input_.get(); }
    // Recenters on the head's present place and heading (what holding back does).
    void recenter();

    // Stereo off: the scene is drawn as the window's single view and the headset gets
    // frames without layers (it shows its own empty space). The only device there is the
    // OpenXR runtime the backend opened ("openxr").
    void setStereo(bool on) override;
    bool stereo() const override { return stereo_; }
    bool loadDevice(const std::string& name) override;

    // The settings screen's display settings: the mirror window's, the vignette, the hand.
    void setFullscreen(bool on) override;
    void setVsync(bool on) override;
    void setAdaptiveResolution(bool on) override;
    void setComfortVignette(bool on) override { comfort_ = on; }
    void setHandPreference(int choice) override;
    // The next frame recenters, on the same path as a held back button.
    bool recenterView() override;

    bool beginFrame() override;
    void endFrame(bool drawn) override;

private:
    struct Eye {
        XrSwapchain color = XR_NULL_HANDLE;
        std::vector<std::uint32_t> images;
        std::vector<unsigned> fbos;
        int width = 0, height = 0;
        std::uint32_t index = 0;
        bool acquired = false;
        // Depth, when the runtime takes it (XR_KHR_composition_layer_depth).
        XrSwapchain depth = XR_NULL_HANDLE;
        std::vector<unsigned> depthFbos;
        std::uint32_t depthIndex = 0;
        bool depthAcquired = false;
    };
    struct Frame {
        bool waited = false;        // xrWaitFrame was called for it
        bool render = false;        // shouldRender, visible and the views located
        XrTime displayTime = 0;
        std::array<XrView, 2> views{};
        std::array<Pose, 2> eyes;   // world poses of the eyes
        float vignette = 0.f;
        Color clear = Color::FromBytes(0x04, 0x06, 0x0f);
        bool sky = true;
    };

    bool fail(HeadsetStatus status, const std::string& why);
    bool createSession();
    bool createSwapchains();
    void makeDepth(Eye& e);
    void destroySession();
    void pollEvents();
    void onState(XrSessionState s);
    bool waitFrame(double& dt);
    void placeViews(Frame& f);
    void updateComfort(double dt);
    bool provideViews(Engine& engine, std::vector<RenderView>& views);
    void mirror();
    void endSessionNow();

    Engine* engine_ = nullptr;
    Log* log_ = nullptr;
    HeadsetOptions options_;
    std::string failure_;
    std::unique_ptr<DesktopBackend> desktop_;
    std::unique_ptr<HeadsetInput> input_;
    XrInstance instance_ = XR_NULL_HANDLE;
    XrSystemId system_ = XR_NULL_SYSTEM_ID;
    XrSession session_ = XR_NULL_HANDLE;
    XrSpace space_ = XR_NULL_HANDLE, view_ = XR_NULL_HANDLE;
    bool stage_ = false;
    XrEnvironmentBlendMode blend_ = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    std::int64_t colorFormat_ = 0, depthFormat_ = 0;
    bool depthLayers_ = false;  // the runtime offers the depth layer extension
    std::array<Eye, 2> eyes_;
    XrSessionState state_ = XR_SESSION_STATE_UNKNOWN;
    bool running_ = false, exit_ = false, exitAsked_ = false;
    double exitAskedAt_ = 0.0;
    XrTime lastDisplay_ = 0;
    XrDuration period_ = 0;
    Pose base_;
    bool baseSet_ = false;       // STAGE: the first head pose sets the base
    XrTime rebaseAt_ = -1;       // a reference space change takes effect then
    Pose lastHead_;
    bool headValid_ = false;
    // Comfort: the rig's pose last frame and how far the vignette is closed.
    Vec3 rigPos_{0.f};
    Quat rigRot_{1.f, 0.f, 0.f, 0.f};
    const void* rigSeen_ = nullptr;
    float vignette_ = 0.f;
    bool comfort_ = true;  // the vignette is wanted
    Frame next_, current_;       // next_: the game's thread's; current_: the render thread's
    bool begun_ = false;
    bool stereo_ = true;
    bool drawWindowOnly_ = false;  // render thread: this frame is the single window view
    long long submitted_ = 0, waited_ = 0;
    // The mirror's copy, kept for screenshots (the window's buffers are swapped away).
    unsigned mirrorFbo_ = 0, mirrorTex_ = 0;
    int mirrorW_ = 0, mirrorH_ = 0;
    bool mirrored_ = false;
    double clock_ = 0.0;
    std::uint64_t lastTicks_ = 0;
};

}  // namespace quellix::platform
