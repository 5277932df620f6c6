/*
 * Runs the game in an OpenXR headset and shows the left eye in a desktop window. open() builds a
 * chain in which each step needs the one before: instance, system, actions, window with its render
 * thread, session, image chains, spaces; close() takes it down in roughly the reverse order. On
 * the game's thread pump() handles runtime events, waits for a frame, places the head and eyes in
 * next_ and runs the engine. On the render thread beginFrame() copies next_ to current_ and
 * acquires the images, provideViews() describes the two eyes to the renderer, and endFrame()
 * releases the images and submits them. GL and swapchain work goes through the render thread,
 * where the context is current.
 */
#include "platform/xr/HeadsetBackend.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

#define XR_USE_PLATFORM_XLIB
#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr_platform.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/RenderThread.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"

namespace quellix::platform {

namespace {

// GL's sRGB formats, the ones a headset wants its images in (the compositor decodes them).
constexpr std::int64_t kSrgb8Alpha8 = 0x8C43;  // GL_SRGB8_ALPHA8
constexpr std::int64_t kSrgb8 = 0x8C41;        // GL_SRGB8
// Not an sRGB format; createSwapchains() falls back to it when the runtime lists neither of the
// two above.
constexpr std::int64_t kRgba8 = 0x8058;        // GL_RGBA8
constexpr std::int64_t kDepth24 = 0x81A6;      // GL_DEPTH_COMPONENT24
constexpr std::int64_t kDepth32f = 0x8CAC;     // GL_DEPTH_COMPONENT32F

// Seconds of rig motion below which the vignette is not worth showing, and how fast.
constexpr float kMoveSpeed = 0.5f;      // units per second
constexpr float kTurnSpeed = 0.2f;      // radians per second
// At 4 per second a full fade takes a quarter of a second; at 90 frames a second that is about
// 0.044 a frame, or 23 frames.
constexpr float kVignetteRate = 4.f;    // of its full strength per second

// The steady clock does not jump when the system time is set, so the time-outs and frame steps
// measured with it hold.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// xrResultToString needs a live instance, so failures from before one exists, or after it is gone,
// are given as a bare number.
std::string resultText(XrInstance instance, XrResult r) {
    char text[XR_MAX_RESULT_STRING_SIZE] = {};
    if (instance == XR_NULL_HANDLE || XR_FAILED(xrResultToString(instance, r, text))) return "XrResult " + std::to_string(r);
    return text;
}

// The names are char arrays inside the structs, so their text is compared, not their addresses.
bool hasExtension(const std::vector<XrExtensionProperties>& list, const char* name) {
    return std::any_of(list.begin(), list.end(), [&](const XrExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
}

// The runtime's extensions; false when no runtime answers (none installed or active).
bool runtimeExtensions(std::vector<XrExtensionProperties>& out, XrResult& result) {
    // OpenXR lists are read in two calls: one with capacity 0 to learn the count, one to fill the
    // buffer. The other lists here are read the same way.
    uint32_t n = 0;
    result = xrEnumerateInstanceExtensionProperties(nullptr, 0, &n, nullptr);
    if (XR_FAILED(result)) return false;
    // The runtime checks the type member of each element it fills, so the elements are stamped
    // with it before the second call.
    out.assign(n, XrExtensionProperties{XR_TYPE_EXTENSION_PROPERTIES});
    result = xrEnumerateInstanceExtensionProperties(nullptr, n, &n, out.data());
    // The second call may report fewer elements than the first; the unfilled tail is cut off.
    out.resize(n);
    return XR_SUCCEEDED(result);
}

// Depth must be passed as true only when the runtime listed the depth extension: xrCreateInstance
// fails as a whole if one requested extension is missing.
XrResult makeInstance(XrInstance& instance, bool depth) {
    const char* extensions[] = {XR_KHR_OPENGL_ENABLE_EXTENSION_NAME, XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME};
    XrInstanceCreateInfo ci{XR_TYPE_INSTANCE_CREATE_INFO};
    std::strcpy(ci.applicationInfo.applicationName, "Quellix");
    ci.applicationInfo.applicationVersion = 1;
    std::strcpy(ci.applicationInfo.engineName, "Quellix");
    ci.applicationInfo.engineVersion = 1;
    ci.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 0);
    // The required OpenGL extension stands first in the array, so a count of 1 leaves out just the
    // optional depth one. Keep that order.
    ci.enabledExtensionCount = depth ? 2 : 1;
    ci.enabledExtensionNames = extensions;
    return xrCreateInstance(&ci, &instance);
}

// A runtime that supports headsets but has none connected answers
// XR_ERROR_FORM_FACTOR_UNAVAILABLE, which find() turns into its own message.
XrResult headMountedSystem(XrInstance instance, XrSystemId& system) {
    XrSystemGetInfo gi{XR_TYPE_SYSTEM_GET_INFO};
    gi.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    return xrGetSystem(instance, &gi, &system);
}

// Where the loader looks for the active runtime, looked at first, so that a machine
// without one gets our one line instead of the loader's errors on every start.
bool runtimeManifestPresent(std::string& why) {
    namespace fs = std::filesystem;
    // Passing an error code keeps is_regular_file from throwing; a path that cannot be examined
    // counts as absent.
    std::error_code ec;
    // A non-empty variable decides alone: if it names no file, the directories below are not
    // tried, and the message names the bad path.
    if (const char* env = std::getenv("XR_RUNTIME_JSON"); env && *env) {
        if (fs::is_regular_file(env, ec)) return true;
        why = std::string("no OpenXR runtime: XR_RUNTIME_JSON names \"") + env + "\", which is not a file";
        return false;
    }
    std::vector<fs::path> dirs;
    const char* home = std::getenv("HOME");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME replaces ~/.config rather than adding to it. With neither variable set, no
    // per-user directory is searched.
    if (configHome && *configHome) dirs.emplace_back(configHome);
    else if (home && *home) dirs.push_back(fs::path(home) / ".config");
    const char* configDirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = configDirs && *configDirs ? configDirs : "/etc/xdg";
    // Splits the list at colons and skips empty parts. For "/a::/b" it adds "/a" (at 0, colon 2),
    // skips the empty part at 3, then adds "/b" (at 4, colon 6, the size) and stops at 7. The
    // min() turns "no further colon" into the end of the string.
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t colon = std::min(list.find(':', at), list.size());
        if (colon > at) dirs.emplace_back(list.substr(at, colon - at));
        at = colon + 1;
    }
    dirs.emplace_back("/etc");
    dirs.emplace_back("/usr/local/etc");
    // Only the file's presence is checked, not its contents, so loading the runtime can still fail
    // afterwards; find() reports that separately.
    for (const fs::path& d : dirs)
        for (const char* name : {"active_runtime.json", "active_runtime.x86_64.json"})
            if (fs::is_regular_file(d / "openxr" / "1" / name, ec)) return true;
    why = "no OpenXR runtime is installed or active";
    return false;
}

// What stops a headset from being used, in words for the one line the player sees.
HeadsetStatus find(XrInstance& instance, XrSystemId& system, std::string& why, bool* depth = nullptr) {
    // The checks run from cheapest to dearest, and the first that fails supplies the message. On
    // Ok the caller owns the instance and must destroy it; on every other result the instance is
    // null if it was so on entry.
    if (!runtimeManifestPresent(why)) return HeadsetStatus::NoRuntime;
    std::vector<XrExtensionProperties> ext;
    XrResult r = XR_SUCCESS;
    if (!runtimeExtensions(ext, r)) {
        why = "the OpenXR runtime could not be loaded (" + resultText(XR_NULL_HANDLE, r) + ")";
        return HeadsetStatus::NoRuntime;
    }
    if (!hasExtension(ext, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME)) {
        why = "the OpenXR runtime does not offer OpenGL (XR_KHR_opengl_enable)";
        return HeadsetStatus::NoInstance;
    }
    const bool withDepth = hasExtension(ext, XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME);
    // Written only once the extensions are known; an earlier return leaves the caller's value as
    // it was.
    if (depth) *depth = withDepth;
    r = makeInstance(instance, withDepth);
    if (XR_FAILED(r)) {
        // Callers destroy whatever is not null, so a failed creation must not leave a stray value
        // here.
        instance = XR_NULL_HANDLE;
        why = "the OpenXR runtime could not start (" + resultText(XR_NULL_HANDLE, r) + ")";
        return HeadsetStatus::NoInstance;
    }
    r = headMountedSystem(instance, system);
    if (XR_FAILED(r)) {
        // The text is made before the instance is destroyed, because resultText() needs it to name
        // the error.
        why = r == XR_ERROR_FORM_FACTOR_UNAVAILABLE ? "no headset is connected"
                                                    : "the OpenXR runtime has no headset (" + resultText(instance, r) + ")";
        xrDestroyInstance(instance);
        instance = XR_NULL_HANDLE;
        return HeadsetStatus::NoHeadset;
    }
    return HeadsetStatus::Ok;
}


// One eye's chain of images in the given format and usage, and the GL textures behind them.
// On failure the chain is left null and the runtime's answer is returned.
XrResult makeImageChain(XrSession session, XrSwapchainUsageFlags usage, std::int64_t format, int width, int height,
                        XrSwapchain& chain, std::vector<std::uint32_t>& textures) {
    XrSwapchainCreateInfo ci{XR_TYPE_SWAPCHAIN_CREATE_INFO};
    ci.usageFlags = usage;
    ci.format = format;
    ci.sampleCount = 1;
    ci.width = static_cast<uint32_t>(width);
    ci.height = static_cast<uint32_t>(height);
    ci.faceCount = 1;
    ci.arraySize = 1;
    ci.mipCount = 1;
    // Leaving the chain null on failure matters: destroySession() destroys each chain that is not
    // null, and beginFrame() takes a null depth chain as "no depth".
    if (XrResult r = xrCreateSwapchain(session, &ci, &chain); XR_FAILED(r)) {
        chain = XR_NULL_HANDLE;
        return r;
    }
    uint32_t count = 0;
    xrEnumerateSwapchainImages(chain, 0, &count, nullptr);
    // The elements have the OpenGL image type but are passed as base headers; the type member
    // tells the runtime which struct it is really filling.
    std::vector<XrSwapchainImageOpenGLKHR> images(count, XrSwapchainImageOpenGLKHR{XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR});
    xrEnumerateSwapchainImages(chain, count, &count, reinterpret_cast<XrSwapchainImageBaseHeader*>(images.data()));
    // These texture names belong to the swapchain and go with it. They are copied for attaching to
    // framebuffers and must not be deleted with glDeleteTextures.
    textures.clear();
    for (uint32_t i = 0; i < count; ++i) textures.push_back(images[i].image);
    return XR_SUCCESS;
}

}  // namespace

HeadsetBackend::HeadsetBackend() = default;

HeadsetBackend::~HeadsetBackend() { close(); }

// Runs the same checks as open() and then drops the instance, so asking whether a headset is there
// creates no session and no window.
HeadsetStatus HeadsetBackend::probe(std::string& why) {
    XrInstance instance = XR_NULL_HANDLE;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    const HeadsetStatus s = find(instance, system, why);
    if (instance != XR_NULL_HANDLE) xrDestroyInstance(instance);
    return s;
}

// Returns false in every case, so that a bool method can fail with "return fail(...)". The status
// is not stored; the text is kept in failure_ and logged once there is a log.
bool HeadsetBackend::fail(HeadsetStatus, const std::string& why) {
    failure_ = why;
    if (log_) log_->write("Headset: " + why);
    return false;
}

HeadsetStatus HeadsetBackend::open(const HeadsetOptions& options, Engine& engine, Log& log) {
    // Opening again starts from nothing: whatever an earlier open() made is taken down before its
    // members are overwritten.
    close();
    log_ = &log;
    options_ = options;
    failure_.clear();
    std::string why;
    // Fills instance_ and system_ directly. When find() fails it has already destroyed the
    // instance, so there is nothing to close here.
    const HeadsetStatus found = find(instance_, system_, why, &depthLayers_);
    if (found != HeadsetStatus::Ok) {
        fail(found, why);
        return found;
    }
    // Read for the headset's name in the log line at the end of open().
    XrSystemProperties props{XR_TYPE_SYSTEM_PROPERTIES};
    xrGetSystemProperties(instance_, system_, &props);

    // Two views side by side, each with the size the runtime recommends.
    uint32_t n = 0;
    std::vector<XrViewConfigurationType> configs;
    xrEnumerateViewConfigurations(instance_, system_, 0, &n, nullptr);
    configs.resize(n);
    xrEnumerateViewConfigurations(instance_, system_, n, &n, configs.data());
    if (std::find(configs.begin(), configs.end(), XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) == configs.end()) {
        close();
        fail(HeadsetStatus::NoHeadset, "the headset has no stereo view");
        return HeadsetStatus::NoHeadset;
    }
    std::vector<XrViewConfigurationView> vcv;
    xrEnumerateViewConfigurationViews(instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &n, nullptr);
    vcv.assign(n, XrViewConfigurationView{XR_TYPE_VIEW_CONFIGURATION_VIEW});
    xrEnumerateViewConfigurationViews(instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, n, &n, vcv.data());
    // Later code indexes exactly two eyes (eyes_, the located views, the submitted layer views),
    // so any other count must be refused here.
    if (n != 2) {
        close();
        fail(HeadsetStatus::NoHeadset, "the headset's stereo view has " + std::to_string(n) + " eyes");
        return HeadsetStatus::NoHeadset;
    }
    for (int i = 0; i < 2; ++i) {
        // The recommended size may not exceed the largest the runtime accepts, or creating the
        // swapchain would fail.
        eyes_[static_cast<std::size_t>(i)].width = static_cast<int>(std::min(vcv[static_cast<std::size_t>(i)].recommendedImageRectWidth, vcv[static_cast<std::size_t>(i)].maxImageRectWidth));
        eyes_[static_cast<std::size_t>(i)].height = static_cast<int>(std::min(vcv[static_cast<std::size_t>(i)].recommendedImageRectHeight, vcv[static_cast<std::size_t>(i)].maxImageRectHeight));
    }
    std::vector<XrEnvironmentBlendMode> blends;
    xrEnumerateEnvironmentBlendModes(instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &n, nullptr);
    blends.resize(n);
    xrEnumerateEnvironmentBlendModes(instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, n, &n, blends.data());
    // Opaque wins when it is offered or when the list is empty; otherwise the runtime's first mode
    // is used, since xrEndFrame refuses a mode the system does not list.
    blend_ = blends.empty() || std::find(blends.begin(), blends.end(), XR_ENVIRONMENT_BLEND_MODE_OPAQUE) != blends.end()
                 ? XR_ENVIRONMENT_BLEND_MODE_OPAQUE
                 : blends.front();

    // The runtime says which GL versions it can share images with; asking is required
    // before a session is made.
    PFN_xrGetOpenGLGraphicsRequirementsKHR getRequirements = nullptr;
    // Extension functions are not exported by the loader, so the pointer is fetched through the
    // instance; it stays null if the runtime does not know the name.
    xrGetInstanceProcAddr(instance_, "xrGetOpenGLGraphicsRequirementsKHR", reinterpret_cast<PFN_xrVoidFunction*>(&getRequirements));
    XrGraphicsRequirementsOpenGLKHR req{XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR};
    if (!getRequirements || XR_FAILED(getRequirements(instance_, system_, &req))) {
        close();
        fail(HeadsetStatus::Failed, "the runtime did not say which OpenGL it needs");
        return HeadsetStatus::Failed;
    }
    const XrVersion ours = XR_MAKE_VERSION(3, 3, 0);
    // The patch number is dropped before comparing: a minimum of 3.3.5 counts as 3.3.0 and passes,
    // while 4.3 is greater than 3.3 and fails.
    if (ours < XR_MAKE_VERSION(XR_VERSION_MAJOR(req.minApiVersionSupported), XR_VERSION_MINOR(req.minApiVersionSupported), 0)) {
        char line[160];
        std::snprintf(line, sizeof line, "the runtime needs OpenGL %u.%u or newer; the game draws with 3.3",
                      static_cast<unsigned>(XR_VERSION_MAJOR(req.minApiVersionSupported)), static_cast<unsigned>(XR_VERSION_MINOR(req.minApiVersionSupported)));
        close();
        fail(HeadsetStatus::Failed, line);
        return HeadsetStatus::Failed;
    }

    // Actions belong to the instance, so they can be made before there is a session; they are
    // attached to it further down, once it exists.
    input_ = std::make_unique<HeadsetInput>(log);
    input_->drivesController = options.controllerInput;
    input_->handPreference = options.handPreference;
    comfort_ = options.comfortVignette;
    if (!input_->create(instance_)) {
        close();
        fail(HeadsetStatus::Failed, "the controller actions could not be made");
        return HeadsetStatus::Failed;
    }

    // The mirror window: never synced to the display, since xrWaitFrame paces the frames,
    // and always full size (the headset's images are what must keep their rate).
    WindowOptions w = options.window;
    w.vsync = false;
    w.adaptiveResolution = false;
    w.renderThread = true;
    desktop_ = std::make_unique<DesktopBackend>();
    if (!desktop_->open(w, engine, log)) {
        // Dropped before close(), so that close() does not ask a window that failed to open for
        // its render thread or renderer.
        desktop_.reset();
        close();
        fail(HeadsetStatus::Failed, "the window for the headset's picture could not be opened");
        return HeadsetStatus::Failed;
    }
    // Where the player's focus is, the headset's session says, not the mirror window.
    desktop_->window()->reportsFocus = false;
    // The session is bound to the context that is current on the render thread, and the chains and
    // framebuffers are made there too, so there is no way on without that thread.
    if (!desktop_->renderThread()) {
        close();
        fail(HeadsetStatus::Failed, "the GL context could not move to a render thread of its own");
        return HeadsetStatus::Failed;
    }
    engine_ = &engine;
    // The chains are tried only if the session was made. Each method has already logged its own
    // reason, so no further fail() is called.
    if (!createSession() || !createSwapchains()) {
        const std::string reason = failure_;
        close();
        failure_ = reason;
        return HeadsetStatus::Failed;
    }

    // Spaces: the player's choice of seated or standing, and the head.
    xrEnumerateReferenceSpaces(session_, 0, &n, nullptr);
    std::vector<XrReferenceSpaceType> spaces(n);
    xrEnumerateReferenceSpaces(session_, n, &n, spaces.data());
    // Standing play needs both the player's wish and a runtime that offers STAGE; otherwise LOCAL
    // is used, with a log line if standing was asked for.
    stage_ = options.standing && std::find(spaces.begin(), spaces.end(), XR_REFERENCE_SPACE_TYPE_STAGE) != spaces.end();
    if (options.standing && !stage_) log.write("Headset: the runtime has no standing (STAGE) space; playing seated");
    XrReferenceSpaceCreateInfo rs{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    // A zeroed quaternion is not a valid rotation and the runtime would reject the pose; w = 1 is
    // the identity. Both spaces below use it.
    rs.poseInReferenceSpace.orientation.w = 1.f;
    rs.referenceSpaceType = stage_ ? XR_REFERENCE_SPACE_TYPE_STAGE : XR_REFERENCE_SPACE_TYPE_LOCAL;
    XrResult r = xrCreateReferenceSpace(session_, &rs, &space_);
    // The VIEW space moves with the head, so locating it in space_ later gives the head's pose.
    rs.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
    if (XR_SUCCEEDED(r)) r = xrCreateReferenceSpace(session_, &rs, &view_);
    if (XR_FAILED(r)) {
        close();
        fail(HeadsetStatus::Failed, "the tracking spaces could not be made (" + resultText(instance_, r) + ")");
        return HeadsetStatus::Failed;
    }
    // Action sets can be attached to a session just once, and must be before the first sync, so
    // this comes before pump() can run a frame.
    if (!input_->attach(session_)) {
        close();
        fail(HeadsetStatus::Failed, "the controller actions could not be attached");
        return HeadsetStatus::Failed;
    }
    // The engine is given a plain pointer while input_ keeps the ownership; close() therefore
    // removes the source before it frees input_.
    engine.addInputSource(input_.get());

    // The renderer draws the eyes instead of the window's view.
    GlRenderer* gl = desktop_->renderer();
    // Set on the render thread, where the renderer uses it, so that it does not change in the
    // middle of a draw. close() clears it the same way, since the lambda captures this.
    desktop_->renderThread()->run([this, gl] {
        gl->viewProvider = [this](Engine& e, std::vector<RenderView>& v) { return provideViews(e, v); };
    });
    desktop_->renderThread()->setPresenter(this);

    base_ = Pose{};
    // LOCAL has its origin at the seated head, so an identity base is right at once. STAGE has its
    // origin on the floor, so the base waits for the first valid head pose in placeViews().
    baseSet_ = !stage_;
    // Zero means there is no earlier tick, so the first frame without the runtime's timing takes
    // 1/60 s.
    lastTicks_ = 0;
    char line[480];
    std::snprintf(line, sizeof line, "Headset: %s, %dx%d per eye, %s space, %s", props.systemName, eyes_[0].width,
                  eyes_[0].height, stage_ ? "standing (STAGE)" : "seated (LOCAL)",
                  colorFormat_ == kRgba8 ? "linear images" : eyes_[0].depth != XR_NULL_HANDLE ? "sRGB images with depth" : "sRGB images");
    log.write(line);
    return HeadsetStatus::Ok;
}

// Needs the window's render thread to be running. Success only creates the session: frames start
// when the runtime reports READY and onState() begins it.
bool HeadsetBackend::createSession() {
    XrResult r = XR_ERROR_RUNTIME_FAILURE;
    std::string glxProblem;
    desktop_->renderThread()->run([&] {
        // The binding is the context SDL made, as GLX sees it on the thread it is current on.
        Display* dpy = glXGetCurrentDisplay();
        GLXContext ctx = glXGetCurrentContext();
        GLXDrawable drawable = glXGetCurrentDrawable();
        if (!dpy || !ctx) {
            glxProblem = "the window's GL context is not a GLX one (EGL or Wayland); the headset needs GLX";
            return;
        }
        // The context knows the id of the configuration it was made with; choosing by that id
        // finds the same GLXFBConfig again, which the binding must match.
        int fbId = 0, screen = 0;
        glXQueryContext(dpy, ctx, GLX_FBCONFIG_ID, &fbId);
        glXQueryContext(dpy, ctx, GLX_SCREEN, &screen);
        const int attribs[] = {GLX_FBCONFIG_ID, fbId, 0};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, attribs, &count);
        if (!configs || count < 1) {
            // The list can come back non-null but empty, and then it still has to be freed.
            if (configs) XFree(configs);
            glxProblem = "the window's GLX frame buffer configuration could not be found";
            return;
        }
        XrGraphicsBindingOpenGLXlibKHR binding{XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR};
        binding.xDisplay = dpy;
        binding.glxFBConfig = configs[0];
        if (XVisualInfo* vi = glXGetVisualFromFBConfig(dpy, configs[0])) {
            binding.visualid = static_cast<uint32_t>(vi->visualid);
            XFree(vi);
        }
        binding.glxDrawable = drawable;
        binding.glxContext = ctx;
        XrSessionCreateInfo si{XR_TYPE_SESSION_CREATE_INFO};
        si.next = &binding;
        si.systemId = system_;
        r = xrCreateSession(instance_, &si, &session_);
        // Frees the list that glXChooseFBConfig returned, on the path where the session call was
        // made as well as when that call failed.
        XFree(configs);
    });
    // Tested before r, because an early return in the lambda leaves r at its starting failure
    // value, which would give a misleading reason.
    if (!glxProblem.empty()) return fail(HeadsetStatus::Failed, glxProblem);
    if (XR_FAILED(r)) {
        session_ = XR_NULL_HANDLE;
        return fail(HeadsetStatus::Failed, "the headset session could not be made (" + resultText(instance_, r) + ")");
    }
    state_ = XR_SESSION_STATE_UNKNOWN;
    return true;
}

bool HeadsetBackend::createSwapchains() {
    uint32_t n = 0;
    xrEnumerateSwapchainFormats(session_, 0, &n, nullptr);
    std::vector<std::int64_t> formats(n);
    xrEnumerateSwapchainFormats(session_, n, &n, formats.data());
    colorFormat_ = 0;
    // The list is in order of preference and the first format found is kept; the check on
    // colorFormat_ stops the second from replacing it.
    for (std::int64_t want : {kSrgb8Alpha8, kSrgb8})
        if (!colorFormat_ && std::find(formats.begin(), formats.end(), want) != formats.end()) colorFormat_ = want;
    if (!colorFormat_) {
        if (std::find(formats.begin(), formats.end(), kRgba8) == formats.end())
            return fail(HeadsetStatus::Failed, "the runtime offers no image format the game can draw into");
        // The log line at the end of open() also tests for this format, to report "linear images".
        colorFormat_ = kRgba8;
        log_->write("Headset: the runtime offers no sRGB images; colors may look off");
    }
    // Depth goes to the compositor too when it takes it (it can then reproject better).
    depthFormat_ = 0;
    // Stays 0 when the depth extension is off or neither format is offered; makeDepth() is then
    // not called and the frames go without depth.
    if (depthLayers_)
        for (std::int64_t want : {kDepth24, kDepth32f})
            if (!depthFormat_ && std::find(formats.begin(), formats.end(), want) != formats.end()) depthFormat_ = want;
    std::string problem;
    desktop_->renderThread()->run([&] {
        for (Eye& e : eyes_) {
            const XrSwapchainUsageFlags usage =
                XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_SRC_BIT;
            if (XrResult r = makeImageChain(session_, usage, colorFormat_, e.width, e.height, e.color, e.images); XR_FAILED(r)) {
                problem = "an eye's image chain could not be made (" + resultText(instance_, r) + ")";
                return;
            }
            const auto count = static_cast<uint32_t>(e.images.size());
            // Each image gets a framebuffer of its own, so drawing just picks fbos[index] for the
            // image the runtime handed out and attaches nothing during a frame.
            e.fbos.assign(count, 0);
            glGenFramebuffers(static_cast<GLsizei>(count), e.fbos.data());
            for (uint32_t i = 0; i < count; ++i) {
                glBindFramebuffer(GL_FRAMEBUFFER, e.fbos[i]);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.images[i], 0);
                // The loop goes on after an incomplete framebuffer; the problem is read once the
                // render thread's work is done, and open() then closes everything.
                if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) problem = "an eye's image cannot be drawn into";
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (depthFormat_) makeDepth(e);
        }
    });
    if (!problem.empty()) return fail(HeadsetStatus::Failed, problem);
    return true;
}

