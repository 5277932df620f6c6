#include "CommandLine.h"

#include <charconv>
#include <cmath>

namespace quellix::app {

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

}  // namespace

const char* usageText() {
    return "usage: quellix [options]\n"
           "  --headless          run without a window, with null rendering and audio\n"
           "  --frames N          run N frames, then exit\n"
           "  --frame-dt S        frame time of headless runs in seconds (default 1/72)\n"
           "  --seed N            seed of the random generator (default 1)\n"
           "  --data-dir DIR      where progress is stored (default $XDG_DATA_HOME/quellix)\n"
           "  --log               print the game log to stderr\n"
           "  --help              show this text\n";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            long long n = 0;
            if (!parseNumber(v, n) || n < 0) {
                r.error = "--frames needs a whole number of frames, 0 or more, not \"" + v + "\"";
                return r;
            }
            o.frames = n;
        } else if (a == "--frame-dt") {
            if (!value(v)) return r;
            float dt = 0.f;
            if (!parseNumber(v, dt) || !std::isfinite(dt) || dt <= 0.f || dt > 1.f) {
                r.error = "--frame-dt needs a frame time in seconds above 0 and at most 1, not \"" + v + "\"";
                return r;
            }
            o.frameDt = dt;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!parseNumber(v, o.seed)) {
                r.error = "--seed needs a whole number 0 or more, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--data-dir needs a directory";
                return r;
            }
            o.dataDir = v;
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    return r;
}

}  // namespace quellix::app
