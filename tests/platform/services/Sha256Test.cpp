#include "platform/services/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quellix::platform::Sha256;

std::string hex(const Sha256::Digest& d) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : d) {
        s += kHex[c >> 4];
        s += kHex[c & 15];
    }
    return s;
}

std::vector<unsigned char> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The published examples, and lengths around the padding's edges (55, 56 and 64 bytes:
// the length still fits the last block, just does not, a whole block) against digests
// from coreutils' sha256sum.
TEST(Sha256Test, DigestsMatchKnownValues) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(Sha256::hash(c.message)), c.digest) << c.message.size() << " bytes";
        // The same bytes given in uneven pieces.
        Sha256 h;
        for (std::size_t at = 0, step = 1; at < c.message.size(); at += step, step = step * 2 + 1)
            h.update(std::string_view(c.message).substr(at, step));
        EXPECT_EQ(hex(h.finish()), c.digest) << c.message.size() << " bytes in pieces";
    }
}

// RFC 4231's cases 1, 2, 4 and 6 (a key shorter than the hash, a text key, a long
// message, a key longer than a block).
TEST(Sha256Test, HmacMatchesTheRfcCases) {
    const struct {
        std::vector<unsigned char> key, message;
        const char* mac;
    } cases[] = {
        {std::vector<unsigned char>(20, 0x0b), bytes("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {bytes("Jefe"), bytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d,
          0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19},
         std::vector<unsigned char>(50, 0xcd), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {std::vector<unsigned char>(131, 0xaa), bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(Sha256::hmac(c.key.data(), c.key.size(), c.message.data(), c.message.size())), c.mac);
}

}  // namespace
