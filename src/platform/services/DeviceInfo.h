#pragma once
// What the game tells about the machine it runs on: a stable anonymous identifier, the
// model name and the application version.
//
// The identifier is 32 random hexadecimal digits, made on the first start and kept in
// "device_id" in the data directory. A file that is missing, unreadable or does not hold
// such an identifier is replaced by a new one, with a log line; if it cannot be written
// the identifier still holds for this run, and changes on the next.
#include <filesystem>
#include <string>

namespace quellix::platform {

class Log;

class DeviceInfo {
public:
    DeviceInfo();
    // False (with a log line) when the stored identifier could not be read and kept.
    bool open(const std::filesystem::path& dataDir, Log& log);

    // Replaces the identifier by one derived from the machine's id (machine-id(5)) for
    // this application alone, the way systemd makes application-specific machine ids:
    // HMAC-SHA256 keyed with the machine id over the application's own id, its first 16
    // bytes as a version-4 UUID in 32 hexadecimal digits. The machine id itself never
    // leaves the machine and cannot be worked back from it. False (and the identifier
    // kept) when the file holds no machine id.
    bool deriveFromMachineId(const std::filesystem::path& machineIdFile = "/etc/machine-id");
    // The derivation itself: 32 hexadecimal digits in, 32 out; empty for a bad machine id.
    static std::string appSpecificId(std::string_view machineId);

    const std::string& deviceId() const { return deviceId_; }
    const std::string& modelName() const { return modelName_; }
    const std::string& appVersion() const { return appVersion_; }

    // The machine's product name from the firmware table (such as
    // /sys/devices/virtual/dmi/id/product_name), else the kernel's name and the machine
    // type from uname, else "Linux PC".
    static std::string readModelName(const std::filesystem::path& productNameFile);
    static std::string newDeviceId();
    static bool isDeviceId(std::string_view text);

private:
    std::string deviceId_;
    std::string modelName_;
    std::string appVersion_;
};

}  // namespace quellix::platform
