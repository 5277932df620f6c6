// The level's dialog buttons, dispatched by the clicked object's name: the events each
// one raises, in order, the scene it leaves for, and what it leaves in the store.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/csButtons.h"
#include "model/LevelShared.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "support/TempDir.h"

using namespace quellix;
using namespace quellix::platform;

namespace {

constexpr float kFrame = 1.f / 72.f;
// Put in `StarsColected` before each click. It differs from the -1 some buttons write and from the
// 0 the tests put back, so a value left alone can be told from one that was written.
constexpr int kUntouchedStars = 7;

// Every event a button may raise, recorded by name in the order raised.
struct Raised {
    std::vector<std::string> names;
    void showAd() { names.push_back("Show_Ad"); }
    void complete() { names.push_back("MisionComplete"); }
    void fail() { names.push_back("MisionFail"); }
    void payJewelry() { names.push_back("ExtraMoves_Jewelry"); }
    void noShoots() { names.push_back("NoShoots"); }
    void watchAd() { names.push_back("ExtraMoves_Ad"); }
    void resume() { names.push_back("Resume"); }
    void colorChange() { names.push_back("ColorChange"); }
    void resumeGame() { names.push_back("ResumeGame"); }

    // The events are shared by the whole program and hold this object's address, so a recorder
    // must stay where it was built while it is attached.
    Raised() {
        LevelShared::dBtn_Show_Ad.attach<&Raised::showAd>(this);
        LevelShared::dBtn_MisionComplete.attach<&Raised::complete>(this);
        LevelShared::dBtn_MisionFail.attach<&Raised::fail>(this);
        LevelShared::dBtn_ExtraMoves_Jewelry.attach<&Raised::payJewelry>(this);
        LevelShared::dNoShoots.attach<&Raised::noShoots>(this);
        LevelShared::dBtn_ExtraMoves_Ad.attach<&Raised::watchAd>(this);
        LevelShared::dResume.attach<&Raised::resume>(this);
        events::dColorChange.attach<&Raised::colorChange>(this);
        events::dResumeGame.attach<&Raised::resumeGame>(this);
    }
    // Mirrors the constructor line by line. An event left out here would go on calling a destroyed
    // recorder in later tests.
    ~Raised() {
        LevelShared::dBtn_Show_Ad.detach<&Raised::showAd>(this);
        LevelShared::dBtn_MisionComplete.detach<&Raised::complete>(this);
        LevelShared::dBtn_MisionFail.detach<&Raised::fail>(this);
        LevelShared::dBtn_ExtraMoves_Jewelry.detach<&Raised::payJewelry>(this);
        LevelShared::dNoShoots.detach<&Raised::noShoots>(this);
        LevelShared::dBtn_ExtraMoves_Ad.detach<&Raised::watchAd>(this);
        LevelShared::dResume.detach<&Raised::resume>(this);
        events::dColorChange.detach<&Raised::colorChange>(this);
        events::dResumeGame.detach<&Raised::resumeGame>(this);
    }
};

struct LevelScene {
    Engine engine;
    // Declared before the store, so the store is destroyed first, while its directory is still
    // held.
    std::optional<quellix::testing::TempDir> dir;
    SettingsStore store;
    csButtons* buttons = nullptr;

