// The desktop gun: its two colors through shots, switches and mixes (each 0.2 s after
// the action), what it ignores, swipes, and its shots in the real level scene.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "input/csClick.h"
#include "input/csGun.h"
#include "input/csShoot.h"
#include "input/mobile_fps_camera.h"
#include "level/LevelManager.h"
#include "level/csPowerUp.h"
#include "platform/scene/RenderWorld.h"
#include "track/csSphere.h"
#include "track/curve_path.h"
#include "model/LevelShared.h"
#include "model/_Color.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/core/PadRepeat.h"
#include "platform/core/ScriptedInput.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/desktop/WindowOptions.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "support/ChainScene.h"
#include "support/LevelScene.h"

using namespace quellix;
using namespace quellix::platform;
using quellix::testing::ChainScene;
using quellix::testing::LevelScene;

namespace {

constexpr float kFrame = 1.f / 72.f;

struct ShotProbe {
    int shots = 0, mixes = 0;
    void onShoot() { ++shots; }
    void onMix() { ++mixes; }
};

// A gun on a camera, with nothing else in the world.
struct GunRange {
    Engine engine;
    ScriptedInput input;
    csShoot* gun = nullptr;
    mobile_fps_camera* rig = nullptr;
    ShotProbe probe;

    GunRange() {
        ChainScene::resetShared();
        engine.addInputSource(&input);
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        rig = cam->addComponent<mobile_fps_camera>();
        gun = cam->addComponent<csShoot>();
        LevelShared::dShoot.attach<&ShotProbe::onShoot>(&probe);
        LevelShared::dMix.attach<&ShotProbe::onMix>(&probe);
        engine.runFrame(kFrame);
    }
    ~GunRange() {
        LevelShared::dShoot.detach<&ShotProbe::onShoot>(&probe);
        LevelShared::dMix.detach<&ShotProbe::onMix>(&probe);
        engine.removeInputSource(&input);
        ChainScene::resetShared();
    }
    void run(float seconds) {
        for (float t = 0.f; t < seconds; t += kFrame) engine.runFrame(kFrame);
    }
    GameObject* ball(int layer = 0) {
        GameObject* o = engine.createObject("ball");
        o->setTag("ball");
        o->setLayer(layer);
        o->transform().setPosition(Vec3(0.f, 0.f, 20.f));
        return o;
    }
    // Drags the left button from the middle of the view by (dx, dy) window pixels.
    void swipe(float dx, float dy) {
        input.moveMouse(Vec2(640.f, 360.f));
        input.pressMouse(MouseButton::Left);
        engine.runFrame(kFrame);
        input.moveMouse(Vec2(640.f + dx, 360.f + dy));
        engine.runFrame(kFrame);
        input.releaseMouse(MouseButton::Left);
        engine.runFrame(kFrame);
    }
};

TEST(GunTest, ShotAndSwitchBothMoveTheNextColorUpAfterAFifthOfASecond) {
    for (const std::string action : {"shot", "switch"}) {
        SCOPED_TRACE(action);
        GunRange r;
        ASSERT_EQ(csShoot::Shoot_Color, _Color::Zolta);
        ASSERT_EQ(csShoot::Next_Color, _Color::Plava);
        if (action == "shot") r.gun->Shoot(r.ball());
        else r.gun->Switch();
        r.run(0.15f);
        EXPECT_EQ(csShoot::Shoot_Color, _Color::Zolta) << "too early";
        r.run(0.1f);
        EXPECT_EQ(csShoot::Shoot_Color, _Color::Plava);
        EXPECT_EQ(csShoot::Next_Color, _Color::Crvena);
        EXPECT_EQ(r.probe.shots, action == "shot" ? 1 : 0);
        // The cycle goes on: red, then yellow again.
        r.gun->Switch();
        r.run(0.25f);
        EXPECT_EQ(csShoot::Shoot_Color, _Color::Crvena);
        EXPECT_EQ(csShoot::Next_Color, _Color::Zolta);
    }
}

TEST(GunTest, MixMakesTheSecondaryAndASecondaryDoesNotMix) {
    GunRange r;
    r.gun->MixColor();
    EXPECT_EQ(r.probe.mixes, 1);
    r.run(0.15f);
    EXPECT_EQ(csShoot::Shoot_Color, _Color::Zolta);
    r.run(0.1f);
    EXPECT_EQ(csShoot::Shoot_Color, _Color::Zelena);
    EXPECT_EQ(csShoot::Next_Color, _Color::Crvena);  // the cycle's following color

    r.gun->MixColor();  // green with red: black, nothing happens
    r.run(0.3f);
    EXPECT_EQ(r.probe.mixes, 1);
    EXPECT_EQ(csShoot::Shoot_Color, _Color::Zelena);
    EXPECT_EQ(csShoot::Next_Color, _Color::Crvena);
}

TEST(GunTest, AHeldFireShootsOnceOrAtTheGunsSteadyPaceWhenHeldButtonsRepeat) {
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeating" : "not repeating");
        GunRange r;
        r.engine.input().pad.repeat = repeat;
        r.ball()->addComponent<SphereCollider>(2.f);
        r.input.moveMouse(Vec2(640.f, 360.f));  // on the ball, straight ahead
        r.run(0.1f);
        std::vector<float> at;
        int seen = 0;
        r.input.holdPad(PadButton::A, true);
        for (float t = 0.f; t < 1.5f; t += kFrame) {
            r.engine.runFrame(kFrame);
            if (r.probe.shots != seen) {
                seen = r.probe.shots;
                at.push_back(t);
            }
        }
        r.input.holdPad(PadButton::A, false);
        r.run(0.5f);
        EXPECT_EQ(r.probe.shots, static_cast<int>(at.size())) << "no shot after letting go";
        if (!repeat) {
            EXPECT_EQ(at.size(), 1u);
            continue;
        }
        // The press, then after the delay a shot each time the last one is done (0.3 s and
        // the frames its two waits end in): at a steady pace, not in bursts.
        ASSERT_EQ(at.size(), 5u);
        EXPECT_NEAR(at[1] - at[0], PadRepeat::kDelay, 2.f * kFrame);
        for (std::size_t i = 2; i < at.size(); ++i) {
            const float gap = at[i] - at[i - 1];
            EXPECT_GE(gap, csShoot::kHeldFireInterval - 0.5f * kFrame);
            EXPECT_LE(gap, csShoot::kHeldFireInterval + 3.f * kFrame);
            EXPECT_NEAR(gap, at[2] - at[1], 1.5f * kFrame) << "steady";
        }
    }
}

