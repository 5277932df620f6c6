// Hot paths of the shared model: raising an event, reading a level text.
#include "AllocationCounter.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "model/Level.h"
#include "model/events.h"
#include "platform/core/Engine.h"

namespace {

// Minimal event target: the handler ignores its arguments and only counts, so the timing is mostly
// the cost of dispatch.
struct Counter {
    int hits = 0;
    void onClick(quellix::platform::GameObject*, quellix::platform::Color, const std::string&) { ++hits; }
};

void BM_RaiseClickTenHandlers(benchmark::State& state) {
    quellix::platform::Event<quellix::platform::GameObject*, quellix::platform::Color, const std::string&> ev;
    Counter handlers[10];
    // Handlers are attached by address, so the array must stay in place while the event can still
    // be raised.
    for (auto& h : handlers) ev.attach<&Counter::onClick>(&h);
    const std::string powerup;
    ev.raise(nullptr, quellix::platform::Color(1, 0, 0), powerup);  // warms the snapshot buffer
    // Read after the warming raise, so that what the first raise allocates stays out of the
    // figure.
    const long long before = g_allocations.load();
    for (auto _ : state) {
        ev.raise(nullptr, quellix::platform::Color(1, 0, 0), powerup);
        benchmark::ClobberMemory();
    }
    // Mean over the timed raises: 500 allocations in 1000 iterations would give 0.5.
    state.counters["allocs_per_raise"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(handlers[9].hits);
}
BENCHMARK(BM_RaiseClickTenHandlers);

void BM_ReadLevelText(benchmark::State& state) {
    quellix::platform::Engine engine;
    // One component serves all iterations, so from the second on, each read runs on a level that
    // has already been read into.
    auto* level = engine.createObject("lvl")->addComponent<quellix::Level>();
    const std::string text =
        R"({"Level_type":1,"Color_Range":3,"Path_ID":4,"use_Rocket":true,"Rocket_Time":120.0,"Rocket_Color":1,)"
        R"("Rocket_Amount":15,"planet":"jupiter"})";
    for (auto _ : state) {
        const bool ok = level->read(text, engine.log());
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ReadLevelText);

}  // namespace

BENCHMARK_MAIN();
