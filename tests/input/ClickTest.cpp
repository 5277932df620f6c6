// The pointer input: the controller's ray and trigger through the scripted input service,
// the rate limit, the gun color cycle, the tutorial's color rule, mouse mode.
#include <gtest/gtest.h>

#include "controls/csControler.h"
#include "input/csClick.h"
#include "model/events.h"
#include "platform/scene/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/scene/UIImage.h"
#include "support/ChainScene.h"

using namespace quellix;
using namespace quellix::testing;
using platform::Color;
using platform::Vec3;

namespace {

// Subscribes for as long as it lives, so a test counts just what is raised after the line that
// declares it. Most tests declare it after aim(), which keeps the hover of the aiming frame out of
// their counts.
struct Events {
    std::vector<GameObject*> clicks, hovers, holds;
    // Runs parallel to clicks and clickPowerups: the same index in all three is the same click.
    std::vector<Color> clickColors;
    std::vector<std::string> clickPowerups;
    int colorChanges = 0, holdButtons = 0;
    void onClick(GameObject* o, Color c, const std::string& p) {
        clicks.push_back(o);
        clickColors.push_back(c);
        clickPowerups.push_back(p);
    }
    void onHover(GameObject* o) { hovers.push_back(o); }
    void onHold(GameObject* o) { holds.push_back(o); }
    void onColorChange() { ++colorChanges; }
    void onHoldButton() { ++holdButtons; }
    Events() {
        events::dClick.attach<&Events::onClick>(this);
        events::dHover.attach<&Events::onHover>(this);
        events::dHold.attach<&Events::onHold>(this);
        events::dColorChange.attach<&Events::onColorChange>(this);
        events::dHoldButton.attach<&Events::onHoldButton>(this);
    }
    // The event lists outlive a test and hold this object's address, so each attach in the
    // constructor needs its detach here. One left out would let a later test's event call into an
    // object that is gone.
    ~Events() {
        events::dClick.detach<&Events::onClick>(this);
        events::dHover.detach<&Events::onHover>(this);
        events::dHold.detach<&Events::onHold>(this);
        events::dColorChange.detach<&Events::onColorChange>(this);
        events::dHoldButton.detach<&Events::onHoldButton>(this);
    }
    void clear() { *this = Events(); }
    Events& operator=(const Events& o) {
        clicks = o.clicks;
        hovers = o.hovers;
        holds = o.holds;
        clickColors = o.clickColors;
        clickPowerups = o.clickPowerups;
        colorChanges = o.colorChanges;
        holdButtons = o.holdButtons;
        return *this;
    }
};

// A level scene with the player's rig: a controller that follows the scripted input and
// the pointer input casting from it.
struct Rig {
    ChainScene scene;
    GameObject* controller = nullptr;
    csClick* click = nullptr;
    // Off the center of the view. The same offset places the controller and starts the ray in
    // aim(), so the two must stay equal for a shot to go where it was aimed.
    Vec3 hand{0.25f, -0.3f, 0.f};

    // Drops the level, if asked to, before the pointer input exists, so that component has no
    // level from its first frame on. The closing frame runs the new components once before a test
    // looks at them.
    explicit Rig(int levelType = 1, bool level = true) : scene(levelType) {
        if (!level) LevelShared::_Level.reset();
        GameObject* rig = scene.engine.createObject("rig");
        controller = scene.engine.createObject("controller", rig);
        controller->transform().setLocalPosition(hand);
        controller->addComponent<csControler>();
        click = scene.engine.createObject("pointer input")->addComponent<csClick>();
        click->Controler_obj = controller;
        scene.frame();
    }
    // A bare collider without a csSphere: the ray can hit it and raise events, but no chain
    // reacts. Tests that need a run destroyed lay real spheres instead.
    GameObject* target(const Vec3& at, float radius = 1.f) {
        GameObject* o = scene.engine.createObject("target");
        o->transform().setPosition(at);
        o->addComponent<platform::SphereCollider>(radius);
        return o;
    }
    // Points the controller at a position; the pose lands at the end of the next frame.
    void aim(const Vec3& at) {
        scene.input.aimAt(hand, at);
        scene.frame();
    }
    // One press and the one frame that reads it. The ray goes where the controller already points,
    // so aim() has to come first.
    void shoot() {
        scene.input.pressTrigger();
        scene.frame();
    }
};

}  // namespace

