// A small OpenXR runtime of our own for the tests: loaded by the real Khronos loader
// through XR_RUNTIME_JSON, it does what the game asks of a runtime (instance, system,
// a GL-bound session, spaces, swapchains backed by real GL textures, the frame calls,
// actions with bindings, haptics, the event queue) and is driven by commands: head and
// controller poses, controller inputs, session-state changes, a recenter, a change of
// interaction profile. Commands come from a script file (QUELLIX_XRT_SCRIPT: lines of
// "FRAME command", applied when that many frames have been waited for) or directly
// from a test through quellix_xrt_command(). QUELLIX_XRT_MODE=noinstance refuses the
// instance, =nohead has no headset; QUELLIX_XRT_EYE=WxH sets the eye size.
//
// Space: the runtime's own world is right-handed, y up, -z forward, as OpenXR's.
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#define XR_USE_PLATFORM_XLIB
#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>
#include <openxr/openxr_reflection.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// --- the loader's negotiation structures (the loader interface, version 1) ---------------

enum XrLoaderInterfaceStructs { kLoaderInfo = 1, kRuntimeRequest = 3 };
// Layout shared with the loader, which allocates and fills it. Field order and types must stay as
// they are: xrNegotiateLoaderRuntimeInterface compares structSize with sizeof this struct and
// refuses a mismatch.
struct XrNegotiateLoaderInfo {
    XrLoaderInterfaceStructs structType;
    uint32_t structVersion;
    size_t structSize;
    uint32_t minInterfaceVersion, maxInterfaceVersion;
    XrVersion minApiVersion, maxApiVersion;
};
// The loader fills the first three fields and the negotiation checks them; the last three are the
// answer, written by the runtime only after all the checks have passed.
struct XrNegotiateRuntimeRequest {
    XrLoaderInterfaceStructs structType;
    uint32_t structVersion;
    size_t structSize;
    uint32_t runtimeInterfaceVersion;
    XrVersion runtimeApiVersion;
    PFN_xrGetInstanceProcAddr getInstanceProcAddr;
};

// --- state ----------------------------------------------------------------------------------

struct Pose {
    // A rigid transform: rotate by q, then move by p, in metres. glm's constructor takes w first,
    // so 1, 0, 0, 0 is no rotation.
    glm::quat q{1.f, 0.f, 0.f, 0.f};
    glm::vec3 p{0.f};
};
// Chains two poses, with b given in a's frame. With a at (1, 0, 0) turned 90 degrees about y and
// b.p = (0, 0, -1), the turn makes b.p (-1, 0, 0) and the result lies at (0, 0, 0). The order
// matters: mul(b, a) is a different pose.
Pose mul(const Pose& a, const Pose& b) { return {a.q * b.q, a.p + a.q * b.p}; }
// The pose that undoes a: mul(a, inv(a)) has the rotation q times its inverse and the position p +
// q * (qi * -p) = 0. LocateSpace and LocateViews use it to go from the world into a base space.
Pose inv(const Pose& a) {
    const glm::quat qi = glm::inverse(a.q);
    return {qi, qi * -a.p};
}
// OpenXR stores a quaternion as x, y, z, w while glm's constructor wants w first, hence the
// reordering. Normalising keeps small rounding errors in the caller's quaternion from building up
// as poses are multiplied.
Pose fromXr(const XrPosef& x) {
    return {glm::normalize(glm::quat(x.orientation.w, x.orientation.x, x.orientation.y, x.orientation.z)),
            glm::vec3(x.position.x, x.position.y, x.position.z)};
}
XrPosef toXr(const Pose& a) {
    XrPosef x;
    x.orientation = {a.q.x, a.q.y, a.q.z, a.q.w};
    x.position = {a.p.x, a.p.y, a.p.z};
    return x;
}
// The rightmost factor acts first: roll, then pitch about the unrolled x axis, then yaw about the
// world's y. Positive yaw turns left, so a yaw of 90 looks along -x, and positive pitch looks up.
glm::quat ypr(float yawDeg, float pitchDeg, float rollDeg) {
    return glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(pitchDeg), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(rollDeg), glm::vec3(0, 0, 1));
}

// What an XrSpace handle stands for. No pose is stored for the space itself: spaceInWorld works it
// out from the current head, local or hand pose on each call, so a command moves spaces that
// already exist. hand matters for kind 4 alone.
struct Space {
    int kind = 0;  // 1 view, 2 local, 3 stage, 4 aim
    int hand = -1;
    Pose offset;
};
// A ring of textures and the place of each in the acquire, wait, release cycle. acquiredOrder
// holds the images handed out and not yet released, oldest first, and waiting and releasing both
// work on its front.
struct Swapchain {
    std::vector<GLuint> textures;
    int w = 0, h = 0;
    int64_t format = 0;
    // next is the image the following acquire hands out. waited equals the front of acquiredOrder
    // between a wait and its release and is -1 otherwise. released is the newest finished image,
    // the one EndFrame reads, and is -1 until the first release.
    int next = 0, acquired = -1, waited = -1, released = -1;
    std::deque<int> acquiredOrder;
};
struct Action {
    // Key in Runtime::actionSets of the set that made this action; DestroyActionSet finds the
    // actions to remove by it.
    uint64_t set = 0;
    XrActionType type{};
    std::string name;
};
// One controller as the tests drive it. device changes by command at once, while bound follows in
// updateBound and stays empty until action sets are attached and the game has suggested bindings
// for that device.
struct Hand {
    std::string device = "/interaction_profiles/oculus/touch_controller";  // what is in the hand ("" = off)
    std::string bound;                                                     // the profile in use
    Pose aim{glm::quat(1, 0, 0, 0), glm::vec3(0.2f, -0.3f, -0.3f)};
    // Both are keyed by the component path without the hand, such as "/input/trigger/value".
    // Commands write inputs; actions read snapshot, which SyncActions copies, so a new value is
    // not seen by the game before its next sync.
    std::map<std::string, float> inputs, snapshot;
    float hapticAmplitude = 0.f;
    double hapticSeconds = 0.0;
    // Counts the pulses accepted by ApplyHapticFeedback, so a test can tell two equal pulses from
    // one.
    int haptics = 0;
};

// The whole state behind the API, kept for one instance with one session at a time. CreateInstance
// resets most of it, and DestroySession drops the swapchains and spaces.
struct Runtime {
    // Guards the calls of the game against those of the test. It has to be recursive: some
    // functions call pathOf while holding it, and pathOf goes through StringToPath, which locks
    // again.
    std::recursive_mutex m;
    bool instance = false;
    bool session = false;
    bool requirements = false;
    XrSessionState state = XR_SESSION_STATE_UNKNOWN;
    bool running = false, exitRequested = false;
    std::deque<XrEventDataBuffer> events;
    // An XrPath is an index into this list plus one, so entries must not be removed or reordered
    // while an instance lives.
    std::vector<std::string> paths;
    std::map<uint64_t, Space> spaces;
    std::map<uint64_t, Swapchain> swapchains;
    std::map<uint64_t, Action> actions;
    std::map<uint64_t, std::string> actionSets;
    // Filled by SuggestInteractionProfileBindings; the paths in it are full ones that start with
    // the hand.
    std::map<std::string, std::vector<std::pair<uint64_t, std::string>>> bindings;  // profile -> (action, path)
    bool attached = false;
    // One counter for spaces, swapchains, actions and action sets. It is raised before use, so the
    // first handle is 101, clear of the fixed instance and session values. It is not reset with a
    // new instance, so old handles do not come back to life.
    uint64_t nextHandle = 100;
    Hand hands[2];
    Pose head{glm::quat(1, 0, 0, 0), glm::vec3(0.f)};
    // local is a pose in the world, but stage is relative to local: its origin lies 1.6 m below,
    // which puts the floor under a LOCAL origin at head height. A recenter therefore moves both.
    Pose local, stage{glm::quat(1, 0, 0, 0), glm::vec3(0.f, -1.6f, 0.f)};
    float ipd = 0.064f;
    int eyeW = 400, eyeH = 400;
    // Nanoseconds: 11,111,111 is close to 90 frames a second. The clock is simulated and WaitFrame
    // moves it on, so tests do not run in real time.
    XrTime period = 11'111'111;
    XrTime time = 1'000'000'000;
    // Frame counters read through quellix_xrt_value. waited also is the frame number that script
    // lines are matched against, so it has to restart with each instance.
    long long waited = 0, begun = 0, ended = 0, withLayers = 0, discarded = 0, withDepth = 0;
    std::vector<float> depthAt;
    int depthW = 0;
    // -1 means no depth has been kept yet, which no real depth can be, as those lie in 0 to 1.
    float depthCorner = -1.f;
    bool frameOpen = false, frameWaited = false;
    std::vector<std::pair<long long, std::string>> script;
    std::string mode;
    bool keep = false;
    std::vector<unsigned char> eyePixels[2];
    int eyePixW[2] = {0, 0}, eyePixH[2] = {0, 0};
    XrCompositionLayerProjectionView lastViews[2]{};
    XrSpace lastLayerSpace = XR_NULL_HANDLE;
    std::string lastError;
};
// Made on the first call, so the test's exported functions can be used before the game has created
// an instance.
Runtime& rt() {
    static Runtime r;
    return r;
}

