/*
 * Fills the engine's template and scene registries by passing the engine to each content class in
 * turn. Objects are made later, when a scene's build function runs and asks for templates by name.
 */
#include "content/GameContent.h"

#include "content/GameSceneContent.h"
#include "content/GoalContent.h"
#include "content/GunContent.h"
#include "content/LevelItemContent.h"
#include "content/LevelLookContent.h"
#include "content/LevelTypeContent.h"
#include "content/MenuSceneContent.h"
#include "content/ChainEffectContent.h"
#include "content/SphereContent.h"
#include "content/TrackContent.h"

#include "platform/core/Engine.h"

namespace quellix {

void GameContent::registerAll(platform::Engine& engine) {
    TrackContent::registerAll(engine);
    SphereContent::registerAll(engine);
    ChainEffectContent::registerAll(engine);
    LevelItemContent::registerAll(engine);
    LevelTypeContent::registerAll(engine);
    GoalContent::registerAll(engine);
    // GameSceneContent::build instantiates "Lord" and "LordPortal" by name, so its templates have
    // to be registered before that scene is built.
    GameSceneContent::registerTemplates(engine);
    GunContent::registerTemplates(engine);
    LevelLookContent::registerAll(engine);
    auto& scenes = engine.scenes();
    MenuSceneContent::registerAll(engine);
    scenes.add("Menu", 0, &MenuSceneContent::build);
    scenes.add("GameScene", 1, [](platform::Engine& e) { GameSceneContent::build(e); });
}

}  // namespace quellix
