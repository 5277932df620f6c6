// quellix: picks the window or the headless loop and runs the game.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Session.h"
#include "menu/LevelTable.h"
#include "model/GameSettings.h"
#include "platform/core/Services.h"
#include "platform/core/AssetDirectory.h"
#include "platform/core/Log.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/core/Engine.h"
#include "platform/desktop/WindowOptions.h"
#include "platform/core/Services.h"
#include "platform/xr/HeadsetBackend.h"

namespace {

// Exit code of a run that cannot find the game's data files.
constexpr int kExitNoData = 4;

// A variable that is set but empty counts as unset. This reads only the environment; opening the
// window can still fail later.
bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// A session that fails to start skips the loop but still gets its report line, with the result
// "error", so a script reading stdout has an outcome to parse.
int runHeadless(const quellix::app::Options& o) {
    quellix::app::Session session(o);
    if (session.start()) {
        // The loop has no limit of its own: Session::frame runs the engine by the fixed step and
        // says when to stop. With --frames 3 it returns false after the third frame.
        while (session.frame(o.frameDt)) {
        }
    }
    if (o.report) std::cout << session.reportLine() << std::endl;
    return session.exitCode();
}

// Maps the outcome to the exit codes in the usage text. A file that cannot be read shares code 3
// with a text that is no level.
int checkLevelFile(const std::string& path) {
    std::string text;
    if (const std::string error = quellix::app::readTextFile(path, text); !error.empty()) {
        std::cerr << "quellix: " << error << "\n";
        return 3;
    }
    // A log of its own, without an engine, collects what the check has to say; its lines are then
    // printed to stdout as the result.
    quellix::platform::Log log;
    const auto result = quellix::LevelTable::checkText(text, log);
    for (const auto& line : log.lines()) std::cout << line << "\n";
    switch (result) {
        case quellix::LevelTable::TextCheck::Pass: return 0;
        case quellix::LevelTable::TextCheck::Fail: return 1;
        default: return 3;
    }
}

int runWindowed(const quellix::app::Options& o) {
    quellix::app::Session session(o);
    // The session starts before the window opens, because start() loads the saved display settings
    // read below and creates the engine the window is given.
    if (!session.start()) {
        if (o.report) std::cout << session.reportLine() << std::endl;
        return session.exitCode();
    }
    quellix::platform::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    // The player's display settings, unless the command line says otherwise; a
    // screenshot is always taken at the size asked for.
    const quellix::GameSettings& settings = quellix::GameSettings::current;
    const bool shot = !o.screenshot.empty();
    // --fullscreen decides first. The saved setting counts only when neither --windowed nor
    // --screenshot is given: with fullscreen saved, a plain run is fullscreen but a screenshot run
    // is not.
    w.fullscreen = o.fullscreen || (!o.windowed && !shot && settings.fullscreen);
    w.vsync = settings.vsync;
    w.adaptiveResolution = settings.adaptiveResolution;
    w.keepFrames = shot;
    quellix::platform::DesktopBackend desktop;
    if (!desktop.open(w, session.engine(), session.engine().log())) {
        std::cerr << "quellix: the window could not be opened:";
        // The last log line serves as the reason shown to the user, so this must be read right
        // after the failed open, before anything else is logged.
        const auto& lines = session.engine().log().lines();
        if (!lines.empty()) std::cerr << " " << lines.back();
        std::cerr << "\n";
        return 2;
    }
    if (quellix::platform::Services* services = session.engine().services()) services->display = &desktop;
    const bool shooting = !o.screenshot.empty();
    // 0 means no limit in this loop, and a screenshot without --frames gets 60 frames. The session
    // knows nothing of that 60, so the loop has to count for itself.
    const long long frames = o.frames.value_or(shooting ? 60 : 0);
    long long n = 0;
    // The pump runs the engine's frame, so Session::frame must not be called here as well;
    // afterFrame does only the counting and the checks for the end of the run.
    while (desktop.pump()) {
        ++n;
        const bool going = session.afterFrame();
        if (!going || (frames > 0 && n >= frames)) break;
    }
    int code = session.exitCode();
    // The picture has to be taken before the window closes. A failed write replaces the session's
    // exit code with 1.
    if (shooting && !desktop.screenshot(o.screenshot)) {
        std::cerr << "quellix: the screenshot could not be written to \"" << o.screenshot << "\"\n";
        code = 1;
    }
    // The services only borrow this pointer. The window is declared after the session and so is
    // destroyed first, while the session tears its scene down later; without this line that
    // teardown could meet a dangling display.
    if (quellix::platform::Services* services = session.engine().services()) services->display = nullptr;
    desktop.close();
    if (o.report) std::cout << session.reportLine() << std::endl;
    return code;
}

// The headset run. Returns false (and leaves `code` alone) when the session could not be
// had and the caller may fall back to the desktop; `why` then says what was missing.
bool runHeadset(const quellix::app::Options& desktopOptions, int& code, std::string& why) {
    // Works on a copy, so the caller's options still say desktop if it has to fall back.
    quellix::app::Options o = desktopOptions;
    // Must be set before the session is made: the session copies the options, and start() uses
    // this flag to choose headset control for the scenes.
    o.headset = true;
    quellix::app::Session session(o);
    if (!session.start()) {
        if (o.report) std::cout << session.reportLine() << std::endl;
        code = session.exitCode();
        // True means the run is settled, even though it failed. The desktop is not tried after a
        // failed start; the session's exit code stands.
        return true;
    }
    quellix::platform::HeadsetOptions h;
    const quellix::GameSettings& settings = quellix::GameSettings::current;
    // Either the option or a saved preference for not sitting is enough to play standing.
    h.standing = o.standing || !settings.seated;
    h.comfortVignette = settings.comfortVignette;
    h.handPreference = static_cast<int>(settings.hand);
    // The controllers are left out when the built-in player or a script steers, so that two
    // sources don't drive the pointer.
    h.controllerInput = !o.autoplay && o.inputScript.empty();
    h.window.width = o.width;
    h.window.height = o.height;
    h.window.fullscreen = o.fullscreen;
    h.window.keepFrames = !o.screenshot.empty();
    quellix::platform::HeadsetBackend headset;
    if (headset.open(h, session.engine(), session.engine().log()) != quellix::platform::HeadsetStatus::Ok) {
        why = headset.failure();
        // Leaving here destroys this session, engine included, so the desktop run begins with a
        // new one.
        return false;
    }
    session.services().headsetDisplay = &headset;
    session.services().display = &headset;
    const bool shooting = !o.screenshot.empty();
    const long long frames = o.frames.value_or(shooting ? 60 : 0);
    long long n = 0;
    while (headset.pump()) {
        ++n;
        const bool going = session.afterFrame();
        if (!going || (frames > 0 && n >= frames)) break;
    }
    code = session.exitCode();
    if (shooting && !headset.screenshot(o.screenshot)) {
        std::cerr << "quellix: the screenshot could not be written to \"" << o.screenshot << "\"\n";
        code = 1;
    }
    // Both borrowed pointers are cleared before the headset object goes, for the same reason as in
    // the windowed run.
    session.services().headsetDisplay = nullptr;
    session.services().display = nullptr;
    headset.close();
    if (o.report) std::cout << session.reportLine() << std::endl;
    return true;
}

}  // namespace