TEST(PointerInput, TriggerOnASphereFiresTheGunColorAtItAndDestroysItsRun) {
    Rig rig;
    curve_path* t = rig.scene.straightTrack(60.f);
    // With both speeds at zero the chain stands still, and the position read for the aim still
    // holds in the later frame that casts the shot.
    t->speed = t->t_speed = 0.f;
    auto s = rig.scene.lay(t, {1, 2, 2, 3}, 26.f);  // x = -4 .. 2 at z 40
    rig.scene.frame();
    Events ev;
    rig.aim(s[1]->transform().position());
    rig.shoot();
    ASSERT_EQ(ev.clicks.size(), 1u);
    EXPECT_EQ(ev.clicks[0], &s[1]->gameObject());
    EXPECT_EQ(ev.clickColors[0], _Color::Zolta);  // the gun starts yellow
    // The shot at s[1] takes its equal neighbour s[2] along: 1, 2, 2, 3 becomes 1, 3. Two spheres
    // go, but the shot is counted once.
    EXPECT_EQ(ChainScene::colorIds(t), (std::vector<int>{1, 3}));
    EXPECT_EQ(LevelShared::ShootCount, 1);
}

// The ray passes far above the target, at a height of 50 instead of 0, so no click is raised, yet
// canShoot drops as after a hit. The interval shows in the hovers: none 0.1 s after the shot, some
// by 0.16 s.
TEST(PointerInput, ShotIntoNothingStillSpendsTheRateLimit) {
    Rig rig;
    GameObject* target = rig.target(Vec3(0.f, 0.f, 30.f));
    rig.aim(Vec3(0.f, 50.f, 30.f));
    Events ev;
    rig.shoot();
    EXPECT_TRUE(ev.clicks.empty());
    EXPECT_FALSE(csClick::canShoot);
    // Aimed at a target now: no hover until the interval is over.
    rig.scene.input.aimAt(rig.hand, target->transform().position());
    rig.scene.run(0.1f);
    EXPECT_TRUE(ev.hovers.empty());
    rig.scene.run(0.06f);
    EXPECT_FALSE(ev.hovers.empty());
    EXPECT_EQ(ev.hovers.back(), target);
}

TEST(PointerInput, SecondShotWithinTheIntervalIsIgnored) {
    struct Case {
        float apart;
        std::size_t clicks;
    };
    // The two gaps enclose the interval: 0.1 s is too short for a second click and 0.16 s is
    // enough.
    for (const Case& c : {Case{0.1f, 1u}, Case{0.16f, 2u}}) {
        SCOPED_TRACE(c.apart);
        Rig rig;
        GameObject* target = rig.target(Vec3(0.f, 0.f, 30.f));
        rig.aim(target->transform().position());
        Events ev;
        rig.shoot();
        // The second shoot() runs a frame of its own, 0.02 s long, so the wait is one frame
        // shorter than the gap. For 0.16 s that is 0.14 s of waiting and then the frame with the
        // press.
        rig.scene.run(c.apart - 0.02f);
        rig.shoot();
        EXPECT_EQ(ev.clicks.size(), c.clicks);
    }
}

TEST(PointerInput, HoverAndHoldFollowTheRayAndTheTrigger) {
    Rig rig;
    GameObject* target = rig.target(Vec3(3.f, 0.f, 30.f));
    rig.aim(target->transform().position());
    Events ev;
    rig.scene.run(0.1f);
    // One hover per frame: 0.1 s is five frames of 0.02 s.
    EXPECT_EQ(ev.hovers.size(), 5u);
    EXPECT_TRUE(ev.holds.empty());
    rig.scene.input.holdTrigger(true);
    rig.scene.frame();  // the press: a click and the first hold
    rig.scene.run(0.2f);
    rig.scene.input.holdTrigger(false);
    rig.scene.run(0.1f);
    // Neither the ten further frames of holding nor the release adds a click; with the headset's
    // controller only the press counts.
    EXPECT_EQ(ev.clicks.size(), 1u);
    // Held for 11 frames, minus the ones the shot's rate limit swallowed.
    EXPECT_GE(ev.holds.size(), 4u);
    // The bounds of 4 and 6 mean that 5 to 7 of the 11 frames were swallowed.
    EXPECT_LE(ev.holds.size(), 6u);
    for (GameObject* o : ev.holds) EXPECT_EQ(o, target);
}

