/*
 * Turns the text of an input script into a list of commands sorted by time. The parser cuts the
 * text into lines, drops comments, splits what is left into words and fills one command record per
 * line, using small helpers that read numbers strictly and turn key names into codes. It collects
 * the commands and the desktop flag in local variables and hands them to the members only once the
 * whole text has been accepted, so a failed parse leaves an empty script that is not marked as
 * desktop.
 */
#include "autoplay/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/CompilerQuirks.h"

namespace quellix {

namespace {

// The views returned point into the caller's text, so they are good only as long as that text
// lives. A carriage return counts as a blank, which lets lines ending in CR LF parse like those
// ending in LF.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // After trailing blanks i is already at the end of the line, so j equals i and no empty
        // word is added.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word has to be used up: "1.5s" fails, and so does "1.5" when T is int. from_chars
// reads "inf" and "nan" as floating-point values, hence the isfinite test. On failure out may
// already have changed ("12x" stores 12), so a caller must not use it then.
template <class T>
bool number(std::string_view w, T& out) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    if (ec != std::errc() || p != w.data() + w.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// "hold D" after a press command's own words: true with c.seconds set, or when absent.
bool holdSuffix(const std::vector<std::string_view>& w, std::size_t at, InputCommand& c) {
    // at is the index just past the command's own words. In "at 2 key f hold 0.5" there are six
    // words and at is 4, so the suffix fits; a seventh word makes it fail.
    if (w.size() == at) return true;
    return w.size() == at + 2 && w[at] == "hold" && number(w[at + 1], c.seconds) && c.seconds > 0.f;
}

}  // namespace

// Single letters are folded to their lower-case code, so "F" and "f" are the same key. The longer
// names match in lower case only.
int InputScript::keyNamed(std::string_view n) {
    using D = platform::DesktopState;
    if (n.size() == 1) {
        const char ch = n[0];
        if (ch >= 'a' && ch <= 'z') return ch;
        if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 'a';
        if (ch >= '0' && ch <= '9') return ch;
        return -1;
    }
    static const std::pair<const char*, int> kNames[] = {
        {"space", ' '},          {"tab", '\t'},          {"enter", '\r'},        {"escape", 27},
        {"backspace", '\b'},     {"shift", D::kKeyShift}, {"ctrl", D::kKeyCtrl},  {"alt", D::kKeyAlt},
        {"up", D::kKeyUp},       {"down", D::kKeyDown},   {"left", D::kKeyLeft}, {"right", D::kKeyRight}};
    for (const auto& [name, code] : kNames)
        if (n == name) return code;
    // A lone "f" was taken as a letter above. "f12" gives k = 12 and the code kKeyF1 + 11, while
    // "f0" and "f13" fall through to -1.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        int k = 0;
        if (number(n.substr(1), k) && k >= 1 && k <= 12) return D::kKeyF1 + k - 1;
    }
    return -1;
}

bool InputScript::parse(std::string_view text, std::string& error) {
    commands_.clear();
    desktop_ = false;
    // Set by the mouse, click, gun, key, pad and swipe commands. One of them anywhere turns the
    // whole script into a desktop script, including the aim and trigger commands on earlier lines.
    bool desktop = false;
    std::vector<InputCommand> out;
    int lineNo = 0;
    std::size_t pos = 0;
    // The comparison includes pos == size, so a text ending in a newline gets one last empty line,
    // which ends the loop through the break below.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The cut comes before the split into words, so a '#' ends the line even in the middle of
        // a word.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        InputCommand c;
        c.line = lineNo;
        if (w[0] != "at") return fail("a command starts with \"at T\", not \"" + std::string(w[0]) + "\"");
        // From here on w[1] and w[2] exist; each command checks for itself the words after them.
        if (w.size() < 3) return fail("\"at T\" needs a command after the time");
        QX_BOGUS_RESTRICT_BEGIN
        if (!number(w[1], c.at) || c.at < 0.0) return fail("\"" + std::string(w[1]) + "\" is not a time in seconds");
        QX_BOGUS_RESTRICT_END
        const std::string_view cmd = w[2];
        const std::size_t n = w.size();
        if (cmd == "aim") {
            if (n >= 4 && w[3] == "sphere") {
                // The word counts include "at", the time and the command: "at 1 aim sphere 0 3"
                // has six.
                if (n != 6 || !number(w[4], c.track) || !number(w[5], c.sphere) || c.track < 0 || c.sphere < 0)
                    return fail("\"aim sphere\" takes a track number and a sphere number, both 0 or more");
                c.kind = InputCommand::Kind::AimSphere;
            } else if (n >= 4 && w[3] == "point") {
                if (n != 7 || !number(w[4], c.point.x) || !number(w[5], c.point.y) || !number(w[6], c.point.z))
                    return fail("\"aim point\" takes three coordinates X Y Z");
                c.kind = InputCommand::Kind::AimPoint;
            } else {
                return fail("\"aim\" is followed by \"sphere K I\" or \"point X Y Z\"");
            }
        } else if (cmd == "trigger" || cmd == "back") {
            if (n != 3) return fail("\"" + std::string(cmd) + "\" takes nothing after it");
            c.kind = cmd == "trigger" ? InputCommand::Kind::Trigger : InputCommand::Kind::Back;
        } else if (cmd == "touchpad") {
            if (n == 3) {
                c.kind = InputCommand::Kind::Touchpad;
            } else if (n == 5 && w[3] == "hold" && number(w[4], c.seconds) && c.seconds > 0.f) {
                c.kind = InputCommand::Kind::TouchpadHold;
            } else {
                return fail("\"touchpad\" stands alone or is followed by \"hold D\" with D seconds above 0");
            }
        } else if (cmd == "mouse") {
            if (n != 5 || !number(w[3], c.point.x) || !number(w[4], c.point.y))
                return fail("\"mouse\" takes a window pixel X Y");
            c.kind = InputCommand::Kind::Mouse;
            desktop = true;
        } else if (cmd == "click" || cmd == "shoot" || cmd == "switch" || cmd == "mix") {
            if (n != 3) return fail("\"" + std::string(cmd) + "\" takes nothing after it");
            c.kind = cmd == "click" ? InputCommand::Kind::Click : InputCommand::Kind::Key;
            // The named inputs become plain key presses, so "shoot" does the same as "key f". A
            // click also gets a code here, but its kind is played without one.
            c.code = cmd == "shoot" ? 'f' : cmd == "switch" ? 'e' : ' ';
            desktop = true;
        } else if (cmd == "key") {
            // The count is tested first, so w[3] is read only when it is there.
            if (n < 4 || (c.code = keyNamed(w[3])) < 0)
                return fail("\"key\" takes a key name (a letter or digit, space, tab, enter, escape, backspace, "
                            "shift, ctrl, alt, up, down, left, right, f1 ... f12)");
            if (!holdSuffix(w, 4, c)) return fail("\"key NAME\" stands alone or is followed by \"hold D\" with D above 0");
            c.kind = InputCommand::Kind::Key;
            desktop = true;
        } else if (cmd == "pad") {
            // Count stands for "no such button" and also covers a missing name, so one test
            // catches both.
            const auto b = n >= 4 ? platform::DesktopState::padButtonNamed(std::string(w[3])) : platform::PadButton::Count;
            if (b == platform::PadButton::Count)
                return fail("\"pad\" takes a gamepad button: a, b, x, y, lb, rb, rt, start, back, up, down, left or right");
            if (!holdSuffix(w, 4, c)) return fail("\"pad BUTTON\" stands alone or is followed by \"hold D\" with D above 0");
            c.kind = InputCommand::Kind::Pad;
            c.code = static_cast<int>(b);
            desktop = true;
        } else if (cmd == "swipe") {
            static const char* kDirs[] = {"up", "down", "left", "right"};
            c.code = -1;
            // The n == 4 condition guards the read of w[3] and also refuses extra words, since
            // code then stays -1. The index has to agree with the runner's table of directions.
            for (int i = 0; i < 4 && n == 4; ++i)
                if (w[3] == kDirs[i]) c.code = i;
            if (c.code < 0) return fail("\"swipe\" takes up, down, left or right");
            c.kind = InputCommand::Kind::Swipe;
            desktop = true;
        } else {
            return fail("unknown command \"" + std::string(cmd) + "\"");
        }
        out.push_back(c);
        if (end == text.size()) break;
    }
    // Commands run in time order; lines with the same time keep their order.
    std::stable_sort(out.begin(), out.end(), [](const InputCommand& a, const InputCommand& b) { return a.at < b.at; });
    commands_ = std::move(out);
    desktop_ = desktop;
    return true;
}

}  // namespace quellix
