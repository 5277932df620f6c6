// What statistics cost a frame while the server is slow, dead or hostile: an engine
// frame with the web client and the table client's requests, four more started every
// second of frames (far more than a level sends), against the same frame with
// statistics off. Every frame is timed: the counters are the mean, the 99th and 99.9th
// percentiles and the longest frame, in microseconds. The scene is otherwise empty, so
// a frame's time is what statistics cost it (the "off" row is the engine's own floor).
//
// Modes: off; dead (nothing listens); no_name (a host name that does not resolve);
// slow (answers after ten seconds); huge (a 100 MB answer, the cap is 1 MB); garbage;
// healthy; tls (https to a server that does not speak it: the handshake and the
// certificate store are set up, then fail).
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <numeric>
#include <vector>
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

// The cores this process may use; the main thread takes the first, `helpers` the rest.
struct Cores {
    cpu_set_t all{}, first{}, rest{};
    bool split = false;
    Cores() {
        if (sched_getaffinity(0, sizeof all, &all) != 0) return;
        CPU_ZERO(&first);
        CPU_ZERO(&rest);
        int n = 0;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all)) CPU_SET(c, n++ == 0 ? &first : &rest);
        split = n >= 2;
    }
    // Threads made now inherit the mask: helpers go to the rest, then main to the first.
    void forHelpers() const {
        if (split) pthread_setaffinity_np(pthread_self(), sizeof rest, &rest);
    }
    void forMain() const {
        if (split) pthread_setaffinity_np(pthread_self(), sizeof first, &first);
    }
    void restore() { pthread_setaffinity_np(pthread_self(), sizeof all, &all); }
};

double threadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

enum Mode { Off, Dead, NoName, Slow, Huge, Garbage, Healthy, Tls };

void BM_StatisticsFrame(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    Cores cores;
    cores.forHelpers();
    std::unique_ptr<testing::RecordingServer> server;
    if (mode == Slow || mode == Huge || mode == Garbage || mode == Healthy || mode == Tls)
        server = std::make_unique<testing::RecordingServer>();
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
    std::string url = server ? server->url() : "";
    if (mode == Dead) url = "http://127.0.0.1:1/db";
    if (mode == NoName) url = "http://stats.quellix.invalid/db";
    if (mode == Tls) url.replace(0, 4, "https");
    _server::server_php = url;
    engine.log().setEcho(false);
    cores.forMain();
    int inFlight = 0;
    auto start = [&] {
        ++inFlight;
        _insert::insert(engine, "QuellixSessions", {{"device_id", "d"}, {"status", "win"}},
                        [&](const std::string&) { --inFlight; }, [&](const std::string&) { --inFlight; });
    };
    std::vector<float> frames, cpu;
    frames.reserve(1u << 22);
    cpu.reserve(1u << 22);
    long long frame = 0;
    for (auto _ : state) {
        if (frame++ % 72 == 0)
            for (int i = 0; i < 4 && inFlight < 8; ++i) start();
        const double c0 = threadCpuMicros();
        const auto t0 = std::chrono::steady_clock::now();
        engine.runFrame(1.f / 72.f);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        const double cus = threadCpuMicros() - c0;
        if (frames.size() < frames.capacity()) {
            frames.push_back(static_cast<float>(us));
            cpu.push_back(static_cast<float>(cus));
        }
    }
    if (!frames.empty()) {
        std::vector<float> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))]; };
        state.counters["mean_us"] = std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
        state.counters["p99_us"] = at(0.99);
        state.counters["p999_us"] = at(0.999);
        state.counters["max_us"] = sorted.back();
        state.counters["over_1ms"] = static_cast<double>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 1000.f));
        std::sort(cpu.begin(), cpu.end());
        state.counters["cpu_p999_us"] = cpu[std::min(cpu.size() - 1, static_cast<std::size_t>(0.999 * cpu.size()))];
        state.counters["cpu_max_us"] = cpu.back();
    }
    engine.setServices(nullptr);
    _server::enabled = false;
    _server::server_php.clear();
    cores.restore();
}
BENCHMARK(BM_StatisticsFrame)
    ->ArgName("mode")
    ->Arg(Off)
    ->Arg(Dead)
    ->Arg(NoName)
    ->Arg(Slow)
    ->Arg(Huge)
    ->Arg(Garbage)
    ->Arg(Healthy)
    ->Arg(Tls)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
