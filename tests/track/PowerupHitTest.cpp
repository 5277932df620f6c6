// Charged shots: what each power-up reaches, when its spheres go, and what it reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/events.h"
#include "support/ChainScene.h"

using namespace quellix;
using namespace quellix::testing;

namespace {

// Fires one charged shot at a still chain and checks which spheres leave it at once, then when
// their objects and the effects come and go. Charged does the setup: it lays the chain, runs a
// step and counts dPoweup_Used through UsedProbe. fire then puts the charge into the static
// LevelShared::POWERUP and clicks a sphere. Leaving the chain and being destroyed are separate
// moments: gone reads the first right after the shot, while the timed tests step the scene to
// reach the second.
struct UsedProbe {
    int used = 0;
    void onUsed(platform::Vec3) { ++used; }
};

struct Charged {
    ChainScene scene{1};
    curve_path* track = nullptr;
    std::vector<csSphere*> spheres;
    UsedProbe probe;

    // A still chain laid at the given positions, with one step run so that every
    // sphere knows its neighbours.
    Charged(const std::vector<int>& ids, const std::vector<float>& positions) {
        track = scene.straightTrack(300.f);
        // Both speeds must be zero: t_speed is the value that speed glides to, and a drifting
        // chain would spoil the distances the cases rely on.
        track->speed = track->t_speed = 0.f;
        spheres = scene.layAt(track, ids, positions);
        // Spheres in front of a gap are loose, as a destruction would leave them.
        for (std::size_t i = 1; i < spheres.size(); ++i)
            if (positions[i] - positions[i - 1] > 2.2f)
                for (std::size_t k = i; k < spheres.size(); ++k) spheres[k]->cainBreak = true;
        scene.frame();
        events::dPoweup_Used.attach<&UsedProbe::onUsed>(&probe);
    }
    // The event is static and holds a pointer to the probe member, so the probe must be detached
    // before this object goes.
    ~Charged() { events::dPoweup_Used.detach<&UsedProbe::onUsed>(&probe); }

    void fire(std::size_t at, const std::string& charge, const platform::Color& gun) {
        LevelShared::POWERUP = charge;
        scene.click(spheres[at], gun);
    }
    // Which of the laid spheres left the chain.
    std::vector<int> gone() const {
        // Reads the laid pointers, so it may run only while the sphere objects still exist;
        // straight after a shot they do, even those already out of the chain.
        std::vector<int> out;
        for (std::size_t i = 0; i < spheres.size(); ++i)
            if (!spheres[i]->inTrack()) out.push_back(static_cast<int>(i));
        return out;
    }
    bool alive(std::size_t i) const { return !spheres[i]->gameObject().destroyPending(); }
};

std::vector<float> spaced(std::size_t n, float first = 40.f) {
    std::vector<float> p;
    for (std::size_t i = 0; i < n; ++i) p.push_back(first + 2.f * static_cast<float>(i));
    return p;
}

}  // namespace