TEST(PointerInput, TouchpadCyclesYellowBlueRedYellow) {
    Rig rig;
    EXPECT_EQ(rig.click->cShoot, _Color::Zolta);
    std::vector<Color> seen;
    // Three presses go once round the cycle and end on the starting yellow. The color is read
    // right after the frame of the press, so the change must not wait for the displayed color to
    // blend.
    for (int i = 0; i < 3; ++i) {
        rig.scene.input.pressTouchpad();
        rig.scene.frame();
        seen.push_back(rig.click->cShoot);
        rig.scene.run(0.2f);
    }
    EXPECT_EQ(seen, (std::vector<Color>{_Color::Plava, _Color::Crvena, _Color::Zolta}));
    EXPECT_EQ(rig.scene.engine.log().count("ColorChange()"), 3u);
}

TEST(PointerInput, GunIsWhiteWithoutATrackLevel) {
    struct Case {
        const char* name;
        int type;
        bool level;
    };
    // Two separate ways to a white gun: no level object at all, and a level whose type has no
    // track. The press afterwards checks that the touchpad does not bring the color cycle back in
    // either.
    for (const Case& c : {Case{"no level", 1, false}, Case{"meteor belt", 4, true}}) {
        SCOPED_TRACE(c.name);
        Rig rig(c.type, c.level);
        EXPECT_EQ(rig.click->cShoot, _Color::Bela);
        rig.scene.input.pressTouchpad();
        rig.scene.frame();
        EXPECT_EQ(rig.click->cShoot, _Color::Bela);
    }
}

TEST(PointerInput, InTheTutorialHitsChangeTheColorAndTheTouchpadDoesNot) {
    Rig rig;
    // Set after the rig is built, so the gun already holds its starting yellow, and the press
    // below has a color it could wrongly change.
    LevelShared::Tutorial = true;
    rig.scene.input.pressTouchpad();
    rig.scene.frame();
    EXPECT_EQ(rig.click->cShoot, _Color::Zolta);
    curve_path* t = rig.scene.straightTrack(60.f);
    t->speed = t->t_speed = 0.f;
    auto s = rig.scene.lay(t, {2, 3, 3}, 26.f);
    csSphere::ClickOrder = {s[0]};
    rig.scene.frame();
    // Goes straight to the sphere listed in ClickOrder with the gun's present color, without aim
    // or trigger. The change to blue therefore comes from the hit alone.
    rig.scene.click(s[0], rig.click->cShoot);
    EXPECT_EQ(rig.click->cShoot, _Color::Plava);
}

TEST(PointerInput, NothingIsRaisedWhileTheLevelBlocksClicks) {
    Rig rig;
    GameObject* target = rig.target(Vec3(0.f, 0.f, 30.f));
    rig.aim(target->transform().position());
    // Blocked before the recorder exists and before the buttons go down, so every count below
    // starts at zero and has to stay there through 0.3 s of holding.
    csClick::canClick = false;
    Events ev;
    rig.scene.input.holdTouchpad(true);
    rig.scene.input.holdTrigger(true);
    rig.scene.run(0.3f);
    EXPECT_TRUE(ev.clicks.empty());
    EXPECT_TRUE(ev.hovers.empty());
    EXPECT_TRUE(ev.holds.empty());
    EXPECT_EQ(ev.colorChanges, 0);
    EXPECT_EQ(ev.holdButtons, 0);
    // The touchpad is still held and the ray still on the target, so the first open frame raises
    // one of each. This also proves that the silence before came from the flag and not from a bad
    // aim.
    csClick::canClick = true;
    rig.scene.frame();
    EXPECT_EQ(ev.holdButtons, 1);
    EXPECT_EQ(ev.hovers.size(), 1u);
}