// Runs on the render thread. On failure e.depth stays null, and endFrame() leaves depth out for
// both eyes if either one lacks it.
void HeadsetBackend::makeDepth(Eye& e) {
    std::vector<std::uint32_t> textures;
    if (XrResult r = makeImageChain(session_, XR_SWAPCHAIN_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, depthFormat_, e.width, e.height,
                                    e.depth, textures);
        XR_FAILED(r)) {
        // Depth is a help to the compositor, not a need: without it the game goes on.
        log_->write("Headset: no depth images (" + resultText(instance_, r) + "); the pictures go without depth");
        return;
    }
    const auto count = static_cast<uint32_t>(textures.size());
    e.depthFbos.assign(count, 0);
    glGenFramebuffers(static_cast<GLsizei>(count), e.depthFbos.data());
    for (uint32_t i = 0; i < count; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, e.depthFbos[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, textures[i], 0);
        // These framebuffers have no color attachment, so their draw and read buffers are set to
        // none; with the defaults OpenGL 3.3 may call them incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Works from any half-built state, since each handle and list is checked first. Children go before
// parents: actions and spaces, then framebuffers and chains, then the session.
void HeadsetBackend::destroySession() {
    if (input_) input_->destroy();
    if (view_ != XR_NULL_HANDLE) xrDestroySpace(view_);
    if (space_ != XR_NULL_HANDLE) xrDestroySpace(space_);
    view_ = space_ = XR_NULL_HANDLE;
    auto gl = [this] {
        for (Eye& e : eyes_) {
            if (!e.fbos.empty()) glDeleteFramebuffers(static_cast<GLsizei>(e.fbos.size()), e.fbos.data());
            e.fbos.clear();
            // Just the names are forgotten; the textures themselves are freed by
            // xrDestroySwapchain.
            e.images.clear();
            if (e.color != XR_NULL_HANDLE) xrDestroySwapchain(e.color);
            e.color = XR_NULL_HANDLE;
            e.acquired = false;
            if (!e.depthFbos.empty()) glDeleteFramebuffers(static_cast<GLsizei>(e.depthFbos.size()), e.depthFbos.data());
            e.depthFbos.clear();
            if (e.depth != XR_NULL_HANDLE) xrDestroySwapchain(e.depth);
            e.depth = XR_NULL_HANDLE;
            e.depthAcquired = false;
        }
        if (mirrorFbo_) glDeleteFramebuffers(1, &mirrorFbo_);
        if (mirrorTex_) glDeleteTextures(1, &mirrorTex_);
        mirrorFbo_ = mirrorTex_ = 0;
        mirrorW_ = mirrorH_ = 0;
        mirrored_ = false;
        if (session_ != XR_NULL_HANDLE) xrDestroySession(session_);
        session_ = XR_NULL_HANDLE;
    };
    // Without a render thread no session or GL object was made, so the lambda run here finds
    // nothing to delete and only resets the members.
    if (desktop_ && desktop_->renderThread()) desktop_->renderThread()->run(gl);
    else gl();
    running_ = false;
}

void HeadsetBackend::endSessionNow() {
    // A session that is running ends through the runtime's STOPPING state: ask for it,
    // and keep the frames going (empty) until it comes, for a second at most.
    if (session_ == XR_NULL_HANDLE || !running_) return;
    // Skipped when pump() has already asked, so the runtime gets one request.
    if (!exitAsked_) xrRequestExitSession(session_);
    exitAsked_ = true;
    const double until = nowSeconds() + 1.0;
    while (running_ && nowSeconds() < until && instance_ != XR_NULL_HANDLE) {
        // The STOPPING event is handled in onState(), which ends the session and clears running_;
        // that is what normally ends this loop.
        pollEvents();
        if (!running_) break;
        XrFrameWaitInfo wi{XR_TYPE_FRAME_WAIT_INFO};
        XrFrameState fs{XR_TYPE_FRAME_STATE};
        // xrWaitFrame also paces the loop, so it does not spin while the runtime makes up its
        // mind.
        if (XR_FAILED(xrWaitFrame(session_, &wi, &fs))) break;
        desktop_->renderThread()->run([&] {
            XrFrameBeginInfo bi{XR_TYPE_FRAME_BEGIN_INFO};
            if (XR_FAILED(xrBeginFrame(session_, &bi))) return;
            // With no layers set this is a valid empty frame. The frame needs ending all the same,
            // as each begun frame does.
            XrFrameEndInfo ei{XR_TYPE_FRAME_END_INFO};
            ei.displayTime = fs.predictedDisplayTime;
            ei.environmentBlendMode = blend_;
            xrEndFrame(session_, &ei);
        });
    }
    if (running_) {
        // The runtime never said stop; end it anyway so the instance can go.
        xrEndSession(session_);
        running_ = false;
    }
}

void HeadsetBackend::close() {
    if (desktop_ && desktop_->renderThread()) {
        // The presenter and the view provider both point back to this object, so they go first;
        // after that the render thread no longer calls into what is being taken down.
        desktop_->renderThread()->setPresenter(nullptr);
        GlRenderer* gl = desktop_->renderer();
        if (gl) desktop_->renderThread()->run([gl] { gl->viewProvider = nullptr; });
    }
    if (engine_ && input_) engine_->removeInputSource(input_.get());
    // Must come while the session, the instance and the render thread still exist, as it goes on
    // exchanging frames with the runtime.
    if (desktop_ && desktop_->renderThread()) endSessionNow();
    // Before the instance, which the session belongs to, and before the window closes, because
    // deleting the framebuffers needs its GL context.
    destroySession();
    input_.reset();
    if (instance_ != XR_NULL_HANDLE) xrDestroyInstance(instance_);
    instance_ = XR_NULL_HANDLE;
    system_ = XR_NULL_SYSTEM_ID;
    if (desktop_) desktop_->close();
    desktop_.reset();
    engine_ = nullptr;
    state_ = XR_SESSION_STATE_UNKNOWN;
    // A later open() relies on these being false: a leftover exit_ or exitAsked_ would make pump()
    // stop at once.
    running_ = exit_ = exitAsked_ = begun_ = false;
    next_ = current_ = Frame{};
}

// --- events -------------------------------------------------------------------------------

void HeadsetBackend::pollEvents() {
    for (;;) {
        // The runtime overwrites the type with that of the event, so a fresh, correctly typed
        // buffer is made for each call.
        XrEventDataBuffer ev{XR_TYPE_EVENT_DATA_BUFFER};
        const XrResult r = xrPollEvent(instance_, &ev);
        // An empty queue is reported as XR_EVENT_UNAVAILABLE, which is a success code, so the test
        // is against XR_SUCCESS and not XR_FAILED.
        if (r != XR_SUCCESS) break;
        switch (ev.type) {
            case XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED: {
                const auto& e = reinterpret_cast<const XrEventDataSessionStateChanged&>(ev);
                if (e.session == session_) onState(e.state);
                break;
            }
            case XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING:
                log_->write("Headset: the OpenXR runtime is going away; the game ends");
                exit_ = true;
                break;
            case XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED:
                if (input_) input_->refreshProfiles();
                break;
            case XR_TYPE_EVENT_DATA_REFERENCE_SPACE_CHANGE_PENDING: {
                const auto& e = reinterpret_cast<const XrEventDataReferenceSpaceChangePending&>(ev);
                const XrReferenceSpaceType ours = stage_ ? XR_REFERENCE_SPACE_TYPE_STAGE : XR_REFERENCE_SPACE_TYPE_LOCAL;
                if (e.session == session_ && e.referenceSpaceType == ours) {
                    // The event comes ahead of the change. Frames shown before changeTime still
                    // use the old origin, so placeViews() applies it when a frame's display time
                    // reaches it.
                    rebaseAt_ = e.changeTime;
                    log_->write("Headset: the tracking space was recentered; the view follows");
                }
                break;
            }
            case XR_TYPE_EVENT_DATA_EVENTS_LOST:
                log_->write("Headset: the runtime lost some of its events");
                break;
            default:
                break;
        }
    }
}

void HeadsetBackend::onState(XrSessionState s) {
    // Read before state_ is overwritten, as the last line needs to know whether this change is the
    // one that took the focus away.
    const bool wasFocused = state_ == XR_SESSION_STATE_FOCUSED;
    state_ = s;
    switch (s) {
        case XR_SESSION_STATE_READY: {
            XrSessionBeginInfo bi{XR_TYPE_SESSION_BEGIN_INFO};
            bi.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
            if (XrResult r = xrBeginSession(session_, &bi); XR_FAILED(r)) {
                log_->write("Headset: the session could not begin (" + resultText(instance_, r) + ")");
                exit_ = true;
            } else {
                running_ = true;
                // Display times from before the session began say nothing about the next step, so
                // the first frame's dt is one display period.
                lastDisplay_ = 0;
            }
            break;
        }
        case XR_SESSION_STATE_STOPPING:
            // The runtime allows xrEndSession in this state only. Clearing running_ keeps pump()
            // from waiting for frames of a session that has ended.
            xrEndSession(session_);
            running_ = false;
            break;
        case XR_SESSION_STATE_EXITING:
            exit_ = true;
            break;
        case XR_SESSION_STATE_LOSS_PENDING:
            log_->write("Headset: the session was lost; the game ends");
            running_ = false;
            exit_ = true;
            break;
        default:
            break;
    }
    // The second argument is true just at the moment of loss: FOCUSED to VISIBLE gives (false,
    // true), and a further change to SYNCHRONIZED gives (false, false).
    if (input_) input_->noteFocus(s == XR_SESSION_STATE_FOCUSED, wasFocused && s != XR_SESSION_STATE_FOCUSED);
}

// --- the frame loop ------------------------------------------------------------------------

bool HeadsetBackend::waitFrame(double& dt) {
    // Blocks until the runtime wants the next frame, which is what paces the game. On success it
    // fills next_ and sets dt; on failure dt keeps the caller's value until pump() replaces it.
    XrFrameWaitInfo wi{XR_TYPE_FRAME_WAIT_INFO};
    XrFrameState fs{XR_TYPE_FRAME_STATE};
    const XrResult r = xrWaitFrame(session_, &wi, &fs);
    if (XR_FAILED(r)) {
        log_->write("Headset: waiting for the frame failed (" + resultText(instance_, r) + ")");
        if (r == XR_ERROR_SESSION_LOST || r == XR_ERROR_INSTANCE_LOST) exit_ = true;
        return false;
    }
    ++waited_;
    period_ = fs.predictedDisplayPeriod;
    // OpenXR times are in nanoseconds: display times 11,111,111 apart give 0.0111 s. The step
    // follows when the pictures are shown, not when the wait happened to return.
    dt = lastDisplay_ > 0 ? static_cast<double>(fs.predictedDisplayTime - lastDisplay_) * 1e-9 : static_cast<double>(period_) * 1e-9;
    // A step that is zero, negative or longer than a quarter second is replaced by one period, so
    // a 3 s stall moves the game by one frame. Without a period, 1/72 s is used.
    if (!(dt > 0.0) || dt > 0.25) dt = period_ > 0 ? static_cast<double>(period_) * 1e-9 : 1.0 / 72.0;
    lastDisplay_ = fs.predictedDisplayTime;
    next_.waited = true;
    next_.displayTime = fs.predictedDisplayTime;
    // Frames may be wanted while the session is not visible; those are still waited for, begun and
    // ended, but without pictures.
    next_.render = fs.shouldRender == XR_TRUE && (state_ == XR_SESSION_STATE_VISIBLE || state_ == XR_SESSION_STATE_FOCUSED);
    return true;
}

void HeadsetBackend::recenter() {
    // Before the first valid head pose lastHead_ means nothing, so the request does nothing.
    if (!headValid_) return;
    // lastHead_ is in the rig; back into the tracking space, then flat.
    const Pose inSpace = compose(base_, lastHead_);
    // Position in full but heading only: a head at (1, 1.6, 2), turned 30 degrees and looking 10
    // down, gives a base there turned 30. The head is then at the rig's origin and still looks 10
    // down, so the horizon stays level.
    base_.position = inSpace.position;
    base_.rotation = yawOnly(inSpace.rotation);
    baseSet_ = true;
    log_->write("Headset: recentered");
}

bool HeadsetBackend::recenterView() {
    if (!input_) return false;
    // Only notes the wish; placeViews() picks it up with takeRecenter() on a later frame, when it
    // has the poses to work with.
    input_->requestRecenter();
    return true;
}

void HeadsetBackend::placeViews(Frame& f) {
    // The predicted time at which this frame will be seen. Head, controllers and eyes are all
    // located for this one time, so they agree with each other.
    const XrTime t = f.displayTime;
    // A recenter by the runtime: from its time on, the space's own origin is the base
    // (standing: the head's place on the floor plan).
    if (rebaseAt_ >= 0 && t >= rebaseAt_) {
        // A negative value means no change is pending, so the rebase happens once.
        rebaseAt_ = -1;
        base_ = Pose{};
        baseSet_ = !stage_;
    }
    XrSpaceLocation head{XR_TYPE_SPACE_LOCATION};
    const bool headOk = XR_SUCCEEDED(xrLocateSpace(view_, space_, t, &head)) &&
                        (head.locationFlags & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT);
    // The base is taken from the first valid head pose after a standing start or a standing
    // recenter, and then kept until the next recenter.
    if (headOk && !baseSet_) {
        const Pose inSpace = poseFromXr(head.pose);
        base_.position = inSpace.position;
        base_.rotation = yawOnly(inSpace.rotation);
        baseSet_ = true;
    }
    const Pose fromSpace = inverse(base_);
    // When tracking is lost lastHead_ keeps its old value, so the camera stays where the head was
    // last seen.
    if (headOk) {
        lastHead_ = compose(fromSpace, poseFromXr(head.pose));
        headValid_ = true;
    }
    if (input_) {
        input_->sync(space_, t, fromSpace, static_cast<double>(t) * 1e-9);
        if (input_->takeRecenter()) {
            recenter();
            lastHead_ = compose(inverse(base_), poseFromXr(head.pose));
        }
    }

    XrViewLocateInfo li{XR_TYPE_VIEW_LOCATE_INFO};
    li.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    li.displayTime = t;
    li.space = space_;
    XrViewState vs{XR_TYPE_VIEW_STATE};
    uint32_t n = 0;
    std::array<XrView, 2> views{XrView{XR_TYPE_VIEW}, XrView{XR_TYPE_VIEW}};
    const XrResult r = xrLocateViews(session_, &li, &vs, 2, &n, views.data());
    // Only the orientation has to be valid; a headset that tracks rotation but not position still
    // gets pictures.
    const bool viewsOk = XR_SUCCEEDED(r) && n == 2 && (vs.viewStateFlags & XR_VIEW_STATE_ORIENTATION_VALID_BIT);
    if (!viewsOk) f.render = false;
    // Kept as the runtime gave them, in space_, since endFrame() must submit those poses and
    // angles. f.eyes below holds the same eyes moved into the game's world, for drawing.
    f.views = views;

    // The rig: the main camera's parent, followed in heading only.
    Camera* cam = engine_->renderWorld().mainCamera();
    Pose rig;
    if (cam) {
        f.clear = cam->clearColor;
        f.sky = cam->drawSky;
        if (Transform* parent = cam->transform().parent()) {
            rig.position = parent->position();
            // Taking the heading alone keeps a tilted rig from tilting the player's horizon.
            rig.rotation = yawOnly(parent->rotation());
        }
        if (headValid_) {
            const Pose world = compose(rig, lastHead_);
            // Set before the engine runs its frame, so game code that reads the main camera sees
            // where the player is looking now.
            cam->transform().setPositionAndRotation(world.position, world.rotation);
        }
    }
    // From tracking space through the base into the rig, then into the world. With no rotations,
    // an eye at (0.03, 1.7, 0), a base at (0, 1.6, 0) and a rig at (10, 0, 0) give (0.03, 0.1, 0)
    // and then (10.03, 0.1, 0).
    if (viewsOk)
        for (std::size_t i = 0; i < 2; ++i) f.eyes[i] = compose(rig, compose(fromSpace, poseFromXr(views[i].pose)));
}

void HeadsetBackend::setFullscreen(bool on) {
    if (desktop_) desktop_->setFullscreen(on);
}

void HeadsetBackend::setVsync(bool /*on*/) {
    // The headset paces the frames; the mirror window never waits for its display.
}

void HeadsetBackend::setAdaptiveResolution(bool on) {
    if (desktop_) desktop_->setAdaptiveResolution(on);
}

void HeadsetBackend::setHandPreference(int choice) {
    // Before open() there is no input_ and the call does nothing; open() takes its value from the
    // options.
    if (input_) input_->handPreference = choice;
}

// Measures how fast the rig, not the head, moved since the last frame: motion the player did not
// make with the body is what the vignette softens.
void HeadsetBackend::updateComfort(double dt) {
    Camera* cam = engine_->renderWorld().mainCamera();
    Transform* rig = cam ? cam->transform().parent() : nullptr;
    float target = 0.f;
    if (rig) {
        const Vec3 p = rig->position();
        const Quat q = yawOnly(rig->rotation());
        // A different rig, as after a scene change, has no earlier position to compare with; its
        // first frame just records one.
        if (rigSeen_ == rig && dt > 0.0) {
            const float speed = glm::length(p - rigPos_) / static_cast<float>(dt);
            const float turn = std::fabs(glm::angle(glm::inverse(rigRot_) * q)) / static_cast<float>(dt);
            // A jump (a new scene, a teleport) is not motion to soften.
            if ((speed > kMoveSpeed && speed < 500.f) || (turn > kTurnSpeed && turn < 30.f)) target = 1.f;
        }
        rigSeen_ = rig;
        rigPos_ = p;
        rigRot_ = q;
    }
    // Switching the option off changes the target, not the strength, so a vignette already on
    // screen fades out instead of vanishing.
    if (!comfort_) target = 0.f;
    vignette_ = MoveTowards(vignette_, target, kVignetteRate * static_cast<float>(dt));
    // Written after placeViews() has filled the rest of next_ and before the engine runs, in time
    // for beginFrame() to copy it.
    next_.vignette = vignette_;
}

bool HeadsetBackend::pump() {
    // Runs one frame; false tells the caller that the game should end or that nothing is open.
    if (!engine_) return false;
    const double now = nowSeconds();
    clock_ = now;
    pollEvents();
    if (desktop_->window()->quitRequested() && !exitAsked_ && running_) {
        // Leaving is a request: the loop keeps delivering frames until the runtime has gone
        // through STOPPING, which clears running_.
        xrRequestExitSession(session_);
        exitAsked_ = true;
        exitAskedAt_ = now;
    }
    // A runtime that does not answer a request to exit within two seconds is left.
    if (exit_ || (exitAsked_ && !running_) || (exitAsked_ && now - exitAskedAt_ > 2.0)) return false;
    // With no running session there is nobody to ask, so closing the window ends the game at once.
    if (desktop_->window()->quitRequested() && !running_) return false;

    double dt = 1.0 / 60.0;
    // Starts each frame blank: if no frame is waited for, waited stays false and beginFrame()
    // begins none.
    next_ = Frame{};
    if (running_ && waitFrame(dt)) {
        placeViews(next_);
    } else {
        // No frames from the runtime (idle, or stopped): the game goes on at a calm pace.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The time since the previous pump(), the sleep included, held between 1 ms and 100 ms so
        // that a long stall does not become one huge step.
        dt = lastTicks_ ? std::clamp(now - static_cast<double>(lastTicks_) * 1e-9, 0.001, 0.1) : 1.0 / 60.0;
    }
    lastTicks_ = static_cast<std::uint64_t>(now * 1e9);
    updateComfort(dt);
    engine_->runFrame(static_cast<float>(dt));
    // Read again because exit_ may have been set since the check above, for instance by a lost
    // session in waitFrame().
    return !exit_;
}

// --- the render thread ------------------------------------------------------------------------

bool HeadsetBackend::beginFrame() {
    // The game's thread waits while this runs: its frame is ours to copy.
    current_ = next_;
    // Each xrBeginFrame needs an xrWaitFrame of its own. Clearing this keeps a second draw,
    // without a new wait, from beginning another frame.
    next_.waited = false;
    begun_ = false;
    if (!current_.waited || session_ == XR_NULL_HANDLE) return false;
    XrFrameBeginInfo bi{XR_TYPE_FRAME_BEGIN_INFO};
    const XrResult r = xrBeginFrame(session_, &bi);
    if (XR_FAILED(r)) {
        log_->write("Headset: the frame could not begin (" + resultText(instance_, r) + ")");
        return false;
    }
    // From here on the frame is owed an xrEndFrame, even if this method returns false; endFrame()
    // goes by this flag.
    begun_ = true;
    // Single view: the window's picture only; the frame still ends, without layers.
    if (!current_.render || !stereo_) {
        // True when the headset would show pictures but stereo is off: the renderer then draws its
        // normal view into the window.
        drawWindowOnly_ = !stereo_ && current_.render;
        return drawWindowOnly_;
    }
    drawWindowOnly_ = false;
    for (Eye& e : eyes_) {
        XrSwapchainImageAcquireInfo ai{XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO};
        // Returning half-way is allowed for: acquired and depthAcquired record what was taken, and
        // endFrame() releases by those flags.
        if (XR_FAILED(xrAcquireSwapchainImage(e.color, &ai, &e.index))) return false;
        e.acquired = true;
        XrSwapchainImageWaitInfo wi{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
        wi.timeout = 100'000'000;  // 0.1 s; a runtime that holds an image longer has stalled
        // A time-out is a success code in OpenXR, so the test must be against XR_SUCCESS;
        // XR_FAILED would let an image through that the compositor still reads.
        if (XrResult w = xrWaitSwapchainImage(e.color, &wi); w != XR_SUCCESS) {
            log_->write("Headset: an eye's image did not become free (" + resultText(instance_, w) + ")");
            return false;
        }
        // A depth image that cannot be acquired costs the frame its depth, not its picture.
        if (e.depth != XR_NULL_HANDLE && XR_SUCCEEDED(xrAcquireSwapchainImage(e.depth, &ai, &e.depthIndex))) {
            e.depthAcquired = true;
            if (xrWaitSwapchainImage(e.depth, &wi) != XR_SUCCESS) return false;
        }
    }
    return true;
}

void HeadsetBackend::setStereo(bool on) {
    // A repeated call with the same value writes no log line.
    if (on == stereo_) return;
    stereo_ = on;
    if (log_) log_->write(on ? "Headset: stereo rendering on" : "Headset: stereo rendering off (single view)");
}

bool HeadsetBackend::loadDevice(const std::string& name) {
    std::string lower;
    // Lower-cased, so "OpenXR" matches too. The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Nothing is loaded here: the answer is true when the open session is already what was asked
    // for.
    if (lower == "openxr" && session_ != XR_NULL_HANDLE) return true;
    if (log_) log_->write("Headset: there is no headset device \"" + name + "\" here; the OpenXR one stays");
    return false;
}

bool HeadsetBackend::provideViews(Engine&, std::vector<RenderView>& views) {
    // Returning false without adding views leaves the renderer with its own view, which is what
    // the window-only mode relies on.
    if (!begun_ || !current_.render || !stereo_) return false;
    for (std::size_t i = 0; i < 2; ++i) {
        const Eye& e = eyes_[i];
        if (!e.acquired) return false;
        RenderView v;
        v.view = viewFromPose(current_.eyes[i]);
        v.projection = projectionFromFov(current_.views[i].fov, options_.nearClip, options_.farClip);
        v.eye = current_.eyes[i].position;
        // The lower angle is negative, so the difference is the whole height: 0.8 up and -0.9 down
        // give 1.7 radians, about 97 degrees.
        v.fieldOfView = glm::degrees(current_.views[i].fov.angleUp - current_.views[i].fov.angleDown);
        // The framebuffer of the image acquired for this frame; index changes as the runtime hands
        // out the chain's images.
        v.framebuffer = e.fbos[e.index];
        v.depthFramebuffer = e.depthAcquired ? e.depthFbos[e.depthIndex] : 0;
        v.width = e.width;
        v.height = e.height;
        v.clearColor = current_.clear;
        v.sky = current_.sky;
        v.vignette = current_.vignette;
        views.push_back(v);
    }
    return true;
}

void HeadsetBackend::mirror() {
    SdlWindow* w = desktop_->window();
    const int ww = w->drawableWidth(), wh = w->drawableHeight();
    const Eye& left = eyes_[0];
    // The left eye, as large as it fits in the window, centred, by a copy.
    const float scale = std::min(static_cast<float>(ww) / static_cast<float>(left.width),
                                 static_cast<float>(wh) / static_cast<float>(left.height));
    // For an eye of 1440x1600 in a 1280x720 window the scale is min(0.889, 0.45) = 0.45, so the
    // picture is 648x720 at x = 316, y = 0.
    const int dw = static_cast<int>(static_cast<float>(left.width) * scale);
    const int dh = static_cast<int>(static_cast<float>(left.height) * scale);
    const int x = (ww - dw) / 2, y = (wh - dh) / 2;
    // The window's back buffer is undefined after a swap, so readMirror() needs a copy that stays.
    // It is made only on request, as it costs a second blit a frame.
    if (options_.window.keepFrames) {
        if (mirrorW_ != dw || mirrorH_ != dh || !mirrorFbo_) {
            // The names are made once; a change of size gives the same texture new storage.
            if (!mirrorTex_) glGenTextures(1, &mirrorTex_);
            glBindTexture(GL_TEXTURE_2D, mirrorTex_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, dw, dh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glBindTexture(GL_TEXTURE_2D, 0);
            if (!mirrorFbo_) glGenFramebuffers(1, &mirrorFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, mirrorFbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mirrorTex_, 0);
            mirrorW_ = dw;
            mirrorH_ = dh;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, left.fbos[left.index]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mirrorFbo_);
        glBlitFramebuffer(0, 0, left.width, left.height, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        mirrored_ = true;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Clears and blits obey the scissor test, so a rectangle left on by the renderer would cut off
    // the black bars or the picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, left.fbos[left.index]);
    glBlitFramebuffer(0, 0, left.width, left.height, x, y, x + dw, y + dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void HeadsetBackend::endFrame(bool drawn) {
    if (drawWindowOnly_) {
        // The renderer drew the single view into the window itself.
        drawWindowOnly_ = false;
        // No eye was drawn, so the headset's frame must go out without layers.
        drawn = false;
    } else if (drawn) mirror();
    else {
        // Nothing was drawn, so the window is cleared to black rather than showing an undefined
        // buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Both become false as soon as one eye lacks its image: the picture is submitted for two eyes
    // or not at all, and so is the depth.
    bool all = true, depth = true;
    for (Eye& e : eyes_) {
        if (e.depthAcquired) {
            XrSwapchainImageReleaseInfo ri{XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO};
            // Images are released before xrEndFrame, which shows the last released one, and also
            // when nothing was drawn; otherwise they would stay taken in the next frame.
            xrReleaseSwapchainImage(e.depth, &ri);
            e.depthAcquired = false;
        } else {
            depth = false;
        }
        if (!e.acquired) {
            all = false;
            continue;
        }
        XrSwapchainImageReleaseInfo ri{XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO};
        xrReleaseSwapchainImage(e.color, &ri);
        e.acquired = false;
    }
    if (!begun_) return;
    begun_ = false;
    // The layer points into these arrays, so they have to live until xrEndFrame returns.
    std::array<XrCompositionLayerProjectionView, 2> pv{};
    std::array<XrCompositionLayerDepthInfoKHR, 2> di{};
    XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
    const XrCompositionLayerBaseHeader* layers[] = {reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer)};
    XrFrameEndInfo ei{XR_TYPE_FRAME_END_INFO};
    ei.displayTime = current_.displayTime;
    ei.environmentBlendMode = blend_;
    // Without this the layer count stays 0, and the frame is still ended, as the runtime requires.
    if (drawn && all) {
        for (std::size_t i = 0; i < 2; ++i) {
            pv[i] = XrCompositionLayerProjectionView{XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW};
            // The pose in space_ as the runtime gave it, not the one in the game's world: the
            // compositor compares it with the head's newer pose to reproject.
            pv[i].pose = current_.views[i].pose;
            pv[i].fov = current_.views[i].fov;
            pv[i].subImage.swapchain = eyes_[i].color;
            pv[i].subImage.imageRect.offset = {0, 0};
            pv[i].subImage.imageRect.extent = {eyes_[i].width, eyes_[i].height};
            pv[i].subImage.imageArrayIndex = 0;
            if (depth) {
                di[i] = XrCompositionLayerDepthInfoKHR{XR_TYPE_COMPOSITION_LAYER_DEPTH_INFO_KHR};
                di[i].subImage.swapchain = eyes_[i].depth;
                di[i].subImage.imageRect = pv[i].subImage.imageRect;
                di[i].minDepth = 0.f;
                di[i].maxDepth = 1.f;
                // The same clip distances as in provideViews()'s projection; with them the
                // compositor turns depth values back into distances.
                di[i].nearZ = options_.nearClip;
                di[i].farZ = options_.farClip;
                pv[i].next = &di[i];
            }
        }
        layer.space = space_;
        layer.viewCount = 2;
        layer.views = pv.data();
        ei.layerCount = 1;
        ei.layers = layers;
    }
    const XrResult r = xrEndFrame(session_, &ei);
    // A frame counts in submitted_ only when it carried a picture and was accepted.
    if (XR_FAILED(r)) log_->write("Headset: the frame was refused (" + resultText(instance_, r) + ")");
    else if (ei.layerCount) ++submitted_;
}

// --- pictures ---------------------------------------------------------------------------------

bool HeadsetBackend::readMirror(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!desktop_ || !desktop_->renderThread()) return false;
    bool ok = false;
    desktop_->renderThread()->run([&] {
        // False until mirror() has kept a copy, so the outputs are left untouched and the result
        // is false.
        if (!mirrored_) return;
        width = mirrorW_;
        height = mirrorH_;
        rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mirrorFbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        // OpenGL gives the bottom row first, so rows are swapped to put the top first. With 5
        // rows, 0 and 4 and then 1 and 3 change places, and row 2 stays.
        for (int yy = 0; yy < height / 2; ++yy)
            std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(yy) * row),
                             rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(yy + 1) * row),
                             rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - yy) * row));
        ok = true;
    });
    return ok;
}

// Saves the window's copy of the left eye, at the size it has in the window and without the black
// bars.
bool HeadsetBackend::screenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readMirror(rgba, w, h)) {
        if (log_) log_->write(options_.window.keepFrames ? "Screenshot: the headset has not shown a frame yet"
                                                         : "Screenshot: the window was opened without keepFrames");
        return false;
    }
    std::string error;
    if (!PngWriter::write(path, w, h, rgba, error)) {
        log_->write("Screenshot: " + error);
        return false;
    }
    log_->write("Screenshot written to " + path);
    return true;
}

}  // namespace quellix::platform
