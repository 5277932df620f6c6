// The game's data directory is found from the program's own location, or taken from
// QUELLIX_ASSET_DIR; a place that does not hold every data folder never counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/AssetDirectory.h"
#include "support/TempDir.h"

using namespace quellix::platform;
using quellix::testing::TempDir;

namespace {

// Builds small directory trees and checks which one findAssetDirectory picks for a given program
// path and variable value. A tree counts when it has paths, mines, map and sounds, so leaving out
// sounds makes an incomplete one. The result holds either a directory or an error text, and the
// tests look at both. Without a variable the search starts from the program's location; with one,
// that place alone decides.
void makeData(const std::filesystem::path& dir, bool withSounds = true) {
    for (const char* f : {"paths", "mines", "map"}) std::filesystem::create_directories(dir / f);
    if (withSounds) std::filesystem::create_directories(dir / "sounds");
}

TEST(AssetDirectory, FoundBesideTheProgram) {
    TempDir t;
    makeData(t / "usr/share/quellix");         // an installed tree
    makeData(t / "build/assets");              // a build tree
    makeData(t / "copy/share/quellix", false); // an installed tree with a folder lost
    makeData(t / "copy/bin/assets");           // ... which must not hide a complete one further on
    // The programs are only paths; no such file is created. The one in build/tests shows that the
    // search also reaches assets in the directory above the program's own.
    struct Case {
        const char* program;
        const char* expected;
    } cases[] = {
        {"usr/bin/quellix", "usr/share/quellix"},
        {"build/quellix", "build/assets"},
        {"build/tests/test_platform", "build/assets"},
        {"copy/bin/quellix", "copy/bin/assets"},
    };
    for (const Case& c : cases) {
        const AssetLookup r = findAssetDirectory(nullptr, t / c.program);
        // The expected path is resolved too, because the temporary directory may itself lie behind
        // a symbolic link and the plain texts would then differ.
        EXPECT_EQ(r.dir, std::filesystem::canonical(t / c.expected)) << c.program << ": " << r.error;
        EXPECT_TRUE(r.error.empty()) << c.program;
    }
    // An empty variable is the same as none.
    EXPECT_EQ(findAssetDirectory("", t / "build/quellix").dir, std::filesystem::canonical(t / "build/assets"));
}

TEST(AssetDirectory, NothingFoundNamesThePlacesTried) {
    TempDir t;
    makeData(t / "opt/share/quellix", false);
    const AssetLookup r = findAssetDirectory(nullptr, t / "opt/bin/quellix");
    EXPECT_TRUE(r.dir.empty());
    // The incomplete tree has to be named along with the place that does not exist at all.
    EXPECT_NE(r.error.find((t / "opt/share/quellix").string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find((t / "opt/bin/assets").string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("QUELLIX_ASSET_DIR"), std::string::npos) << r.error;

    // With neither a variable nor a program path there is nowhere to start, and the answer is an
    // error, not an exception.
    const AssetLookup unknown = findAssetDirectory(nullptr, {});
    EXPECT_TRUE(unknown.dir.empty());
    EXPECT_FALSE(unknown.error.empty());
}

TEST(AssetDirectory, TheVariableIsUsedOrRefusedNeverPassedOver) {
    TempDir t;
    // A complete tree lies beside the program throughout, so a variable that was passed over would
    // show up as this directory in the result.
    makeData(t / "usr/share/quellix");
    makeData(t / "mine");
    makeData(t / "partial", false);
    const std::filesystem::path program = t / "usr/bin/quellix";

    const AssetLookup chosen = findAssetDirectory((t / "mine").c_str(), program);
    EXPECT_EQ(chosen.dir, std::filesystem::canonical(t / "mine")) << chosen.error;

    struct Case {
        // A string that owns its text: the paths below are temporaries, and a bare pointer into
        // them would dangle once the table is built.
        std::string value;
        const char* says;
    } refused[] = {
        {(t / "absent").string(), "not a directory"},
        {(t / "partial").string(), "missing: sounds"},
    };
    for (const Case& c : refused) {
        const AssetLookup r = findAssetDirectory(c.value.c_str(), program);
        EXPECT_TRUE(r.dir.empty()) << c.value << " fell back to " << r.dir;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        // The message repeats the refused value, so the user can see which setting to correct.
        EXPECT_NE(r.error.find(c.value), std::string::npos) << r.error;
    }
}

}  // namespace
