// Start-up and memory of the real game in its window: each iteration launches the game
// binary as a child process on the current display (run it under xvfb-run for software
// GL), once into the menu and once straight into a running level played by the built-in
// player, and lets it run a few seconds of frames. Beside them the same measure of a bare
// program on the same libraries (quellix-stack-floor: a window, then a GL context drawing
// one quad, then an OpenAL context playing one tone), the least any program pays on this
// driver stack: the game's own share is its peak less the floor's.
//
//   Time          launch until the game's "Window: first frame presented" log line
//                 arrives (the swap of the first real frame, menu or level)
//   first_ms      the same, as a counter
//   peak_rss_mb   the child's peak resident memory over the whole run (wait4 rusage)
//   frame_cpu_ms  the child's main-thread CPU time per frame once warmed up (its own
//                 "Window: main thread ... ms CPU per frame" line, swap included)
//   frames        frames the child ran
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

#ifndef QUELLIX_GAME_BINARY
#define QUELLIX_GAME_BINARY "quellix"
#endif
#ifndef QUELLIX_FLOOR_BINARY
#define QUELLIX_FLOOR_BINARY "quellix-stack-floor"
#endif

const char* kFirstFrame = "Window: first frame presented";
const char* kFloorFirstFrame = "Floor: first frame presented";
const char* kFrameCpu = "Window: main thread ";

struct Run {
    bool ok = false;
    std::string error;
    double firstMs = 0.0;
    double peakRssMb = 0.0;
    double frameCpuMs = -1.0;
};

// A scratch directory for the child's progress store, so a run never touches the
// player's own data.
class ScratchDir {
public:
    ScratchDir() {
        std::string t = (std::filesystem::temp_directory_path() / "quellix-startup-XXXXXX").string();
        if (mkdtemp(t.data())) path_ = t;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The first line of the built-in table that plays a sphere track, written to a file. The
// table's lines carry no level number, and a track level without one waits for an
// entrance that never comes, so the text gets one: the chain then rolls in and plays.
bool writeTrackLevel(const std::string& file, std::string& error) {
    const std::string cmd = std::string("'") + QUELLIX_GAME_BINARY + "' --levels";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        error = "cannot run " + cmd;
        return false;
    }
    std::string line, found;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) {
        line += buf;
        if (!line.empty() && line.back() != '\n') continue;
        if (found.empty() && line.find("\"Path_ID\"") != std::string::npos &&
            line.find("\"Level_type\":1,") != std::string::npos)
            found = line;
        line.clear();
    }
    pclose(p);
    if (found.empty()) {
        error = "the level table has no track level";
        return false;
    }
    if (found.find("\"Level_Number\"") == std::string::npos && found.front() == '{') found.insert(1, "\"Level_Number\":5,");
    std::ofstream(file) << found;
    return true;
}

// Runs the child to its end; `firstFrame` is the log line that says its first frame is up.
Run launch(const std::vector<std::string>& args, const char* firstFrame) {
    Run r;
    int fds[2];
    if (pipe(fds) != 0) {
        r.error = "no pipe";
        return r;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        r.error = std::string("cannot start ") + argv[0];
        return r;
    }
    // Read the child's log as it comes; the first-frame line is timed on arrival.
    std::string pending, last;
    bool seen = false;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            const std::string l = pending.substr(0, nl);
            if (!seen && l.find(firstFrame) != std::string::npos) {
                seen = true;
                r.firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            }
            if (const auto at = l.find(kFrameCpu); at != std::string::npos)
                r.frameCpuMs = std::atof(l.c_str() + at + std::strlen(kFrameCpu));
            if (!l.empty()) last = l;
        }
    }
    close(fds[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.peakRssMb = static_cast<double>(ru.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = args[0] + " failed (status " + std::to_string(status) + "): " + last;
    } else if (!seen) {
        r.error = args[0] + " never logged its first frame: " + last;
    } else {
        r.ok = true;
    }
    return r;
}

bool haveDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no display: run under xvfb-run");
    return false;
}

// Launches the child once per iteration and reports the mean time to its first frame
// and its highest peak; false (the run skipped with the child's error) when one fails.
bool measure(benchmark::State& state, const std::vector<std::string>& args, const char* firstFrame, double* cpuSum) {
    double first = 0.0, peak = 0.0, cpu = 0.0;
    for (auto _ : state) {
        const Run r = launch(args, firstFrame);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            return false;
        }
        state.SetIterationTime(r.firstMs / 1000.0);
        first += r.firstMs;
        peak = std::max(peak, r.peakRssMb);
        cpu += r.frameCpuMs;
    }
    state.counters["first_ms"] = first / static_cast<double>(state.iterations());
    state.counters["peak_rss_mb"] = peak;
    if (cpuSum) *cpuSum = cpu;
    return true;
}

void startup(benchmark::State& state, bool level) {
    if (!haveDisplay(state)) return;
    ScratchDir dir;
    if (dir.path().empty()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    // Long enough for the level's chain to roll in and the built-in player's first shots.
    const int frames = level ? 600 : 60;
    std::vector<std::string> args = {QUELLIX_GAME_BINARY, "--log", "--frames", std::to_string(frames), "--data-dir", dir.path()};
    if (level) {
        const std::string file = dir.path() + "/level.json";
        std::string error;
        if (!writeTrackLevel(file, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        args.insert(args.end(), {"--level-file", file, "--autoplay"});
    }
    double cpu = 0.0;
    if (!measure(state, args, kFirstFrame, &cpu)) return;
    state.counters["frame_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["frames"] = frames;
}

// The floor at each stage, over the same 600 frames as the level run.
void BM_StackFloor(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    static const char* const kStages[] = {"window", "gl", "audio"};
    const char* stage = kStages[state.range(0)];
    state.SetLabel(stage);
    measure(state, {QUELLIX_FLOOR_BINARY, stage, "600"}, kFloorFirstFrame, nullptr);
}

void BM_StartupMenu(benchmark::State& state) { startup(state, false); }
void BM_StartupLevel(benchmark::State& state) { startup(state, true); }
BENCHMARK(BM_StartupMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StackFloor)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
