// Chain reactions load the next shot's charge, show their count where they happened and
// send the charge animation to the gun's indicator; a used charge empties it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LevelItemContent.h"
#include "level/csPowerOn.h"
#include "level/csPowerup_manager.h"
#include "model/LevelShared.h"
#include "model/events.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/SoundBank.h"
#include "platform/scene/UIText.h"
#include "support/TemplateCounter.h"

using namespace quellix;
using namespace quellix::platform;
using quellix::testing::TemplateCounter;

namespace {

// One step of a 72 Hz display. Waits in these tests are made of whole steps, so they are only
// exact to about 0.014 s.
constexpr float kFrame = 1.f / 72.f;

// A csPowerup_manager wired to a ship and four indicators. The raw pointers refer to objects made
// by the engine member and must not be used after it is gone. The charge itself is static in
// LevelShared, so it is cleared at both ends; otherwise one case would start with the charge
// another had loaded.
struct PowerupScene {
    Engine engine;
    GameObject *ship, *colorIndicator, *shock, *bomb, *colorShock;
    csPowerup_manager* manager;

    PowerupScene() {
        LevelShared::POWERUP.clear();
        LevelItemContent::registerAll(engine);
        // The counter's pop, so that "it plays" can be seen without the chain's content.
        SoundClip pop;
        // The constant non-zero samples give the clip a length of 5512 samples (22050 / 4, rounded
        // down), so a started sound has something to play when isPlaying is asked.
        pop.samples.assign(22050 / 4, 1000);
        engine.sounds().registerClip("ball_hit", pop);

        ship = engine.createObject("Ship");
        ship->transform().setPosition(Vec3(1.f, 2.f, 3.f));
        ship->transform().setRotation(LookRotation(kRight));  // facing +x
        colorIndicator = engine.createObject("ColorIndicator");
        colorIndicator->transform().setPosition(Vec3(0.f, -1.f, 2.f));
        shock = engine.createObject("Shock");
        bomb = engine.createObject("Bomb");
        colorShock = engine.createObject("ColorShock");
        // Only the color indicator starts out active, so a scene in which nothing was loaded reads
        // "ColorIndicator" from shown().
        for (GameObject* o : {shock, bomb, colorShock}) o->setActive(false);

        manager = engine.createObject("PowerupManager")->addComponent<csPowerup_manager>();
        manager->Ship = ship;
        manager->ColorIndicator = colorIndicator;
        manager->Shock = shock;
        manager->Bomb = bomb;
        manager->ColorShock = colorShock;
    }
    ~PowerupScene() { LevelShared::POWERUP.clear(); }

    // The indicators that are shown, in a fixed order.
    std::string shown() const {
        // Names are joined with "+", so two indicators left on together read "Shock+Bomb" and fail
        // a comparison with a single name.
        std::string s;
        for (GameObject* o : {colorIndicator, shock, bomb, colorShock})
            if (o->activeSelf()) s += (s.empty() ? "" : "+") + o->name();
        return s;
    }
    // Runs whole frames until at least the given time has passed: 0.7 s is 50.4 steps and so takes
    // 51 frames. The 1e-4 margin keeps rounding in the float sum from adding a frame when the time
    // is an exact multiple of the step.
    void frames(float seconds) {
        for (float t = 0.f; t < seconds - 1e-4f; t += kFrame) engine.runFrame(kFrame);
    }
};

TEST(PowerupManager, ChainLengthsLoadTheChargeAndShowOnlyItsIndicator) {
    // The chains are raised in order in one scene; charge and shown describe the state after the
    // last of them.
    struct Case {
        std::vector<int> chains;
        std::string charge;
        std::string shown;
    };
    const Case cases[] = {
        {{3}, "Powerup_Shock", "Shock"},
        {{4}, "Powerup_Explosion", "Bomb"},
        {{5}, "Powerup_ColorShock", "ColorShock"},
        {{4, 3}, "Powerup_Shock", "Shock"},  // a new charge replaces a loaded one
        {{3, 5}, "Powerup_ColorShock", "ColorShock"},
        {{5, 6, 2}, "Powerup_ColorShock", "ColorShock"},  // longer or shorter chains keep it
        {{6}, "", "ColorIndicator"},
        {{1, 2, 7}, "", "ColorIndicator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.chains));
        PowerupScene s;
        TemplateCounter powerOn(s.engine, "UI/Power_ON");
        int loads = 0;
        for (int n : c.chains) {
            events::dCainReaction.raise(n, Vec3(0.f, 0.f, 30.f));
            // Only lengths 3 to 5 load, and a replacement counts again: {4, 3} expects two
            // animations, {5, 6, 2} just one.
            loads += (n >= 3 && n <= 5);
        }
        EXPECT_EQ(LevelShared::POWERUP, c.charge);
        EXPECT_EQ(csPowerup_manager::POWERUP, c.charge);
        EXPECT_EQ(s.shown(), c.shown);
        EXPECT_EQ(powerOn.count(), loads);
    }
}

TEST(PowerupManager, CounterShowsTheCountAndPopsAtItsPitch) {
    struct Case {
        int chain;
        float pitch;
    };
    // From a chain of 3 the pitch is half the count, and it stays within 1 and 3: 5 gives 2.5,
    // while 2 stays at 1 and 11 at 3.
    const Case cases[] = {{1, 1.f}, {2, 1.f}, {3, 1.5f}, {4, 2.f}, {5, 2.5f}, {6, 3.f}, {11, 3.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain);
        PowerupScene s;
        const Vec3 at(4.f, 5.f, 40.f);
        events::dCainReaction.raise(c.chain, at);
        // With a new scene for each case, the counter found by name can only be the one this chain
        // made.
        GameObject* counter = s.engine.findByName("UI/ChainUI");
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->transform().position(), at);
        EXPECT_EQ(counter->transform().rotation(), kIdentity);
        auto* label = counter->getComponentInChildren<UIText>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), std::to_string(c.chain));
        auto* sound = counter->getComponentInChildren<AudioSource>();
        ASSERT_NE(sound, nullptr);
        EXPECT_FLOAT_EQ(sound->pitch, c.pitch);
        // No frame has run yet, so the sound must start within the raise itself.
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_TRUE(s.engine.log().contains("HIT " + std::to_string(c.chain)));
        // The label still reads the count once the pop-up has started.
        s.engine.runFrame(kFrame);
        EXPECT_EQ(label->text(), std::to_string(c.chain));
    }
}