TEST(PointerInput, ClickCarriesTheArmedPowerupAndPausesFollowTheLevel) {
    Rig rig;
    GameObject* target = rig.target(Vec3(0.f, 0.f, 30.f));
    rig.aim(target->transform().position());
    // Arms the powerup through the level's event; the click then has to carry that same string to
    // its listeners.
    LevelShared::dPowerUp.raise("Powerup_ColorShock");
    Events ev;
    rig.shoot();
    ASSERT_EQ(ev.clickPowerups.size(), 1u);
    EXPECT_EQ(ev.clickPowerups[0], "Powerup_ColorShock");
    // No frame runs between raising and checking, so the flag has to change inside the event's
    // handler.
    LevelShared::dPauseSphere.raise();
    EXPECT_TRUE(csClick::isPaused);
    LevelShared::dResume.raise();
    EXPECT_FALSE(csClick::isPaused);
}

TEST(PointerInput, DisplayedGunColorFollowsSmoothlyAndIsPublishedAFrameLater) {
    Rig rig;
    auto* img = rig.scene.engine.createObject("gun ui")->addComponent<platform::UIImage>();
    rig.click->rimg_Shoot = img;
    // Two seconds let the displayed color arrive at yellow, so that the blend after the press
    // starts from a known color.
    rig.scene.run(2.f);
    EXPECT_EQ(rig.click->cp_Shoot, _Color::Zolta);
    rig.scene.input.pressTouchpad();
    rig.scene.frame();
    // A copy, because cp_Shoot moves on with the next frame. It lies strictly between yellow and
    // blue: the blend has begun but not finished.
    const Color shown = rig.click->cp_Shoot;
    EXPECT_NE(shown, _Color::Zolta);
    EXPECT_NE(shown, _Color::Plava);
    EXPECT_EQ(img->color(), shown);
    rig.scene.frame();
    // The static color now equals the previous frame's displayed one. Publishing after the blend
    // step instead of before it would break this.
    EXPECT_EQ(csClick::Shoot_Color, shown);
    rig.scene.run(2.f);
    EXPECT_NEAR(rig.click->cp_Shoot.b, 1.f, 1e-3f);
}

TEST(PointerInput, MouseModeClicksOnReleaseThroughTheCamera) {
    Rig rig;
    GameObject* camObj = rig.scene.engine.createObject("camera");
    auto* cam = camObj->addComponent<platform::Camera>();
    rig.click->Headset_Control = false;
    rig.click->cam = cam;
    GameObject* target = rig.target(Vec3(6.f, 3.f, 40.f));
    const platform::Vec2 view(1280.f, 720.f);
    // Projects the target with the same view size that the input is given below. The two must
    // agree, or the mouse position would not lead back to the target. Being off center both ways,
    // the target would also be missed by a mirrored axis.
    const Vec3 px = cam->worldToScreenPoint(target->transform().position(), view);
    rig.scene.input.setViewportSize(view);
    rig.scene.input.moveMouse(platform::Vec2(px.x, px.y));
    Events ev;
    rig.scene.input.pressMouse(platform::MouseButton::Left);
    rig.scene.run(0.1f);
    // While the button is down there are only holds and hovers; the click waits for the release.
    EXPECT_TRUE(ev.clicks.empty());
    EXPECT_FALSE(ev.holds.empty());
    EXPECT_EQ(ev.hovers.back(), target);
    rig.scene.input.releaseMouse(platform::MouseButton::Left);
    rig.scene.frame();
    ASSERT_EQ(ev.clicks.size(), 1u);
    EXPECT_EQ(ev.clicks[0], target);
    // The controller's buttons mean nothing in mouse mode.
    rig.scene.run(0.2f);
    // The 0.2 s before this outlast the shot interval, so the rate limit cannot be what keeps the
    // trigger silent here.
    rig.scene.input.pressTrigger();
    rig.scene.input.pressTouchpad();
    rig.scene.frame();
    EXPECT_EQ(ev.clicks.size(), 1u);
    EXPECT_EQ(ev.colorChanges, 0);
}
