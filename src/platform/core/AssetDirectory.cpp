/*
 * Finds the directory holding the game's data and keeps the answer for the whole process.
 * findAssetDirectory() tests an explicit override or a list of places near the program,
 * assetLookup() feeds it the real environment once, and assetDirectory() hands out the resulting
 * path.
 */
#include "platform/core/AssetDirectory.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace quellix::platform {

namespace {

// The folders the content reads; a tree without one of them would play as a silent,
// empty game, so it is not taken for the asset directory.
constexpr const char* kFolders[] = {"paths", "mines", "map", "sounds"};

// Returns the absent folder names joined by commas, such as "mines, sounds", or an empty string
// when all are there. A folder that cannot be queried counts as missing, since the error_code
// overload does not throw.
std::string missingFolders(const std::filesystem::path& dir) {
    std::string missing;
    std::error_code ec;
    for (const char* f : kFolders) {
        if (std::filesystem::is_directory(dir / f, ec)) continue;
        if (!missing.empty()) missing += ", ";
        missing += f;
    }
    return missing;
}

// Resolves links and ".." even when the tail of the path does not exist: without links,
// /usr/bin/../share/quellix becomes /usr/share/quellix. If that fails, the path is cleaned up as
// text only.
std::filesystem::path tidy(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path c = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

}  // namespace

AssetLookup findAssetDirectory(const char* overrideDir, const std::filesystem::path& program) {
    AssetLookup r;
    std::error_code ec;
    // An override settles the matter either way: a bad one returns an error rather than falling
    // through to the places below.
    if (overrideDir && *overrideDir) {
        const std::filesystem::path dir = tidy(std::filesystem::absolute(overrideDir, ec));
        const std::string named = std::string("QUELLIX_ASSET_DIR names \"").append(overrideDir).append("\", ");
        if (!std::filesystem::is_directory(dir, ec)) {
            r.error = named + "which is not a directory";
        } else if (const std::string missing = missingFolders(dir); !missing.empty()) {
            r.error = named + "which does not hold the game's data (missing: " + missing + ")";
        } else {
            r.dir = dir;
        }
        return r;
    }
    if (program.empty()) {
        r.error = "the game's data directory cannot be found: the program's own location is not known; set "
                  "QUELLIX_ASSET_DIR to the directory that holds paths/, mines/, map/ and sounds/";
        return r;
    }
    const std::filesystem::path bin = program.parent_path();
    // Order matters, as the first complete directory wins.
    const std::filesystem::path candidates[] = {bin / ".." / "share" / "quellix", bin / "assets", bin / ".." / "assets"};
    std::string tried;
    for (const auto& c : candidates) {
        const std::filesystem::path dir = tidy(c);
        if (std::filesystem::is_directory(dir, ec) && missingFolders(dir).empty()) {
            r.dir = dir;
            return r;
        }
        if (!tried.empty()) tried += ", ";
        tried.append("\"").append(dir.string()).append("\"");
    }
    r.error = "the game's data directory was not found (looked in " + tried +
              "); reinstall the game, or set QUELLIX_ASSET_DIR to the directory that holds paths/, mines/, map/ "
              "and sounds/";
    return r;
}

const AssetLookup& assetLookup() {
    // Initialised on the first call, so later changes to the environment variable have no effect,
    // and the returned reference stays valid until static objects are destroyed at exit.
    static const AssetLookup lookup = [] {
        std::error_code ec;
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        // An empty path tells findAssetDirectory() that the location is unknown; an override still
        // works.
        if (ec) program.clear();
        return findAssetDirectory(std::getenv("QUELLIX_ASSET_DIR"), program);
    }();
    return lookup;
}

const std::filesystem::path& assetDirectory() { return assetLookup().dir; }

}  // namespace quellix::platform
