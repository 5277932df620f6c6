#include "level/csMineLevel.h"

#include <charconv>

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

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

bool toInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// The guided order of the tutorial, by mine: the spheres (list indices) to click.
const std::vector<std::vector<int>> kTutorialOrder = {{2}, {1, 2}, {4, 3, 5}};

}  // namespace

bool csMineLevel::parseMine(const std::string& description, MineSpec& out, std::string& error) {
    const std::size_t at = description.find('@');
    if (at == std::string::npos) {
        error = "no \"@\" between the mine model and its colors";
        return false;
    }
    MineSpec layout;
    layout.model = description.substr(0, at);
    layout.colors = description.substr(at + 1);
    const std::vector<std::string> entries = split(layout.colors, ',');
    int first = 0;
    if (!toInt(entries[0], first)) {
        error = "\"" + entries[0] + "\" is not a whole number";
        return false;
    }
    if (first == 0) {
        if (entries.size() < 2) {
            error = "a random mine (\"0\") needs its sphere count";
            return false;
        }
        if (!toInt(entries[1], layout.count)) {
            error = "the sphere count \"" + entries[1] + "\" is not a whole number";
            return false;
        }
        if (layout.count < 1) {
            error = "the sphere count " + entries[1] + " leaves the mine without spheres";
            return false;
        }
        layout.random = true;
    } else {
        for (const std::string& e : entries) {
            int id = 0;
            if (!toInt(e, id)) {
                error = "\"" + e + "\" is not a whole number";
                return false;
            }
            // A sphere of no palette color could never be matched: the mine would never clear.
            if (id < 1 || id > 6) {
                error = "color id " + e + " is not one of 1 to 6";
                return false;
            }
            layout.ids.push_back(id);
        }
    }
    out = std::move(layout);
    return true;
}

void csMineLevel::Awake() {
    auto& log = engine().log();
    const Level* level = LevelShared::currentLevel();
    const std::string layout = level ? level->MineLevel : std::string();
    mine_paths = split(layout, '#');
    path_count = static_cast<int>(mine_paths.size());
    // A fresh guided order for a fresh level (a retried tutorial starts from its first sphere).
    csSphere::ClickOrder.clear();
    csSphere::Click_me_id = 0;
    for (int i = 0; i < path_count; ++i)
        if (!buildMine(i, mine_paths[static_cast<std::size_t>(i)], log)) break;
}

bool csMineLevel::buildMine(int i, const std::string& description, platform::Log& log) {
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

void csMineLevel::MineDestroyed(GameObject* /*mine*/) {
    engine().log().write("MineDestroyed");
    startRoutine(crt_NextMine());
}

platform::Routine csMineLevel::crt_NextMine() {
    co_await platform::wait(kNextMineDelay);
    ++curent_mine;
    if (curent_mine >= static_cast<int>(Mine_list.size())) LevelComplete = true;
}

}  // namespace quellix
