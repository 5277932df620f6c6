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