TEST(GunTest, ABallOnTheUiLayerIsNotShotAt) {
    GunRange r;
    r.gun->Shoot(r.ball(kUILayer));
    EXPECT_FALSE(r.gun->shoot);
    r.run(0.35f);
    EXPECT_EQ(r.probe.shots, 0);
    EXPECT_EQ(csShoot::Shoot_Color, _Color::Zolta);
}

TEST(GunTest, AnArmedChargeShowsBlackUntilAShotOrASwitch) {
    for (const std::string action : {"shot", "switch"}) {
        SCOPED_TRACE(action);
        GunRange r;
        csShoot::PowerUP = "shock";
        r.run(0.1f);
        EXPECT_EQ(csShoot::Shoot_Color, _Color::Crna);
        EXPECT_EQ(csShoot::Fire_Color(), _Color::Zolta);  // what lies under the charge
        if (action == "shot") r.gun->Shoot(r.ball());
        else r.gun->Switch();
        r.run(0.25f);
        EXPECT_TRUE(csShoot::PowerUP.empty());
        EXPECT_EQ(csShoot::Shoot_Color, _Color::Plava);
    }
}

TEST(GunTest, SwipesSwitchMixAndTurnTheViewButAnExactDiagonalDoesNothing) {
    struct Case {
        const char* name;
        float dx, dy;  // window pixels, y downwards
        Color current;
        float look;
    };
    const Case cases[] = {
        {"up", 0.f, -40.f, _Color::Plava, 0.f},
        {"down", 0.f, 40.f, _Color::Zelena, 0.f},
        {"left", -40.f, 0.f, _Color::Zolta, 25.f},
        {"right", 40.f, 0.f, _Color::Zolta, -25.f},
        {"diagonal", 30.f, -30.f, _Color::Zolta, 0.f},
        {"too short", 0.f, -10.f, _Color::Zolta, 0.f},  // under a tenth of a tenth of 1280
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GunRange r;
        r.swipe(c.dx, c.dy);
        r.run(0.3f);
        EXPECT_EQ(csShoot::Shoot_Color, c.current);
        EXPECT_FLOAT_EQ(r.rig->lookAngle, c.look);
    }
}

