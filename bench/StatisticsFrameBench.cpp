// What statistics cost a frame while the server is slow, dead or hostile: an engine
// frame with the web client and the table client's requests, four more started every
// second of frames (far more than a level sends), against the same frame with
// statistics off. Reports the mean frame time and, as max_us, the longest single frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/services/WebClient.h"
#include "services/_insert.h"
#include "services/_server.h"
#include "support/RecordingServer.h"

using namespace quellix;

namespace {

enum Mode { Off, Dead, Slow, Huge, Garbage, Healthy };

void BM_StatisticsFrame(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    std::unique_ptr<testing::RecordingServer> server;
    if (mode == Slow || mode == Huge || mode == Garbage || mode == Healthy) server = std::make_unique<testing::RecordingServer>();
    if (mode == Slow) server->setAnswer("[]", 10000);
    if (mode == Huge) server->setAnswer(std::string(100u << 20, 'x'));
    if (mode == Garbage) server->setAnswer("\x01\x02 not json {[", 0);
    platform::Engine engine;
    platform::WebClient::Settings ws;
    ws.totalTimeoutMs = 2000;
    platform::WebClient web(ws, &engine);
    platform::Services services;
    services.web = &web;
    engine.setServices(&services);
    _server::enabled = mode != Off;
    _server::server_php = mode == Dead ? "http://127.0.0.1:1/db" : (server ? server->url() : "");
    engine.log().setEcho(false);
    int inFlight = 0;
    auto start = [&] {
        ++inFlight;
        _insert::insert(engine, "QuellixSessions", {{"device_id", "d"}, {"status", "win"}},
                        [&](const std::string&) { --inFlight; }, [&](const std::string&) { --inFlight; });
    };
    double worst = 0.0;
    long long frame = 0;
    for (auto _ : state) {
        if (frame++ % 72 == 0)
            for (int i = 0; i < 4 && inFlight < 8; ++i) start();
        const auto t0 = std::chrono::steady_clock::now();
        engine.runFrame(1.f / 72.f);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, us);
    }
    state.counters["max_us"] = worst;
    engine.setServices(nullptr);
    _server::enabled = false;
    _server::server_php.clear();
}
BENCHMARK(BM_StatisticsFrame)
    ->ArgName("mode")
    ->Arg(Off)
    ->Arg(Dead)
    ->Arg(Slow)
    ->Arg(Huge)
    ->Arg(Garbage)
    ->Arg(Healthy)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
