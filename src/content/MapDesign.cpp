/*
 * Turns the map's JSON text into clusters of level designs and copies a design onto a menu entry.
 * load walks the numbered files and passes the text to parseCluster, which runs readLevel on the
 * elements of "levels"; a Reader made for that one level logs refusals and remembers that there
 * was one. A bad value costs a single setting, while a text of the wrong shape makes parseCluster
 * return false and ends the load. shipped keeps one loaded map for the rest of the run, and
 * applyTo later hands its designs to the menu's entries.
 */
#include "content/MapDesign.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/LevelRules.h"
#include "platform/core/AssetDirectory.h"
#include "platform/core/Log.h"

namespace quellix {

namespace {

using json = nlohmann::json;

// "None", "L1" … "Ln" as 0 … n; -1 for anything else.
int levelStep(const json& v, int max) {
    // The result is cast straight to an enum by readLevel, so the enumerators have to run None,
    // L1, L2 … from 0. The test compares one digit, so max must stay at 9 or below. With max 5,
    // "L3" gives 3 and "L6" gives -1.
    if (!v.is_string()) return -1;
    const std::string s = v.get<std::string>();
    if (s == "None") return 0;
    if (s.size() == 2 && s[0] == 'L' && s[1] >= '1' && s[1] <= '0' + max) return s[1] - '0';
    return -1;
}

// "N@0,C": mine model 1..9, then 0 and a count of random spheres; or explicit color ids.
bool validMine(const std::string& s) {
    const auto at = s.find('@');
    // Refuses a text with no '@', with nothing before it, or with a second one.
    if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos) return false;
    const std::string model = s.substr(0, at);
    if (model.size() != 1 || model[0] < '1' || model[0] > '9') return false;
    std::vector<int> items;
    std::stringstream in(s.substr(at + 1));
    std::string item;
    while (std::getline(in, item, ',')) {
        // Digits only and at most two of them, so stoi sees 0 to 99 and cannot throw.
        if (item.empty() || item.size() > 2 || item.find_first_not_of("0123456789") != std::string::npos) return false;
        items.push_back(std::stoi(item));
    }
    if (items.size() < 2) return false;
    // A leading 0 picks the random form: "3@0,12" gives items {0, 12} and passes because 12 lies
    // in 1 to 25. Without it the items are color ids, so "2@1,4,6" passes and "2@1,0" fails in the
    // loop below.
    if (items[0] == 0) return items[1] >= 1 && items[1] <= 25;
    for (int id : items)
        if (id < 1 || id > 6) return false;
    return true;
}

// Lives for one readLevel call and borrows the source name and the log by reference, so it must
// not outlive them. ok starts true and can only fall; the caller reads it once at the end.
class Reader {
public:
    Reader(const std::string& source, int index, platform::Log& log) : source_(source), index_(index), log_(log) {}

    void bad(const std::string& key, const char* why) {
        log_.writeParts("Map design ", source_, " level ", index_ + 1, ": \"", key, "\" ", why,
                        "; the entry keeps its default");
        ok = false;
    }
    bool intIn(const json& v, const std::string& key, LevelRules::Range range, int& out) {
        // The comparison is made as long long before narrowing: 4294967297 is refused instead of
        // turning into 1 as an int. A value written as 3.0 is a floating number to the parser and
        // is refused too.
        if (!v.is_number_integer() || v.get<long long>() < range.lo || v.get<long long>() > range.hi) {
            log_.writeParts("Map design ", source_, " level ", index_ + 1, ": \"", key, "\" must be a whole number from ",
                            range.lo, " to ", range.hi, "; the entry keeps its default");
            ok = false;
            return false;
        }
        out = v.get<int>();
        return true;
    }
    void flag(const json& v, const std::string& key, bool& out) {
        if (!v.is_boolean()) return bad(key, "must be true or false");
        out = v.get<bool>();
    }

