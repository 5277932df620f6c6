// The game in a headset through the real Khronos loader and the tests' own runtime:
// both eyes drawn from their own places, the session's states, recentering, the
// controller's actions and profiles, and the falls back to the desktop.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <glm/gtx/string_cast.hpp>

#include <array>
#include <memory>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "xr/HeadsetFixture.h"
#include "controls/csControler.h"
#include "controls/cs_VR_switch.h"
#include "input/mobile_fps_camera.h"
#include "platform/core/Services.h"
#include "input/csClick.h"
#include "level/LevelManager.h"
#include "model/events.h"
#include "track/csSphere.h"
#include "track/curve_path.h"
#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/xr/HeadsetBackend.h"
#include "support/LevelScene.h"
#include "support/TempDir.h"

using namespace quellix::platform;
using quellix::testing::HeadsetEnvironment;
using quellix::LevelShared;
using quellix::testing::TestRuntime;

namespace {

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// The runtime's fields of view (tests/support/xrruntime): each eye sees further outwards.
constexpr float kLeftOut = 0.87f, kInner = 0.70f, kUp = 0.80f, kDown = 0.85f;
constexpr float kIpd = 0.064f;

class HeadsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
        ASSERT_TRUE(TestRuntime::get().loaded()) << "the test runtime " << QUELLIX_TEST_XR_RUNTIME << " did not load";
    }
    void TearDown() override {
        // The headset unhooks from the engine, so it closes first.
        headset.close();
        scene.reset();
        engine.reset();
        EXPECT_EQ(env.validationErrors(), "") << "the validation layer found errors";
    }
    // A new empty engine (the headset of the last one closed first) with a main camera,
    // under a rig when asked.
    Engine& freshEngine(GameObject** camera = nullptr, GameObject** rig = nullptr) {
        headset.close();
        engine = std::make_unique<Engine>();
        GameObject* r = rig ? engine->createObject("Rig") : nullptr;
        GameObject* c = engine->createObject("Main Camera", r);
        c->setTag("MainCamera");
        c->addComponent<Camera>();
        if (camera) *camera = c;
        if (rig) *rig = r;
        return *engine;
    }
    quellix::testing::LevelScene& level() {
        scene = std::make_unique<quellix::testing::LevelScene>(
            R"({"Level_type":1,"Level_Number":3,"Color_Range":3,"Path_ID":2,"use_Gate":true,"Gate_All":45})");
        return *scene;
    }
    void open(Engine& e) {
        ASSERT_EQ(headset.open(quellix::testing::testHeadset(), e, e.log()), HeadsetStatus::Ok) << headset.failure();
    }
    void pump(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(headset.pump());
    }
    const TestRuntime& rt() const { return TestRuntime::get(); }

    HeadsetEnvironment env;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<quellix::testing::LevelScene> scene;
    HeadsetBackend headset;
};

// The centre of the pixels that are clearly red, in GL's pixel rows (bottom up).
bool redCentre(const unsigned char* px, int w, int h, float& x, float& y) {
    double sx = 0, sy = 0, n = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const unsigned char* p = px + (static_cast<std::size_t>(j) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i)) * 4;
            if (p[0] > 150 && p[1] < 80 && p[2] < 80) sx += i + 0.5, sy += j + 0.5, n += 1;
        }
    if (n < 20) return false;
    x = static_cast<float>(sx / n);
    y = static_cast<float>(sy / n);
    return true;
}