// Handles are numbers dressed up as OpenXR's opaque handle types. They are looked up in maps and
// must not be dereferenced.
template <class H>
uint64_t id(H h) { return reinterpret_cast<uint64_t>(h); }
template <class H>
H handle(uint64_t v) { return reinterpret_cast<H>(v); }

// Fixed values are enough because a second instance or session is refused while one exists. A
// session made after another was destroyed has the same handle value.
constexpr uint64_t kInstance = 1, kSession = 2, kSystem = 7;

// Copies a specific event into the general buffer the game polls with. Both start with the type
// field, which is how the game tells what to cast it back to. size must not exceed that of
// XrEventDataBuffer, or the copy would run past b.
void pushEvent(const void* data, size_t size) {
    XrEventDataBuffer b{};
    std::memcpy(&b, data, size);
    rt().events.push_back(b);
}

// Takes effect in the runtime at once, while the game learns of it when it polls. Several calls in
// a row leave the last state in force and one queued event for each step.
void setState(XrSessionState s) {
    Runtime& r = rt();
    r.state = s;
    XrEventDataSessionStateChanged e{XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED};
    e.session = handle<XrSession>(kSession);
    e.state = s;
    e.time = r.time;
    pushEvent(&e, sizeof e);
}

// Which component paths each controller family has (what the game may bind).
bool validComponent(const std::string& profile, const std::string& path) {
    // A plain entry is valid in both hands; one that starts with "left:" or "right:" is valid in
    // that hand alone.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"/interaction_profiles/khr/simple_controller",
         {"/input/select/click", "/input/menu/click", "/input/grip/pose", "/input/aim/pose", "/output/haptic"}},
        {"/interaction_profiles/oculus/touch_controller",
         {"/input/trigger/value", "/input/trigger/touch", "/input/squeeze/value", "/input/thumbstick/click", "/input/thumbstick",
          "/input/grip/pose", "/input/aim/pose", "/output/haptic", "left:/input/x/click", "left:/input/y/click",
          "left:/input/menu/click", "right:/input/a/click", "right:/input/b/click"}},
        {"/interaction_profiles/valve/index_controller",
         {"/input/trigger/click", "/input/trigger/value", "/input/thumbstick/click", "/input/a/click", "/input/b/click",
          "/input/trackpad/force", "/input/squeeze/value", "/input/squeeze/force", "/input/grip/pose", "/input/aim/pose",
          "/output/haptic"}},
        {"/interaction_profiles/htc/vive_controller",
         {"/input/trigger/click", "/input/trigger/value", "/input/trackpad/click", "/input/menu/click", "/input/squeeze/click",
          "/input/grip/pose", "/input/aim/pose", "/output/haptic"}},
        {"/interaction_profiles/microsoft/motion_controller",
         {"/input/trigger/value", "/input/trackpad/click", "/input/thumbstick/click", "/input/menu/click", "/input/squeeze/click",
          "/input/grip/pose", "/input/aim/pose", "/output/haptic"}},
    };
    // A profile that is not in the table has no valid paths, so the caller refuses each binding
    // suggested for it.
    const auto it = table.find(profile);
    if (it == table.end()) return false;
    std::string hand, rest;
    // 15 and 16 are the lengths of the two prefixes. "/user/hand/left/input/x/click" gives hand
    // "left" and rest "/input/x/click".
    if (path.rfind("/user/hand/left", 0) == 0) hand = "left", rest = path.substr(15);
    else if (path.rfind("/user/hand/right", 0) == 0) hand = "right", rest = path.substr(16);
    else return false;
    for (const std::string& c : it->second) {
        if (c == rest) return true;
        // With that example, "left:/input/x/click" matches. The same button on the right hand
        // builds "right:/input/x/click", which is not in the table, and is refused.
        if (c == hand + ":" + rest) return true;
    }
    return false;
}

// Works out again which profile a hand uses. Call it after anything that changes device or
// attached, since bound is stored and not computed when read.
void updateBound(int h, bool announce) {
    Runtime& r = rt();
    Hand& hand = r.hands[h];
    const std::string before = hand.bound;
    // All three must hold: action sets attached, something in the hand, and bindings suggested for
    // exactly that device. There is no fallback to another profile. actionValue relies on this: a
    // non-empty bound has an entry in bindings.
    hand.bound = r.attached && !hand.device.empty() && r.bindings.count(hand.device) ? hand.device : std::string();
    // The event carries no hand, so the game has to ask GetCurrentInteractionProfile for both.
    // Setting the same device again queues nothing.
    if (announce && before != hand.bound && r.session) {
        XrEventDataInteractionProfileChanged e{XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED};
        e.session = handle<XrSession>(kSession);
        pushEvent(&e, sizeof e);
    }
}

// --- commands -----------------------------------------------------------------------------

int handIndex(const std::string& s) { return s == "left" ? 0 : 1; }

// Runs one command line. The caller must hold the lock, as WaitFrame and quellix_xrt_command do.
// An unknown or empty verb does nothing, and numbers left out at the end of a line stay 0.
void command(const std::string& line) {
    Runtime& r = rt();
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "head") {
        // Metres in the runtime's world, then degrees. "head 0 0.1 0 90" raises the head by 10 cm
        // and turns it to face -x, with pitch and roll 0.
        float x = 0, y = 0, z = 0, yaw = 0, pitch = 0, roll = 0;
        in >> x >> y >> z >> yaw >> pitch >> roll;
        r.head = {ypr(yaw, pitch, roll), glm::vec3(x, y, z)};
    } else if (verb == "aim") {
        std::string h;
        float x = 0, y = 0, z = 0, yaw = 0, pitch = 0, roll = 0;
        in >> h >> x >> y >> z >> yaw >> pitch >> roll;
        // Given in the world, as "head" is, and not in LOCAL as "aimat" is. The two agree until a
        // recenter moves LOCAL.
        r.hands[handIndex(h)].aim = {ypr(yaw, pitch, roll), glm::vec3(x, y, z)};
    } else if (verb == "aimat") {
        // From a point (LOCAL space) towards a target: the aim's -z points at it.
        std::string h;
        glm::vec3 from, to;
        in >> h >> from.x >> from.y >> from.z >> to.x >> to.y >> to.z;
        // The two points must differ, because a zero vector has no direction to normalise.
        const glm::vec3 f = glm::normalize(to - from);
        // Looking almost straight up or down, f is nearly parallel to y and their cross product
        // would be close to zero, so z serves as the helper axis instead.
        const glm::vec3 upGuess = std::fabs(f.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        // For f = (0, 0, -1) this gives right = (1, 0, 0), and up comes out as (0, 1, 0), which
        // together are the identity rotation. up needs no normalising, being the cross product of
        // two perpendicular unit vectors.
        const glm::vec3 right = glm::normalize(glm::cross(f, upGuess));
        const glm::vec3 up = glm::cross(right, f);
        // The columns are where the x, y and z axes end up. The third is -f because an aim pose
        // points along its own -z.
        const glm::mat3 m(right, up, -f);
        // The points were given in LOCAL but a hand's aim is stored in the world, so the pose goes
        // through local here. A later recenter does not move the hand with it.
        r.hands[handIndex(h)].aim = mul(r.local, Pose{glm::quat_cast(m), from});
    } else if (verb == "set") {
        std::string h, path;
        float v = 0;
        in >> h >> path >> v;
        // The path has no hand in it, as in "set left /input/trigger/value 1". It is not checked
        // against the component table, so a misspelt one is stored and no binding reads it.
        r.hands[handIndex(h)].inputs[path] = v;
    } else if (verb == "profile") {
        std::string h, p;
        in >> h >> p;
        // "profile right valve/index_controller" puts that device in the hand and "profile left
        // none" switches the hand off.
        r.hands[handIndex(h)].device = p == "none" ? std::string() : "/interaction_profiles/" + p;
        updateBound(handIndex(h), true);
    } else if (verb == "state") {
        std::string s;
        in >> s;
        // Sets the state without checking that the step from the current one is legal, so a test
        // can take the game through any sequence. It does not touch running: "state stopping"
        // leaves it to the game to call EndSession.
        if (s == "focused") setState(XR_SESSION_STATE_FOCUSED);
        else if (s == "visible") setState(XR_SESSION_STATE_VISIBLE);
        else if (s == "synchronized") setState(XR_SESSION_STATE_SYNCHRONIZED);
        else if (s == "stopping") setState(XR_SESSION_STATE_STOPPING);
        else if (s == "ready") setState(XR_SESSION_STATE_READY);
        else if (s == "loss") setState(XR_SESSION_STATE_LOSS_PENDING);
        else if (s == "exiting") setState(XR_SESSION_STATE_EXITING);
    } else if (verb == "instance_loss") {
        XrEventDataInstanceLossPending e{XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING};
        e.lossTime = r.time;
        pushEvent(&e, sizeof e);
    } else if (verb == "recenter") {
        // The runtime's recenter: LOCAL moves to where the head is now, level, facing its way.
        const glm::vec3 f = r.head.q * glm::vec3(0, 0, -1);
        // A level forward vector at a yaw is (-sin yaw, 0, -cos yaw), and atan2 turns that back
        // into the angle. A head facing -x has f = (-1, 0, 0), which gives atan2(1, 0) = 90
        // degrees. Pitch and roll are dropped so that LOCAL stays level.
        const float yaw = std::atan2(-f.x, -f.z);
        // The head's height is taken over too, so right after a recenter the head is at LOCAL's
        // origin.
        r.local = {glm::angleAxis(yaw, glm::vec3(0, 1, 0)), r.head.p};
        for (XrReferenceSpaceType t : {XR_REFERENCE_SPACE_TYPE_LOCAL}) {
            XrEventDataReferenceSpaceChangePending e{XR_TYPE_EVENT_DATA_REFERENCE_SPACE_CHANGE_PENDING};
            e.session = handle<XrSession>(kSession);
            e.referenceSpaceType = t;
            e.changeTime = r.time;
            // The pose of the new origin in the old space is not filled in, and this flag tells
            // the game not to read it.
            e.poseValid = XR_FALSE;
            pushEvent(&e, sizeof e);
        }
    } else if (verb == "keep") {
        int on = 0;
        in >> on;
        // Off by default, because reading whole textures back in each EndFrame is slow.
        r.keep = on != 0;
    }
}