TEST(GunTest, ViewTurnsToTheLeftOnLookLeft) {
    GunRange r;
    r.rig->LookLeft();
    r.run(1.5f);
    const Vec3 f = r.rig->transform().forward();
    EXPECT_LT(f.x, -0.35f);
    EXPECT_TRUE(r.engine.log().contains("LookLeft()"));
}

// --- the real level scene, played with the mouse ------------------------------------------

struct HitProbe {
    int hits = 0;
    GameObject* ball = nullptr;  // only to compare: a destroyed sphere's object is freed
    Vec3 at{0.f};                // where it was when it was hit
    Color color;
    void on(GameObject* b, Color c) {
        ++hits;
        ball = b;
        if (b) at = b->transform().position();
        color = c;
    }
};

const char* kTrackLevel = R"({"Level_type":1,"Level_Number":3,"Path_ID":2,"use_Gate":true,"Gate_All":45})";

// A sphere of the chain that the main camera sees, well inside the view and not behind
// another one.
csSphere* visibleSphere(LevelScene& s) {
    const Camera* cam = s.engine().renderWorld().mainCamera();
    for (auto& t : LevelManager::track_list) {
        if (!t) continue;
        for (csSphere* sp : t->Sphere_List) {
            if (!sp || sp->transform().localScale().x < 0.5f) continue;
            const Vec3 p = cam->worldToScreenPoint(sp->transform().position(), Vec2(1280.f, 720.f));
            const Vec3 eye = cam->transform().position();
            RaycastHit first;
            const bool inFront = s.engine().physics().raycast(
                Ray{eye, glm::normalize(sp->transform().position() - eye)}, 1000.f, first);
            if (!inFront || first.gameObject != &sp->gameObject()) continue;
            if (p.z > 0.f && p.x > 200.f && p.x < 1080.f && p.y > 150.f && p.y < 570.f) return sp;
        }
    }
    return nullptr;
}

// Keeps the pointer on the sphere for a few frames, wherever it rolls; once a shot has
// destroyed it, on the place it was last seen.
void follow(LevelScene& s, const platform::Handle<csSphere>& target, int frames) {
    static Vec3 last{0.f};
    for (int i = 0; i < frames; ++i) {
        if (target) last = target->transform().position();
        if (!s.pointAt(last)) ADD_FAILURE() << "the sphere left the view";
        s.engine().runFrame(kFrame);
    }
}

// The sphere hit is the one the pointer is on (or, where the chain's spheres overlap on
// screen, its neighbour).
void expectUnderPointer(LevelScene& s, const HitProbe& probe) {
    ASSERT_TRUE(probe.ball);
    const Camera* cam = s.engine().renderWorld().mainCamera();
    const Vec3 p = cam->worldToScreenPoint(probe.at, Vec2(1280.f, 720.f));
    EXPECT_LT(glm::distance(Vec2(p.x, p.y), s.engine().input().desktop.mousePosition), 25.f);
}

