// Power-up pickups: their glow by kind, what activating each kind does, growth and the
// 25-second lifetime.
#include <gtest/gtest.h>

#include <string>

#include "content/LevelItemContent.h"
#include "input/csShoot.h"
#include "level/csPowerUp.h"
#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystem.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

// Creates pickups in a bare engine without a level, steps it at 72 frames a second and checks
// their color, their effect and their life. A pickup gets its kind after it is created, so a frame
// has to run before its glow is set. Activating it either raises a static event, which
// Announcements counts, or leaves the kind's name in the static csShoot::PowerUP as the gun's
// charge.
constexpr float kFrame = 1.f / 72.f;

// Attaches itself on construction and detaches on destruction, so its counts cover just its own
// lifetime. The events hold its address, so it must stay where it was created and not be copied.
struct Announcements {
    int slow = 0, freeze = 0, atrackt = 0;
    void onSlow() { ++slow; }
    void onFreeze() { ++freeze; }
    void onAtrackt() { ++atrackt; }
    Announcements() {
        LevelShared::dSlow.attach<&Announcements::onSlow>(this);
        LevelShared::dFreeze.attach<&Announcements::onFreeze>(this);
        LevelShared::dAtrackt.attach<&Announcements::onAtrackt>(this);
    }
    ~Announcements() {
        LevelShared::dSlow.detach<&Announcements::onSlow>(this);
        LevelShared::dFreeze.detach<&Announcements::onFreeze>(this);
        LevelShared::dAtrackt.detach<&Announcements::onAtrackt>(this);
    }
};

struct PickupScene {
    Engine engine;
    PickupScene() { LevelItemContent::registerAll(engine); }
    // Returns null if the "powerup" object could not be created. The kind is written after
    // instantiate returns, so the pickup cannot know it while it is being built.
    csPowerUp* make(const std::string& type, const Vec3& at = Vec3(0.f, 0.f, 20.f)) {
        GameObject* obj = engine.instantiate("powerup", at);
        if (!obj) return nullptr;
        auto* p = obj->getComponent<csPowerUp>();
        p->type = type;
        return p;
    }
    void frames(float seconds) {
        // The small margin keeps rounding in the summed time from adding a frame. Time is rounded
        // up to whole frames: 22.8 s is 1641.6 frames and runs 1642.
        for (float t = 0.f; t < seconds - 1e-4f; t += kFrame) engine.runFrame(kFrame);
    }
};

// Compares red, green and blue; alpha is left out, so a difference there does not fail the test.
void expectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-6f);
    EXPECT_NEAR(got.g, want.g, 1e-6f);
    EXPECT_NEAR(got.b, want.b, 1e-6f);
}

TEST(PowerUp, GlowsInTheColorOfItsKind) {
    struct Case {
        const char* type;
        Color color;
    };
    // Kinds are compared with their exact spelling: "slow" glows grey, while "Slow" counts as
    // unknown.
    const Case cases[] = {
        {"atrackt", {0.f, 0.f, 1.f, 1.f}}, {"explosion", {1.f, 0.f, 0.f, 1.f}},  {"shock", {0.f, 1.f, 1.f, 1.f}},
        {"color", {1.f, 0.f, 1.f, 1.f}},   {"slow", {0.5f, 0.5f, 0.5f, 1.f}},   {"freeze", {1.f, 1.f, 1.f, 1.f}},
        {"", {0.f, 0.f, 1.f, 1.f}},        {"Slow", {0.f, 0.f, 1.f, 1.f}},  // unknown kinds stay blue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PickupScene s;
        csPowerUp* p = s.make(c.type);
        ASSERT_NE(p, nullptr);
        s.engine.runFrame(kFrame);
        expectColor(p->efectColor, c.color);
        ASSERT_TRUE(p->pp1 && p->pp2 && p->sphere);
        expectColor(p->pp1->startColor, c.color);
        expectColor(p->pp2->startColor, c.color);
        auto* body = p->sphere->getComponent<MeshRenderer>();
        ASSERT_NE(body, nullptr);
        expectColor(body->material().color(), c.color);
        // The body shines at three times its color, so grey 0.5 has an emission of 1.5, and
        // dividing by 3 gives back the value to compare.
        const Color& e = body->material().emission();
        expectColor(Color(e.r / 3.f, e.g / 3.f, e.b / 3.f), c.color);
        EXPECT_TRUE(s.engine.log().contains(std::string("POWERUP: ") + c.type));
    }
}

TEST(PowerUp, ActivationActsByKind) {
    struct Case {
        const char* type;
        int slow, freeze, atrackt;
        // For the three kinds that load the gun this is the kind's own name; for the others the
        // charge has to stay empty.
        const char* gunCharge;
    };
    const Case cases[] = {
        {"slow", 1, 0, 0, ""},           {"freeze", 0, 1, 0, ""},         {"atrackt", 0, 0, 1, ""},
        {"explosion", 0, 0, 0, "explosion"}, {"shock", 0, 0, 0, "shock"}, {"color", 0, 0, 0, "color"},
        {"bogus", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The charge is static and would carry over: without this, "explosion" from one case could
        // still be there in the next.
        csShoot::PowerUP.clear();
        PickupScene s;
        Announcements heard;
        csPowerUp* p = s.make(c.type);
        s.engine.runFrame(kFrame);
        p->Activate();
        EXPECT_EQ(heard.slow, c.slow);
        EXPECT_EQ(heard.freeze, c.freeze);
        EXPECT_EQ(heard.atrackt, c.atrackt);
        EXPECT_EQ(csShoot::PowerUP, c.gunCharge);
        // The blank before the colon matters: "POWERUP : " is logged on activation, while the glow
        // test looks for "POWERUP: " without it.
        EXPECT_TRUE(s.engine.log().contains(std::string("POWERUP : ") + c.type));
    }
    csShoot::PowerUP.clear();
}

TEST(PowerUp, GrowsInAndDisappearsAfterTwentyFiveSecondsUnlessActivated) {
    PickupScene s;
    Announcements heard;
    csPowerUp* p = s.make("slow");
    // Watches the object without owning it and turns false once it is destroyed, which is how the
    // end of its life is seen below.
    Handle<GameObject> obj(&p->gameObject());
    s.engine.runFrame(kFrame);
    EXPECT_LT(obj->transform().localScale().x, 0.05f) << "starts from nothing";
    float last = obj->transform().localScale().x;
    // Two seconds of frames in which the size may stay the same but not shrink, ending just at or
    // below full size.
    for (int i = 0; i < 72 * 2; ++i) {
        s.engine.runFrame(kFrame);
        ASSERT_GE(obj->transform().localScale().x, last);
        last = obj->transform().localScale().x;
    }
    EXPECT_NEAR(p->scale, 1.f, 1e-6f);
    EXPECT_GT(last, 0.95f);
    EXPECT_LE(last, 1.f + 1e-5f);

    // One frame, 144 frames and 1642 more come to about 24.8 s, just inside the lifetime; the next
    // 0.3 s pass the 25 s mark.
    s.frames(22.8f);
    EXPECT_TRUE(obj) << "still there before 25 s";
    s.frames(0.3f);
    EXPECT_FALSE(obj) << "gone after 25 s";
    EXPECT_EQ(heard.slow, 0) << "expiring is not activating";
}

}  // namespace