// Runs the lines for the current frame in file order. WaitFrame has already counted the frame, so
// numbering starts at 1. The match is exact, so lines for different frames may stand in any order
// in the file.
void runScript() {
    Runtime& r = rt();
    for (const auto& [frame, line] : r.script)
        if (frame == r.waited) command(line);
}

// Called by each CreateInstance, so a test can change the environment between two instances in one
// process. The script is replaced each time; mode and eye size keep their last values when their
// variables are unset.
void loadEnvironment() {
    Runtime& r = rt();
    if (const char* m = std::getenv("QUELLIX_XRT_MODE")) r.mode = m;
    // "800x600" sets both sizes. Text that does not parse leaves what it could not read as it was.
    if (const char* e = std::getenv("QUELLIX_XRT_EYE")) std::sscanf(e, "%dx%d", &r.eyeW, &r.eyeH);
    r.script.clear();
    if (const char* s = std::getenv("QUELLIX_XRT_SCRIPT")) {
        std::ifstream in(s);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream ls(line);
            long long frame = 0;
            // A line that does not start with a number is skipped without an error.
            if (!(ls >> frame)) continue;
            std::string rest;
            // For "5 head 0 1 0" the frame is 5 and rest is " head 0 1 0". The leading space does
            // no harm, as command reads word by word.
            std::getline(ls, rest);
            r.script.emplace_back(frame, rest);
        }
    }
}

// --- helpers ----------------------------------------------------------------------------------

Pose spaceInWorld(const Space& s) {
    Runtime& r = rt();
    Pose base;
    // Picks the pose the space hangs from, in the world. Stage goes through local because it is
    // stored relative to it.
    switch (s.kind) {
        case 1: base = r.head; break;
        case 2: base = r.local; break;
        case 3: base = mul(r.local, r.stage); break;
        case 4: base = r.hands[s.hand].aim; break;
        default: break;
    }
    // The offset is in the space's own frame, so it has to be the right-hand factor: a space made
    // 0.1 m ahead of the head stays ahead of it as the head turns.
    return mul(base, s.offset);
}

// Head, local and stage spaces can be located at any time; an aim space can be located while its
// hand has a bound profile.
bool spaceActive(const Space& s) { return s.kind != 4 || !rt().hands[s.hand].bound.empty(); }

template <class T>
XrResult fill(uint32_t capacity, uint32_t* count, T* out, const std::vector<T>& items) {
    // OpenXR's two-call pattern: with capacity 0 the caller asks how many items there are, then it
    // calls again with room for them. count is written before the size check, so a caller with too
    // small an array still learns the size needed.
    if (!count) return XR_ERROR_VALIDATION_FAILURE;
    *count = static_cast<uint32_t>(items.size());
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < items.size()) return XR_ERROR_SIZE_INSUFFICIENT;
    std::copy(items.begin(), items.end(), out);
    return XR_SUCCESS;
}

// After DestroySession the old handle still has the right number, so the session flag has to be
// checked as well.
bool sessionOk(XrSession s) { return id(s) == kSession && rt().session; }

// --- the functions ------------------------------------------------------------------------

XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProcAddr(XrInstance, const char*, PFN_xrVoidFunction*);

// These two extensions are the ones CreateInstance accepts; a new one must be added in both
// places.
XRAPI_ATTR XrResult XRAPI_CALL EnumerateInstanceExtensionProperties(const char* layer, uint32_t cap, uint32_t* count,
                                                                      XrExtensionProperties* props) {
    if (layer) return XR_ERROR_API_LAYER_NOT_PRESENT;
    XrExtensionProperties gl{XR_TYPE_EXTENSION_PROPERTIES};
    std::strcpy(gl.extensionName, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME);
    gl.extensionVersion = XR_KHR_opengl_enable_SPEC_VERSION;
    XrExtensionProperties depth{XR_TYPE_EXTENSION_PROPERTIES};
    std::strcpy(depth.extensionName, XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME);
    depth.extensionVersion = XR_KHR_composition_layer_depth_SPEC_VERSION;
    return fill(cap, count, props, std::vector<XrExtensionProperties>{gl, depth});
}

XRAPI_ATTR XrResult XRAPI_CALL CreateInstance(const XrInstanceCreateInfo* ci, XrInstance* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    // Comes before the mode check, since it is what reads the mode.
    loadEnvironment();
    if (r.mode == "noinstance") return XR_ERROR_INITIALIZATION_FAILED;
    if (r.instance) return XR_ERROR_LIMIT_REACHED;
    // An extension that was not offered fails the whole call, before anything has been reset.
    for (uint32_t i = 0; i < ci->enabledExtensionCount; ++i)
        if (std::strcmp(ci->enabledExtensionNames[i], XR_KHR_OPENGL_ENABLE_EXTENSION_NAME) != 0 &&
            std::strcmp(ci->enabledExtensionNames[i], XR_KHR_COMPOSITION_LAYER_DEPTH_EXTENSION_NAME) != 0)
            return XR_ERROR_EXTENSION_NOT_PRESENT;
    r.instance = true;
    // The game must ask for the graphics requirements again with each instance, or CreateSession
    // refuses.
    r.requirements = false;
    // From here on all that belonged to an earlier instance is dropped: paths, actions, bindings
    // and events that nobody polled. Paths and actions the game kept from before are no longer
    // valid.
    r.paths.clear();
    r.actions.clear();
    r.actionSets.clear();
    r.bindings.clear();
    r.attached = false;
    r.events.clear();
    r.hands[0] = Hand{};
    r.hands[1] = Hand{};
    // Hand's default aim is to the right of the head, at x = 0.2; the left hand is its mirror
    // image.
    r.hands[0].aim.p = glm::vec3(-0.2f, -0.3f, -0.3f);
    r.head = Pose{};
    r.local = Pose{};
    // Script frames are matched against waited, so each instance plays the script from its
    // beginning.
    r.waited = r.begun = r.ended = r.withLayers = r.discarded = r.withDepth = 0;
    r.keep = false;
    *out = handle<XrInstance>(kInstance);
    return XR_SUCCESS;
}

