// The chain's hot paths: one physics step plus one frame of a rolling chain of 50, 200
// and 1000 spheres, a click that destroys a run in a 200-sphere chain, and the pointer's
// ray into that chain. Heap allocations are counted by a global operator new.
#include "AllocationCounter.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "content/ChainEffectContent.h"
#include "content/SphereContent.h"
#include "content/TrackContent.h"
#include "model/Level.h"
#include "model/LevelShared.h"
#include "model/_Color.h"
#include "model/events.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace {

using namespace quellix;
using platform::Vec3;

// A track level with one long track and a chain laid on it, every sphere visible.
struct ChainLevel {
    platform::Engine engine;
    curve_path* track = nullptr;

    explicit ChainLevel(int spheres, float speed = 0.25f) {
        TrackContent::registerAll(engine);
        SphereContent::registerAll(engine);
        ChainEffectContent::registerAll(engine);
        auto* level = engine.createObject("level")->addComponent<Level>();
        LevelShared::_Level = level;
        LevelShared::ShootLeft = 1 << 30;
        LevelShared::ShootCount = 0;
        // A wide zigzag in front of the player, long enough for the chain and a long run.
        GameObject* root = engine.createObject("track");
        const float length = 2.f * static_cast<float>(spheres) + 3000.f;
        const int legs = static_cast<int>(length / 60.f) + 1;
        for (int i = 0; i <= legs; ++i)
            engine.createObject("p", root)->transform().setPosition(
                Vec3(i % 2 ? 30.f : -30.f, 10.f - 0.02f * static_cast<float>(i), 40.f + 0.1f * static_cast<float>(i)));
        track = root->addComponent<curve_path>();
        track->speed = track->t_speed = speed;
        // Runs of one to three spheres of a color, like a fed chain.
        int id = 1;
        for (int i = 0; i < spheres; ++i) {
            if (i % 3 == 0) id = id % 3 + 1;
            add(id, 10.f + 2.f * static_cast<float>(i), track->Sphere_List.size());
        }
        track->SortIndexes();
        // Looks made, sounds started, pools and scratch buffers warmed.
        for (int f = 0; f < 120; ++f) engine.runFrame(0.02f);
    }
    ~ChainLevel() { LevelShared::_Level.reset(); }

    csSphere* add(int id, float at, std::size_t where) {
        GameObject* o = engine.instantiate("Sphere");
        auto* s = o->getComponent<csSphere>();
        s->path = track;
        s->SelectColor(id);
        s->position = s->t_position = at;
        track->PlaceObject(o, at);
        track->Sphere_List.insert(track->Sphere_List.begin() + static_cast<std::ptrdiff_t>(where), s);
        return s;
    }
};

void BM_ChainStepAndFrame(benchmark::State& state) {
    ChainLevel level(static_cast<int>(state.range(0)));
    const long long before = g_allocations.load();
    for (auto _ : state) level.engine.runFrame(0.02f);  // exactly one physics step per frame
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["spheres"] = static_cast<double>(level.track->Sphere_List.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ChainStepAndFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// A click with the run's own color on the middle of a run of three: the run is collected
// and leaves the chain, scores are raised, the chain is told to hold still. Between clicks
// (untimed) the explosions land and the run is laid again.
void BM_RunDestroyingClick(benchmark::State& state) {
    ChainLevel level(200, 0.f);
    curve_path* t = level.track;
    const std::size_t at = 99;  // middle sphere of the run 99..101 (index % 3 == 0 starts a run)
    const std::string none;
    long long allocs = 0;
    for (auto _ : state) {
        csSphere* hit = t->Sphere_List[at + 1];
        const platform::Color color = hit->ball_color;
        const long long before = g_allocations.load();
        events::dClick.raise(&hit->gameObject(), color, none);
        allocs += g_allocations.load() - before;

        state.PauseTiming();
        if (t->Sphere_List.size() != 197) state.SkipWithError("the click did not destroy the run of three");
        const float p = t->Sphere_List[at - 1]->position;
        int id = 1;
        while (_Color::GetByID(id) != color) ++id;
        for (std::size_t k = 0; k < 3; ++k) level.add(id, p + 2.f * static_cast<float>(k + 1), at + k);
        for (std::size_t k = at + 3; k < t->Sphere_List.size(); ++k) t->Sphere_List[k]->cainBreak = false;
        t->SortIndexes();
        for (int f = 0; f < 3; ++f) level.engine.runFrame(0.02f);
        state.ResumeTiming();
    }
    state.counters["allocs_per_click"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RunDestroyingClick)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The pointer's ray along the chain of 200 spheres, as it is cast every frame.
void BM_PointerRayIntoChain(benchmark::State& state) {
    ChainLevel level(200, 0.f);
    const Vec3 target = level.track->Sphere_List[120]->transform().position();
    const platform::Ray ray{Vec3(0.25f, -0.3f, 0.f), glm::normalize(target - Vec3(0.25f, -0.3f, 0.f))};
    platform::RaycastHit hit;
    for (auto _ : state) {
        const bool ok = level.engine.physics().raycast(ray, 1000.f, hit);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_PointerRayIntoChain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
