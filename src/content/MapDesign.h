#pragma once
// The campaign map as data: assets/map/cluster_1.json, cluster_2.json, … in order, each
// a named cluster with its list of level designs. A design holds the settings of one
// level entry (csLevel_ui): level type, colors, track, shooting speed, gate, rocket, the
// five rings, hazards, mine paths and planet.
//
//   { "name": "First Light",
//     "levels": [ {"Level_Type": 1, "Color_Range": 3, "Path_ID": 2, "_gate": "L1", "Planet": "mars"}, … ] }
//
// Keys absent from a design keep the entry's defaults. A key that is unknown, of the
// wrong type or out of range is one log line naming the file, the level and the key;
// that setting keeps its default and the level stays in place, so the numbering of the
// map never shifts because of one bad value.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "menu/csLevel_ui.h"

namespace quellix::platform {
class Log;
}

namespace quellix {

class MapDesign {
public:
    struct Level {
        int Level_Type = 1;
        int Color_Range = 3;
        int Path_ID = 3;
        csLevel_ui::Shooting_Level _shoot_level = csLevel_ui::Shooting_Level::None;
        csLevel_ui::Gate _gate = csLevel_ui::Gate::None;
        csLevel_ui::Rocket _rocket = csLevel_ui::Rocket::None;
        csLevel_ui::Ring rings[5] = {};
        bool useJelly = false, useCage = false, useTglCage = false;
        std::vector<std::string> MineLevel_list;
        std::string planet;  // a name; empty for none

        // Gives an entry this design (its number is the counter's business).
        void applyTo(csLevel_ui& entry) const;
    };
    struct Cluster {
        std::string name;
        std::vector<Level> levels;
        int problems = 0;  // levels with a setting that was refused (each logged)
    };

    std::vector<Cluster> clusters;

    // Reads cluster_1.json, cluster_2.json, … until the first number without a file.
    // False (with a log line) when a file cannot be read or is not a cluster at all;
    // the clusters read before it are kept.
    bool load(const std::filesystem::path& dir, platform::Log& log);
    // One cluster file's text; `source` names it in log lines. False only when the text
    // is not a cluster at all; refused settings are logged and counted in `problems`.
    static bool parseCluster(std::string_view text, const std::string& source, Cluster& out, platform::Log& log);

    int levelCount() const;
    // The map the game ships (assets/map), read once per run and kept.
    static const MapDesign& shipped(platform::Log& log);
    static std::filesystem::path defaultDir();
};

}  // namespace quellix