TEST(PowerupHit, EachChargeReachesItsSpheres) {
    struct Case {
        const char* name;
        std::string charge;
        std::vector<int> chain;
        std::vector<float> positions;  // empty: touching from 40
        std::size_t clicked;
        int gunId;
        std::vector<int> gone;
    };
    const std::vector<int> mixed = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3};
    // With touching spheres from 40, index 7 stands at 54. The bomb takes 48 to 60 (indices 4 to
    // 10), since 46 and 62 are 8 away. In the gap case the jump from 46 to 52 keeps the shock from
    // index 3. The color shock hits index 4, which has id 2, with a gun of id 1, so the sphere's
    // color decides, not the gun's.
    const Case cases[] = {
        {"bomb: everything closer than 7", "Powerup_Explosion", mixed, {}, 7, 2, {4, 5, 6, 7, 8, 9, 10}},
        {"bomb near the rear", "Powerup_Explosion", mixed, {}, 1, 3, {0, 1, 2, 3, 4}},
        {"shock: three touching on each side", "Powerup_Shock", mixed, {}, 7, 1, {4, 5, 6, 7, 8, 9, 10}},
        {"shock on the rear sphere", "Powerup_Shock", mixed, {}, 0, 1, {0, 1, 2, 3}},
        {"shock stops at a gap",
         "Powerup_Shock",
         {1, 2, 3, 1, 2, 3, 1, 2},
         {40, 42, 44, 46, 52, 54, 56, 58},
         5,
         2,
         {4, 5, 6, 7}},
        {"color shock: every sphere of the hit color", "Powerup_ColorShock", mixed, {}, 4, 1, {1, 4, 7, 10, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Charged k(c.chain, c.positions.empty() ? spaced(c.chain.size()) : c.positions);
        const platform::Color gun = _Color::GetByID(c.gunId);
        k.fire(c.clicked, c.charge, gun);
        EXPECT_EQ(k.gone(), c.gone);
        EXPECT_EQ(k.spheres[c.clicked]->inPowerup, c.charge);
        EXPECT_EQ(k.probe.used, 1);
        EXPECT_TRUE(LevelShared::POWERUP.empty());
        EXPECT_TRUE(k.scene.engine.log().contains("BOOM!!!"));
        EXPECT_EQ(LevelShared::ShootCount, 1);
        // The spheres left over must already be renumbered from zero without holes when the click
        // returns.
        for (std::size_t i = 0; i < k.track->Sphere_List.size(); ++i)
            EXPECT_EQ(k.track->Sphere_List[i]->index, static_cast<int>(i));
    }
}

TEST(PowerupHit, BombSpheresGoAfterHalfASecondWithTheBlast) {
    Charged k({1, 2, 3, 1, 2, 3, 1}, spaced(7));
    k.fire(3, "Powerup_Explosion", _Color::Crvena);
    // The hit sphere stands at 46 in a chain from 40 to 52, so all seven are within the bomb's
    // reach and no ball may remain at the end.
    k.scene.run(0.44f);
    EXPECT_TRUE(k.alive(3));
    EXPECT_EQ(k.scene.engine.findByName("BombExplosion"), nullptr);
    k.scene.run(0.1f);
    EXPECT_TRUE(k.scene.engine.findByName("BombExplosion"));
    k.scene.frame();
    EXPECT_TRUE(k.scene.engine.findAllByTag("ball").empty());
}

TEST(PowerupHit, ShockDischargesOneByOneAndItsSpheresGoTogether) {
    Charged k({1, 2, 3, 1, 2, 3, 1}, spaced(7));
    k.fire(3, "Powerup_Shock", _Color::Crvena);
    auto discharges = [&] {
        int n = 0;
        for (GameObject* o : k.scene.engine.findAllByTag("Untagged")) n += o->name() == "shock_long";
        return n;
    };
    k.scene.frame();
    EXPECT_EQ(discharges(), 1);  // at the hit sphere itself
    k.scene.run(0.26f);
    EXPECT_EQ(discharges(), 3);  // one step out on each side
    k.scene.run(1.3f);
    // About 1.58 s after the shot all seven objects still exist, though the discharges began at
    // once; by 1.88 s they are all gone.
    EXPECT_EQ(k.scene.engine.findAllByTag("ball").size(), 7u);
    k.scene.run(0.3f);
    EXPECT_TRUE(k.scene.engine.findAllByTag("ball").empty());
}

TEST(PowerupHit, ColorShockStrikesEachSphereInTurnThenLoosensTheChain) {
    Charged k({1, 2, 1, 2, 1}, spaced(5));
    k.fire(2, "Powerup_ColorShock", _Color::Zolta);
    // Three of the five spheres have left, so the list holds the two of id 2, renumbered 0 and 1.
    // Only the rear one may stay unbroken.
    for (csSphere* s : k.track->Sphere_List) EXPECT_TRUE(s->cainBreak || s->index == 0);
    auto strikes = [&] {
        int n = 0;
        for (GameObject* o : k.scene.engine.findAllByTag("Untagged")) n += o->name() == "shock_color";
        return n;
    };
    k.scene.run(0.22f);
    EXPECT_EQ(strikes(), 1);
    k.scene.run(0.2f);
    EXPECT_EQ(strikes(), 3);
    // The last strike comes at 0.4 s; the spheres go 1.25 s after it.
    k.scene.run(1.2f);
    // At 1.62 s the three struck spheres still exist beside the two in the chain. Their time is
    // 0.4 + 1.25 = 1.65 s, so at 1.72 s only the two remain.
    EXPECT_EQ(k.scene.engine.findAllByTag("ball").size(), 5u);
    k.scene.run(0.1f);
    EXPECT_EQ(k.scene.engine.findAllByTag("ball").size(), 2u);
}
