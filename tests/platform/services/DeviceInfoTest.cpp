// The device identifier file, the model name sources, the version.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <fstream>
#include <iterator>

#include "platform/services/DeviceInfo.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

using namespace quellix::platform;
using quellix::testing::TempDir;

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DeviceInfoTest, IdentifierIsMadeOnceAndKept) {
    TempDir dir;
    Log log;
    DeviceInfo first;
    EXPECT_TRUE(first.open(dir / "data", log));
    EXPECT_TRUE(DeviceInfo::isDeviceId(first.deviceId())) << first.deviceId();
    EXPECT_EQ(readFile(dir / "data" / "device_id"), first.deviceId() + "\n");
    DeviceInfo second;
    EXPECT_TRUE(second.open(dir / "data", log));
    EXPECT_EQ(second.deviceId(), first.deviceId());
    EXPECT_TRUE(log.lines().empty());

    TempDir other;
    DeviceInfo elsewhere;
    elsewhere.open(other.path(), log);
    EXPECT_NE(elsewhere.deviceId(), first.deviceId());
    EXPECT_EQ(first.appVersion(), QUELLIX_VERSION);
    EXPECT_FALSE(first.appVersion().empty());
    EXPECT_FALSE(first.modelName().empty());
}

TEST(DeviceInfoTest, BadIdentifierFileIsReplacedWithALogLine) {
    using namespace std::string_literals;
    const std::string contents[] = {"", "\n", "not an id", std::string(31, 'a'), std::string(33, 'a'),
                                    "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdeg",
                                    "0123456789abcdef\0" "123456789abcdef"s};
    for (const std::string& bad : contents) {
        TempDir dir;
        std::ofstream(dir / "device_id", std::ios::binary) << bad;
        Log log;
        DeviceInfo d;
        EXPECT_FALSE(d.open(dir.path(), log));
        EXPECT_TRUE(log.contains("does not hold a device identifier; a new one is made")) << bad;
        EXPECT_TRUE(DeviceInfo::isDeviceId(d.deviceId()));
        EXPECT_EQ(readFile(dir / "device_id"), d.deviceId() + "\n");
        DeviceInfo again;
        EXPECT_TRUE(again.open(dir.path(), log));
        EXPECT_EQ(again.deviceId(), d.deviceId());
    }
}

TEST(DeviceInfoTest, UnwritableDataDirectoryStillGivesAnIdentifier) {
    TempDir dir;
    std::ofstream(dir / "blocker") << "a file, not a directory";
    Log log;
    DeviceInfo d;
    EXPECT_FALSE(d.open(dir / "blocker" / "quellix", log));
    EXPECT_TRUE(log.contains("cannot store the device identifier"));
    EXPECT_TRUE(DeviceInfo::isDeviceId(d.deviceId()));
}

TEST(DeviceInfoTest, ModelNameFromFirmwareThenUname) {
    TempDir dir;
    std::ofstream(dir / "product_name") << "  OptiPlex 7070 \t\n";
    EXPECT_EQ(DeviceInfo::readModelName(dir / "product_name"), "OptiPlex 7070");

    utsname u{};
    ASSERT_EQ(::uname(&u), 0);
    const std::string fromUname = std::string(u.sysname) + " " + u.machine;
    EXPECT_EQ(DeviceInfo::readModelName(dir / "missing"), fromUname);
    std::ofstream(dir / "blank") << "   \n";
    EXPECT_EQ(DeviceInfo::readModelName(dir / "blank"), fromUname);
}

}  // namespace

namespace {

TEST(DeviceInfoTest, IdentifierFromTheMachineIdIsAppSpecificAndStable) {
    using quellix::platform::DeviceInfo;
    const std::string machine = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    const std::string id = DeviceInfo::appSpecificId(machine);
    // What `systemd-id128 machine-id --app-specific=fdbb717bd60e4173b3af213b2d548cde`
    // gives on a machine with this machine id.
    EXPECT_EQ(id, "e8e150f5cffd4e78ae0304bb74b1ffa3");
    EXPECT_EQ(id[12], '4') << "a version-4 UUID";
    EXPECT_NE(std::string("89ab").find(id[16]), std::string::npos);
    EXPECT_EQ(DeviceInfo::appSpecificId(machine), id);
    EXPECT_NE(DeviceInfo::appSpecificId("3d1219c7c4c5404aaa1f6d2a48adfda5"), id);
    for (const char* bad : {"", "xyz", "3D1219C7C4C5404AAA1F6D2A48ADFDA4"}) EXPECT_EQ(DeviceInfo::appSpecificId(bad), "");

    quellix::testing::TempDir dir;
    std::ofstream(dir / "machine-id") << machine << "\n";
    std::ofstream(dir / "empty") << "";
    quellix::platform::Log log;
    DeviceInfo d;
    d.open(dir / "data", log);
    const std::string stored = d.deviceId();
    EXPECT_FALSE(d.deriveFromMachineId(dir / "empty"));
    EXPECT_FALSE(d.deriveFromMachineId(dir / "missing"));
    EXPECT_EQ(d.deviceId(), stored);
    EXPECT_TRUE(d.deriveFromMachineId(dir / "machine-id"));
    EXPECT_EQ(d.deviceId(), id);
}

}  // namespace
