/*
 * Keeps the newest log lines in a vector that grows to its capacity and then serves as a ring,
 * with oldest_ marking the next line to overwrite. The public functions here take the mutex, and
 * writeLocked() relies on its caller holding it. lines() takes no lock, which lets contains() and
 * count() use it under their own.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace quellix::platform {

void Log::writeLocked(std::string_view line) {
    if (echo_) {
        std::cerr << line << '\n';
    }
    if (ring_.size() < capacity_) {
        // Room for a bounded log is taken once, so that keeping a line does not grow it.
        if (ring_.capacity() == 0) ring_.reserve(std::min(capacity_, kReserveLimit));
        ring_.emplace_back(line);
        return;
    }
    // With capacity 3 holding A B C, D replaces A in slot 0 and oldest_ becomes 1, so reading
    // gives B C D.
    ring_[oldest_].assign(line.data(), line.size());
    oldest_ = (oldest_ + 1) % ring_.size();
}

bool Log::contains(std::string_view text) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& l : lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Counts matching lines, not occurrences within a line.
std::size_t Log::count(std::string_view text) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (const auto& l : lines())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void Log::clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ring_.clear();
    oldest_ = 0;
}

void Log::setCapacity(std::size_t n) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // At least one slot keeps the ring's modulus from being zero.
    capacity_ = std::max<std::size_t>(n, 1);
    // Oldest first again, then the oldest beyond the new capacity dropped.
    std::rotate(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(oldest_), ring_.end());
    // A ring that may grow again must start at 0, because new lines are appended at the end.
    oldest_ = 0;
    if (ring_.size() > capacity_)
        ring_.erase(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(ring_.size() - capacity_));
}

void Log::appendInteger(std::string& s, long long v) {
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%lld", v);
    s.append(buf, static_cast<std::size_t>(n));
}

void Log::appendUnsigned(std::string& s, unsigned long long v) {
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%llu", v);
    s.append(buf, static_cast<std::size_t>(n));
}

void Log::appendNumber(std::string& s, double v) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%g", v);
    // snprintf returns the length it wanted, so it is capped to what the buffer holds.
    s.append(buf, static_cast<std::size_t>(std::min<int>(n, static_cast<int>(sizeof buf) - 1)));
}

}  // namespace quellix::platform
