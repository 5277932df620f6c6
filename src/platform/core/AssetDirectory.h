#pragma once
// Where the game's read-only data lives (track shapes, mine shapes, the map design,
// sounds and their subtitles). It is found from the running program's own location, so
// an installed, copied or relocated tree plays the same as the build tree:
//   1. $QUELLIX_ASSET_DIR when set: an explicit choice, used or refused, never passed over;
//   2. <program's directory>/../share/quellix   (an installed tree: bin/ beside share/);
//   3. <program's directory>/assets, then <program's directory>/../assets
//      (the build tree, where the build links the source tree's assets/; the second for
//      the test and benchmark programs one folder further down).
// A directory counts only when it holds every folder the game reads.
#include <filesystem>
#include <string>

namespace quellix::platform {

struct AssetLookup {
    std::filesystem::path dir;  // empty when no directory was found
    std::string error;          // why not, naming the places tried; empty when found
};

// The lookup itself. `overrideDir` is the variable's value (null or empty: not set);
// `program` is the running program's path (empty: not known).
AssetLookup findAssetDirectory(const char* overrideDir, const std::filesystem::path& program);

// The lookup for this process ($QUELLIX_ASSET_DIR and /proc/self/exe), done once.
const AssetLookup& assetLookup();
// Its directory: empty when none was found (the program refuses to start then).
const std::filesystem::path& assetDirectory();

}  // namespace quellix::platform