TEST_F(HeadsetTest, BothEyesSeeTheSceneFromTheirOwnPlace) {
    GameObject* camObj = nullptr;
    Engine& e = freshEngine(&camObj);
    camObj->getComponent<Camera>()->drawSky = false;
    // A red ball a metre ahead: near enough that the eyes see it 8 px apart beyond what
    // their fields of view give.
    constexpr float kDepth = 1.f;
    GameObject* ball = e.createObject("Ball");
    ball->transform().setPosition(Vec3(0.f, 0.f, kDepth));
    ball->transform().setLocalScale(0.25f);
    ball->addComponent<MeshRenderer>("sphere", Material::unlit(Color(1.f, 0.f, 0.f)));
    open(e);
    rt().command("keep 1");
    pump(12);
    EXPECT_GE(rt().value("frames_with_layers"), 10);
    EXPECT_GE(rt().value("frames_with_depth"), 10) << "the runtime offers depth layers; each frame carries its depth";
    // The depth image holds the scene's: the far plane where nothing is, the ball nearer
    // (a metre with planes at 0.05 and 3000 is 0.95 of the range).
    EXPECT_NEAR(rt().value("depth_corner"), 1.0, 1e-4);
    EXPECT_NEAR(rt().value("depth_min"), 0.95, 0.01);

    const float size = 256.f;
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye == 0 ? "left eye" : "right eye");
        const unsigned char* px = nullptr;
        int w = 0, h = 0;
        ASSERT_TRUE(rt().eye(eye, px, w, h));
        ASSERT_EQ(w, 256);
        float x = 0, y = 0;
        ASSERT_TRUE(redCentre(px, w, h, x, y));
        // Where the ball's centre falls for an eye half the distance between the eyes to
        // its side, through that eye's own (asymmetric) field of view.
        const float eyeX = eye == 0 ? -kIpd * 0.5f : kIpd * 0.5f;
        const float tanL = eye == 0 ? -std::tan(kLeftOut) : -std::tan(kInner);
        const float tanR = eye == 0 ? std::tan(kInner) : std::tan(kLeftOut);
        const float t = (0.f - eyeX) / kDepth;
        const float wantX = (t - tanL) / (tanR - tanL) * size;
        const float wantY = std::tan(kDown) / (std::tan(kUp) + std::tan(kDown)) * size;
        EXPECT_NEAR(x, wantX, 1.5f);
        EXPECT_NEAR(y, wantY, 1.5f);
    }

    // The window shows the left eye, by a copy.
    std::vector<std::uint8_t> mirror;
    int mw = 0, mh = 0;
    ASSERT_TRUE(headset.readMirror(mirror, mw, mh));
    EXPECT_EQ(mw, 256);
    float mx = 0, my = 0;
    ASSERT_TRUE(redCentre(mirror.data(), mw, mh, mx, my));
    const float leftX = (kIpd * 0.5f / kDepth + std::tan(kLeftOut)) / (std::tan(kInner) + std::tan(kLeftOut)) * size;
    EXPECT_NEAR(mx, leftX, 2.f);
}

