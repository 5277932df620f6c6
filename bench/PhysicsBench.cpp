// Physics hot paths: a step with a whole chain of kinematic spheres moving, and a ray
// cast among a few hundred colliders. Each benchmark also reports heap allocations per
// iteration once warmed up (counted by interposing malloc, which Bullet's allocator and
// operator new both end in), which should be zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/core/CompilerQuirks.h"

extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t n);
}

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

extern "C" {
void* malloc(std::size_t n) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}

using namespace quellix::platform;

namespace {

// A chain of touching spheres (2 apart, radius 1) on a circle, all sliding along it.
struct Chain {
    Engine engine;
    std::vector<GameObject*> spheres;
    float radius;
    float phase = 0.f;

    Chain(int count, bool triggers) : radius(static_cast<float>(count) / 3.14159265f) {
        GameObject* root = engine.createObject("track");
        for (int i = 0; i < count; ++i) {
            GameObject* s = engine.createObject("sphere " + std::to_string(i), root);
            s->addComponent<SphereCollider>(1.f)->setTrigger(triggers);
            spheres.push_back(s);
        }
        place();
    }

    void place() {
        const float n = static_cast<float>(spheres.size());
        for (std::size_t i = 0; i < spheres.size(); ++i) {
            const float a = (static_cast<float>(i) + phase) / n * 6.2831853f;
            spheres[i]->transform().setLocalPosition({radius * std::cos(a), 0.f, 20.f + radius * std::sin(a)});
        }
    }

    void step() {
        phase += 0.05f;  // a tenth of a unit per step
        place();
        engine.physics().step(0.02f);
        engine.physics().deliverContacts();
    }
};

void BM_StepMovingChain(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 50; ++i) chain.step();
    const long long before = g_allocations.load();
    for (auto _ : state) chain.step();
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StepMovingChain)
    ->ArgNames({"spheres", "triggers"})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_RaycastAmong300(benchmark::State& state) {
    Engine engine;
    // A deterministic scatter of spheres and thin boxes (UI panels) in front of the origin.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 300; ++i) {
        QX_BOGUS_RESTRICT_BEGIN
        GameObject* o = engine.createObject("c" + std::to_string(i));
        QX_BOGUS_RESTRICT_END
        o->transform().setPosition({next() * 60.f - 30.f, next() * 40.f - 20.f, 10.f + next() * 80.f});
        if (i % 10 == 0) {
            o->setLayer(kUILayer);
            o->addComponent<BoxCollider>(Vec3(3.f, 2.f, 0.02f))->setTrigger(true);
        } else {
            o->addComponent<SphereCollider>(1.f);
        }
    }
    engine.physics().step(0.02f);
    std::vector<Vec3> dirs;
    for (int i = 0; i < 64; ++i) dirs.push_back(glm::normalize(Vec3(next() - 0.5f, next() - 0.5f, 1.f)));
    RaycastHit hit;
    for (int i = 0; i < 64; ++i) engine.physics().raycast(Ray{Vec3(0.f), dirs[static_cast<std::size_t>(i)]}, 1e30f, hit);

    std::size_t k = 0;
    long long hits = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        const bool found = engine.physics().raycast(Ray{Vec3(0.f), dirs[k]}, std::numeric_limits<float>::infinity(), hit);
        hits += found;
        benchmark::DoNotOptimize(hit);
        k = (k + 1) % dirs.size();
    }
    state.counters["allocs_per_cast"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["hit_ratio"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastAmong300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
