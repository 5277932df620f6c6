/*
 * Turns the argument list into an Options value plus an error text. The parser walks the list once
 * from left to right, storing flags directly and passing values through checks before they are
 * kept. The first bad argument ends the walk with its message, and rules about pairs of options
 * are applied after the walk, so the order of the options doesn't matter to them. Callers must
 * look at the error before using the options, which may be half filled when it is set. The usage
 * text is kept by hand beside the parser, so a new option has to be added to both.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>

namespace quellix::app {

namespace {

// Accepts a number only when it fills the whole text. std::from_chars skips no leading spaces,
// takes no plus sign and ignores the locale, so a decimal point works everywhere. An empty text or
// a value too large for T gives an error code.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The second test refuses trailing characters: "12x" parses as 12 but stops at the x. In that
    // case out already holds 12, so callers must not use it after a false result.
    return ec == std::errc() && ptr == last;
}

}  // namespace

// Returns a string literal, so the pointer stays valid for the whole run and nobody frees it.
const char* usageText() {
    return "usage: quellix [options]\n"
           "  --headless          run without a window, with null rendering and audio\n"
           "  --frames N          run N frames, then exit\n"
           "  --frame-dt S        frame time of headless runs in seconds (default 1/72)\n"
           "  --seed N            seed of the random generator (default 1)\n"
           "  --data-dir DIR      where progress is stored (default $XDG_DATA_HOME/quellix)\n"
           "  --log               print the game log to stderr\n"
           "  --level-json TEXT   play this level text instead of starting in the menu\n"
           "  --level-file PATH   the same, with the level text read from a file\n"
           "  --tutorial          play the level as the tutorial\n"
           "  --autoplay          let the built-in player play\n"
           "  --input-script PATH drive the pointer from a script (see the README)\n"
           "  --max-seconds S     end a headless run after S seconds of game time\n"
           "  --report            print one JSON line with the outcome at exit\n"
           "  --windowed          open a window (default)\n"
           "  --fullscreen        open fullscreen\n"
           "  --size WxH          window size in pixels (default 1280x720)\n"
           "  --vr                play in the headset; exit 2 when there is no OpenXR runtime or headset\n"
           "  --desktop           play on the desktop even when a headset is there\n"
           "  --standing          in the headset, play standing (room scale) instead of seated\n"
           "  --screenshot PATH   render --frames N frames, write the last one as PNG and exit\n"
           "  --levels            print the built-in level table, one text per line\n"
           "  --check-level PATH  check a level text with the table's rules (exit 0 pass, 1 fail, 3 not a level)\n"
           "  --version           print the version and exit\n"
           "  --help              show this text\n";
}

// Repeating an option is allowed, and the later value replaces the earlier one.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and moves i onto it, so the loop doesn't
        // read the value as an option. The value is taken as it stands even when it starts with a
        // dash: "--frames -5" therefore gets the message about whole numbers, not one about an
        // unknown option.
        auto value = [&](std::string& out) -> bool {
            // Written as i + 1 >= size so that an option at the very end of the list is caught
            // before args is read past its end.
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
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            // Parsed as signed so that a negative count is read and then refused by the range
            // test. The option is stored only once it passes, which leaves "not given" distinct
            // from 0.
            long long n = 0;
            if (!parseNumber(v, n) || n < 0) {
                r.error = "--frames needs a whole number of frames, 0 or more, not \"" + v + "\"";
                return r;
            }
            o.frames = n;
        } else if (a == "--frame-dt") {
            if (!value(v)) return r;
            float dt = 0.f;
            // Below a microsecond game time barely moves and --max-seconds is never reached.
            if (!parseNumber(v, dt) || !std::isfinite(dt) || dt < 1e-6f || dt > 1.f) {
                r.error = "--frame-dt needs a frame time in seconds from 0.000001 to 1, not \"" + v + "\"";
                return r;
            }
            o.frameDt = dt;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            // The seed is unsigned, and from_chars accepts no minus sign for such a type, so "-1"
            // fails here without a range test.
            if (!parseNumber(v, o.seed)) {
                r.error = "--seed needs a whole number 0 or more, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            // An empty dataDir stands for the user's default directory, so an explicit empty value
            // is refused rather than silently meaning the default.
            if (v.empty()) {
                r.error = "--data-dir needs a directory";
                return r;
            }
            o.dataDir = v;
        } else if (a == "--level-json") {
            if (!value(v)) return r;
            // levelJson is optional, so even an empty text counts as a level that was given.
            o.levelJson = v;
        } else if (a == "--level-file") {
            if (!value(v)) return r;
            o.levelFile = v;
        } else if (a == "--tutorial") {
            o.tutorial = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--input-script") {
            if (!value(v)) return r;
            o.inputScript = v;
        } else if (a == "--max-seconds") {
            if (!value(v)) return r;
            double s = 0.0;
            // from_chars also reads "inf" and "nan". NaN is false in every ordered comparison and
            // infinity is above 0, so the range test alone would let both through.
            if (!parseNumber(v, s) || !std::isfinite(s) || s <= 0.0) {
                r.error = "--max-seconds needs a number of seconds above 0, not \"" + v + "\"";
                return r;
            }
            o.maxSeconds = s;
        } else if (a == "--windowed") {
            o.windowed = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--size") {
            if (!value(v)) return r;
            // Splits at the first x: "1280x720" gives position 4, then "1280" and "720". In
            // "1280x720x2" the second part is "720x2", which parseNumber refuses, and "1280x"
            // leaves an empty height, refused as well.
            const auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) ||
                w < 320 || h < 240 || w > 16384 || h > 16384) {
                r.error = "--size needs WIDTHxHEIGHT in pixels, at least 320x240, not \"" + v + "\"";
                return r;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--vr") {
            o.vr = true;
        } else if (a == "--desktop") {
            o.desktop = true;
        } else if (a == "--standing") {
            o.standing = true;
        } else if (a == "--levels") {
            o.printLevels = true;
        } else if (a == "--check-level") {
            if (!value(v)) return r;
            o.checkLevel = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            o.screenshot = v;
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    // Pairs that contradict each other are judged only now, when all options are known. The chain
    // reports just the first clash it finds.
    if (o.levelJson && !o.levelFile.empty()) r.error = "--level-json and --level-file cannot be used together";
    else if (o.autoplay && !o.inputScript.empty()) r.error = "--autoplay and --input-script cannot be used together";
    else if (o.windowed && o.fullscreen) r.error = "--windowed and --fullscreen cannot be used together";
    else if (o.vr && o.desktop) r.error = "--vr and --desktop cannot be used together";
    else if (o.vr && o.headless) r.error = "--vr needs the headset; it cannot be used with --headless";
    else if (!o.screenshot.empty() && o.headless) r.error = "--screenshot needs the window; it cannot be used with --headless";
    return r;
}

}  // namespace quellix::app
