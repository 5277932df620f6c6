#pragma once
// The real level scene, headless: the game's content, a settings store in a fresh
// directory, a level text, and a scripted pointer that presses buttons the way a player
// does (aim at it, pull the trigger).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "level/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptedInput.h"
#include "platform/services/SettingsStore.h"
#include "support/TempDir.h"

namespace quellix::testing {

class LevelScene {
public:
    // With holdOpen the level gets one extra goal, "test_goal", that only the test
    // removes (finishGoals), so that it is not won before the test wants it.
    // presets are written to the store before the level starts. With desktop the scene is
    // built for mouse play: the desktop gun fires, aimed through the main camera.
    // prepare runs on the engine before the level scene is built (to give it services).
    explicit LevelScene(const std::string& levelText, bool holdOpen = true, bool tutorial = false,
                        const std::vector<std::pair<std::string, int>>& presets = {}, bool desktop = false,
                        const std::function<void(platform::Engine&)>& prepare = {});
    ~LevelScene();

    platform::Engine& engine() { return *engine_; }
    platform::SettingsStore& store() { return store_; }
    platform::ScriptedInput input;
    LevelManager* lm() const { return LevelManager::instance.get(); }

    void run(float seconds, float dt = 1.f / 72.f);
    // Runs until the predicate holds or the time is up; true when it held.
    template <class Pred>
    bool runUntil(Pred pred, float maxSeconds, float dt = 1.f / 72.f) {
        for (float t = 0.f; t < maxSeconds; t += dt) {
            if (pred()) return true;
            engine_->runFrame(dt);
        }
        return pred();
    }
    // Aims the controller at the named object for a few frames, then pulls the trigger;
    // false when no such object is active.
    bool press(const std::string& objectName);
    // Destroys every goal of the level the way a finished goal does.
    void finishGoals();
    // Desktop scenes: puts the mouse over a world point (through the main camera).
    bool pointAt(const platform::Vec3& world);
    const std::string& activeScene() const { return engine_->scenes().activeName(); }

private:
    TempDir dir_;
    platform::SettingsStore store_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace quellix::testing