TEST(GunLevelTest, AMouseShotAtASphereResolvesWithTheGunsColorAndTheDotShowsIt) {
    LevelScene s(kTrackLevel, true, false, {}, true);
    ASSERT_TRUE(s.runUntil([&] { return LevelShared::start_level && visibleSphere(s); }, 20.f));
    HitProbe probe;
    events::dBall_hit.attach<&HitProbe::on>(&probe);
    // Turn the gun to a color that differs from its start, so the test sees whose color the hit carries.
    s.engine().findComponent<csShoot>()->Switch();
    s.run(0.3f);
    const Color fired = csShoot::Shoot_Color;
    ASSERT_EQ(fired, _Color::Plava);

    const platform::Handle<csSphere> target = visibleSphere(s);
    ASSERT_TRUE(target);
    follow(s, target, 2);
    s.input.clickMouse(MouseButton::Left);
    follow(s, target, 2);
    events::dBall_hit.detach<&HitProbe::on>(&probe);
    EXPECT_EQ(probe.hits, 1);
    expectUnderPointer(s, probe);
    EXPECT_EQ(probe.color, fired);
    EXPECT_TRUE(s.engine().log().contains("Hit "));

    s.run(0.3f);
    EXPECT_EQ(csShoot::Shoot_Color, _Color::Crvena);  // the shot moved the next color up
    // One color state: the click's color and the pointer's dot follow the gun.
    s.run(1.f);
    EXPECT_EQ(s.engine().findComponent<csClick>()->cShoot, csShoot::Shoot_Color);
    const Color dot = csClick::Shoot_Color;
    EXPECT_NEAR(dot.r, csShoot::Shoot_Color.r, 0.02f);
    EXPECT_NEAR(dot.b, csShoot::Shoot_Color.b, 0.02f);
    // The model's balls, color and glow alike: a glow left from the start color would
    // tint them (blue over yellow shows white, red over blue magenta).
    for (const auto& [name, color] : {std::pair{"Ball_A", csShoot::Shoot_Color}, std::pair{"Ball_B", csShoot::Next_Color}}) {
        SCOPED_TRACE(name);
        GameObject* ball = s.engine().findByName(name);
        ASSERT_TRUE(ball);
        const auto& m = ball->getComponent<MeshRenderer>()->material();
        EXPECT_EQ(m.color(), color);
        EXPECT_NEAR(m.emission().r, color.r * csGun::kBallGlow, 1e-4f);
        EXPECT_NEAR(m.emission().g, color.g * csGun::kBallGlow, 1e-4f);
        EXPECT_NEAR(m.emission().b, color.b * csGun::kBallGlow, 1e-4f);
    }
}

// With the moves spent, a click on a sphere only asks for more: no bolt, no recoil, and
// the gun keeps the colors it holds (it used to fire, so the offer cost the player the
// color they had loaded).
TEST(GunLevelTest, AClickWithNoMovesLeftOpensTheOfferAndKeepsTheGunsColors) {
    LevelScene s(R"({"Level_type":1,"Level_Number":3,"Path_ID":2,"use_Gate":true,"Gate_All":45,"Amo":1})", true, false,
                 {}, true);
    ASSERT_TRUE(s.runUntil([&] { return LevelShared::start_level && visibleSphere(s); }, 20.f));
    ShotProbe probe;
    LevelShared::dShoot.attach<&ShotProbe::onShoot>(&probe);
    platform::Handle<csSphere> target = visibleSphere(s);
    follow(s, target, 2);
    s.input.clickMouse(MouseButton::Left);
    follow(s, target, 2);
    s.run(0.5f);
    ASSERT_EQ(probe.shots, 1);
    ASSERT_EQ(LevelShared::ShootLeft, 0);

    const Color now = csShoot::Shoot_Color, next = csShoot::Next_Color;
    target = visibleSphere(s);
    ASSERT_TRUE(target);
    follow(s, target, 2);
    s.input.clickMouse(MouseButton::Left);
    follow(s, target, 2);
    s.run(1.5f);
    LevelShared::dShoot.detach<&ShotProbe::onShoot>(&probe);
    EXPECT_EQ(probe.shots, 1) << "the gun fired with no moves left";
    EXPECT_EQ(csShoot::Shoot_Color, now);
    EXPECT_EQ(csShoot::Next_Color, next);
    EXPECT_TRUE(s.lm()->NoAmoWin) << "the click asks for more moves";
}

TEST(GunLevelTest, APickupShotByTheGunActivatesAndIsGone) {
    LevelScene s(kTrackLevel, true, false, {}, true);
    s.run(0.5f);
    const Camera* cam = s.engine().renderWorld().mainCamera();
    ASSERT_TRUE(cam);
    const Vec3 at = cam->transform().position() + cam->transform().forward() * 12.f;
    GameObject* pickup = s.engine().instantiate("powerup", at);
    ASSERT_TRUE(pickup);
    pickup->getComponent<csPowerUp>()->type = "shock";
    Handle<GameObject> alive = pickup;
    s.run(1.5f);  // grown to its size
    ASSERT_TRUE(alive);
    ASSERT_TRUE(s.pointAt(alive->transform().position()));
    s.input.clickMouse(MouseButton::Left);
    s.run(3.f * kFrame);
    EXPECT_FALSE(alive);
    EXPECT_EQ(csShoot::PowerUP, "shock");
    EXPECT_TRUE(s.engine().log().contains("POWERUP : shock"));
    EXPECT_EQ(csShoot::Shoot_Color, _Color::Crna);  // armed: the gun shows black
}

