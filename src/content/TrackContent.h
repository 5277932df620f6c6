#pragma once
// The track templates: "paths/Path_<n>" for every shape file assets/paths/Path_<n>.json
// (n from 1 upward, stopping at the first number without a file), and the marker
// "Path_Visualise" that shuttles along a track.
#include <string>

namespace quellix::platform {
class Engine;
}

namespace quellix {

class TrackContent {
public:
    // Reads the shapes from `pathDir` (default: the asset folder's paths/); a shape file
    // that cannot be read is one log line and no template.
    static void registerAll(platform::Engine& engine, const std::string& pathDir = "");
};

}  // namespace quellix
