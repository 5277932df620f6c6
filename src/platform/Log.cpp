/*
 * Keeps log lines in order up to a capacity, dropping the oldest, and answers substring searches
 * over those still held.
 */
#include "platform/Log.h"

#include <cstdio>
#include <iostream>

namespace quellix::platform {

void Log::write(std::string_view line) {
    if (echo_) {
        std::cerr << line << '\n';
    }
    lines_.emplace_back(line);
    while (lines_.size() > capacity_) lines_.pop_front();
}

bool Log::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Counts matching lines, not occurrences: a line holding the text twice adds one, and an empty
// text matches every line.
std::size_t Log::count(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

std::string Log::formatNumber(double v) {
    char buf[64];
    // Six significant digits: 0.1f widened to double still prints as 0.1, and 1234567 prints as
    // 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace quellix::platform