TEST(PowerupManager, ChargeAnimationStartsBeforeTheShipAndFliesToTheIndicatorLate) {
    PowerupScene s;
    events::dCainReaction.raise(4, Vec3(0.f));
    auto* on = s.engine.findComponent<csPowerOn>();
    ASSERT_NE(on, nullptr);
    GameObject* anim = &on->gameObject();
    const Vec3 start(6.f, 2.f, 3.f);  // the ship's position + 5 along its forward (+x)
    EXPECT_NEAR(glm::distance(anim->transform().position(), start), 0.f, 1e-4f);
    EXPECT_EQ(on->target, s.colorIndicator->transform().position());

    // 51 frames, about 0.708 s, which is still inside the hold.
    s.frames(0.7f);
    EXPECT_NEAR(glm::distance(anim->transform().position(), start), 0.f, 1e-4f) << "holds still for 0.75 s";
    const float before = glm::distance(anim->transform().position(), on->target);
    // 15 more frames bring the total to 66, about 0.917 s. The flight has then lasted some 0.17 s
    // and must have covered over 40% of the roughly 6.8 units to the indicator.
    s.frames(0.2f);
    EXPECT_LT(glm::distance(anim->transform().position(), on->target), before * 0.6f);

    // The animation destroys itself during the next waits, so its raw pointer can't be asked
    // whether it still exists; the handle can.
    Handle<GameObject> h(anim);
    // Four frames make 70, about 0.972 s; the eight after them make 78, about 1.083 s. The two
    // checks thus bracket the one-second lifetime.
    s.frames(0.05f);
    EXPECT_TRUE(h) << "still there just before its second is up";
    s.frames(0.1f);
    EXPECT_FALSE(h) << "gone one second after it was made";
}

TEST(PowerupManager, UsedChargeEmptiesItAndShowsTheGunColorAgain) {
    PowerupScene s;
    events::dCainReaction.raise(5, Vec3(0.f));
    // The color indicator is also the starting state, so without this check the test would pass
    // even if nothing had been loaded.
    ASSERT_EQ(s.shown(), "ColorShock");
    events::dPoweup_Used.raise(Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(LevelShared::POWERUP, "");
    EXPECT_EQ(s.shown(), "ColorIndicator");
}

TEST(PowerupManager, ListensOnlyWhileEnabledAndOncePerRaise) {
    PowerupScene s;
    TemplateCounter counters(s.engine, "UI/ChainUI");
    s.manager->setEnabled(false);
    events::dCainReaction.raise(3, Vec3(0.f));
    EXPECT_EQ(counters.count(), 0);
    EXPECT_EQ(LevelShared::POWERUP, "");

    // A count of exactly one after switching off and on shows that the listener was neither lost
    // nor attached twice.
    s.manager->setEnabled(true);
    events::dCainReaction.raise(3, Vec3(0.f));
    EXPECT_EQ(counters.count(), 1);
    EXPECT_EQ(LevelShared::POWERUP, "Powerup_Shock");
}

TEST(PowerupManager, WorksWithoutItsSceneWiring) {
    Engine engine;
    LevelItemContent::registerAll(engine);
    LevelShared::POWERUP.clear();
    // None of the manager's object fields is set here, so both handlers and the frame after them
    // must cope with null references.
    engine.createObject("PowerupManager")->addComponent<csPowerup_manager>();
    events::dCainReaction.raise(4, Vec3(0.f));
    events::dPoweup_Used.raise(Vec3(0.f));
    EXPECT_EQ(LevelShared::POWERUP, "");
    engine.runFrame(kFrame);
}

}  // namespace
