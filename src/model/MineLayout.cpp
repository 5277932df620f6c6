/*
 * Takes apart the text that describes a row of mines. "#" separates the mines, "@" a mine's model
 * from its colors, and "," the color entries. A mine either lists its color ids or starts with 0
 * and gives a sphere count for random ones. split() and count() work on the whole row without
 * judging it, while parse() takes a single description and explains what is wrong with it.
 */
#include "model/MineLayout.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string>

namespace quellix {

namespace {

// Empty parts are kept, so n separators give n + 1 parts and the result has at least one, which
// parse() counts on when it reads entries[0]. The views point into the caller's text and are valid
// only as long as it is.
std::vector<std::string_view> splitViews(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// A message from its pieces, appended one by one: a literal put before a temporary
// string trips GCC 12's -Wrestrict at -O3 (a Release build).
std::string message(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s += p;
    return s;
}

// The whole text must be the number: "3x", " 3" and "+3" fail, as does a value too large for int.
// For "3x" out has already been set to 3, so use it only after true.
bool toInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// Copies each part, so the result does not depend on the layout text staying alive.
std::vector<std::string> MineLayout::split(std::string_view layout) {
    std::vector<std::string> out;
    for (std::string_view part : splitViews(layout, '#')) out.emplace_back(part);
    return out;
}

// Agrees with split().size() without building the parts; an empty text counts as one mine.
std::size_t MineLayout::count(std::string_view layout) {
    return static_cast<std::size_t>(std::count(layout.begin(), layout.end(), '#')) + 1;
}

// Fills a local mine and moves it to out at the very end, so a failure leaves out untouched and
// sets error. On success error keeps its earlier content.
bool MineLayout::parse(std::string_view description, Mine& out, std::string& error) {
    const std::size_t at = description.find('@');
    if (at == std::string_view::npos) {
        error = "no \"@\" between the mine model and its colors";
        return false;
    }
    Mine mine;
    mine.model = std::string(description.substr(0, at));
    mine.colors = std::string(description.substr(at + 1));
    // The entries are views into mine.colors, so that string must not change or move until the
    // last of them has been used.
    const std::vector<std::string_view> entries = splitViews(mine.colors, ',');
    int first = 0;
    if (!toInt(entries[0], first)) {
        error = message({"\"", entries[0], "\" is not a whole number"});
        return false;
    }
    // A leading 0 marks a random mine: "2@0,12" is model 2 with 12 random spheres. Entries after
    // the count are ignored.
    if (first == 0) {
        if (entries.size() < 2) {
            error = "a random mine (\"0\") needs its sphere count";
            return false;
        }
        if (!toInt(entries[1], mine.count)) {
            error = message({"the sphere count \"", entries[1], "\" is not a whole number"});
            return false;
        }
        if (mine.count < 1) {
            error = message({"the sphere count ", entries[1], " leaves the mine without spheres"});
            return false;
        }
        mine.random = true;
    } else {
        // Starts again at the first entry, so ids receives the full list: "3@1,1,2" gives 1, 1, 2.
        // A 0 further back is no random marker and fails the range check.
        for (std::string_view e : entries) {
            int id = 0;
            if (!toInt(e, id)) {
                error = message({"\"", e, "\" is not a whole number"});
                return false;
            }
            // A sphere of no palette color could never be matched: the mine would never clear.
            if (id < 1 || id > 6) {
                error = message({"color id ", e, " is not one of 1 to 6"});
                return false;
            }
            mine.ids.push_back(id);
        }
    }
    out = std::move(mine);
    return true;
}

}  // namespace quellix