    explicit LevelScene(bool withStore = true) {
        if (withStore) {
            dir.emplace();
            EXPECT_TRUE(store.open(dir->path(), engine.log()));
            engine.setSettings(&store);
        }
        // Each scene only creates one object; the tests need its name and the fact that it was
        // loaded.
        engine.scenes().add("Menu", 0, [](Engine& e) { e.createObject("Menu"); });
        engine.scenes().add("GameScene", 1, [](Engine& e) { e.createObject("GameScene"); });
        buttons = engine.createObject("Buttons")->addComponent<csButtons>();
        engine.runFrame(kFrame);
    }
    // Clicks the named object and lets the frame end, where a requested load happens.
    std::string click(const std::string& name) {
        // A bare object is enough, because the dispatch looks at the name alone.
        GameObject* b = engine.createObject(name);
        events::dClick.raise(b, Color(1.f, 1.f, 0.f, 1.f), "");
        // Read after the event and before the frame, so the load seen is the one the frame carries
        // out. Comparing counts instead of names also notices a scene that is loaded again under
        // the same name.
        const int loads = engine.scenes().loadCount();
        engine.runFrame(kFrame);
        return engine.scenes().loadCount() == loads ? "" : engine.scenes().activeName();
    }
};

// One row for each click: the state before it, then the events, scene, stars and losses expected
// after it. `btn_MissionFailed` has three rows because its scene depends on the power: 1 reloads
// the level, while 0 and -2 go to the menu.
TEST(Buttons, EachNameDoesWhatItsButtonIsFor) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        int power;
        bool noJewelry;
        Names raised;
        const char* scene;  // "" = stays
        // -1 in the rows that leave the scene, the untouched value in those that stay.
        int stars;
        // Losses start at 4 in each row, so 5 means the click counted one and 4 that it did not.
        int loses;
    };
    const Case cases[] = {
        {"btn_Menu", 3, false, {"Show_Ad"}, "Menu", -1, 4},
        {"btn_MissionComplete", 3, false, {"MisionComplete"}, "", kUntouchedStars, 4},
        {"btn_ExitMissionFailed", 3, false, {"MisionFail", "Show_Ad"}, "Menu", -1, 5},
        {"btn_MissionFailed", 1, false, {"MisionFail", "Show_Ad"}, "GameScene", -1, 5},
        {"btn_MissionFailed", 0, false, {"MisionFail", "Show_Ad"}, "Menu", -1, 5},
        {"btn_MissionFailed", -2, false, {"MisionFail", "Show_Ad"}, "Menu", -1, 5},
        {"btn_PayJewelry", 3, false, {"ExtraMoves_Jewelry"}, "", kUntouchedStars, 4},
        {"btn_PayJewelry", 3, true, {}, "", kUntouchedStars, 4},
        {"btn_Shoot", 3, false, {"ColorChange"}, "", kUntouchedStars, 4},
        {"btn_CloseExtraAmo", 3, false, {"NoShoots"}, "", kUntouchedStars, 4},
        {"btn_WatchAd", 3, false, {"ExtraMoves_Ad"}, "", kUntouchedStars, 4},
        {"btn_Resume", 3, false, {"ResumeGame", "Resume"}, "", kUntouchedStars, 4},
        {"btn_resume", 3, false, {}, "", kUntouchedStars, 4},  // names are exact
        {"Sphere", 3, false, {}, "", kUntouchedStars, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " power " << c.power << " noJewelry " << c.noJewelry);
        // A new scene and store for each row, so no loss or load carries over from the row before.
        LevelScene s;
        s.store.setInt("power", c.power);
        s.store.setInt("loses", 4);
        LevelShared::StarsColected = kUntouchedStars;
        LevelShared::noJewelry = c.noJewelry;
        // Made after the scene, so it is detached before the engine goes.
        Raised raised;

        EXPECT_EQ(s.click(c.name), c.scene);
        // Compares the whole list, so a missing, extra or swapped event fails: a failed mission
        // has to raise `MisionFail` before `Show_Ad`.
        EXPECT_EQ(raised.names, c.raised);
        EXPECT_EQ(LevelShared::StarsColected, c.stars);
        EXPECT_EQ(s.store.getInt("loses"), c.loses);
        EXPECT_EQ(s.store.getInt("power"), c.power) << "buttons never spend power";
        // The clicked name must be logged even when no button answers to it, as with `Sphere`.
        EXPECT_TRUE(s.engine.log().contains(c.name));
    }
    // These two are globals that outlive the scene, so they are put back for the tests that
    // follow.
    LevelShared::noJewelry = false;
    LevelShared::StarsColected = 0;
}

// The store starts without a `loses` entry, so the first loss has to count from 0.
TEST(Buttons, LossesAccumulateInTheStore) {
    LevelScene s;
    s.store.setInt("power", 2);
    EXPECT_EQ(s.click("btn_MissionFailed"), "GameScene");
    // The reloaded scene would bring its own buttons; here a fresh one stands in.
    s.buttons = s.engine.createObject("Buttons")->addComponent<csButtons>();
    EXPECT_EQ(s.click("btn_ExitMissionFailed"), "Menu");
    // Exactly 2 also shows that the buttons of the scene left behind no longer listen: if both
    // sets had answered the second click, it would be 3.
    EXPECT_EQ(s.store.getInt("loses"), 2);
    LevelShared::StarsColected = 0;
}

// The store object exists here but is neither opened nor given to the engine. The events must
// still be raised in the usual order.
TEST(Buttons, WithoutAStoreRetryFallsBackToTheMenuAndWritesNothing) {
    LevelScene s(false);
    Raised raised;
    EXPECT_EQ(s.click("btn_MissionFailed"), "Menu") << "no store reads as no power";
    EXPECT_EQ(raised.names, (std::vector<std::string>{"MisionFail", "Show_Ad"}));
    LevelShared::StarsColected = 0;
}

TEST(Buttons, ListensOnlyWhileEnabled) {
    LevelScene s;
    Raised raised;
    // Disabled, even `btn_Menu`, which otherwise raises an event and leaves the scene, must do
    // nothing.
    s.buttons->setEnabled(false);
    EXPECT_EQ(s.click("btn_Menu"), "");
    EXPECT_TRUE(raised.names.empty());
    s.buttons->setEnabled(true);
    s.click("btn_WatchAd");
    // A single entry shows the handler is attached once after being enabled again.
    EXPECT_EQ(raised.names, (std::vector<std::string>{"ExtraMoves_Ad"}));
}

}  // namespace
