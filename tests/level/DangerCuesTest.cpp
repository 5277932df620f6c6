// What goes with the danger warning's beeps: the arrow at the HUD's edge towards a
// warning track's end that the player cannot see, and the controller's pulses.
#include <gtest/gtest.h>

#include "level/csDangerArrow.h"
#include "level/csDangerPulse.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIRect.h"
#include "support/ChainScene.h"
#include "track/csDangerWarning.h"

using namespace quellix;
using namespace quellix::testing;
using platform::Vec3;

namespace {

// A straight track from x = -100 to +100 at z = 40, a camera at the origin and the arrow
// on a panel in front of it.
struct ArrowScene {
    ChainScene scene{1};
    curve_path* track;
    csDangerWarning* warn;
    platform::Camera* cam;
    csDangerArrow* arrow;

    ArrowScene() {
        track = scene.straightTrack(200.f);
        track->speed = track->t_speed = 0.f;
        warn = track->gameObject().addComponent<csDangerWarning>();
        platform::GameObject* camObj = scene.engine.createObject("Camera");
        cam = camObj->addComponent<platform::Camera>();
        platform::GameObject* hud = scene.engine.createObject("HUD", camObj);
        hud->transform().setLocalPosition(Vec3(0.f, 0.f, 20.f));
        platform::GameObject* img = scene.engine.createObject("DangerArrow", hud);
        img->addComponent<platform::UIRect>(platform::Vec2(100.f));
        img->addComponent<platform::UIImage>();
        arrow = hud->addComponent<csDangerArrow>();
        arrow->cam = cam;
        arrow->arrow = img;
        scene.frame();
    }
    void frontAt(float fromEnd) {
        scene.layAt(track, {1, 2}, {track->path_length - fromEnd - 2.f, track->path_length - fromEnd});
        scene.run(0.1f);
    }
    void look(const Vec3& dir) {
        cam->transform().setRotation(platform::LookRotation(dir));
        scene.run(0.05f);
    }
};

}  // namespace

TEST(DangerArrow, PointsTowardsAWarningEndOutOfView) {
    ArrowScene a;
    // The end (100, 0, 40) is far to the right of a view straight ahead.
    a.look(Vec3(0.f, 0.f, 1.f));
    EXPECT_FALSE(a.arrow->visible()) << "no warning, no arrow";

    a.frontAt(5.f);
    ASSERT_TRUE(a.warn->warning());
    ASSERT_TRUE(a.arrow->visible());
    EXPECT_EQ(a.arrow->target(), a.warn);
    EXPECT_GT(a.arrow->direction().x, 0.99f) << "to the right";
    // On the panel's right edge, turned to point right.
    const Vec3 at = a.arrow->arrow->transform().localPosition();
    EXPECT_NEAR(at.x, a.arrow->halfExtent.x, 1.f);
    EXPECT_NEAR(std::abs(at.y), 0.f, 20.f);

    // Looking at the end: the player sees it, the sound is enough.
    a.look(Vec3(100.f, 0.f, 40.f));
    EXPECT_FALSE(a.arrow->visible());

    // Turned away to the left: the end is behind and to the right.
    a.look(Vec3(-1.f, 0.f, 0.f));
    ASSERT_TRUE(a.arrow->visible());
    EXPECT_GT(a.arrow->direction().x, 0.5f);

    // Looking up past it: the end is below.
    a.look(Vec3(1.f, 2.f, 0.4f));
    ASSERT_TRUE(a.arrow->visible());
    EXPECT_LT(a.arrow->direction().y, -0.5f);

    // The level paused: the warning stops, so does the arrow.
    LevelShared::isPaused = true;
    a.scene.run(0.05f);
    EXPECT_FALSE(a.arrow->visible());
    LevelShared::isPaused = false;
}

TEST(DangerArrow, FlashesWithEachBeep) {
    ArrowScene a;
    a.look(Vec3(-1.f, 0.f, 0.f));
    int beeps = 0;
    struct Counter {
        int* n;
        void onBeep(csDangerWarning*, float) { ++*n; }
    } counter{&beeps};
    csDangerWarning::dBeep.attach<&Counter::onBeep>(&counter);
    a.frontAt(2.f);
    float brightest = 0.f, dimmest = 1.f;
    for (int i = 0; i < 100; ++i) {
        a.scene.frame();
        const float alpha = a.arrow->arrow->getComponent<platform::UIImage>()->color().a;
        brightest = std::max(brightest, alpha);
        dimmest = std::min(dimmest, alpha);
    }
    csDangerWarning::dBeep.detach<&Counter::onBeep>(&counter);
    EXPECT_GE(beeps, 4) << "near the end the beeps come several times a second";
    EXPECT_GT(brightest - dimmest, 0.2f) << "the arrow flashes in step with them";
}

TEST(DangerPulse, FeltInStepWithTheBeepsStrongerNearTheEnd) {
    struct Felt {
        long long pulses;
        float amplitude;
    };
    auto feel = [](float fromEnd, bool controller) {
        ArrowScene a;
        a.scene.engine.createObject("Controller")->addComponent<csDangerPulse>();
        a.scene.input.setConnected(controller);
        int beeps = 0;
        float strongest = 0.f;
        struct Counter {
            int* n;
            void onBeep(csDangerWarning*, float) { ++*n; }
        } counter{&beeps};
        csDangerWarning::dBeep.attach<&Counter::onBeep>(&counter);
        const long long before = a.scene.engine.input().haptics.asked;
        a.frontAt(fromEnd);
        for (int i = 0; i < 100; ++i) {
            a.scene.frame();
            strongest = std::max(strongest, a.scene.engine.input().haptics.amplitude);
        }
        csDangerWarning::dBeep.detach<&Counter::onBeep>(&counter);
        EXPECT_GT(beeps, 0);
        const long long pulses = a.scene.engine.input().haptics.asked - before;
        if (controller) {
            EXPECT_EQ(pulses, beeps) << "one pulse per beep";
        }
        return Felt{pulses, strongest};
    };
    const Felt far = feel(28.f, true), near = feel(1.f, true), desk = feel(1.f, false);
    EXPECT_GT(near.pulses, far.pulses);
    EXPECT_GT(near.amplitude, far.amplitude + 0.15f);
    EXPECT_EQ(desk.pulses, 0) << "no controller, no pulse";
}