// Ends the session with it, so later calls that check the session get XR_ERROR_HANDLE_INVALID.
XRAPI_ATTR XrResult XRAPI_CALL DestroyInstance(XrInstance) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    r.instance = false;
    r.session = false;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProperties(XrInstance, XrInstanceProperties* p) {
    p->runtimeVersion = XR_MAKE_VERSION(0, 1, 0);
    std::strcpy(p->runtimeName, "Quellix test runtime");
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL PollEvent(XrInstance, XrEventDataBuffer* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    // XR_EVENT_UNAVAILABLE is a success code in OpenXR and tells the game to stop polling for now.
    // Events come out one a call, in the order they were queued.
    if (r.events.empty()) return XR_EVENT_UNAVAILABLE;
    *out = r.events.front();
    r.events.pop_front();
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL ResultToString(XrInstance, XrResult value, char buffer[XR_MAX_RESULT_STRING_SIZE]) {
// The reflection header calls this macro with the name and value of each result it knows, which
// makes one case for each. #name turns the identifier into its text, such as "XR_SUCCESS". It is
// undefined after the switch because its only use is here.
#define QX_RESULT_CASE(name, val) \
    case name: std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "%s", #name); return XR_SUCCESS;
    switch (value) {
        XR_LIST_ENUM_XrResult(QX_RESULT_CASE)
        default: std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "XR_UNKNOWN_%d", static_cast<int>(value)); return XR_SUCCESS;
    }
#undef QX_RESULT_CASE
}

XRAPI_ATTR XrResult XRAPI_CALL StructureTypeToString(XrInstance, XrStructureType value, char buffer[XR_MAX_STRUCTURE_NAME_SIZE]) {
// The same device for structure types; numbers the header does not list fall to the default and
// are printed as such.
#define QX_TYPE_CASE(name, val) \
    case name: std::snprintf(buffer, XR_MAX_STRUCTURE_NAME_SIZE, "%s", #name); return XR_SUCCESS;
    switch (value) {
        XR_LIST_ENUM_XrStructureType(QX_TYPE_CASE)
        default: std::snprintf(buffer, XR_MAX_STRUCTURE_NAME_SIZE, "XR_UNKNOWN_STRUCTURE_TYPE_%d", static_cast<int>(value)); return XR_SUCCESS;
    }
#undef QX_TYPE_CASE
}

XRAPI_ATTR XrResult XRAPI_CALL GetSystem(XrInstance, const XrSystemGetInfo* gi, XrSystemId* out) {
    // In "nohead" mode the instance is created as usual and the failure comes here, so a test can
    // tell this case from having no working runtime at all.
    if (rt().mode == "nohead" || gi->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY) return XR_ERROR_FORM_FACTOR_UNAVAILABLE;
    *out = kSystem;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetSystemProperties(XrInstance, XrSystemId system, XrSystemProperties* p) {
    if (system != kSystem) return XR_ERROR_SYSTEM_INVALID;
    p->systemId = kSystem;
    p->vendorId = 0;
    std::strcpy(p->systemName, "Quellix test headset");
    // EndFrame and CreateSwapchain enforce these limits as plain numbers, so change them together:
    // 16 layers, 4096 pixels a side.
    p->graphicsProperties.maxLayerCount = 16;
    p->graphicsProperties.maxSwapchainImageWidth = 4096;
    p->graphicsProperties.maxSwapchainImageHeight = 4096;
    p->trackingProperties.orientationTracking = XR_TRUE;
    p->trackingProperties.positionTracking = XR_TRUE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateViewConfigurations(XrInstance, XrSystemId, uint32_t cap, uint32_t* count, XrViewConfigurationType* out) {
    return fill(cap, count, out, std::vector<XrViewConfigurationType>{XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO});
}

XRAPI_ATTR XrResult XRAPI_CALL GetViewConfigurationProperties(XrInstance, XrSystemId, XrViewConfigurationType t, XrViewConfigurationProperties* p) {
    if (t != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    p->viewConfigurationType = t;
    p->fovMutable = XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateViewConfigurationViews(XrInstance, XrSystemId, XrViewConfigurationType t, uint32_t cap,
                                                               uint32_t* count, XrViewConfigurationView* out) {
    if (t != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // One description is returned twice, as the two eyes have the same size: 400 by 400 unless
    // QUELLIX_XRT_EYE says otherwise.
    XrViewConfigurationView v{XR_TYPE_VIEW_CONFIGURATION_VIEW};
    v.recommendedImageRectWidth = static_cast<uint32_t>(rt().eyeW);
    v.recommendedImageRectHeight = static_cast<uint32_t>(rt().eyeH);
    v.maxImageRectWidth = v.maxImageRectHeight = 4096;
    v.recommendedSwapchainSampleCount = 1;
    v.maxSwapchainSampleCount = 4;
    return fill(cap, count, out, std::vector<XrViewConfigurationView>{v, v});
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateEnvironmentBlendModes(XrInstance, XrSystemId, XrViewConfigurationType, uint32_t cap,
                                                              uint32_t* count, XrEnvironmentBlendMode* out) {
    return fill(cap, count, out, std::vector<XrEnvironmentBlendMode>{XR_ENVIRONMENT_BLEND_MODE_OPAQUE});
}

XRAPI_ATTR XrResult XRAPI_CALL GetOpenGLGraphicsRequirementsKHR(XrInstance, XrSystemId, XrGraphicsRequirementsOpenGLKHR* req) {
    req->minApiVersionSupported = XR_MAKE_VERSION(3, 3, 0);
    req->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
    // Remembers that the game has asked; OpenXR demands this call before a session, and
    // CreateSession checks the flag.
    rt().requirements = true;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL CreateSession(XrInstance, const XrSessionCreateInfo* ci, XrSession* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!r.requirements) return XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING;
    if (r.session) return XR_ERROR_LIMIT_REACHED;
    // The binding is looked for at the head of the next chain and not further along it.
    const auto* b = static_cast<const XrGraphicsBindingOpenGLXlibKHR*>(ci->next);
    if (!b || b->type != XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    // The images are made in the app's context, so it must be the one current here.
    if (!b->xDisplay || !b->glxContext || b->glxContext != glXGetCurrentContext()) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    r.session = true;
    // Flags left by an earlier session must not carry over: running would make BeginSession fail,
    // and exitRequested would send EndSession on to EXITING.
    r.running = r.exitRequested = false;
    r.frameOpen = r.frameWaited = false;
    *out = handle<XrSession>(kSession);
    // Both events are queued at once and the state is already READY on return, so BeginSession is
    // accepted even before the game has polled.
    setState(XR_SESSION_STATE_IDLE);
    setState(XR_SESSION_STATE_READY);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroySession(XrSession s) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    // Deleting the textures needs the GL context they were made in, so the game has to destroy the
    // session before its context.
    for (auto& [h, sc] : r.swapchains)
        if (!sc.textures.empty()) glDeleteTextures(static_cast<GLsizei>(sc.textures.size()), sc.textures.data());
    r.swapchains.clear();
    r.spaces.clear();
    r.session = false;
    r.running = false;
    // Lets the next session create actions, suggest bindings and attach again; all three are
    // refused while this is set.
    r.attached = false;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL BeginSession(XrSession s, const XrSessionBeginInfo* bi) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (r.running) return XR_ERROR_SESSION_RUNNING;
    // READY comes from CreateSession, or from the "state ready" command when a test wants the
    // session begun again.
    if (r.state != XR_SESSION_STATE_READY) return XR_ERROR_SESSION_NOT_READY;
    if (bi->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    r.running = true;
    // A real runtime spreads these steps over some frames. Here they are queued together and the
    // state is FOCUSED on return, so the first frame already asks for rendering and actions work.
    setState(XR_SESSION_STATE_SYNCHRONIZED);
    setState(XR_SESSION_STATE_VISIBLE);
    setState(XR_SESSION_STATE_FOCUSED);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EndSession(XrSession s) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (!r.running) return XR_ERROR_SESSION_NOT_RUNNING;
    // A session can be ended from STOPPING alone, reached through RequestExitSession or the "state
    // stopping" command.
    if (r.state != XR_SESSION_STATE_STOPPING) return XR_ERROR_SESSION_NOT_STOPPING;
    r.running = false;
    setState(XR_SESSION_STATE_IDLE);
    // When the game asked to leave it gets IDLE and then EXITING. When the test stopped the
    // session it gets IDLE, and may be made ready again.
    if (r.exitRequested) setState(XR_SESSION_STATE_EXITING);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL RequestExitSession(XrSession s) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (!r.running) return XR_ERROR_SESSION_NOT_RUNNING;
    r.exitRequested = true;
    // Each test sees the state set by the line before, so the steps cascade. From FOCUSED the game
    // gets VISIBLE, SYNCHRONIZED and STOPPING; from VISIBLE it gets the last two; from
    // SYNCHRONIZED only STOPPING.
    if (r.state == XR_SESSION_STATE_FOCUSED) setState(XR_SESSION_STATE_VISIBLE);
    if (r.state == XR_SESSION_STATE_VISIBLE) setState(XR_SESSION_STATE_SYNCHRONIZED);
    setState(XR_SESSION_STATE_STOPPING);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateReferenceSpaces(XrSession, uint32_t cap, uint32_t* count, XrReferenceSpaceType* out) {
    return fill(cap, count, out,
                std::vector<XrReferenceSpaceType>{XR_REFERENCE_SPACE_TYPE_VIEW, XR_REFERENCE_SPACE_TYPE_LOCAL, XR_REFERENCE_SPACE_TYPE_STAGE});
}

XRAPI_ATTR XrResult XRAPI_CALL CreateReferenceSpace(XrSession s, const XrReferenceSpaceCreateInfo* ci, XrSpace* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    Space sp;
    // Turns the OpenXR type into Space's own kind; 0 marks a type that is not supported and is
    // refused below.
    sp.kind = ci->referenceSpaceType == XR_REFERENCE_SPACE_TYPE_VIEW ? 1 : ci->referenceSpaceType == XR_REFERENCE_SPACE_TYPE_LOCAL ? 2
              : ci->referenceSpaceType == XR_REFERENCE_SPACE_TYPE_STAGE ? 3 : 0;
    if (!sp.kind) return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    sp.offset = fromXr(ci->poseInReferenceSpace);
    const uint64_t h = ++r.nextHandle;
    r.spaces[h] = sp;
    *out = handle<XrSpace>(h);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetReferenceSpaceBoundsRect(XrSession, XrReferenceSpaceType, XrExtent2Df* bounds) {
    // A fixed play area of 2 by 2 metres, whatever the space type.
    bounds->width = 2.f;
    bounds->height = 2.f;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroySpace(XrSpace s) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    return r.spaces.erase(id(s)) ? XR_SUCCESS : XR_ERROR_HANDLE_INVALID;
}

// The time asked for is ignored: there is no prediction or history, and the poses are those the
// last command set.
XRAPI_ATTR XrResult XRAPI_CALL LocateSpace(XrSpace space, XrSpace base, XrTime, XrSpaceLocation* loc) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    const auto a = r.spaces.find(id(space));
    const auto b = r.spaces.find(id(base));
    if (a == r.spaces.end() || b == r.spaces.end()) return XR_ERROR_HANDLE_INVALID;
    // A hand that is off is not an error. The call succeeds with no flags set and pose is left
    // unwritten, so the game must look at the flags before using it.
    if (!spaceActive(a->second) || !spaceActive(b->second)) {
        loc->locationFlags = 0;
        return XR_SUCCESS;
    }
    // Both poses are in the world; undoing the base leaves the space as seen from it. With LOCAL
    // at (1, 0, 0), not turned, and the head at (1, 0, -1), the view space is at (0, 0, -1) in
    // LOCAL.
    loc->pose = toXr(mul(inv(spaceInWorld(b->second)), spaceInWorld(a->second)));
    loc->locationFlags = XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT |
                         XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateSwapchainFormats(XrSession, uint32_t cap, uint32_t* count, int64_t* out) {
    // CreateSwapchain accepts exactly these three, and EndFrame accepts depth in
    // GL_DEPTH_COMPONENT24 alone, so the lists go together.
    return fill(cap, count, out, std::vector<int64_t>{GL_SRGB8_ALPHA8, GL_RGBA8, GL_DEPTH_COMPONENT24});
}

XRAPI_ATTR XrResult XRAPI_CALL CreateSwapchain(XrSession s, const XrSwapchainCreateInfo* ci, XrSwapchain* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (ci->format != GL_SRGB8_ALPHA8 && ci->format != GL_RGBA8 && ci->format != GL_DEPTH_COMPONENT24) return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
    if (ci->width == 0 || ci->height == 0 || ci->width > 4096 || ci->height > 4096 || ci->faceCount != 1 || ci->arraySize != 1)
        return XR_ERROR_VALIDATION_FAILURE;
    // The textures are made right here with GL calls, which need a current context.
    if (!glXGetCurrentContext()) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    Swapchain sc;
    sc.w = static_cast<int>(ci->width);
    sc.h = static_cast<int>(ci->height);
    sc.format = ci->format;
    // Three images, so the game can hold some while others are finished. The other functions take
    // the number from textures.size(), but glGenTextures below repeats it.
    sc.textures.resize(3);
    glGenTextures(3, sc.textures.data());
    // No pixels are uploaded, but GL still rejects a transfer format that does not fit the
    // internal one, so depth needs its own pair.
    const bool depth = ci->format == GL_DEPTH_COMPONENT24;
    for (GLuint t : sc.textures) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(ci->format), sc.w, sc.h, 0, depth ? GL_DEPTH_COMPONENT : GL_RGBA,
                     depth ? GL_UNSIGNED_INT : GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps. With level 0 alone the texture would
        // count as incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    const uint64_t h = ++r.nextHandle;
    r.swapchains[h] = sc;
    *out = handle<XrSwapchain>(h);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroySwapchain(XrSwapchain s) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    const auto it = r.swapchains.find(id(s));
    if (it == r.swapchains.end()) return XR_ERROR_HANDLE_INVALID;
    glDeleteTextures(static_cast<GLsizei>(it->second.textures.size()), it->second.textures.data());
    r.swapchains.erase(it);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateSwapchainImages(XrSwapchain s, uint32_t cap, uint32_t* count, XrSwapchainImageBaseHeader* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    const auto it = r.swapchains.find(id(s));
    if (it == r.swapchains.end()) return XR_ERROR_HANDLE_INVALID;
    *count = static_cast<uint32_t>(it->second.textures.size());
    if (cap == 0) return XR_SUCCESS;
    if (cap < *count) return XR_ERROR_SIZE_INSUFFICIENT;
    auto* images = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(out);
    for (uint32_t i = 0; i < *count; ++i) {
        // The caller must set the type in each element before the call; a wrong one stops the loop
        // with the earlier elements already filled.
        if (images[i].type != XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR) return XR_ERROR_VALIDATION_FAILURE;
        images[i].image = it->second.textures[i];
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL AcquireSwapchainImage(XrSwapchain s, const XrSwapchainImageAcquireInfo*, uint32_t* index) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    const auto it = r.swapchains.find(id(s));
    if (it == r.swapchains.end()) return XR_ERROR_HANDLE_INVALID;
    Swapchain& sc = it->second;
    // Refused once the game holds all the images, since the next in the ring would be one it has
    // not released.
    if (sc.acquiredOrder.size() >= sc.textures.size()) return XR_ERROR_CALL_ORDER_INVALID;
    *index = static_cast<uint32_t>(sc.next);
    sc.acquiredOrder.push_back(sc.next);
    // Goes round the ring: with three images the indices handed out are 0, 1, 2, 0 and so on.
    sc.next = (sc.next + 1) % static_cast<int>(sc.textures.size());
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL WaitSwapchainImage(XrSwapchain s, const XrSwapchainImageWaitInfo*) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    const auto it = r.swapchains.find(id(s));
    if (it == r.swapchains.end()) return XR_ERROR_HANDLE_INVALID;
    Swapchain& sc = it->second;
    // There must be an acquired image, and the oldest must not have been waited for already: each
    // wait needs its release before the next.
    if (sc.acquiredOrder.empty() || sc.waited == sc.acquiredOrder.front()) return XR_ERROR_CALL_ORDER_INVALID;
    sc.waited = sc.acquiredOrder.front();
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL ReleaseSwapchainImage(XrSwapchain s, const XrSwapchainImageReleaseInfo*) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    const auto it = r.swapchains.find(id(s));
    if (it == r.swapchains.end()) return XR_ERROR_HANDLE_INVALID;
    Swapchain& sc = it->second;
    // The game must have waited for the oldest image before it releases it, as OpenXR requires.
    if (sc.acquiredOrder.empty() || sc.waited != sc.acquiredOrder.front()) return XR_ERROR_CALL_ORDER_INVALID;
    sc.released = sc.acquiredOrder.front();
    sc.acquiredOrder.pop_front();
    // Back to no image waited for. Without this, an image index that comes round again could pass
    // as already waited for.
    sc.waited = -1;
    return XR_SUCCESS;
}

// Returns at once instead of sleeping until the next frame, so tests run as fast as the game can
// draw.
XRAPI_ATTR XrResult XRAPI_CALL WaitFrame(XrSession s, const XrFrameWaitInfo*, XrFrameState* fs) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (!r.running) return XR_ERROR_SESSION_NOT_RUNNING;
    // The order matters: count the frame, run its script lines, then fill in the answer. A line
    // for this frame thus already affects shouldRender here and the poses the game locates next.
    ++r.waited;
    runScript();
    // Comes after the script, so events queued by it carry the time of the frame before. From the
    // initial clock the first frame is shown at 1,011,111,111.
    r.time += r.period;
    r.frameWaited = true;
    fs->predictedDisplayTime = r.time;
    fs->predictedDisplayPeriod = r.period;
    // In the other states the game must keep the frame loop going but need not draw.
    fs->shouldRender = (r.state == XR_SESSION_STATE_VISIBLE || r.state == XR_SESSION_STATE_FOCUSED) ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL BeginFrame(XrSession s, const XrFrameBeginInfo*) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (!r.running) return XR_ERROR_SESSION_NOT_RUNNING;
    if (!r.frameWaited) return XR_ERROR_CALL_ORDER_INVALID;
    // Each wait allows one begin; a second begin without a new wait is a call-order error.
    r.frameWaited = false;
    ++r.begun;
    // The previous frame was begun but not ended. It counts as discarded and this one takes its
    // place, with frameOpen still set. XR_FRAME_DISCARDED is a success code, so the game goes on
    // to EndFrame as usual.
    if (r.frameOpen) {
        ++r.discarded;
        return XR_FRAME_DISCARDED;
    }
    r.frameOpen = true;
    return XR_SUCCESS;
}

void keepEye(int eye, const Swapchain& sc) {
    Runtime& r = rt();
    // The game's own texture binding is put back at the end, so that turning "keep" on does not
    // change how the game draws.
    GLint before = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
    // Four bytes a pixel over the whole swapchain image, not just the submitted rectangle: 400 by
    // 400 makes 640,000 bytes.
    r.eyePixels[eye].resize(static_cast<size_t>(sc.w) * static_cast<size_t>(sc.h) * 4);
    // released must not be negative here; EndFrame has checked that before it calls.
    glBindTexture(GL_TEXTURE_2D, sc.textures[static_cast<size_t>(sc.released)]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, r.eyePixels[eye].data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(before));
    r.eyePixW[eye] = sc.w;
    r.eyePixH[eye] = sc.h;
}

XRAPI_ATTR XrResult XRAPI_CALL EndFrame(XrSession s, const XrFrameEndInfo* ei) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    // A call refused here or further down leaves the frame open, so the game may correct its
    // layers and end the same frame again.
    if (!r.frameOpen) return XR_ERROR_CALL_ORDER_INVALID;
    if (ei->displayTime <= 0) return XR_ERROR_TIME_INVALID;
    if (ei->environmentBlendMode != XR_ENVIRONMENT_BLEND_MODE_OPAQUE) return XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED;
    if (ei->layerCount > 16) return XR_ERROR_LAYER_LIMIT_EXCEEDED;
    for (uint32_t i = 0; i < ei->layerCount; ++i) {
        const auto* base = ei->layers[i];
        // Projection layers are the one kind this runtime takes.
        if (!base || base->type != XR_TYPE_COMPOSITION_LAYER_PROJECTION) return XR_ERROR_LAYER_INVALID;
        const auto* p = reinterpret_cast<const XrCompositionLayerProjection*>(base);
        // One view for each eye, and a space that still exists.
        if (p->viewCount != 2 || !r.spaces.count(id(p->space))) return XR_ERROR_VALIDATION_FAILURE;
        for (uint32_t v = 0; v < 2; ++v) {
            const auto& view = p->views[v];
            const auto it = r.swapchains.find(id(view.subImage.swapchain));
            if (it == r.swapchains.end()) return XR_ERROR_HANDLE_INVALID;
            const Swapchain& sc = it->second;
            // The image must have been released, and the rectangle must lie in it.
            if (sc.released < 0) return XR_ERROR_LAYER_INVALID;
            const auto& rect = view.subImage.imageRect;
            // In an image 400 wide, an offset of 200 with a width of 200 ends exactly at the edge
            // and passes; a width of 201 does not.
            if (rect.offset.x < 0 || rect.offset.y < 0 || rect.extent.width <= 0 || rect.extent.height <= 0 ||
                rect.offset.x + rect.extent.width > sc.w || rect.offset.y + rect.extent.height > sc.h)
                return XR_ERROR_SWAPCHAIN_RECT_INVALID;
            // The angles must open towards the right and the top. What LocateViews returns
            // satisfies this.
            if (view.fov.angleLeft >= view.fov.angleRight || view.fov.angleDown >= view.fov.angleUp) return XR_ERROR_VALIDATION_FAILURE;
            // Depth with the picture: its image released too, a range and planes that make sense.
            for (auto* n = static_cast<const XrBaseInStructure*>(view.next); n; n = n->next) {
                // Other structures in the chain are skipped, not refused.
                if (n->type != XR_TYPE_COMPOSITION_LAYER_DEPTH_INFO_KHR) continue;
                const auto* d = reinterpret_cast<const XrCompositionLayerDepthInfoKHR*>(n);
                const auto dit = r.swapchains.find(id(d->subImage.swapchain));
                if (dit == r.swapchains.end() || dit->second.format != GL_DEPTH_COMPONENT24) return XR_ERROR_HANDLE_INVALID;
                if (dit->second.released < 0) return XR_ERROR_LAYER_INVALID;
                // Written as the negation of what is wanted so that a NaN is refused too: each
                // comparison with it is false. Near has to be the smaller plane distance, and
                // equal planes are refused.
                if (!(d->minDepth >= 0.f && d->minDepth < d->maxDepth && d->maxDepth <= 1.f) || !(d->nearZ > 0.f && d->farZ > d->nearZ))
                    return XR_ERROR_VALIDATION_FAILURE;
                // Both eyes are checked, but only the left one is counted, so a layer with depth
                // for both eyes adds one.
                if (v == 0) ++r.withDepth;
                if (r.keep && v == 0) {
                    // The left eye's depth at its picture's centre and at a corner.
                    const Swapchain& ds = dit->second;
                    // One float for each pixel of the whole depth image.
                    std::vector<float> depth(static_cast<size_t>(ds.w) * static_cast<size_t>(ds.h));
                    GLint before = 0;
                    glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
                    glBindTexture(GL_TEXTURE_2D, ds.textures[static_cast<size_t>(ds.released)]);
                    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
                    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(before));
                    // The pixel at column 2, row 2 from the bottom left: with a width of 400 that
                    // is index 802. Taking it slightly inside avoids the very edge. The image must
                    // be at least 3 by 3 for the index to exist.
                    r.depthCorner = depth[static_cast<size_t>(2 * ds.w + 2)];
                    r.depthAt = depth;
                    r.depthW = ds.w;
                }
            }
            r.lastViews[v] = view;
            // Runs while the game's context is current, as OpenXR's GL binding expects during
            // EndFrame.
            if (r.keep) keepEye(static_cast<int>(v), sc);
        }
        r.lastLayerSpace = p->space;
    }
    // Reached when all layers have passed. A frame with no layers is valid and counts as ended,
    // but not as one with layers, so a test can tell an empty frame from a drawn one.
    r.frameOpen = false;
    ++r.ended;
    if (ei->layerCount) ++r.withLayers;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL LocateViews(XrSession s, const XrViewLocateInfo* li, XrViewState* vs, uint32_t cap, uint32_t* count, XrView* views) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    const auto b = r.spaces.find(id(li->space));
    if (b == r.spaces.end()) return XR_ERROR_HANDLE_INVALID;
    *count = 2;
    if (cap == 0) return XR_SUCCESS;
    if (cap < 2) return XR_ERROR_SIZE_INSUFFICIENT;
    // Head tracking does not get lost in this runtime: each successful call reports a valid,
    // tracked pose.
    vs->viewStateFlags = XR_VIEW_STATE_ORIENTATION_VALID_BIT | XR_VIEW_STATE_POSITION_VALID_BIT |
                         XR_VIEW_STATE_ORIENTATION_TRACKED_BIT | XR_VIEW_STATE_POSITION_TRACKED_BIT;
    // Worked out once for both eyes: the step from the world into the space the game asked for.
    const Pose toBase = inv(spaceInWorld(b->second));
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.f : 1.f;
        // The eyes sit half the distance to each side along the head's own x axis: with 0.064 m,
        // at -0.032 and +0.032. The shift is made in the head's frame, so the eyes turn with it.
        const Pose eye = mul(r.head, Pose{glm::quat(1, 0, 0, 0), glm::vec3(side * r.ipd * 0.5f, 0.f, 0.f)});
        views[i].pose = toXr(mul(toBase, eye));
        // Each eye sees further to its own outer side.
        views[i].fov.angleLeft = i == 0 ? -0.87f : -0.70f;
        // Radians: 0.70 is about 40 degrees and 0.87 about 50. The two eyes mirror each other, so
        // their projections are off centre and a test can notice if they are swapped.
        views[i].fov.angleRight = i == 0 ? 0.70f : 0.87f;
        views[i].fov.angleUp = 0.80f;
        views[i].fov.angleDown = -0.85f;
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL StringToPath(XrInstance, const char* text, XrPath* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!text || text[0] != '/') return XR_ERROR_PATH_FORMAT_INVALID;
    const std::string s(text);
    // The same text must give the same path each time, as the game compares paths by value.
    auto it = std::find(r.paths.begin(), r.paths.end(), s);
    if (it == r.paths.end()) {
        r.paths.push_back(s);
        it = r.paths.end() - 1;
    }
    *out = static_cast<XrPath>(it - r.paths.begin() + 1);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL PathToString(XrInstance, XrPath path, uint32_t cap, uint32_t* count, char* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    // Paths run from 1 to the size of the list, the last one included.
    if (path == XR_NULL_PATH || path > r.paths.size()) return XR_ERROR_PATH_INVALID;
    const std::string& s = r.paths[path - 1];
    *count = static_cast<uint32_t>(s.size() + 1);
    if (cap == 0) return XR_SUCCESS;
    if (cap < *count) return XR_ERROR_SIZE_INSUFFICIENT;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return XR_SUCCESS;
}

// Gives empty text for a null or unknown path, so callers can compare the result without checking
// first. It takes no lock of its own; its callers hold it.
std::string pathText(XrPath p) { return p && p <= rt().paths.size() ? rt().paths[p - 1] : std::string(); }
// Adds the text to the list when it is new, so asking for a path can make one.
XrPath pathOf(const std::string& s) {
    XrPath p = XR_NULL_PATH;
    StringToPath(handle<XrInstance>(kInstance), s.c_str(), &p);
    return p;
}

XRAPI_ATTR XrResult XRAPI_CALL CreateActionSet(XrInstance, const XrActionSetCreateInfo* ci, XrActionSet* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    const uint64_t h = ++r.nextHandle;
    r.actionSets[h] = ci->actionSetName;
    *out = handle<XrActionSet>(h);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroyActionSet(XrActionSet s) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    // The set's actions go with it. erase returns the next valid iterator, which is why the loop
    // has no increment of its own.
    for (auto it = r.actions.begin(); it != r.actions.end();) it = it->second.set == id(s) ? r.actions.erase(it) : std::next(it);
    return r.actionSets.erase(id(s)) ? XR_SUCCESS : XR_ERROR_HANDLE_INVALID;
}

XRAPI_ATTR XrResult XRAPI_CALL CreateAction(XrActionSet s, const XrActionCreateInfo* ci, XrAction* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!r.actionSets.count(id(s))) return XR_ERROR_HANDLE_INVALID;
    // OpenXR fixes the actions once they are attached to a session.
    if (r.attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    const uint64_t h = ++r.nextHandle;
    r.actions[h] = Action{id(s), ci->actionType, ci->actionName};
    *out = handle<XrAction>(h);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroyAction(XrAction a) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    return r.actions.erase(id(a)) ? XR_SUCCESS : XR_ERROR_HANDLE_INVALID;
}

XRAPI_ATTR XrResult XRAPI_CALL SuggestInteractionProfileBindings(XrInstance, const XrInteractionProfileSuggestedBinding* sb) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (r.attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    const std::string profile = pathText(sb->interactionProfile);
    // Gathered apart and stored at the end, so a refused call leaves the profile's earlier
    // bindings as they were.
    std::vector<std::pair<uint64_t, std::string>> list;
    for (uint32_t i = 0; i < sb->countSuggestedBindings; ++i) {
        const std::string path = pathText(sb->suggestedBindings[i].binding);
        if (!validComponent(profile, path)) {
            // Kept so that a test can ask for "binding_errors" even when the game ignores the
            // returned error.
            r.lastError = "unsupported binding " + path + " for " + profile;
            return XR_ERROR_PATH_UNSUPPORTED;
        }
        if (!r.actions.count(id(sb->suggestedBindings[i].action))) return XR_ERROR_HANDLE_INVALID;
        list.emplace_back(id(sb->suggestedBindings[i].action), path);
    }
    // A second call for the same profile replaces the list instead of adding to it.
    r.bindings[profile] = list;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL AttachSessionActionSets(XrSession s, const XrSessionActionSetsAttachInfo*) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (r.attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    // Has to be set before updateBound, which gives a hand no profile while nothing is attached.
    // An event is queued for each hand that gets one.
    r.attached = true;
    updateBound(0, true);
    updateBound(1, true);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetCurrentInteractionProfile(XrSession s, XrPath top, XrInteractionProfileState* st) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (!r.attached) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    const std::string t = pathText(top);
    if (t != "/user/hand/left" && t != "/user/hand/right") return XR_ERROR_PATH_UNSUPPORTED;
    const Hand& h = r.hands[t == "/user/hand/left" ? 0 : 1];
    // A hand without a profile is a success with XR_NULL_PATH, which is how the game learns that a
    // controller is off.
    st->interactionProfile = h.bound.empty() ? XR_NULL_PATH : pathOf(h.bound);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL SyncActions(XrSession s, const XrActionsSyncInfo* si) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (!r.attached || si->countActiveActionSets == 0) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    // Without focus the snapshot is emptied, so a button held when the focus was lost does not
    // stay pressed for the game. The return value is a success code.
    if (r.state != XR_SESSION_STATE_FOCUSED) {
        for (Hand& h : r.hands) h.snapshot.clear();
        return XR_SESSION_NOT_FOCUSED;
    }
    // From here until the next sync the game sees these values, whatever commands arrive in
    // between.
    for (Hand& h : r.hands) h.snapshot = h.inputs;
    return XR_SUCCESS;
}

// The value an action reads in a hand: the largest of its bound inputs there.
bool actionValue(uint64_t action, int hand, float& value) {
    Runtime& r = rt();
    const Hand& h = r.hands[hand];
    // A hand with no profile, or a session without focus, makes the action inactive there, and
    // value is left as it was.
    if (h.bound.empty() || r.state != XR_SESSION_STATE_FOCUSED) return false;
    const std::string prefix = hand == 0 ? "/user/hand/left" : "/user/hand/right";
    bool any = false;
    value = 0.f;
    for (const auto& [a, path] : r.bindings[h.bound]) {
        // Skips bindings of other actions and those of the other hand.
        if (a != action || path.rfind(prefix, 0) != 0) continue;
        any = true;
        // Cuts off the hand, so "/user/hand/left/input/x/click" is looked up as "/input/x/click",
        // the form the "set" command stores. An input that was not set counts as 0 but still makes
        // the action active.
        const auto it = h.snapshot.find(path.substr(prefix.size()));
        if (it != h.snapshot.end()) value = std::max(value, it->second);
    }
    return any;
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStateBoolean(XrSession s, const XrActionStateGetInfo* gi, XrActionStateBoolean* st) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    const auto a = r.actions.find(id(gi->action));
    if (a == r.actions.end()) return XR_ERROR_HANDLE_INVALID;
    if (a->second.type != XR_ACTION_TYPE_BOOLEAN_INPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    const std::string sub = pathText(gi->subactionPath);
    float v = 0.f;
    bool active = false;
    for (int h = 0; h < 2; ++h) {
        // With no subaction path both hands are read and either can press the button; with one,
        // the other hand is passed over.
        if (gi->subactionPath != XR_NULL_PATH && sub != (h == 0 ? "/user/hand/left" : "/user/hand/right")) continue;
        float hv = 0.f;
        if (actionValue(id(gi->action), h, hv)) active = true, v = std::max(v, hv);
    }
    st->isActive = active ? XR_TRUE : XR_FALSE;
    // Analogue inputs bound to a button count as pressed above one half: 0.6 does, exactly 0.5
    // does not.
    st->currentState = active && v > 0.5f ? XR_TRUE : XR_FALSE;
    st->changedSinceLastSync = XR_FALSE;
    st->lastChangeTime = 0;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStateFloat(XrSession, const XrActionStateGetInfo*, XrActionStateFloat* st) {
    st->isActive = XR_FALSE;
    st->currentState = 0.f;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStateVector2f(XrSession, const XrActionStateGetInfo*, XrActionStateVector2f* st) {
    st->isActive = XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStatePose(XrSession s, const XrActionStateGetInfo* gi, XrActionStatePose* st) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    const std::string sub = pathText(gi->subactionPath);
    // Follows the bound profile, as spaceActive does, so a pose reported active here can also be
    // located. Without a hand in the subaction path it is inactive.
    st->isActive = (sub == "/user/hand/left" && !r.hands[0].bound.empty()) || (sub == "/user/hand/right" && !r.hands[1].bound.empty())
                       ? XR_TRUE
                       : XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL CreateActionSpace(XrSession s, const XrActionSpaceCreateInfo* ci, XrSpace* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    const std::string sub = pathText(ci->subactionPath);
    Space sp;
    sp.kind = 4;
    // The action itself is not stored: a space belongs to a hand and gives its aim pose, whichever
    // pose action made it.
    sp.hand = sub == "/user/hand/left" ? 0 : 1;
    sp.offset = fromXr(ci->poseInActionSpace);
    const uint64_t h = ++r.nextHandle;
    r.spaces[h] = sp;
    *out = handle<XrSpace>(h);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL ApplyHapticFeedback(XrSession s, const XrHapticActionInfo* hi, const XrHapticBaseHeader* h) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    const auto a = r.actions.find(id(hi->action));
    if (a == r.actions.end()) return XR_ERROR_HANDLE_INVALID;
    if (a->second.type != XR_ACTION_TYPE_VIBRATION_OUTPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    if (h->type != XR_TYPE_HAPTIC_VIBRATION) return XR_ERROR_VALIDATION_FAILURE;
    const auto* v = reinterpret_cast<const XrHapticVibration*>(h);
    const int hand = pathText(hi->subactionPath) == "/user/hand/left" ? 0 : 1;
    // Comes before anything is recorded, so pulses sent without focus do not raise the count.
    if (r.state != XR_SESSION_STATE_FOCUSED) return XR_SESSION_NOT_FOCUSED;
    r.hands[hand].hapticAmplitude = v->amplitude;
    // Durations are in nanoseconds: 50,000,000 becomes 0.05 seconds.
    r.hands[hand].hapticSeconds = static_cast<double>(v->duration) * 1e-9;
    ++r.hands[hand].haptics;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL StopHapticFeedback(XrSession, const XrHapticActionInfo*) { return XR_SUCCESS; }

XRAPI_ATTR XrResult XRAPI_CALL EnumerateBoundSourcesForAction(XrSession s, const XrBoundSourcesForActionEnumerateInfo* ei,
                                                              uint32_t cap, uint32_t* count, XrPath* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    if (!r.actions.count(id(ei->action))) return XR_ERROR_HANDLE_INVALID;
    // Lists the left hand's sources first, limited to the profiles in use now; suggestions for
    // other controllers do not appear.
    std::vector<XrPath> sources;
    for (int i = 0; i < 2; ++i) {
        const Hand& h = r.hands[i];
        if (h.bound.empty()) continue;
        const std::string prefix = i == 0 ? "/user/hand/left/" : "/user/hand/right/";
        for (const auto& [a, path] : r.bindings[h.bound])
            if (a == id(ei->action) && path.rfind(prefix, 0) == 0) sources.push_back(pathOf(path));
    }
    return fill(cap, count, out, sources);
}

XRAPI_ATTR XrResult XRAPI_CALL GetInputSourceLocalizedName(XrSession s, const XrInputSourceLocalizedNameGetInfo* gi, uint32_t cap,
                                                           uint32_t* count, char* out) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    if (!sessionOk(s)) return XR_ERROR_HANDLE_INVALID;
    const std::string name = pathText(gi->sourcePath);
    if (name.empty()) return XR_ERROR_PATH_INVALID;
    *count = static_cast<uint32_t>(name.size() + 1);
    if (cap == 0) return XR_SUCCESS;
    if (cap < *count) return XR_ERROR_SIZE_INSUFFICIENT;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return XR_SUCCESS;
}

// One row of the table GetInstanceProcAddr searches. The pointer is stored under a general type,
// and the caller casts it back to the real signature.
struct Entry {
    const char* name;
    PFN_xrVoidFunction fn;
};
// QX_FN(PollEvent) becomes the name "xrPollEvent" with the address of PollEvent, so each function
// must keep its OpenXR name without the prefix.
#define QX_FN(name) {"xr" #name, reinterpret_cast<PFN_xrVoidFunction>(&name)}
// A function missing here is reported as unsupported even when it is defined above. The table
// holds GetInstanceProcAddr too, which is why that is declared before its definition.
const Entry kFunctions[] = {
    QX_FN(GetInstanceProcAddr), QX_FN(EnumerateInstanceExtensionProperties), QX_FN(CreateInstance), QX_FN(DestroyInstance),
    QX_FN(GetInstanceProperties), QX_FN(PollEvent), QX_FN(ResultToString), QX_FN(StructureTypeToString), QX_FN(GetSystem),
    QX_FN(GetSystemProperties), QX_FN(EnumerateViewConfigurations), QX_FN(GetViewConfigurationProperties),
    QX_FN(EnumerateViewConfigurationViews), QX_FN(EnumerateEnvironmentBlendModes), QX_FN(GetOpenGLGraphicsRequirementsKHR),
    QX_FN(CreateSession), QX_FN(DestroySession), QX_FN(BeginSession), QX_FN(EndSession), QX_FN(RequestExitSession),
    QX_FN(EnumerateReferenceSpaces), QX_FN(CreateReferenceSpace), QX_FN(GetReferenceSpaceBoundsRect), QX_FN(DestroySpace),
    QX_FN(LocateSpace), QX_FN(EnumerateSwapchainFormats), QX_FN(CreateSwapchain), QX_FN(DestroySwapchain),
    QX_FN(EnumerateSwapchainImages), QX_FN(AcquireSwapchainImage), QX_FN(WaitSwapchainImage), QX_FN(ReleaseSwapchainImage),
    QX_FN(WaitFrame), QX_FN(BeginFrame), QX_FN(EndFrame), QX_FN(LocateViews), QX_FN(StringToPath), QX_FN(PathToString),
    QX_FN(CreateActionSet), QX_FN(DestroyActionSet), QX_FN(CreateAction), QX_FN(DestroyAction),
    QX_FN(SuggestInteractionProfileBindings), QX_FN(AttachSessionActionSets), QX_FN(GetCurrentInteractionProfile),
    QX_FN(SyncActions), QX_FN(GetActionStateBoolean), QX_FN(GetActionStateFloat), QX_FN(GetActionStateVector2f),
    QX_FN(GetActionStatePose), QX_FN(CreateActionSpace), QX_FN(ApplyHapticFeedback), QX_FN(StopHapticFeedback),
    QX_FN(EnumerateBoundSourcesForAction), QX_FN(GetInputSourceLocalizedName),
};
#undef QX_FN

XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* fn) {
    if (!name || !fn) return XR_ERROR_VALIDATION_FAILURE;
    *fn = nullptr;
    // The names that may be asked for before an instance exists. Passing this check does not
    // promise an entry: xrEnumerateApiLayerProperties has none in the table and ends as
    // unsupported.
    const bool early = std::strcmp(name, "xrEnumerateInstanceExtensionProperties") == 0 ||
                       std::strcmp(name, "xrCreateInstance") == 0 || std::strcmp(name, "xrEnumerateApiLayerProperties") == 0;
    if (instance == XR_NULL_HANDLE && !early) return XR_ERROR_HANDLE_INVALID;
    for (const Entry& e : kFunctions)
        if (std::strcmp(e.name, name) == 0) {
            *fn = e.fn;
            return XR_SUCCESS;
        }
    return XR_ERROR_FUNCTION_UNSUPPORTED;
}

}  // namespace

extern "C" {

// The loader looks this function up by its exact name in the shared library, hence the C linkage
// and the default visibility. Everything else the game calls is reached through the pointer handed
// over here.
__attribute__((visibility("default"))) XrResult xrNegotiateLoaderRuntimeInterface(const XrNegotiateLoaderInfo* info,
                                                                                 XrNegotiateRuntimeRequest* req) {
    // Type, version and size are compared before any other field is read, since a different layout
    // would make those fields meaningless.
    if (!info || info->structType != kLoaderInfo || info->structVersion != 1 || info->structSize != sizeof(XrNegotiateLoaderInfo))
        return XR_ERROR_INITIALIZATION_FAILED;
    if (!req || req->structType != kRuntimeRequest || req->structVersion != 1 || req->structSize != sizeof(XrNegotiateRuntimeRequest))
        return XR_ERROR_INITIALIZATION_FAILED;
    // The loader's range has to include version 1: a range of 1 to 1 passes, 2 to 3 is refused.
    if (info->minInterfaceVersion > 1 || info->maxInterfaceVersion < 1) return XR_ERROR_INITIALIZATION_FAILED;
    req->runtimeInterfaceVersion = 1;
    req->runtimeApiVersion = XR_CURRENT_API_VERSION;
    req->getInstanceProcAddr = &GetInstanceProcAddr;
    return XR_SUCCESS;
}

// --- the tests' side ------------------------------------------------------------------------

__attribute__((visibility("default"))) void quellix_xrt_command(const char* line) {
    // Takes effect at once, unlike a script line, which waits for its frame. A null line is
    // treated as an empty one and does nothing.
    std::lock_guard<std::recursive_mutex> lock(rt().m);
    command(line ? line : "");
}

// The last submitted picture of an eye (with "keep 1"), rows bottom to top as GL has them.
__attribute__((visibility("default"))) int quellix_xrt_eye(int eye, const unsigned char** rgba, int* w, int* h) {
    std::lock_guard<std::recursive_mutex> lock(rt().m);
    // Returns 0 and leaves the outputs alone when nothing has been kept. The pointer given back is
    // the runtime's own buffer, which the next kept frame overwrites, so use or copy the pixels
    // before the game submits again.
    if (eye < 0 || eye > 1 || rt().eyePixels[eye].empty()) return 0;
    *rgba = rt().eyePixels[eye].data();
    *w = rt().eyePixW[eye];
    *h = rt().eyePixH[eye];
    return 1;
}

// One function with names in place of many exports. An unknown name gives -1, which is also what
// the depth values give when none has been kept, so a misspelt name can look like missing depth.
__attribute__((visibility("default"))) double quellix_xrt_value(const char* name) {
    Runtime& r = rt();
    std::lock_guard<std::recursive_mutex> lock(r.m);
    const std::string n = name ? name : "";
    if (n == "frames_waited") return static_cast<double>(r.waited);
    if (n == "frames_ended") return static_cast<double>(r.ended);
    if (n == "frames_with_layers") return static_cast<double>(r.withLayers);
    if (n == "frames_discarded") return static_cast<double>(r.discarded);
    if (n == "frames_with_depth") return static_cast<double>(r.withDepth);
    if (n == "depth_corner") return r.depthCorner;
    // The nearest thing in the kept left-eye image when the game uses GL's usual depth, where
    // smaller is nearer. It scans the whole image on each call.
    if (n == "depth_min") return r.depthAt.empty() ? -1.0 : *std::min_element(r.depthAt.begin(), r.depthAt.end());
    // The number of the XrSessionState value, so a test compares it with the enum from openxr.h.
    if (n == "state") return static_cast<double>(r.state);
    if (n == "session") return r.session ? 1.0 : 0.0;
    if (n == "instance") return r.instance ? 1.0 : 0.0;
    if (n == "haptics_left") return r.hands[0].haptics;
    if (n == "haptics_right") return r.hands[1].haptics;
    if (n == "haptic_amplitude_right") return r.hands[1].hapticAmplitude;
    if (n == "haptic_amplitude_left") return r.hands[0].hapticAmplitude;
    if (n == "binding_errors") return r.lastError.empty() ? 0.0 : 1.0;
    // Counts the profiles the game has suggested bindings for, not the hands that are using one.
    if (n == "profiles_bound") return static_cast<double>(r.bindings.size());
    return -1.0;
}

}  // extern "C"
