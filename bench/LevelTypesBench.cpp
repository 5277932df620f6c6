// Frames of the other level types in the real level scene, headless: the meteor belt 40
// seconds in (its asteroids grow in number with the ship's travel: one per 2.5 units, and
// none leaves until clicked), and a shooting level with 20 spheres in flight. Heap
// allocations are counted (AllocationCounter.h); the belt's frames are split into those
// that lay a new asteroid (making an object allocates) and the steady ones.
#include "AllocationCounter.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "content/GameContent.h"
#include "content/GameSceneContent.h"
#include "level/LevelManager.h"
#include "level/csShooting.h"
#include "platform/core/Engine.h"
#include "track/csSphere.h"

namespace {

using namespace quellix;

constexpr float kFrame = 1.f / 72.f;

// The level scene with a level text, as the menu leaves it.
std::unique_ptr<platform::Engine> levelScene(const std::string& text) {
    auto e = std::make_unique<platform::Engine>();
    GameSceneContent::headsetControl = true;
    GameContent::registerAll(*e);
    LevelShared::lvl_json = text;
    LevelShared::Tutorial = false;
    e->loadSceneNow("GameScene");
    return e;
}

std::size_t count(platform::Engine& e, bool flyingOnly) {
    std::size_t n = 0;
    for (platform::GameObject* o : e.findAllByTag("ball"))
        if (auto* s = o->getComponent<csSphere>(); s && (!flyingOnly || s->shooting_sphere)) ++n;
    return n;
}

void BM_MeteorBeltFrameAfter40Seconds(benchmark::State& state) {
    auto e = levelScene(R"({ "Level_type":4})");
    while (e->time().timeSinceLevelLoad() < 40.f) e->runFrame(kFrame);
    const std::size_t atStart = count(*e, false);
    long long steadyAllocs = 0, spawnAllocs = 0, steadyFrames = 0, spawnFrames = 0, spawns = 0;
    int sinceSpawn = 99;  // frames since objects were last made
    for (auto _ : state) {
        const std::size_t objects = e->objectCount();
        const long long before = g_allocations.load();
        e->runFrame(kFrame);
        const long long allocs = g_allocations.load() - before;
        // New objects tell a frame that lays an asteroid (nothing leaves the belt here unless
        // clicked). Its cost reaches two frames further: the asteroid makes its look when it
        // starts, in the next frame, and the physics world moves its still collider into its
        // tree of resting ones (a node made there) two steps after it joined.
        const bool spawned = e->objectCount() > objects;
        spawns += spawned ? 1 : 0;
        sinceSpawn = spawned ? 0 : sinceSpawn + 1;
        if (sinceSpawn <= 2) {
            spawnAllocs += allocs;
            ++spawnFrames;
        } else {
            steadyAllocs += allocs;
            ++steadyFrames;
        }
    }
    state.counters["asteroids_at_40s"] = static_cast<double>(atStart);
    state.counters["asteroids_at_end"] = static_cast<double>(count(*e, false));
    state.counters["allocs_steady_frame"] = steadyFrames ? static_cast<double>(steadyAllocs) / steadyFrames : 0.0;
    state.counters["allocs_per_asteroid"] = spawns ? static_cast<double>(spawnAllocs) / spawns : 0.0;
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
}
// 300 frames: 40 s to 44.2 s, before the timeline's end writes the store and leaves.
BENCHMARK(BM_MeteorBeltFrameAfter40Seconds)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_ShootingFrameWith20InFlight(benchmark::State& state) {
    auto e = levelScene(R"({"Level_type":2,"Level_Number":1,"Color_Range":3,"Amo":45,"ShtLvl_interval":2.0})");
    while (!LevelShared::start_level) e->runFrame(kFrame);
    csShooting* sh = LevelManager::_Shooting.get();
    // Launch quickly until 20 are in the air, then hold: the frames measured fly them.
    sh->_interval = 0.1f;
    while (count(*e, true) < 20) e->runFrame(kFrame);
    sh->InitSpheres = false;
    for (int f = 0; f < 144; ++f) e->runFrame(kFrame);  // looks made, sounds started, pools warm
    // Counted inside the frames only: the benchmark library allocates once as its loop ends.
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        e->runFrame(kFrame);
        allocations += g_allocations.load() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["in_flight"] = static_cast<double>(count(*e, true));
}
// 300 frames (4 s, after 2 s of warming up): the spheres close in by 15 units in all and
// none arrives.
BENCHMARK(BM_ShootingFrameWith20InFlight)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
