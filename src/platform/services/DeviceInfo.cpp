/*
 * Gathers the strings that describe the device: identifier, model name and version. open() reads
 * the model name, then takes the identifier from the data directory or makes and stores a new one.
 * deriveFromMachineId() replaces the identifier in memory only, so it has to come after open(),
 * which sets it on each path. isDeviceId() guards both inputs, the stored file and the machine id,
 * with the same 32-digit lowercase form.
 */
#include "platform/services/DeviceInfo.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/services/Sha256.h"

namespace quellix::platform {

namespace {

constexpr const char* kDmiProductName = "/sys/devices/virtual/dmi/id/product_name";

// Control bytes go first, wherever they stand, so a trailing carriage return cannot shield blanks
// from the trim. The cast keeps bytes from 0x80 up, and with them UTF-8 text, where char is
// signed. Text with nothing but blanks gives an empty string.
std::string trimmedPrintable(std::string_view s) {
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// The text goes to a sibling ".tmp" file, is flushed, and only then renamed over the target, so an
// interrupted write leaves the previous file whole. The sibling shares the target's directory
// because rename cannot cross file systems. A short write counts as failure.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
    const std::filesystem::path tmp = file.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    // Saved before close(), which may change errno.
    int err = errno;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        error = std::strerror(err);
    }
    return ok;
}

}  // namespace

// The application's own 128-bit id for the derivation. Changing it changes every
// device's identifier.
constexpr unsigned char kApplicationId[16] = {0xfd, 0xbb, 0x71, 0x7b, 0xd6, 0x0e, 0x41, 0x73,
                                              0xb3, 0xaf, 0x21, 0x3b, 0x2d, 0x54, 0x8c, 0xde};

std::string DeviceInfo::appSpecificId(std::string_view machineId) {
    if (!isDeviceId(machineId)) return {};
    unsigned char key[16];
    for (int i = 0; i < 16; ++i) {
        // Valid only for 0-9 and a-f, which the check above ensures: "a3" gives 10 << 4 | 3 =
        // 0xa3.
        auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        key[i] = static_cast<unsigned char>(nibble(machineId[2 * i]) << 4 | nibble(machineId[2 * i + 1]));
    }
    Sha256::Digest mac = Sha256::hmac(key, sizeof key, kApplicationId, sizeof kApplicationId);
    // Only the marker bits change: 0xb7 becomes 0x47 here, and 0xe5 becomes 0xa5 in the next line.
    mac[6] = static_cast<unsigned char>((mac[6] & 0x0f) | 0x40);  // UUID version 4
    mac[8] = static_cast<unsigned char>((mac[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        id += kHex[mac[i] >> 4];
        id += kHex[mac[i] & 15];
    }
    return id;
}

bool DeviceInfo::deriveFromMachineId(const std::filesystem::path& machineIdFile) {
    std::ifstream in(machineIdFile, std::ios::binary);
    std::string text;
    if (!in || !std::getline(in, text)) return false;
    const std::string id = appSpecificId(trimmedPrintable(text));
    if (id.empty()) return false;
    // Assigned only once the derivation has succeeded, so a failure leaves the earlier identifier
    // in place.
    deviceId_ = id;
    return true;
}

DeviceInfo::DeviceInfo() : modelName_("Linux PC"), appVersion_(QUELLIX_VERSION) {}

bool DeviceInfo::isDeviceId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string DeviceInfo::newDeviceId() {
    std::uint64_t words[2];
    try {
        std::random_device rd;
        // Each rd() call gives 32 bits, so two of them fill a word.
        for (std::uint64_t& w : words) w = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    } catch (const std::exception&) {
        // No entropy source at all: the clock and the process id still make collisions unlikely.
        std::uint64_t x = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          (static_cast<std::uint64_t>(::getpid()) << 40) ^
                          static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        for (std::uint64_t& w : words) {
            // x advances for each word, so the two words come from different states.
            x += 0x9e3779b97f4a7c15ull;  // splitmix64
            std::uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            w = z ^ (z >> 31);
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // From shift 60 down to 0 each word gives 16 digits, leading zeros included, so the length is
    // always 32.
    for (std::uint64_t w : words)
        for (int shift = 60; shift >= 0; shift -= 4) id += kHex[(w >> shift) & 15];
    return id;
}

std::string DeviceInfo::readModelName(const std::filesystem::path& productNameFile) {
    std::ifstream in(productNameFile, std::ios::binary);
    if (in) {
        std::string text;
        std::getline(in, text);
        // A blank product name counts as none and falls through to uname, which gives text such as
        // "Linux x86_64".
        if (std::string name = trimmedPrintable(text); !name.empty()) return name;
    }
    utsname u{};
    if (::uname(&u) == 0) {
        std::string name = trimmedPrintable(std::string(u.sysname) + " " + u.machine);
        if (!name.empty()) return name;
    }
    return "Linux PC";
}

bool DeviceInfo::open(const std::filesystem::path& dataDir, Log& log) {
    modelName_ = readModelName(kDmiProductName);
    if (dataDir.empty()) {
        deviceId_ = newDeviceId();
        log.write("device: no data directory; the device identifier holds for this run only");
        return false;
    }
    const std::filesystem::path file = dataDir / "device_id";
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (exists) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Removes the one newline that the write below appends. Any other extra byte, such as a
        // carriage return, fails the length check and leads to a new identifier.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (in && isDeviceId(text)) {
            deviceId_ = text;
            return true;
        }
        log.writeParts("device: ", file.string(), " does not hold a device identifier; a new one is made");
    }
    deviceId_ = newDeviceId();
    // The result in ec is not examined: if the directory is still missing, opening the temporary
    // file fails and that error is logged.
    std::filesystem::create_directories(dataDir, ec);
    std::string error;
    if (!writeFileAtomically(file, deviceId_ + "\n", error)) {
        log.writeParts("device: cannot store the device identifier in ", file.string(), ": ", error,
                       "; it holds for this run only");
        return false;
    }
    // True on a first start, when there was no file to lose; false when an existing file was
    // replaced, even though the new identifier is now stored.
    return !exists;
}

}  // namespace quellix::platform
