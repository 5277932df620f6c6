#pragma once
// The engine log: plain text lines kept in order. Tests read them back; with echo on
// (the --log flag) every line is also printed to stderr as it is written.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>

namespace quellix::platform {

class Log {
public:
    void write(std::string_view line);
    template <class... Parts>
    void writeParts(const Parts&... parts) {
        std::string line;
        (append(line, parts), ...);
        write(line);
    }

    const std::deque<std::string>& lines() const { return lines_; }
    // True when some line contains the text.
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

    void setEcho(bool on) { echo_ = on; }
    // Oldest lines are dropped beyond this many so that long runs stay bounded.
    void setCapacity(std::size_t n) { capacity_ = n; }

private:
    template <class T>
    static void append(std::string& s, const T& v) {
        if constexpr (std::is_same_v<T, bool>) s.append(v ? "True" : "False");
        else if constexpr (std::is_same_v<T, char>) s.push_back(v);
        else if constexpr (std::is_integral_v<T>) s.append(std::to_string(v));
        else if constexpr (std::is_floating_point_v<T>) s.append(formatNumber(static_cast<double>(v)));
        else s.append(std::string_view(v));
    }
    static std::string formatNumber(double v);

    std::deque<std::string> lines_;
    std::size_t capacity_ = 200000;
    bool echo_ = false;
};

}  // namespace quellix::platform
