/*
 * Builds the mines from the level's layout text in one pass, then steers the ship along the poses
 * recorded while building. Mine_list, minePos_ and mineRot_ grow together at the end of a
 * successful build, so one index serves all three. A dMineDestroyed event starts a delayed step
 * that raises curent_mine; Update reads that index and hands the matching pose to csPlayer, or
 * kHome once the index has passed the last pose. During the warp-out Update stops setting routes
 * and gives the ship back to its animation.
 */
#include "level/csMineLevel.h"

#include "level/LevelManager.h"
#include "level/csPlayer.h"
#include "model/Level.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {

using platform::Vec3;

namespace {

// The guided order of the tutorial, by mine: the spheres (list indices) to click.
const std::vector<std::vector<int>> kTutorialOrder = {{2}, {1, 2}, {4, 3, 5}};

}  // namespace

void csMineLevel::Awake() {
    auto& log = engine().log();
    const Level* level = LevelShared::currentLevel();
    const std::string layout = level ? level->MineLevel : std::string();
    mine_paths = MineLayout::split(layout);
    path_count = static_cast<int>(mine_paths.size());
    // A fresh guided order for a fresh level (a retried tutorial starts from its first sphere).
    csSphere::ClickOrder.clear();
    csSphere::Click_me_id = 0;
    for (int i = 0; i < path_count; ++i)
        if (!buildMine(i, mine_paths[static_cast<std::size_t>(i)], log)) break;
}

bool csMineLevel::buildMine(int i, const std::string& description, platform::Log& log) {
    // Numbers mines from 1 in the log and returns false, so a failed check can log and leave in
    // one statement.
    auto fail = [&](const std::string& why) {
        log.writeParts("Error : MineLevel mine ", i + 1, " \"", description, "\": ", why, "; ",
                       static_cast<int>(Mine_list.size()), " mine(s) in play");
        return false;
    };
    MineSpec layout;
    std::string error;
    if (!parseMine(description, layout, error)) return fail(error);
    log.writeParts("MINE ", layout.model, " @ ", layout.colors);

    auto& rnd = engine().random();
    const float x = static_cast<float>(rnd.Range(-25, 25));
    const float y = static_cast<float>(rnd.Range(-25, 25));
    // The row is spaced 75 units apart: with three mines, z is -225, -150 and -75, so the first
    // one built is the nearest to a ship coming from z -500.
    const float z = static_cast<float>(i - path_count) * 75.f;
    const platform::Quat rot = platform::AngleAxisDegrees(static_cast<float>(rnd.Range(-45, 45)), platform::kUp);
    GameObject* mine = engine().instantiate("mines/Mine_" + layout.model, Vec3(x, y, z), rot);
    if (!mine) return fail("no mine model \"" + layout.model + "\"");
    curve_path* track = mine->getComponent<curve_path>();
    if (!track) {
        engine().destroy(mine);
        return fail("the mine model has no track");
    }
    const int spheres = layout.random ? layout.count : static_cast<int>(layout.ids.size());
    // Checked before the track is fed. The mine already exists by now, so refusing it also means
    // destroying it.
    if (spheres > track->capacity) {
        engine().destroy(mine);
        return fail(std::to_string(spheres) + " spheres do not fit on a mine of " + std::to_string(track->capacity));
    }
    track->speed = track->t_speed = 0.f;
    if (layout.random) {
        const Level* level = LevelShared::currentLevel();
        const int range = level ? level->Color_Range : 3;
        track->ColorSequence.clear();
        for (int k = 0; k < layout.count; ++k) track->ColorSequence.push_back(rnd.Range(1, range + 1));
    } else {
        track->ColorSequence = layout.ids;
    }
    track->FeedTrack();

    if (LevelShared::Tutorial && i < static_cast<int>(kTutorialOrder.size())) {
        // These are indices into Sphere_List, so the track must be fed first; an index past the
        // end of a shorter chain is skipped.
        for (int k : kTutorialOrder[static_cast<std::size_t>(i)])
            if (k < static_cast<int>(track->Sphere_List.size()))
                csSphere::ClickOrder.emplace_back(track->Sphere_List[static_cast<std::size_t>(k)]);
    }
    Mine_list.emplace_back(mine);
    // The mines' tracks are the level's tracks: input scripts name spheres by track.
    LevelManager::track_list.emplace_back(track);
    minePos_.push_back(mine->transform().position());
    mineRot_.push_back(mine->transform().rotation());
    return true;
}

void csMineLevel::OnEnable() { whileEnabled(LevelShared::dMineDestroyed.connect<&csMineLevel::MineDestroyed>(this)); }

void csMineLevel::Update() {
    const LevelManager* lm = LevelManager::instance.get();
    if (lm && lm->worp_on) {
        if (const GameObject* player = LevelShared::static_Player.get())
            if (auto* a = player->getComponent<platform::Animation>()) a->setEnabled(true);
        return;
    }
    if (curent_mine < static_cast<int>(minePos_.size())) {
        const std::size_t k = static_cast<std::size_t>(curent_mine);
        csPlayer::setRoute(minePos_[k], mineRot_[k]);
    } else {
        csPlayer::setRoute(kHome, platform::kIdentity);
    }
}

// The argument is not used: clearings are counted, not matched to mines, so the route moves on one
// step per event whatever the order.
void csMineLevel::MineDestroyed(GameObject* /*mine*/) {
    engine().log().write("MineDestroyed");
    startRoutine(crt_NextMine());
}

platform::Routine csMineLevel::crt_NextMine() {
    co_await platform::wait(kNextMineDelay);
    ++curent_mine;
    // Compares with the mines actually built, not path_count: if building stopped after two of
    // three, the second step completes the level.
    if (curent_mine >= static_cast<int>(Mine_list.size())) LevelComplete = true;
}

}  // namespace quellix
