// quellix: picks the window or the headless loop and runs the game.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Session.h"

namespace {

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int runHeadless(const quellix::app::Options& o) {
    quellix::app::Session session(o);
    if (session.start()) {
        while (session.frame(o.frameDt)) {
        }
    }
    if (o.report) std::cout << session.reportLine() << std::endl;
    return session.exitCode();
}

}  // namespace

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
    if (o.headless) return runHeadless(o);
    if (!displayAvailable()) {
        std::cerr << "quellix: no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set);"
                     " run with --headless, or start it from a desktop session\n";
        return 2;
    }
    std::cerr << "quellix: the window is not available in this build yet; run with --headless\n";
    return 2;
}
