#pragma once
// A headless menu scene on a real settings store in a temporary directory, with a
// manual clock and a scripted hand controller. "GameScene" is a stand-in that only
// marks that the level scene was reached, so menu tests never build a level.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "content/LevelItemContent.h"
#include "content/MenuSceneContent.h"
#include "autoplay/PointerRig.h"
#include "controls/csControler.h"
#include "menu/csCluster.h"
#include "menu/csLevel_Info.h"
#include "menu/csMainMenu_2.h"
#include "model/LevelShared.h"
#include "platform/core/Engine.h"
#include "platform/services/ManualClock.h"
#include "platform/core/ScriptedInput.h"
#include "platform/core/Services.h"
#include "platform/services/SettingsStore.h"

namespace quellix::testing {

inline void resetMenuStatics() {
    LevelShared::lvl_json.clear();
    LevelShared::Tutorial = false;
    LevelShared::StarsColected = 0;
    LevelShared::StarChest_Stars = 0;
    LevelShared::infinite_power = true;
    csMainMenu_2::music_on = false;
    csMainMenu_2::quit_requested = false;
    csMainMenu_2::ask_about_store = true;
    csMainMenu_2::store_notice_agreed = false;
    csMainMenu_2::store_failures_shown = 0;
    csCluster::hasCluster = false;
    csCluster::selected_cluster.reset();
    csLevel_Info::LevelInfo_open = false;
    csControler::isMissingController = false;
}

class MenuScene : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        resetMenuStatics();
        dir = std::filesystem::temp_directory_path() /
              ("quellix_menu_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        engine = std::make_unique<platform::Engine>();
        store.open(dir, storeLog);
        engine->setSettings(&store);
        services.clock = &clock;
        engine->setServices(&services);
        engine->addInputSource(&input);
        LevelItemContent::registerAll(*engine);
        MenuSceneContent::registerAll(*engine);
        engine->scenes().add("Menu", 0, &MenuSceneContent::build);
        engine->scenes().add("GameScene", 1, [](platform::Engine& e) { e.createObject("LevelSceneStandIn"); });
    }

    void TearDown() override {
        engine->removeInputSource(&input);
        engine.reset();
        store.close();
        std::filesystem::remove_all(dir);
        resetMenuStatics();
    }

    // A player who has started before: the tutorial state and the power are given.
    void returningPlayer(int tutorial, int jewelry = 250) {
        store.setInt("very_first_start", 1);
        store.setInt("power", 5);
        store.setInt("jewelry", jewelry);
        store.setInt("tutorial", tutorial);
    }

    void load() { ASSERT_TRUE(engine->loadSceneNow("Menu")); }
    void frame() { engine->runFrame(kDt); }
    void run(float seconds) {
        const double until = engine->time().time() + seconds;
        while (engine->time().time() + 1e-6 < until) frame();
    }
    // Runs until the arrival sequence has handed the pointer over (at most `limit` s).
    void arrive(float limit = 40.f) {
        for (float t = 0.f; t < limit && !(menu() && menu()->arrived()); t += kDt) frame();
        ASSERT_TRUE(menu() && menu()->arrived());
    }
    csMainMenu_2* menu() const { return csMainMenu_2::instance.get(); }
    // Active or not: the engine's search sees active objects only, so inactive ones are
    // looked for under the scene's roots and the controller's dialogs.
    platform::GameObject* find(const std::string& name) const {
        if (platform::GameObject* o = engine->findByName(name)) return o;
        csMainMenu_2* m = menu();
        if (!m) return nullptr;
        for (platform::GameObject* root : {m->OutOfPower_obj.get(), m->OutOfLevels_obj.get(), m->QuitApp_obj.get(),
                                           m->MissingController_obj.get(), m->ClusterGroups.get(), m->PlayBtn.get(),
                                           m->StoreNotice_obj.get()}) {
            if (!root) continue;
            if (root->name() == name) return root;
            if (platform::GameObject* o = root->findInDescendants(name)) return o;
        }
        for (const char* rootName : {"MainMenu", "Player", "PlayPanel", "LevelInfo", "Badge", "StarChestRoot"})
            if (platform::GameObject* root = engine->findByName(rootName))
                if (platform::GameObject* o = root->findInDescendants(name)) return o;
        return nullptr;
    }

    // Points the hand controller at an object and pulls the trigger, as a player does:
    // the controller takes the aim in one frame, the menu casts and clicks in the next.
    void press(const std::string& name) {
        platform::GameObject* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(PointerRig::aim(*engine, input, o->transform().position()));
        frame();
        input.pressTrigger();
        frame();
    }
    bool inLevelScene() const { return engine->scenes().activeName() == "GameScene"; }
    bool logged(const std::string& s) const { return engine->log().contains(s); }

    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;
    platform::Log storeLog;  // outlives the store, which keeps it
    platform::SettingsStore store;
    platform::ManualClock clock;
    platform::Services services;
    platform::ScriptedInput input;
};

}  // namespace quellix::testing
