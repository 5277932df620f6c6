#pragma once
// SHA-256 (FIPS 180-4) and HMAC-SHA-256 (RFC 2104) over bytes in memory. Small enough to
// keep here: the device identifier is the only hash the game takes, and linking a whole
// crypto library for it cost every session a few megabytes of memory at start.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quellix::platform {

class Sha256 {
public:
    using Digest = std::array<unsigned char, 32>;

    Sha256();
    void update(const unsigned char* data, std::size_t size);
    void update(std::string_view text) { update(reinterpret_cast<const unsigned char*>(text.data()), text.size()); }
    // The digest of everything given so far; the hash is not to be updated after it.
    Digest finish();

    static Digest hash(std::string_view text);
    static Digest hmac(const unsigned char* key, std::size_t keySize, const unsigned char* message, std::size_t messageSize);

private:
    void block(const unsigned char* data);

    std::array<std::uint32_t, 8> state_;
    std::array<unsigned char, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t totalBytes_ = 0;
};

}  // namespace quellix::platform
