#pragma once
// The mine level's controller: it reads the level's mine layout, makes a row of mines
// in front of the start (each a short fixed track with its own chain), sends the
// player's ship from mine to mine as they are cleared, and reports the level's goal in
// LevelComplete 2.125 seconds after the last mine is cleared.
//
// The layout text is mine descriptions separated by "#", each "<model>@<colors>": the
// model picks the template "mines/Mine_<model>", the colors are ids in chain order, or
// "0,<count>" for that many random colors of the level's range. A malformed description
// stops the building at that mine with an "Error : " log line; the mines made before it
// stay in play.
//
// Timing: the mines are made and fed in Awake; the route is set in Update (the ship,
// csPlayer, steers for it from the next frame on).
#include <string>
#include <vector>

#include "model/MineLayout.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csMineLevel : public platform::Component {
public:
    std::vector<std::string> mine_paths;
    int path_count = 0;
    int curent_mine = 0;
    bool LevelComplete = false;
    std::vector<Handle<GameObject>> Mine_list;

    // Where the ship goes once every mine is cleared.
    static constexpr platform::Vec3 kHome{0.f, 0.f, 21.f};
    // Seconds between a mine's clearing and the ship's departure for the next.
    static constexpr float kNextMineDelay = 2.125f;

    using MineSpec = MineLayout::Mine;
    // False with a plain reason when the description is malformed. Sizes are checked
    // against the mine's track when it is made.
    static bool parseMine(const std::string& description, MineSpec& out, std::string& error) {
        return MineLayout::parse(description, out, error);
    }

    void MineDestroyed(GameObject* mine);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    bool buildMine(int i, const std::string& description, platform::Log& log);
    platform::Routine crt_NextMine();

    // Mines are removed once cleared, but the ship may still be heading for one that was
    // cleared out of turn: their poses outlive them.
    std::vector<platform::Vec3> minePos_;
    std::vector<platform::Quat> mineRot_;
};

}  // namespace quellix