    bool ok = true;

private:
    const std::string& source_;
    int index_;
    platform::Log& log_;
};

void readLevel(const json& j, const std::string& source, int index, MapDesign::Level& lv, platform::Log& log,
               bool& allOk) {
    Reader r(source, index, log);
    if (!j.is_object()) {
        log.writeParts("Map design ", source, " level ", index + 1, " is not an object; the entry keeps every default");
        allOk = false;
        return;
    }
    static const char* kRingKeys[5] = {"_ring_A", "_ring_B", "_ring_C", "_ring_D", "_ring_E"};
    // Walks the keys present in the text, not the known settings. An absent key therefore never
    // touches lv, and an unknown one falls through to the last branch, where it is reported.
    for (const auto& [key, v] : j.items()) {
        if (key == "Level_Type") r.intIn(v, key, LevelRules::kLevelTypes, lv.Level_Type);
        else if (key == "Color_Range") r.intIn(v, key, LevelRules::kColorRange, lv.Color_Range);
        else if (key == "Path_ID") r.intIn(v, key, LevelRules::kPathIds, lv.Path_ID);
        else if (key == "_shoot_level") {
            const int s = levelStep(v, 7);
            if (s < 0) r.bad(key, "must be \"None\" or \"L1\" to \"L7\"");
            else lv._shoot_level = static_cast<csLevel_ui::Shooting_Level>(s);
        } else if (key == "_gate" || key == "_rocket") {
            const int s = levelStep(v, 5);
            if (s < 0) r.bad(key, "must be \"None\" or \"L1\" to \"L5\"");
            else if (key == "_gate") lv._gate = static_cast<csLevel_ui::Gate>(s);
            else lv._rocket = static_cast<csLevel_ui::Rocket>(s);
        } else if (key == "useJelly") r.flag(v, key, lv.useJelly);
        else if (key == "useCage") r.flag(v, key, lv.useCage);
        else if (key == "useTglCage") r.flag(v, key, lv.useTglCage);
        else if (key == "Planet") {
            if (!v.is_string() || !LevelRules::validPlanet(v.get<std::string>())) r.bad(key, "must name one of the nine planets");
            else lv.planet = v.get<std::string>();
        } else if (key == "MineLevel_list") {
            // The list is taken whole or not at all: it is checked to the end before lv is
            // changed, so one bad mine refuses its neighbours too. The && chain tests is_string
            // first, because get<std::string> throws on other types.
            bool good = v.is_array() && v.size() >= 3 && v.size() <= 7;
            if (good)
                for (const json& m : v) good = good && m.is_string() && validMine(m.get<std::string>());
            if (!good) r.bad(key, "must list 3 to 7 mines written as \"model@0,count\" (model 1 to 9, count 1 to 25)");
            else {
                lv.MineLevel_list.clear();
                for (const json& m : v) lv.MineLevel_list.push_back(m.get<std::string>());
            }
        } else {
            bool ring = false;
            for (int i = 0; i < 5; ++i) {
                // The position in kRingKeys is the ring's index: "_ring_C" is i = 2 and fills
                // rings[2]. A value that is not a string becomes empty text, matches none of the
                // three words and is reported.
                if (key != kRingKeys[i]) continue;
                ring = true;
                const std::string s = v.is_string() ? v.get<std::string>() : std::string();
                if (s == "None") lv.rings[i] = csLevel_ui::Ring::None;
                else if (s == "Simple") lv.rings[i] = csLevel_ui::Ring::Simple;
                else if (s == "Caged") lv.rings[i] = csLevel_ui::Ring::Caged;
                else r.bad(key, "must be \"None\", \"Simple\" or \"Caged\"");
            }
            if (!ring) r.bad(key, "is not a level setting");
        }
    }
    // A design the level scene could not play is reported, not silently shipped.
    const LevelType type = LevelRules::typeOf(lv.Level_Type);
    // Has to wait until the keys are read, because the goal may come from any of seven settings. A
    // refused "_gate" has stayed None by now, so a track level can be reported for both.
    if (type == LevelType::Track) {
        bool goal = lv._gate != csLevel_ui::Gate::None || lv._rocket != csLevel_ui::Rocket::None;
        for (auto ring : lv.rings) goal = goal || ring != csLevel_ui::Ring::None;
        if (!goal) r.bad("Level_Type", "is a track level without a goal (gate, rocket or ring)");
    }
    if (type == LevelType::Mine && lv.MineLevel_list.empty()) r.bad("MineLevel_list", "is missing for a mine level");
    allOk = allOk && r.ok;
}

}  // namespace