// The order of the tests matters. Errors come before everything, so --help beside an unknown
// option still exits with 2. The tools that only print or check come next and work without the
// data files, and the ways to play follow.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = quellix::app::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "quellix: " << parsed.error << "\n" << quellix::app::usageText();
        return 2;
    }
    const auto& o = parsed.options;
    if (o.help) {
        std::cout << quellix::app::usageText();
        return 0;
    }
    if (o.version) {
        std::cout << "quellix " << QUELLIX_VERSION << "\n";
        return 0;
    }
    if (o.printLevels) {
        quellix::LevelTable::print(std::cout);
        return 0;
    }
    if (!o.checkLevel.empty()) return checkLevelFile(o.checkLevel);
    // Everything below plays, and playing needs the data files: without them the game
    // would start with no tracks, mines, map or sounds.
    if (const auto& assets = quellix::platform::assetLookup(); !assets.error.empty()) {
        std::cerr << "quellix: " << assets.error << "\n";
        return kExitNoData;
    }
    // Comes before the display test, so a headless run works on a machine with no desktop session.
    if (o.headless) return runHeadless(o);
    if (!displayAvailable()) {
        std::cerr << "quellix: no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set);"
                     " run with --headless, or start it from a desktop session\n";
        return 2;
    }
    // Skips the probe entirely, so no headset is looked for and no fallback reason is logged.
    if (o.desktop) return runWindowed(o);
    // The headset when there is one; --vr insists on it, otherwise the desktop says why not.
    std::string why;
    if (quellix::platform::HeadsetBackend::probe(why) == quellix::platform::HeadsetStatus::Ok) {
        int code = 0;
        // The probe can succeed and opening still fail. Then why holds the newer reason, code is
        // unused, and control goes on to the tests below.
        if (runHeadset(o, code, why)) return code;
    }
    if (o.vr) {
        std::cerr << "quellix: --vr: " << why << "\n";
        return 2;
    }
    // A copy is needed because the parsed options are const. The session writes the reason to its
    // log when it starts.
    quellix::app::Options desktop = o;
    desktop.fallbackReason = why;
    return runWindowed(desktop);
}