// Destroyed runs offer pickups in play by the level's rule (a draw of 48 to 52 out of 0
// to 99), one of them is shot by the gun and activates, and once the level is won no run
// offers one any more.
TEST(GunLevelTest, DestroyedRunsLeavePickupsThatTheGunActivates) {
    LevelScene s(kTrackLevel, true, false, {}, true);
    ASSERT_TRUE(s.runUntil([] { return LevelShared::start_level; }, 10.f));
    const Camera* cam = s.engine().renderWorld().mainCamera();
    ASSERT_TRUE(cam);
    GameObject* runEnd = s.engine().createObject("run_end");
    runEnd->transform().setPosition(cam->transform().position() + cam->transform().forward() * 12.f);

    // The draws the rule makes, replayed on a copy of the game's generator: a pickup for
    // each draw from 48 to 52 (and then one more draw for its kind).
    Random replay = s.engine().random();
    int expected = 0;
    constexpr int kRuns = 300;
    for (int i = 0; i < kRuns; ++i) {
        const int r = replay.Range(0, 100);
        if (r >= 48 && r <= 52) {
            ++expected;
            replay.Range(0, 6);
        }
    }
    ASSERT_GT(expected, 0) << "the seed gives no pickup in " << kRuns << " runs";
    for (int i = 0; i < kRuns; ++i) LevelShared::dRunDestroyed.raise(&runEnd->transform());
    auto pickups = [&] { return static_cast<int>(s.engine().findAllByTag("power").size()); };
    EXPECT_EQ(pickups(), expected);

    s.run(1.5f);  // grown to their size
    std::vector<GameObject*> made = s.engine().findAllByTag("power");
    ASSERT_FALSE(made.empty());
    ASSERT_TRUE(s.pointAt(made.front()->transform().position()));
    s.input.clickMouse(MouseButton::Left);
    s.run(3.f * kFrame);
    EXPECT_EQ(pickups(), expected - 1) << "the shot one is gone";
    EXPECT_TRUE(s.engine().log().contains("POWERUP : ")) << "activated";

    // The level's end offers none.
    LevelShared::Win = true;
    for (int i = 0; i < kRuns; ++i) LevelShared::dRunDestroyed.raise(&runEnd->transform());
    EXPECT_EQ(pickups(), expected - 1);
}

TEST(GunLevelTest, AGamepadPlugsInAndItsAButtonFiresAtWhatThePointerIsOn) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run to test the window backend)";
    LevelScene s(kTrackLevel, true, false, {}, true);
    // A hidden window never has the focus, and SDL hands gamepad input only to one that
    // has, unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlWindow window(s.engine().log());
    WindowOptions o;
    o.hidden = true;
    ASSERT_TRUE(window.open(o));
    s.engine().addInputSource(&window);
    struct Detach {
        LevelScene& s;
        SdlWindow& w;
        ~Detach() { s.engine().removeInputSource(&w); }
    } detach{s, window};

    // Plugged in while the level runs.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_TRUE(pad);
    ASSERT_TRUE(s.runUntil([&] { return LevelShared::start_level && visibleSphere(s); }, 20.f));
    EXPECT_TRUE(s.engine().log().contains("Window: gamepad connected"));

    HitProbe probe;
    events::dBall_hit.attach<&HitProbe::on>(&probe);
    const platform::Handle<csSphere> target = visibleSphere(s);
    ASSERT_TRUE(target);
    follow(s, target, 2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    follow(s, target, 2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    follow(s, target, 2);
    events::dBall_hit.detach<&HitProbe::on>(&probe);
    EXPECT_EQ(probe.hits, 1);
    expectUnderPointer(s, probe);
    EXPECT_EQ(probe.color, _Color::Zolta);

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    s.run(2.f * kFrame);
    EXPECT_TRUE(s.engine().log().contains("Window: gamepad disconnected"));
}

}  // namespace
