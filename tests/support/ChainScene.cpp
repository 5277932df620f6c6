/*
 * Builds a small engine scene in which tests place spheres at exact positions and step time by
 * hand. The constructor clears the shared statics, registers the content and publishes a level
 * record; tracks and spheres are then added through the helpers, and the frame functions advance
 * the engine. Much of the play state is static and outlives any engine, so it is cleared at both
 * ends of a scene's life. The level scene helper uses the same reset.
 */
#include "support/ChainScene.h"

#include "content/ChainEffectContent.h"
#include "content/SphereContent.h"
#include "content/TrackContent.h"
#include "controls/csControler.h"
#include "input/csClick.h"
#include "input/csShoot.h"
#include "model/events.h"
#include "platform/core/CompilerQuirks.h"

namespace quellix::testing {

using platform::Vec3;

// The engine reference binds to *engine_, so engine_ must stay declared before it in the class.
ChainScene::ChainScene(int levelType) : engine_(std::make_unique<platform::Engine>()), engine(*engine_) {
    resetShared();
    TrackContent::registerAll(engine);
    SphereContent::registerAll(engine);
    ChainEffectContent::registerAll(engine);
    // The engine is handed the address of a member; the destructor body ends the engine while that
    // member still exists.
    engine.addInputSource(&input);
    GameObject* lo = engine.createObject("LevelManager");
    level = lo->addComponent<Level>();
    level->Level_type = levelType;
    // Must follow resetShared, which clears this reference and sets ShootLeft to 0.
    LevelShared::_Level = level;
    LevelShared::ShootLeft = 45;
}

ChainScene::~ChainScene() {
    // The scene goes first (every OnDisable detaches its handlers), then the shared state.
    engine_.reset();
    resetShared();
}

// Needs no engine, so it can run before one is made and after it is gone. A new static that play
// changes belongs here too, or its value carries over into the next scene.
void ChainScene::resetShared() {
    LevelShared::start_level = false;
    LevelShared::level_complete = false;
    LevelShared::Win = LevelShared::Lose = LevelShared::Dead = false;
    LevelShared::ShootCount = 0;
    LevelShared::ShootLeft = 0;
    LevelShared::_NoShoots = LevelShared::noShots = LevelShared::noJewelry = false;
    LevelShared::Fast_Forward = false;
    LevelShared::haveAtraction = false;
    LevelShared::completed_waves = 0;
    LevelShared::weapon_interval = LevelShared::jelly_interval = 0.f;
    LevelShared::ChainHits = 0;
    LevelShared::ChainIndex = 0;
    LevelShared::ChainColor = platform::Color();
    LevelShared::POWERUP.clear();
    csSphere::ClickOrder.clear();
    csSphere::Click_me_id = 0;
    LevelShared::ShootedSpheres = 0;
    LevelShared::Tutorial = false;
    LevelShared::isPaused = false;
    LevelShared::static_Player.reset();
    LevelShared::_Level.reset();
    csClick::canShoot = csClick::canClick = true;
    csClick::PowerUP.clear();
    csShoot::PowerUP.clear();
    csClick::Shoot_Color = platform::Color(1.f, 1.f, 1.f, 1.f);
    csSphere::sock_time = 0.f;
    csSphere::shockList.clear();
    curve_path::jellyDestroyed = false;
    csControler::isMissingController = false;
}

// The points become children p0, p1, ... in path order, and they exist before curve_path is added
// to their parent.
curve_path* ChainScene::makeTrack(const std::vector<Vec3>& points, int capacity) {
    GameObject* root = engine.createObject("track");
    QX_BOGUS_RESTRICT_BEGIN
    for (std::size_t i = 0; i < points.size(); ++i)
        engine.createObject("p" + std::to_string(i), root)->transform().setPosition(points[i]);
    QX_BOGUS_RESTRICT_END
    auto* t = root->addComponent<curve_path>();
    // Set after the component is added but before any further frame runs.
    t->capacity = capacity;
    return t;
}

curve_path* ChainScene::straightTrack(float length, int capacity) {
    std::vector<Vec3> pts;
    // Length 200 gives 21 points, x from -100 to 100. The small slack keeps the last point despite
    // float rounding. A length that is no multiple of 10 ends short: 25 gives points at -12.5,
    // -2.5 and 7.5.
    for (float x = 0.f; x <= length + 1e-3f; x += 10.f) pts.emplace_back(x - length / 2.f, 0.f, 40.f);
    return makeTrack(pts, capacity);
}

std::vector<csSphere*> ChainScene::lay(curve_path* track, std::initializer_list<int> ids, float first, float spacing) {
    std::vector<float> pos;
    float p = first;
    // With the defaults, three ids land at 20, 22 and 24.
    for (std::size_t i = 0; i < ids.size(); ++i, p += spacing) pos.push_back(p);
    return layAt(track, std::vector<int>(ids), pos);
}

// Needs at least as many positions as ids, as the lookup is unchecked. Spheres are appended, so
// positions should rise and lie ahead of those already on the track.
std::vector<csSphere*> ChainScene::layAt(curve_path* track, const std::vector<int>& ids, const std::vector<float>& positions) {
    std::vector<csSphere*> out;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        GameObject* o = engine.instantiate("Sphere");
        auto* s = o->getComponent<csSphere>();
        s->path = track;
        s->SelectColor(ids[i]);
        // Current and target values are set equal, here and for the scale, so the sphere has no
        // move or growth left to finish.
        s->position = s->t_position = positions[i];
        s->isApeared = true;
        s->sphere_scale = s->target_sphere_scale = 2.f;
        // Taken before the push, so it equals the slot the sphere is about to fill.
        s->index = static_cast<int>(track->Sphere_List.size());
        track->PlaceObject(o, s->t_position);
        track->Sphere_List.push_back(s);
        out.push_back(s);
    }
    track->SortIndexes();
    return out;
}

void ChainScene::frame(float dt) { engine.runFrame(dt); }

void ChainScene::run(float seconds, float dt) {
    // Rounds to the nearest whole frame: 1 s at 0.02 is 50 frames even if the division lands just
    // under. Less than half a step runs none.
    const int n = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
}

void ChainScene::click(csSphere* s, const platform::Color& gun) {
    // Passes on whichever power-up is currently set in csClick, so a test chooses one by setting
    // it beforehand.
    events::dClick.raise(&s->gameObject(), gun, csClick::PowerUP);
}

int ChainScene::idOf(const platform::Color& c) {
    for (int id = 1; id <= 6; ++id)
        if (c == _Color::GetByID(id)) return id;
    return 0;
}

std::vector<int> ChainScene::colorIds(const curve_path* track) {
    std::vector<int> out;
    for (const csSphere* s : track->Sphere_List) out.push_back(idOf(s->ball_color));
    return out;
}

}  // namespace quellix::testing