void MapDesign::Level::applyTo(csLevel_ui& e) const {
    e.Level_Type = Level_Type;
    e.Color_Range = Color_Range;
    e.Path_ID = Path_ID;
    e._shoot_level = _shoot_level;
    e._gate = _gate;
    e._rocket = _rocket;
    for (int i = 0; i < 5; ++i) e.ring(i) = rings[i];
    e.useJelly = useJelly;
    e.useCage = useCage;
    e.useTglCage = useTglCage;
    e.MineLevel_list = MineLevel_list;
    // A design carries only MineLevel_list, so the entry's own MineLevel is emptied, not copied.
    e.MineLevel.clear();
    // No name and a name that planetIndex answers with a negative number both end as planet 0.
    const int p = planet.empty() ? 0 : e.planetIndex(planet);
    e.Planet = p < 0 ? 0 : p;
}

bool MapDesign::parseCluster(std::string_view text, const std::string& source, Cluster& out, platform::Log& log) {
    // With exceptions switched off, broken JSON comes back as a discarded value, tested on the
    // next line.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log.writeParts("Map design ", source, " is not a JSON object; the cluster is left out");
        return false;
    }
    const auto levels = j.find("levels");
    if (levels == j.end() || !levels->is_array()) {
        log.writeParts("Map design ", source, " has no \"levels\" list; the cluster is left out");
        return false;
    }
    // Cleared only after the shape checks, so a false return leaves the caller's cluster as it
    // was.
    out = Cluster{};
    if (const auto name = j.find("name"); name != j.end() && name->is_string()) out.name = name->get<std::string>();
    int i = 0;
    for (const json& l : *levels) {
        // The level is added before it is read, so it holds its place even when readLevel gives up
        // at once. ok is fresh for each level, which makes problems a count of levels: three
        // refused keys in one level add 1.
        out.levels.emplace_back();
        bool ok = true;
        readLevel(l, source, i++, out.levels.back(), log, ok);
        if (!ok) ++out.problems;
    }
    if (out.levels.size() != 25)
        log.writeParts("Map design ", source, " has ", static_cast<int>(out.levels.size()),
                       " levels; a cluster counts 25 towards the map's size");
    return true;
}

bool MapDesign::load(const std::filesystem::path& dir, platform::Log& log) {
    clusters.clear();
    for (int n = 1;; ++n) {
        const std::filesystem::path file = dir / ("cluster_" + std::to_string(n) + ".json");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            // A missing first file is a failure; a missing later one is the normal end of the
            // list. With cluster_1 and cluster_3 on disk, only cluster_1 is loaded.
            if (n == 1) {
                log.writeParts("Map design: no ", file.string(), "; the map has no clusters");
                return false;
            }
            break;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        Cluster c;
        // A bad cluster_2.json leaves the first cluster in place, and cluster_3 is not looked at.
        if (!parseCluster(ss.str(), file.filename().string(), c, log)) return false;
        clusters.push_back(std::move(c));
    }
    return true;
}

// Adds the real list sizes, not 25 a cluster: 25, 25 and 10 give 60.
int MapDesign::levelCount() const {
    int n = 0;
    for (const Cluster& c : clusters) n += static_cast<int>(c.levels.size());
    return n;
}

std::filesystem::path MapDesign::defaultDir() { return platform::assetDirectory() / "map"; }

const MapDesign& MapDesign::shipped(platform::Log& log) {
    static MapDesign map;
    static bool loaded = false;
    if (!loaded) {
        // The result is ignored and loaded is set either way, so a failed load is not tried again;
        // callers then get whatever clusters were read before the failure. The log is used by the
        // first call only.
        map.load(defaultDir(), log);
        loaded = true;
    }
    return map;
}

}  // namespace quellix
