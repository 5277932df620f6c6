#pragma once
// The engine log: plain text lines kept in order. Tests read them back; with echo on
// (the --log flag) every line is also printed to stderr as it is written.
//
// Lines live in a ring of reused strings: once the ring is full the oldest line's storage
// takes the newest, so a long run stays bounded and writing a line stops allocating.
// Lines may be written from any thread (the render thread writes a few); reading them
// back through lines() is for the thread that owns the log while no other writes.
#include <cstddef>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quellix::platform {

class Log {
public:
    // The kept lines, oldest first; valid until the next write.
    class Lines {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::string;
            using difference_type = std::ptrdiff_t;
            using pointer = const std::string*;
            using reference = const std::string&;
            iterator(const Lines* l, std::size_t i) : lines_(l), i_(i) {}
            reference operator*() const { return (*lines_)[i_]; }
            pointer operator->() const { return &(*lines_)[i_]; }
            iterator& operator++() {
                ++i_;
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++i_;
                return old;
            }
            bool operator==(const iterator& o) const { return i_ == o.i_; }

        private:
            const Lines* lines_;
            std::size_t i_;
        };

        std::size_t size() const { return ring_->size(); }
        bool empty() const { return ring_->empty(); }
        const std::string& operator[](std::size_t i) const { return (*ring_)[(oldest_ + i) % ring_->size()]; }
        const std::string& front() const { return (*this)[0]; }
        const std::string& back() const { return (*this)[size() - 1]; }
        iterator begin() const { return iterator(this, 0); }
        iterator end() const { return iterator(this, size()); }

    private:
        friend class Log;
        Lines(const std::vector<std::string>* ring, std::size_t oldest) : ring_(ring), oldest_(oldest) {}
        const std::vector<std::string>* ring_;
        std::size_t oldest_;
    };

    void write(std::string_view line) {
        const std::lock_guard<std::mutex> lock(mutex_);
        writeLocked(line);
    }
    template <class... Parts>
    void writeParts(const Parts&... parts) {
        // Built in a kept buffer, so a line costs no allocation once the ring is full.
        const std::lock_guard<std::mutex> lock(mutex_);
        scratch_.clear();
        (append(scratch_, parts), ...);
        writeLocked(scratch_);
    }

    Lines lines() const { return Lines(&ring_, oldest_); }
    // True when some line contains the text.
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear();

    void setEcho(bool on) { echo_ = on; }
    // Oldest lines are dropped beyond this many (at least one) so that long runs stay bounded.
    void setCapacity(std::size_t n);

private:
    template <class T>
    static void append(std::string& s, const T& v) {
        if constexpr (std::is_same_v<T, bool>) s.append(v ? "True" : "False");
        else if constexpr (std::is_same_v<T, char>) s.push_back(v);
        else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) appendUnsigned(s, static_cast<unsigned long long>(v));
        else if constexpr (std::is_integral_v<T>) appendInteger(s, static_cast<long long>(v));
        else if constexpr (std::is_floating_point_v<T>) appendNumber(s, static_cast<double>(v));
        else s.append(std::string_view(v));
    }
    void writeLocked(std::string_view line);
    static void appendInteger(std::string& s, long long v);
    static void appendUnsigned(std::string& s, unsigned long long v);
    static void appendNumber(std::string& s, double v);

    std::vector<std::string> ring_;
    std::size_t oldest_ = 0;  // index in ring_ of the oldest line once the ring is full
    static constexpr std::size_t kReserveLimit = 1 << 16;
    std::size_t capacity_ = 50000;
    std::string scratch_;
    bool echo_ = false;
    mutable std::mutex mutex_;
};

}  // namespace quellix::platform
