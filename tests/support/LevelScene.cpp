/*
 * Starts the game's real level scene without a window and drives it through scripted input. The
 * constructor prepares statics, settings and content, loads the scene and runs one frame; tests
 * then step time, aim, press and finish goals. The destructor takes the engine down before
 * clearing the shared state.
 */
#include "support/LevelScene.h"

#include "content/GameContent.h"
#include "content/GameSceneContent.h"
#include "autoplay/PointerRig.h"
#include "support/ChainScene.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"

namespace quellix::testing {

namespace {
// Joins the level's goals once the level has built them (its Start runs after the
// controller's, as it was made later).
struct HeldGoal : platform::Component {
    void Start() override {
        // Without a level manager at this point the goal joins nothing and holds nothing open.
        if (LevelManager* lm = LevelManager::instance.get()) lm->target_list.push_back(&gameObject());
    }
};
}  // namespace

LevelScene::LevelScene(const std::string& levelText, bool holdOpen, bool tutorial,
                       const std::vector<std::pair<std::string, int>>& presets, bool desktop,
                       const std::function<void(platform::Engine&)>& prepare)
    : engine_(std::make_unique<platform::Engine>()) {
    // Comes first because it also sets Tutorial to false, which would undo the assignment below.
    ChainScene::resetShared();
    store_.open(dir_.path(), engine_->log());
    engine_->setSettings(&store_);
    for (const auto& [key, value] : presets) store_.setInt(key, value);
    // A static flag, set before the content is registered and the scene built; the destructor sets
    // it back to true.
    GameSceneContent::headsetControl = !desktop;
    GameContent::registerAll(*engine_);
    engine_->addInputSource(&input);
    LevelShared::lvl_json = levelText;
    LevelShared::Tutorial = tutorial;
    if (prepare) prepare(*engine_);
    engine_->loadSceneNow("GameScene");
    if (holdOpen) engine_->createObject("test_goal")->addComponent<HeldGoal>();
    engine_->runFrame(1.f / 72.f);
}

void LevelScene::finishGoals() {
    if (!lm()) return;
    // Loops over a copy, since handling a destroyed target may change target_list.
    for (auto& t : std::vector(lm()->target_list)) LevelShared::dDestroyTarget.raise(t.get(), false);
}

LevelScene::~LevelScene() {
    engine_->removeInputSource(&input);
    engine_.reset();
    GameSceneContent::headsetControl = true;
    ChainScene::resetShared();
}

void LevelScene::run(float seconds, float dt) {
    // Rounds up to whole frames: 0.15 s at 1/72 s runs 11.
    for (float t = 0.f; t < seconds; t += dt) engine_->runFrame(dt);
}

bool LevelScene::pointAt(const platform::Vec3& world) {
    const platform::Camera* cam = engine_->renderWorld().mainCamera();
    if (!cam) return false;
    const platform::Vec3 p = cam->worldToScreenPoint(world, engine_->input().desktop.viewportSize);
    // A depth of zero or less is not in front of the camera, so the mouse stays put.
    if (p.z <= 0.f) return false;
    input.moveMouse(platform::Vec2(p.x, p.y));
    return true;
}

bool LevelScene::press(const std::string& objectName) {
    platform::GameObject* target = engine_->findByName(objectName);
    if (!target) return false;
    for (int i = 0; i < 4; ++i) {
        // The position is read anew each time, so the aim follows a moving object. The object must
        // outlive the whole press, about 16 frames.
        PointerRig::aim(*engine_, input, target->transform().position());
        engine_->runFrame(1.f / 72.f);
    }
    // Past the gun's rate limit, whatever fired before.
    run(0.15f);
    PointerRig::aim(*engine_, input, target->transform().position());
    input.pressTrigger();
    engine_->runFrame(1.f / 72.f);
    // True says the trigger was pulled, not that the object reacted.
    return true;
}

}  // namespace quellix::testing