TEST_F(HeadsetTest, HeadPoseMovesTheCameraInsideTheRigButNeverRollsTheHorizon) {
    GameObject *camObj = nullptr, *rig = nullptr;
    Engine& e = freshEngine(&camObj, &rig);
    rig->transform().setPosition(Vec3(0.f, 0.f, 10.f));
    open(e);
    // OpenXR looks along -z: the head a little to the right, higher, and turned left 90°.
    rt().command("head 0.1 0.2 0 90 0 0");
    pump(3);
    const Transform& cam = camObj->transform();
    EXPECT_NEAR(glm::distance(cam.position(), Vec3(0.1f, 0.2f, 10.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(cam.forward(), Vec3(-1.f, 0.f, 0.f)), 0.f, 1e-4f);
    // The rig rolled and pitched by the game: the view keeps a level horizon.
    rig->transform().setRotation(EulerDegrees(20.f, 0.f, 30.f));
    pump(2);
    EXPECT_NEAR(cam.up().y, 1.f, 1e-4f);
}

TEST_F(HeadsetTest, RigMovedForThePlayerDarkensTheEdgeOfViewUntilItStops) {
    GameObject *camObj = nullptr, *rig = nullptr;
    freshEngine(&camObj, &rig);
    Camera* cam = camObj->getComponent<Camera>();
    cam->drawSky = false;
    cam->clearColor = Color(0.8f, 0.8f, 0.8f, 1.f);
    open(*engine);
    rt().command("keep 1");
    auto corner = [&] {
        const unsigned char* px = nullptr;
        int w = 0, h = 0;
        EXPECT_TRUE(rt().eye(0, px, w, h));
        return px ? static_cast<int>(px[(4 * static_cast<std::size_t>(w) + 4) * 4]) : -1;
    };
    pump(6);
    EXPECT_EQ(headset.vignette(), 0.f);
    const int open = corner();
    // The rig flies on at 3 units a second (as the menu's ship takes the player), then stops.
    for (int i = 0; i < 40; ++i) {
        rig->transform().translate(Vec3(0.f, 0.f, 3.f / 90.f));
        pump(1);
    }
    EXPECT_GT(headset.vignette(), 0.9f);
    EXPECT_LT(corner(), open / 3) << "the edge of the view stays bright while the rig moves";
    pump(40);
    EXPECT_EQ(headset.vignette(), 0.f);
    EXPECT_EQ(corner(), open);
}

TEST_F(HeadsetTest, RecentersFollowTheHeldBackButtonAndTheRuntime) {
    GameObject *camObj = nullptr, *rig = nullptr;
    Engine& e = freshEngine(&camObj, &rig);
    open(e);
    const Transform& cam = camObj->transform();
    rt().command("head 0.3 0 0 -90 0 0");  // turned right
    pump(3);
    EXPECT_NEAR(cam.forward().x, 1.f, 1e-3f);

    // A short press of back is Back (on release), not a recenter.
    bool back = false;
    rt().command("set right /input/b/click 1");
    pump(10);
    rt().command("set right /input/b/click 0");
    for (int i = 0; i < 3; ++i) {
        pump(1);
        back = back || e.input().vr.backPressed;
    }
    EXPECT_TRUE(back);
    EXPECT_NEAR(cam.forward().x, 1.f, 1e-3f);

    // Held a second (90 frames of 11.1 ms), back recenters: forward is ahead again, the
    // head at the rig's origin, and no Back is told.
    back = false;
    rt().command("set right /input/b/click 1");
    for (int i = 0; i < 100; ++i) {
        pump(1);
        back = back || e.input().vr.backPressed;
    }
    rt().command("set right /input/b/click 0");
    for (int i = 0; i < 3; ++i) {
        pump(1);
        back = back || e.input().vr.backPressed;
    }
    EXPECT_FALSE(back);
    EXPECT_NEAR(glm::distance(cam.forward(), kForward), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(cam.position()), 0.f, 1e-3f);

    // The settings screen's recenter row asks the backend, and the next frame recenters
    // as the held button did.
    rt().command("head 0.3 0 0 -60 0 0");
    pump(2);
    EXPECT_GT(glm::distance(cam.forward(), kForward), 0.1f);
    EXPECT_TRUE(headset.recenterView());
    pump(2);
    EXPECT_NEAR(glm::distance(cam.forward(), kForward), 0.f, 1e-3f);

    // The runtime's own recenter replaces ours: the space moves to the head, which is
    // then ahead at the origin whatever our base was.
    rt().command("head 0 0 0 45 0 0");
    pump(2);
    EXPECT_GT(glm::distance(cam.forward(), kForward), 0.1f);
    rt().command("recenter");
    pump(3);
    EXPECT_NEAR(glm::distance(cam.forward(), kForward), 0.f, 1e-3f);
    EXPECT_TRUE(e.log().contains("Headset: the tracking space was recentered"));
}

TEST_F(HeadsetTest, ControllerActionsProfilesAndHaptics) {
    Engine& e = freshEngine();
    open(e);
    pump(2);
    const VrControllerState& vr = e.input().vr;
    EXPECT_TRUE(vr.connected);
    EXPECT_EQ(vr.controllerType, "oculus/touch_controller");
    EXPECT_TRUE(vr.tracksPosition);

    // Each input the game reads, through its binding, in the frame it changes.
    struct Case {
        const char* hand;
        const char* input;
        bool VrControllerState::*held;
        bool VrControllerState::*pressed;
    } cases[] = {
        {"right", "/input/trigger/value", &VrControllerState::triggerHeld, &VrControllerState::triggerPressed},
        {"right", "/input/thumbstick/click", &VrControllerState::touchpadHeld, &VrControllerState::touchpadPressed},
        {"right", "/input/a/click", &VrControllerState::touchpadHeld, &VrControllerState::touchpadPressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        rt().command(std::string("set ") + c.hand + " " + c.input + " 1");
        pump(1);
        EXPECT_TRUE(vr.*c.held);
        EXPECT_TRUE(vr.*c.pressed);
        pump(1);
        EXPECT_TRUE(vr.*c.held);
        EXPECT_FALSE(vr.*c.pressed);
        rt().command(std::string("set ") + c.hand + " " + c.input + " 0");
        pump(1);
        EXPECT_FALSE(vr.*c.held);
    }

    // The hand whose trigger was pulled last aims; its pose is the controller's.
    rt().command("aim left -0.3 -0.2 -0.4 30 0 0");
    rt().command("set left /input/trigger/value 0.9");
    pump(1);
    EXPECT_EQ(vr.dominantHand, Hand::Left);
    EXPECT_TRUE(vr.triggerPressed);
    EXPECT_NEAR(glm::distance(vr.localPosition, Vec3(-0.3f, -0.2f, 0.4f)), 0.f, 1e-4f);
    // Turned 30° left in OpenXR is 30° left here: forward leans to -x.
    EXPECT_LT((vr.localRotation * kForward).x, -0.4f);
    rt().command("set left /input/trigger/value 0");

    // A vibration the game asks for goes to the aiming hand.
    const double before = rt().value("haptics_left");
    e.input().haptics.pulse(0.6f, 0.05f);
    pump(1);
    EXPECT_EQ(rt().value("haptics_left"), before + 1);
    EXPECT_NEAR(rt().value("haptic_amplitude_left"), 0.6, 1e-6);

    // Controllers switched off: not connected, no type; one back on is enough.
    rt().command("profile left none");
    rt().command("profile right none");
    pump(2);
    EXPECT_FALSE(vr.connected);
    EXPECT_EQ(vr.controllerType, "");
    rt().command("profile right htc/vive_controller");
    pump(2);
    EXPECT_TRUE(vr.connected);
    EXPECT_EQ(vr.dominantHand, Hand::Right);
    EXPECT_EQ(vr.controllerType, "htc/vive_controller");
}

TEST_F(HeadsetTest, SessionStatesStopExitAndLoss) {
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        bool runsOn;  // pump() goes on afterwards
        bool running;
    } cases[] = {
        {"focus lost", {"state visible"}, true, true},
        {"not visible", {"state visible", "state synchronized"}, true, true},
        {"stopped, then ready again", {"state visible", "state synchronized", "state stopping", "state ready"}, true, true},
        {"exiting", {"state visible", "state synchronized", "state stopping", "state exiting"}, false, false},
        {"session lost", {"state loss"}, false, false},
        {"instance lost", {"instance_loss"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine& e = freshEngine();
        open(e);
        pump(3);
        ASSERT_TRUE(headset.focused());
        const double drawn = rt().value("frames_with_layers");
        // One change a frame, as a runtime sends them.
        bool going = true;
        for (const std::string& cmd : c.commands) {
            rt().command(cmd);
            for (int i = 0; i < 2 && going; ++i) going = headset.pump();
        }
        for (int i = 0; i < 3 && going; ++i) going = headset.pump();
        EXPECT_EQ(going, c.runsOn);
        if (c.runsOn) {
            EXPECT_EQ(headset.sessionRunning(), c.running);
        }
        if (std::string(c.name) == "not visible") {
            // Nothing is drawn while the headset does not show the game; frames go on.
            const double ended = rt().value("frames_ended");
            const double layered = rt().value("frames_with_layers");
            pump(4);
            EXPECT_EQ(rt().value("frames_with_layers"), layered);
            EXPECT_GE(rt().value("frames_ended"), ended + 3);  // the last one may still be on the render thread
            EXPECT_GT(layered, drawn - 1);
        }
        headset.close();
        EXPECT_EQ(rt().value("session"), 0.0);
    }
}

TEST_F(HeadsetTest, TheViewSwitchTurnsStereoOffAndOnAgain) {
    GameObject* camObj = nullptr;
    Engine& e = freshEngine(&camObj);
    open(e);
    Services services;
    services.headsetDisplay = &headset;
    e.setServices(&services);
    pump(3);
    auto* toolkitCam = camObj->addComponent<quellix::mobile_fps_camera>();
    auto* sw = e.createObject("VR switch")->addComponent<quellix::cs_VR_switch>();
    sw->_mobile_fps_camera = toolkitCam;
    // Made, it turns stereo off: the headset gets frames without layers, the window the
    // desktop's single view.
    EXPECT_FALSE(headset.stereo());
    pump(2);
    const double layered = rt().value("frames_with_layers");
    pump(4);
    EXPECT_EQ(rt().value("frames_with_layers"), layered);
    sw->StereoVR();
    pump(3);
    EXPECT_TRUE(headset.stereo());
    EXPECT_GT(rt().value("frames_with_layers"), layered + 1);
    // There is no device of the toolkit's name; the one there stays and says so.
    EXPECT_TRUE(e.log().contains("no headset device \"cardboard\""));
    sw->MonoVR();
    pump(3);
    EXPECT_FALSE(headset.stereo());
    EXPECT_TRUE(toolkitCam->SingleVR);
    e.setServices(nullptr);
}

// --- the real game ---------------------------------------------------------------------------

TEST_F(HeadsetTest, FocusLostPausesTheLevelAndFocusBackLeavesThePauseScreenUp) {
    quellix::testing::LevelScene& s = level();
    open(s.engine());
    pump(30);
    quellix::LevelManager* lm = s.lm();
    ASSERT_TRUE(lm);
    EXPECT_FALSE(lm->PauseScreen_obj->activeInHierarchy());
    // The mirror window losing focus is not the player's focus going.
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&ev);
    pump(60);
    EXPECT_FALSE(lm->PauseScreen_obj->activeInHierarchy());
    rt().command("state visible");
    pump(90);
    EXPECT_TRUE(lm->PauseScreen);
    rt().command("state focused");
    pump(90);
    EXPECT_TRUE(lm->PauseScreen) << "focus coming back must not resume the level";
}

// What the pointer input raised, as the game's handlers see it.
struct PointerEvents {
    GameObject* clicked = nullptr;
    int clicks = 0, colorChanges = 0, holds = 0;
    void onClick(GameObject* o, Color, const std::string&) { clicked = o, ++clicks; }
    void onColorChange() { ++colorChanges; }
    void onHold() { ++holds; }
};

TEST_F(HeadsetTest, TheControllerAimsFiresChangesColorAndPullsInARunningLevel) {
    quellix::testing::LevelScene& s = level();
    // The level starts and its chain rolls in without the headset (quicker), then stands.
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 10.f));
    quellix::curve_path* path = quellix::LevelManager::_Path.get();
    ASSERT_TRUE(path);
    ASSERT_TRUE(s.runUntil([&] { return path->Sphere_List.size() >= 12; }, 12.f));
    path->track_speed = path->t_speed = 0.f;
    s.run(4.f);  // what was still rolling in comes to rest
    open(s.engine());
    pump(5);

    PointerEvents seen;
    auto c1 = quellix::events::dClick.connect<&PointerEvents::onClick>(&seen);
    auto c2 = quellix::events::dColorChange.connect<&PointerEvents::onColorChange>(&seen);
    auto c3 = quellix::events::dHoldButton.connect<&PointerEvents::onHold>(&seen);

    // Aim the right controller from where it is held at a sphere of the chain, in the
    // rig's space (OpenXR's z runs the other way).
    GameObject* target = &path->Sphere_List[path->Sphere_List.size() / 2]->gameObject();
    ASSERT_TRUE(target);
    GameObject* controller = s.engine().findByName("Controller");
    ASSERT_TRUE(controller && controller->transform().parent());
    // The chain may still be closing up: the aim follows the sphere, as a player's would.
    auto aim = [&] {
        const Vec3 at = controller->transform().parent()->inverseTransformPoint(target->transform().position());
        char line[200];
        std::snprintf(line, sizeof line, "aimat right 0.2 -0.3 -0.3 %f %f %f", at.x, at.y, -at.z);
        rt().command(line);
    };
    for (int i = 0; i < 20; ++i) {  // the pose reaches the pointer, and the gun's rate limit passes
        aim();
        pump(1);
    }
    const int shots = LevelShared::ShootCount;
    const double pulses = rt().value("haptics_right");
    aim();
    rt().command("set right /input/trigger/value 1");
    pump(1);
    rt().command("set right /input/trigger/value 0");
    pump(2);
    EXPECT_EQ(seen.clicks, 1);
    EXPECT_EQ(seen.clicked, target) << "the shot went where the controller points: hit "
                                    << (seen.clicked ? seen.clicked->name() : "nothing") << " at "
                                    << (seen.clicked ? glm::to_string(seen.clicked->transform().position()) : "") << ", aimed at "
                                    << glm::to_string(target->transform().position()) << " from "
                                    << glm::to_string(controller->transform().position()) << " along "
                                    << glm::to_string(controller->transform().forward()) << " canClick " << quellix::csClick::canClick;
    EXPECT_EQ(LevelShared::ShootCount, shots + 1);
    EXPECT_GT(rt().value("haptics_right"), pulses) << "an accepted shot is felt in the hand";

    // The thumbstick: a click is the next color, held it pulls (every frame it is held).
    pump(20);  // past the gun's rate limit, in which the pointer input rests
    rt().command("set right /input/thumbstick/click 1");
    pump(6);
    rt().command("set right /input/thumbstick/click 0");
    pump(2);
    EXPECT_EQ(seen.colorChanges, 1);
    EXPECT_GE(seen.holds, 5);
}

TEST_F(HeadsetTest, ControllerOffShowsTheMissingControllerNotice) {
    quellix::testing::LevelScene& s = level();
    open(s.engine());
    pump(5);
    EXPECT_FALSE(quellix::csControler::isMissingController);
    rt().command("profile left none");
    rt().command("profile right none");
    pump(3);
    EXPECT_TRUE(quellix::csControler::isMissingController);
    rt().command("profile left oculus/touch_controller");
    pump(3);
    EXPECT_FALSE(quellix::csControler::isMissingController);
}

struct GameRun {
    int code = -1;
    std::string out;
};

GameRun runGame(const std::string& env, const std::string& args) {
    const std::string cmd = env + " " + QUELLIX_BINARY + " " + args + " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(HeadsetTest, WithoutAHeadsetTheGameFallsBackToTheDesktopAndVrExitsTwo) {
    quellix::testing::TempDir dir;
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    const std::string runtime = std::string("XR_RUNTIME_JSON='") + QUELLIX_TEST_XR_MANIFEST + "'";
    const struct {
        const char* name;
        std::string env;
        const char* says;
    } cases[] = {
        {"no runtime", "XR_RUNTIME_JSON=/nonexistent/runtime.json", "no OpenXR runtime"},
        {"instance refused", runtime + " QUELLIX_XRT_MODE=noinstance", "the OpenXR runtime could not start"},
        {"no headset", runtime + " QUELLIX_XRT_MODE=nohead", "no headset is connected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameRun desktop = runGame(c.env, "--frames 3 --log" + data);
        EXPECT_EQ(desktop.code, 0) << desktop.out;
        EXPECT_EQ(count(desktop.out, "Headset: not used, "), 1) << desktop.out;
        EXPECT_NE(desktop.out.find(c.says), std::string::npos) << desktop.out;
        EXPECT_NE(desktop.out.find("playing on the desktop"), std::string::npos) << desktop.out;
        const GameRun vr = runGame(c.env, "--vr --frames 3" + data);
        EXPECT_EQ(vr.code, 2) << vr.out;
        EXPECT_NE(vr.out.find(std::string("quellix: --vr: ") + c.says), std::string::npos) << vr.out;
    }
    // With a headset the game starts in it by default, and --desktop never tries.
    const GameRun headsetRun = runGame(runtime, "--frames 5 --log" + data);
    EXPECT_EQ(headsetRun.code, 0) << headsetRun.out;
    EXPECT_NE(headsetRun.out.find("Headset: Quellix test headset, 256x256 per eye, seated (LOCAL) space, sRGB images with depth"),
              std::string::npos) << headsetRun.out;
    const GameRun desktopRun = runGame(runtime, "--desktop --frames 3 --log" + data);
    EXPECT_EQ(desktopRun.code, 0);
    EXPECT_EQ(desktopRun.out.find("Headset"), std::string::npos) << desktopRun.out;
}

}  // namespace
