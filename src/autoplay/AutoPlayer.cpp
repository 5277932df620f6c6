#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "autoplay/PointerRig.h"
#include "input/csClick.h"
#include "level/LevelManager.h"
#include "level/csPortalGate.h"
#include "level/csRing.h"
#include "level/csRocket.h"
#include "level/csJewelry.h"
#include "level/csMineLevel.h"
#include "menu/csCluster.h"
#include "menu/csLevel_ui.h"
#include "menu/csMainMenu_2.h"
#include "menu/csStarChest.h"
#include "model/_Color.h"
#include "model/Level.h"
#include "platform/scene/Animation.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/services/SettingsStore.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {

using platform::Color;

namespace {

// The gun's cycle, made on first use: the palette is defined in another file, so its
// colors may not be made yet when this file's constants are.
const Color* gunCycle() {
    static const Color cycle[3] = {_Color::Zolta, _Color::Plava, _Color::Crvena};
    return cycle;
}

int cycleIndex(const Color& c) {
    for (int i = 0; i < 3; ++i)
        if (gunCycle()[i] == c) return i;
    return -1;
}

// Spheres a run of `color` around [a, b] in list order would destroy, with every chain
// reaction that closing the holes left behind would set off.
int simulateMatch(const std::vector<Color>& colors, int index, int& reactions) {
    const int n = static_cast<int>(colors.size());
    int a = index, b = index;
    const Color c = colors[static_cast<std::size_t>(index)];
    while (a > 0 && colors[static_cast<std::size_t>(a - 1)] == c) --a;
    while (b < n - 1 && colors[static_cast<std::size_t>(b + 1)] == c) ++b;
    int destroyed = b - a + 1;
    reactions = 0;
    for (;;) {
        const int l = a - 1, r = b + 1;
        if (l < 0 || r >= n) break;
        const Color lc = colors[static_cast<std::size_t>(l)];
        if (!(lc == colors[static_cast<std::size_t>(r)])) break;
        a = l;
        b = r;
        while (a > 0 && colors[static_cast<std::size_t>(a - 1)] == lc) --a;
        while (b < n - 1 && colors[static_cast<std::size_t>(b + 1)] == lc) ++b;
        destroyed = b - a + 1;
        ++reactions;
    }
    return destroyed;
}

// --- mine chains: which shot leaves the fewest shots to clear them --------------------------

constexpr int kUnclearable = 1000;

int colorId(const Color& c) {
    for (int k = 1; k <= 6; ++k)
        if (_Color::GetByID(k) == c) return k;
    return 0;
}

bool primary(int id) { return id >= 1 && id <= 3; }

// The chain after a hit with a sphere's own color at `index`: its run goes, and every
// hole whose two sides then share a color closes and goes too.
std::vector<int> afterMatch(const std::vector<int>& ids, int index) {
    const int n = static_cast<int>(ids.size());
    int a = index, b = index;
    auto grow = [&](int c) {
        while (a > 0 && ids[static_cast<std::size_t>(a - 1)] == c) --a;
        while (b < n - 1 && ids[static_cast<std::size_t>(b + 1)] == c) ++b;
    };
    grow(ids[static_cast<std::size_t>(index)]);
    while (a > 0 && b < n - 1 && ids[static_cast<std::size_t>(a - 1)] == ids[static_cast<std::size_t>(b + 1)]) {
        const int c = ids[static_cast<std::size_t>(a - 1)];
        --a;
        ++b;
        grow(c);
    }
    std::vector<int> out(ids.begin(), ids.begin() + a);
    out.insert(out.end(), ids.begin() + b + 1, ids.end());
    return out;
}

// Fewest hits that clear the chain when only hits with a sphere's own color are used:
// over its runs, a stretch whose two end runs share a color costs what its inside costs
// (clearing the inside closes them onto each other). Secondary colors cannot be shot with
// their own color, so a run of one of them only goes by closing onto its like.
int clearCostOfRuns(const std::vector<int>& runs) {
    const int k = static_cast<int>(runs.size());
    if (k == 0) return 0;
    static std::vector<int> g;  // the table, kept between calls (a decision makes many)
    g.assign(static_cast<std::size_t>(k * k), kUnclearable);
    auto at = [&](int i, int j) -> int& { return g[static_cast<std::size_t>(i * k + j)]; };
    for (int len = 1; len <= k; ++len) {
        for (int i = 0; i + len - 1 < k; ++i) {
            const int j = i + len - 1;
            int best = kUnclearable;
            if (len == 1) best = primary(runs[static_cast<std::size_t>(i)]) ? 1 : kUnclearable;
            for (int m = i; m < j; ++m) best = std::min(best, at(i, m) + at(m + 1, j));
            if (len >= 3 && runs[static_cast<std::size_t>(i)] == runs[static_cast<std::size_t>(j)])
                best = std::min(best, at(i + 1, j - 1));
            at(i, j) = std::min(best, kUnclearable);
        }
    }
    return at(0, k - 1);
}

// Run sequences are short lists of small color ids.
struct RunsHash {
    std::size_t operator()(const std::vector<int>& runs) const noexcept {
        std::size_t h = runs.size();
        for (int id : runs) h = h * 1000003u ^ static_cast<std::size_t>(id);
        return h;
    }
};

int clearCost(const std::vector<int>& ids) {
    // Decisions come ten times a second and weigh every shot, while a chain changes only
    // when something hits it: the same run sequences come back again and again.
    static std::unordered_map<std::vector<int>, int, RunsHash> known;
    static std::vector<int> runs;
    runs.clear();
    for (int id : ids)
        if (runs.empty() || runs.back() != id) runs.push_back(id);
    if (auto it = known.find(runs); it != known.end()) return it->second;
    if (known.size() >= 20000) known.clear();
    const int cost = clearCostOfRuns(runs);
    known.emplace(runs, cost);
    return cost;
}

// --- goals: which spheres a shot should take -------------------------------------------------

// Where a chain sphere will be `ahead` seconds from now: a fresh wave rushes in, and a
// shot aimed where a sphere was goes behind it.
platform::Vec3 predicted(const csSphere& s, float ahead) {
    platform::Vec3 at = s.transform().position();
    if (const curve_path* t = s.path.get(); t && s.inTrack() && !s.PauseSphere)
        t->PointAt(s.t_position + t->speed * ahead, at);
    return at;
}

// What the level's goals still want, read once per decision. A gate in all mode ends every
// other goal with it, so then only its count matters.
struct GoalNeeds {
    struct Ring {
        platform::Vec3 at;
        int color;
        int lights;
        float along;  // track distance of its point
        bool caged;
    };
    std::vector<Ring> rings;
    int gateAll = 0;
    int byColor[7] = {};  // spheres of each color id the gate or the rocket still want
};

float alongTo(const curve_path* t, int place) {
    const auto& pts = t->points();
    float d = 0.f;
    for (int k = 1; k <= place && k < static_cast<int>(pts.size()); ++k)
        d += glm::distance(pts[static_cast<std::size_t>(k - 1)], pts[static_cast<std::size_t>(k)]);
    return d;
}

GoalNeeds readNeeds(const LevelManager& lm, const curve_path* track) {
    GoalNeeds n;
    for (const auto& h : lm.target_list) {
        const GameObject* g = h.get();
        if (!g) continue;
        if (const auto* gate = g->getComponent<csPortalGate>(); gate && !gate->done) {
            if (gate->HaveTarget_All) n.gateAll = std::max(0, gate->Target_All);
            const int counts[7] = {0, gate->Target_Red, gate->Target_Yellow, gate->Target_Blue,
                                   gate->Target_Violet, gate->Target_Orange, gate->Target_Green};
            if (!gate->HaveTarget_All)
                for (int id = 1; id <= 6; ++id) n.byColor[id] += std::max(0, counts[id]);
        }
        if (const auto* rocket = g->getComponent<csRocket>(); rocket && !rocket->done) {
            const int counts[7] = {0, rocket->Target_Red, rocket->Target_Yellow, rocket->Target_Blue,
                                   rocket->Target_Violet, rocket->Target_Orange, rocket->Target_Green};
            for (int id = 1; id <= 6; ++id) n.byColor[id] += std::max(0, counts[id]);
        }
        if (const auto* ring = g->getComponent<csRing>(); ring && ring->lightsOn() > 0)
            n.rings.push_back({g->transform().position(), ring->Color_id, ring->lightsOn(),
                               track ? alongTo(track, ring->place) : 0.f, ring->InCage});
    }
    if (n.gateAll > 0) {
        n.rings.clear();
        for (int& c : n.byColor) c = 0;
    }
    return n;
}

// Goal units a match at `index` landing `ahead` seconds from now meets, counting the run
// and the reactions its hole sets off (spheres under a cage or jelly stay); `wasted`
// counts ring-colored spheres it takes that have yet to pass their ring, which a later
// shot could have spent there.
int goalGain(GoalNeeds needs, const std::vector<csSphere*>& list, int index, float ahead, int& wasted) {
    wasted = 0;
    const int n = static_cast<int>(list.size());
    auto color = [&](int k) { return list[static_cast<std::size_t>(k)]->ball_color; };
    int a = index, b = index;
    auto grow = [&](const Color& c) {
        while (a > 0 && color(a - 1) == c) --a;
        while (b < n - 1 && color(b + 1) == c) ++b;
    };
    grow(color(index));
    while (a > 0 && b < n - 1 && color(a - 1) == color(b + 1)) {
        const Color c = color(a - 1);
        --a;
        ++b;
        grow(c);
    }
    int gain = 0;
    for (int k = a; k <= b; ++k) {
        const csSphere* s = list[static_cast<std::size_t>(k)];
        if (s->inCage || s->inJelly) continue;
        const int id = colorId(s->ball_color);
        if (needs.gateAll > 0) {
            --needs.gateAll;
            ++gain;
            continue;
        }
        if (needs.byColor[id] > 0) {
            --needs.byColor[id];
            ++gain;
        }
        for (auto& r : needs.rings) {
            if (r.caged || r.color != id || r.lights <= 0) continue;
            // A hit sphere stops where it is hit; the shot lands `ahead` from now.
            if (glm::distance(predicted(*s, ahead), r.at) <= csRing::kReach - 0.5f) {
                --r.lights;
                ++gain;
                break;
            }
            if (s->position < r.along - csRing::kReach) ++wasted;
        }
    }
    return gain;
}

// What a loaded charge set off at `s` would do to the rings within its reach: the
// explosion charge breaks a cage, any charge puts out a light of an open ring.
int chargeGain(const GoalNeeds& needs, const csSphere& s, float ahead) {
    if (LevelShared::POWERUP.empty()) return 0;
    int gain = 0;
    const platform::Vec3 at = predicted(s, ahead);
    for (const auto& r : needs.rings)
        if (glm::distance(at, r.at) <= csRing::kChargedReach - 0.5f)
            if (!r.caged || LevelShared::POWERUP == "Powerup_Explosion") ++gain;
    return gain;
}

}  // namespace

Color AutoPlayer::gunColor() const {
    if (!click_) click_ = engine_.findComponent<csClick>();  // empties itself with its scene
    if (csClick* click = click_.get()) return click->cShoot;
    return _Color::Bela;
}

bool AutoPlayer::visible(const csSphere& s) const { return visible(s.gameObject()); }

bool AutoPlayer::visible(const platform::GameObject& o) const {
    platform::GameObject* c = PointerRig::controller(engine_);
    if (!c) return false;
    const platform::Vec3 from = c->transform().position();
    const platform::Vec3 to = o.transform().position();
    platform::RaycastHit hit;
    if (!engine_.physics().raycast(platform::Ray{from, to - from}, 1000.f, hit)) return false;
    return hit.gameObject == &o;
}

bool AutoPlayer::hasTarget() const { return plan_.sphere || plan_.object; }

bool AutoPlayer::stillTarget() const {
    if (csSphere* s = plan_.sphere.get()) return s->inTrack() && !s->gameObject().destroyPending() && visible(*s);
    if (platform::GameObject* o = plan_.object.get()) return !o->destroyPending() && visible(*o);
    return false;
}

platform::Vec3 AutoPlayer::aimPoint() const {
    // The ray is cast after this frame's physics has moved the sphere on.
    if (const csSphere* s = plan_.sphere.get()) return predicted(*s, engine_.time().frameDeltaTime());
    return targetPosition();
}

platform::Vec3 AutoPlayer::targetPosition() const {
    if (plan_.sphere) return plan_.sphere->transform().position();
    if (plan_.object) return plan_.object->transform().position();
    return platform::Vec3(0.f);
}

AutoPlayer::Plan AutoPlayer::chooseFlying() const {
    // The sphere nearest to the ship arrives first; only primaries can be matched by the gun.
    Plan best;
    const platform::GameObject* player = LevelShared::static_Player.get();
    if (!player) return best;
    const platform::Vec3 ship = player->transform().position();
    float nearest = std::numeric_limits<float>::max();
    for (platform::GameObject* o : engine_.findAllByTag("ball")) {
        csSphere* s = o->getComponent<csSphere>();
        if (!s || !s->shooting_sphere || cycleIndex(s->ball_color) < 0) continue;
        const float d = glm::distance(o->transform().position(), ship);
        if (d < nearest && visible(*s)) {
            nearest = d;
            best.sphere = s;
            best.color = s->ball_color;
        }
    }
    return best;
}

curve_path* AutoPlayer::readyMine() const {
    const csMineLevel* mines = LevelManager::_MineLevel.get();
    const platform::GameObject* player = LevelShared::static_Player.get();
    if (!mines || !player) return nullptr;
    const int k = mines->curent_mine;
    if (k < 0 || k >= static_cast<int>(mines->Mine_list.size())) return nullptr;
    const platform::GameObject* mine = mines->Mine_list[static_cast<std::size_t>(k)].get();
    if (!mine || glm::distance(player->transform().position(), mine->transform().position()) > 3.f) return nullptr;
    curve_path* t = mine->getComponent<curve_path>();
    if (!t || t->Sphere_List.empty()) return nullptr;
    // A shot planned while spheres still glide or pull would be planned on a chain that
    // is about to change.
    for (const csSphere* s : t->Sphere_List)
        if (!s->isApeared || s->Atraction || s->atraction_ball || s->PauseSphere ||
            std::abs(s->t_position - s->position) > 0.1f)
            return nullptr;
    return t;
}

AutoPlayer::Plan AutoPlayer::chooseMine() const {
    Plan best;
    curve_path* t = readyMine();
    if (!t) return best;
    const auto& list = t->Sphere_List;
    std::vector<int> ids;
    for (const csSphere* s : list) ids.push_back(colorId(s->ball_color));
    const int gun = cycleIndex(gunColor());
    int bestCost = kUnclearable + 1, bestPresses = 4;
    auto consider = [&](csSphere* s, const Color& shot, int cost) {
        const int g = cycleIndex(shot);
        const int presses = gun < 0 || g < 0 ? 0 : (g - gun + 3) % 3;
        if (cost > bestCost || (cost == bestCost && presses >= bestPresses)) return;
        if (!visible(*s)) return;
        bestCost = cost;
        bestPresses = presses;
        best.sphere = s;
        best.color = shot;
    };
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        csSphere* s = list[static_cast<std::size_t>(i)];
        if (!s->inPowerup.empty()) continue;
        const int id = ids[static_cast<std::size_t>(i)];
        if (primary(id)) consider(s, s->ball_color, 1 + clearCost(afterMatch(ids, i)));
        for (int g = 0; g < 3; ++g) {
            const int mixed = colorId(_Color::MixColors(s->ball_color, gunCycle()[g]));
            if (mixed == 0) continue;  // a miss costs two moves and helps nothing here
            std::vector<int> next = ids;
            next[static_cast<std::size_t>(i)] = mixed;
            consider(s, gunCycle()[g], 1 + clearCost(next));
        }
    }
    if (!best.sphere) {
        // Nothing left that a match or a mix could take (a chain of secondaries only): a
        // miss inserts the gun's color and costs moves, so the level ends by its own rules
        // rather than waiting for ever. Best where it makes a run with the sphere in front.
        const Color shot = gunColor();
        for (int i = 0; i < n && !best.sphere; ++i) {
            csSphere* s = list[static_cast<std::size_t>(i)];
            const bool pairs = i + 1 < n && list[static_cast<std::size_t>(i + 1)]->ball_color == shot;
            if (pairs && visible(*s)) {
                best.sphere = s;
                best.color = shot;
            }
        }
        for (int i = 0; i < n && !best.sphere; ++i) {
            csSphere* s = list[static_cast<std::size_t>(i)];
            if (visible(*s)) {
                best.sphere = s;
                best.color = shot;
            }
        }
    }
    return best;
}

AutoPlayer::Plan AutoPlayer::chooseBelt() const {
    Plan best;
    const platform::GameObject* player = LevelShared::static_Player.get();
    if (!player) return best;
    const platform::Vec3 ship = player->transform().position();
    // Jewels first: they fly off and are gone in moments.
    for (platform::GameObject* o : engine_.findAllByTag("jewelry"))
        if (o->getComponent<csJewelry>() && visible(*o)) {
            best.object = o;
            best.color = gunColor();
            return best;
        }
    float nearest = std::numeric_limits<float>::max();
    for (platform::GameObject* o : engine_.findAllByTag("ball")) {
        csSphere* s = o->getComponent<csSphere>();
        if (!s || o->transform().localScale().x < 1.5f) continue;
        const platform::Vec3 d = o->transform().position() - ship;
        if (d.z < 10.f) continue;  // passing by or behind
        const float dist = glm::length(d);
        if (dist < nearest && visible(*s)) {
            nearest = dist;
            best.sphere = s;
            best.color = gunColor();
        }
    }
    return best;
}

// Turns the pointer to the plan's target and, after two frames of aiming, fires if the
// target is still there (true); a target gone meanwhile (a chain reaction may take a sphere
// while the pointer turns to it) drops the plan.
bool AutoPlayer::fireWhenAimed(const platform::Vec3& at) {
    PointerRig::aim(engine_, pointer_, at);
    if (++aimFrames_ < 2) return false;
    aimFrames_ = 0;
    if (!stillTarget()) {
        plan_ = Plan{};
        return false;
    }
    pointer_.pressTrigger();
    ++shots_;
    return true;
}

void AutoPlayer::thinkBelt(double now) {
    if (LevelShared::MeteorBeltComplete || now < nextThink_) return;
    if (hasTarget()) {
        if (fireWhenAimed(targetPosition())) {
            plan_ = Plan{};
            nextThink_ = now + thinkInterval;
        }
        return;
    }
    plan_ = chooseBelt();
    if (!hasTarget()) nextThink_ = now + 0.1;
}

AutoPlayer::Plan AutoPlayer::choose() const {
    Plan best;
    best.score = -1000;
    std::vector<Plan> candidates;
    const int gun = cycleIndex(gunColor());
    // Open rings still waiting for spheres of their color to burst beside them.
    struct RingNeed {
        platform::Vec3 at;
        Color color;
    };
    std::vector<RingNeed> rings;
    if (LevelManager* lm = LevelManager::instance.get())
        for (const auto& t : lm->target_list)
            if (t)
                if (auto* r = t->getComponent<csRing>(); r && !r->InCage && r->lightsOn() > 0)
                    rings.push_back({t->transform().position(), _Color::GetByID(r->Color_id)});
    auto ringBonus = [&](const std::vector<csSphere*>& list, int index) {
        // Spheres of the run a match at `index` takes that would put out a ring's light.
        const Color c = list[static_cast<std::size_t>(index)]->ball_color;
        int a = index, b = index;
        const int n = static_cast<int>(list.size());
        while (a > 0 && list[static_cast<std::size_t>(a - 1)]->ball_color == c) --a;
        while (b < n - 1 && list[static_cast<std::size_t>(b + 1)]->ball_color == c) ++b;
        int bonus = 0;
        for (const RingNeed& r : rings) {
            if (!(r.color == c)) continue;
            for (int k = a; k <= b; ++k)
                if (glm::distance(list[static_cast<std::size_t>(k)]->transform().position(), r.at) <= 5.f) bonus += 400;
        }
        return bonus;
    };
    for (const auto& th : LevelManager::track_list) {
        curve_path* t = th.get();
        if (!t) continue;
        const GoalNeeds needs = LevelManager::instance ? readNeeds(*LevelManager::instance, t) : GoalNeeds{};
        const auto& list = t->Sphere_List;
        std::vector<Color> colors;
        colors.reserve(list.size());
        for (csSphere* s : list) colors.push_back(s->ball_color);
        const int n = static_cast<int>(list.size());
        std::vector<int> ids;
        ids.reserve(list.size());
        for (const csSphere* s : list) ids.push_back(colorId(s->ball_color));
        for (int i = 0; i < n; ++i) {
            csSphere* s = list[static_cast<std::size_t>(i)];
            if (!s->isApeared || !s->inPowerup.empty()) continue;
            // Danger grows as the sphere nears the end of the track.
            const float progress = t->path_length > 0.f ? s->position / t->path_length : 0.f;
            const int danger = static_cast<int>(progress * 20.f);
            for (int g = 0; g < 3; ++g) {
                const Color shot = gunCycle()[g];
                int score;
                int gain = 0;
                if (shot == s->ball_color) {
                    int reactions = 0, wasted = 0;
                    const int destroyed = simulateMatch(colors, i, reactions);
                    score = 100 + destroyed * 12 + reactions * 60 + ringBonus(list, i);
                    if (s->inCage || s->inJelly) score -= 40;
                    // Goals first: moves are few, and a sphere spent away from its ring
                    // is one the ring will miss.
                    const int turns = gun < 0 ? 0 : (g - gun + 3) % 3;
                    gain = goalGain(needs, list, i, 0.06f * static_cast<float>(turns) + 0.05f, wasted);
                    score += gain * 3000 - wasted * 600;
                } else {
                    const Color mix = _Color::MixColors(s->ball_color, shot);
                    if (mix == _Color::Crna) {
                        // A miss inserts the shot in front and costs two moves: the last
                        // resort, when only secondaries are left. Worth it where it makes
                        // a run with the sphere in front, which a later match removes.
                        score = -60;
                        if (i < n - 1 && colors[static_cast<std::size_t>(i + 1)] == shot) score = -20;
                    } else {
                        score = 10;
                        if (i > 0 && colors[static_cast<std::size_t>(i - 1)] == mix) score += 25;
                        if (i < n - 1 && colors[static_cast<std::size_t>(i + 1)] == mix) score += 25;
                    }
                }
                // Above all, the fewest hits that would still clear the whole chain: a
                // wave only ends once its last sphere is gone.
                if (n <= 60) {
                    std::vector<int> next;
                    if (shot == s->ball_color) {
                        next = afterMatch(ids, i);
                    } else if (const int mixed = colorId(_Color::MixColors(s->ball_color, shot)); mixed != 0) {
                        next = ids;
                        next[static_cast<std::size_t>(i)] = mixed;
                    } else {
                        next = ids;
                        next.insert(next.begin() + i + 1, colorId(shot));
                    }
                    const int cost = clearCost(next);
                    if (cost < kUnclearable) score += 2000 - cost * 100;
                }
                score += danger;
                // A loaded charge goes off whatever the color: best beside a ring.
                if (const int charged = chargeGain(needs, *s, 0.05f); charged > 0) {
                    gain += charged;
                    score += charged * 4000;
                }
                // Each touchpad press is a frame of delay; prefer the color in hand.
                const int presses = gun < 0 ? 0 : (g - gun + 3) % 3;
                score -= presses * 3;
                Plan p;
                p.sphere = s;
                p.color = shot;
                p.score = score;
                p.gain = gain;
                candidates.push_back(std::move(p));
            }
        }
    }
    // Ray casts are the dear part: test the best shots first and take the first one seen.
    std::sort(candidates.begin(), candidates.end(), [](const Plan& a, const Plan& b) { return a.score > b.score; });
    for (const Plan& c : candidates)
        if (visible(*c.sphere)) return c;
    return best;
}

bool AutoPlayer::pressButton(const std::string& name, bool backIfBlocked) {
    platform::GameObject* b = engine_.findByName(name);
    if (!b) return false;
    if (aimedButton_.get() != b) {
        aimedButton_ = b;
        aimFrames_ = 0;
        blockedFrames_ = 0;
    }
    bool clear = true;
    // Aim where the ray meets this object and nothing in front of it: entries of a grid
    // can stand so close that the ray to one centre clips its neighbour.
    platform::Vec3 target = b->transform().position();
    if (platform::GameObject* c = PointerRig::controller(engine_)) {
        const platform::Vec3 from = c->transform().position();
        auto reaches = [&](const platform::Vec3& p) {
            platform::RaycastHit hit;
            if (!engine_.physics().raycast(platform::Ray{from, p - from}, 1000.f, hit)) return false;
            for (const platform::GameObject* o = hit.gameObject; o; o = o->parent())
                if (o == b) return true;
            return false;
        };
        if (!reaches(target)) {
            const platform::Vec3 right = b->transform().right(), up = b->transform().up();
            const float scale = std::max(0.05f, b->transform().lossyScale().x);
            for (float r : {10.f, 20.f, 35.f}) {
                bool found = false;
                for (const platform::Vec2 d : {platform::Vec2(1, 0), platform::Vec2(-1, 0), platform::Vec2(0, 1),
                                                platform::Vec2(0, -1)}) {
                    const platform::Vec3 p = target + (right * d.x + up * d.y) * (r * scale);
                    if (reaches(p)) {
                        target = p;
                        found = true;
                        break;
                    }
                }
                if (found) break;
            }
            clear = reaches(target);
        }
    }
    PointerRig::aim(engine_, pointer_, target);
    if (!clear) {
        // The trigger would hit what stands in front; wait for it to move on, or back out.
        aimFrames_ = 0;
        if (backIfBlocked && ++blockedFrames_ >= 72) {
            pointer_.pressBack();
            blockedFrames_ = 0;
            aimedButton_.reset();
            nextThink_ = engine_.time().time() + 1.0;
        }
        return true;
    }
    blockedFrames_ = 0;
    if (++aimFrames_ >= 3) {
        pointer_.pressTrigger();
        aimFrames_ = 0;
        aimedButton_.reset();
        nextThink_ = engine_.time().time() + 1.0;
    }
    return true;
}

void AutoPlayer::think(LevelManager& lm) {
    const double now = engine_.time().time();
    // Result windows and offers first; a window is pressed once its opening has played.
    auto windowReady = [](const Handle<platform::GameObject>& w) {
        if (!w || !w->activeInHierarchy()) return false;
        auto* a = w->getComponent<platform::Animation>();
        return !a || !a->isPlaying();
    };
    // A shot planned before a window opened must not pull the pointer back to its sphere
    // (the trigger meant for the window's button would hit the sphere behind it).
    if (windowReady(lm.MissionComplete_obj) && !lm.worp_on) {
        plan_ = Plan{};
        pressButton("btn_MissionComplete");
        return;
    }
    if (lm.MissionFail_Win && windowReady(lm.MissionFailed_obj)) {
        plan_ = Plan{};
        pressButton("btn_ExitMissionFailed", true);
        return;
    }
    if (lm.NoAmoWin) plan_ = Plan{};
    if (lm.NoAmoWin && windowReady(lm.NoAmo_obj)) {
        auto* s = engine_.settings();
        pressButton(s && s->getInt("jewelry") >= 100 ? "btn_PayJewelry" : "btn_CloseExtraAmo", true);
        return;
    }
    if (LevelShared::levelType() == LevelType::MeteorBelt) {
        thinkBelt(now);
        return;
    }
    if (!LevelShared::start_level || LevelShared::Win || LevelShared::Lose || LevelShared::isPaused) return;
    if (now < nextThink_) return;
    // Let a chain reaction run to its end: a shot resets its count, and only a count of
    // 3 to 5 loads a charge. Never longer than a few seconds, so play always goes on.
    if (reactionRunning() && !LevelShared::Tutorial) {
        if (reactionSince_ < 0.0) reactionSince_ = now;
        if (now - reactionSince_ < 4.0) {
            nextThink_ = now + 0.05;
            return;
        }
    } else {
        reactionSince_ = -1.0;
    }

    if (hasTarget()) {
        if (!(plan_.color == gunColor()) && !LevelShared::Tutorial) {
            pointer_.pressTouchpad();
            nextThink_ = now + 0.05;
            return;
        }
        if (fireWhenAimed(aimPoint())) {
            // Spheres rushing through a ring are there for a moment: fire again as soon
            // as the gun allows.
            const bool hurry = plan_.gain > 0 && plan_.sphere && plan_.sphere->path &&
                               plan_.sphere->path->speed > 5.f;
            plan_ = Plan{};
            nextThink_ = now + (hurry ? 0.14 : thinkInterval);
        }
        return;
    }
    if (LevelShared::Tutorial) {
        // The guided spheres are shot at their mine, once its chain is at rest.
        curve_path* mine = readyMine();
        if (!mine) return;
        if (csSphere::Click_me_id < static_cast<int>(csSphere::ClickOrder.size())) {
            csSphere* next = csSphere::ClickOrder[static_cast<std::size_t>(csSphere::Click_me_id)].get();
            if (next && next->path.get() == mine) {
                plan_.sphere = next;
                plan_.color = gunColor();
            }
        } else if (LevelShared::POWERUP == "Powerup_Explosion") {
            // The guide ends with the bomb its last reactions loaded: set it off where it
            // takes the most spheres with it.
            int most = 0;
            for (csSphere* s : mine->Sphere_List) {
                int near = 0;
                for (const csSphere* o : mine->Sphere_List)
                    if (glm::distance(o->transform().position(), s->transform().position()) < 7.f) ++near;
                if (near > most && visible(*s)) {
                    most = near;
                    plan_.sphere = s;
                    plan_.color = gunColor();
                }
            }
        }
        return;
    }
    const LevelType type = LevelShared::levelType();
    plan_ = type == LevelType::Shooting ? chooseFlying() : type == LevelType::Mine ? chooseMine() : choose();
    if (type == LevelType::Track && plan_.gain == 0 && shouldPull()) {
        // Hold the chain-pull rather than spend a move that meets no goal.
        plan_ = Plan{};
        if (!pulling_) pointer_.holdTouchpad(true);
        pulling_ = true;
        nextThink_ = now + 0.25;
        return;
    }
    if (pulling_) {
        pointer_.holdTouchpad(false);
        pulling_ = false;
    }
    if (!hasTarget()) nextThink_ = now + 0.1;
}

bool AutoPlayer::reactionRunning() const {
    for (const auto& th : LevelManager::track_list)
        if (const curve_path* t = th.get())
            for (const csSphere* sp : t->Sphere_List)
                if (sp->atraction_ball) return true;
    return false;
}

bool AutoPlayer::shouldPull() const {
    const LevelManager* lm = LevelManager::instance.get();
    if (!lm) return false;
    for (const auto& th : LevelManager::track_list) {
        const curve_path* t = th.get();
        if (!t || t->Sphere_List.empty()) continue;
        const GoalNeeds needs = readNeeds(*lm, t);
        const auto& list = t->Sphere_List;
        // The front sphere is the next to reach the end.
        const float left = t->path_length - list.back()->position;
        const bool coming = std::any_of(list.begin(), list.end(), [&](const csSphere* s) {
            return std::any_of(needs.rings.begin(), needs.rings.end(), [&](const GoalNeeds::Ring& r) {
                return !r.caged && r.color == colorId(s->ball_color) && s->position < r.along - csRing::kReach;
            });
        });
        if (coming && left > 30.f) return true;
        // Nothing the gun can take is left: let it run out if the shield can take it.
        const bool shootable = std::any_of(list.begin(), list.end(), [](const csSphere* s) {
            return cycleIndex(s->ball_color) >= 0 && !s->inCage && !s->inJelly;
        });
        if (!shootable && lm->_Health - 100 * static_cast<int>(list.size()) >= 300) return true;
    }
    return false;
}

void AutoPlayer::thinkMenu() {
    csMainMenu_2* menu = csMainMenu_2::instance.get();
    if (!menu || !menu->arrived() || menu->disable_click) return;
    const double now = engine_.time().time();
    if (now < menuWait_) return;
    auto* store = engine_.settings();
    auto done = [&](double wait) {
        aimFrames_ = 0;
        aimedButton_.reset();
        menuWait_ = now + wait;
    };
    auto press = [&](const std::string& name, MenuStep next, double wait) {
        if (!pressButton(name)) return;
        if (aimFrames_ == 0) {  // the trigger went this frame
            menuStep_ = next;
            done(wait);
        }
    };
    auto* chest = engine_.findComponent<csStarChest>();
    switch (menuStep_) {
        case MenuStep::Choose:
            if (store && store->getInt("tutorial") == 0) {
                press("Play", MenuStep::Departing, 10.0);
            } else if (LevelShared::StarChest_Stars >= 20 && !menu->ChestCalled) {
                press("StarChest", MenuStep::ChestOpen, 1.5);
            } else {
                std::string cluster;
                for (int i = 8; i >= 1 && cluster.empty(); --i) {
                    platform::GameObject* c = engine_.findByName("Cluster_" + std::to_string(i));
                    if (c)
                        if (auto* cc = c->getComponent<csCluster>(); cc && !cc->Locked) cluster = c->name();
                }
                if (!cluster.empty()) press(cluster, MenuStep::PickLevel, 3.0);
            }
            break;
        case MenuStep::ChestOpen:
            // A press that went in while the chest's panel was still growing in reached
            // nothing: choose again rather than wait for a chest that was never called.
            if (!menu->ChestCalled) {
                menuStep_ = MenuStep::Choose;
                done(0.5);
                break;
            }
            press("OpenChest", MenuStep::ChestClaim, 1.5);
            break;
        case MenuStep::ChestClaim:
            if (chest && chest->claimReady()) press("ClaimChest", MenuStep::ChestWait, 0.5);
            break;
        case MenuStep::ChestWait:
            if (!chest || chest->claimed()) {
                menuStep_ = MenuStep::Choose;
                done(1.0);
            }
            break;
        case MenuStep::PickLevel:
            for (int n = 1; n <= 200; ++n) {
                platform::GameObject* l = engine_.findByName("Level_" + std::to_string(n));
                auto* ui = l ? l->getComponent<csLevel_ui>() : nullptr;
                if (ui && !ui->Passed) {
                    press(l->name(), MenuStep::PlayLevel, 0.75);
                    return;
                }
            }
            menuStep_ = MenuStep::Choose;  // nothing left here: look again
            done(1.0);
            break;
        case MenuStep::PlayLevel: press("btn_PlayLevel", MenuStep::Departing, 10.0); break;
        case MenuStep::Departing:
            menuStep_ = MenuStep::Choose;  // still here after the departure: try again
            break;
    }
}

void AutoPlayer::poll(platform::Input& input, double time) {
    if (engine_.scenes().loadCount() != sceneLoads_) {
        sceneLoads_ = engine_.scenes().loadCount();
        plan_ = Plan{};
        aimedButton_.reset();
        aimFrames_ = 0;
        blockedFrames_ = 0;
        reactionSince_ = -1.0;
        nextThink_ = 0.0;
        menuStep_ = MenuStep::Choose;
        menuWait_ = 0.0;
        if (pulling_) pointer_.holdTouchpad(false);
        pulling_ = false;
    }
    // The pull is held only while play runs; windows and the outcome need the pointer.
    if (pulling_ && (!LevelShared::start_level || LevelShared::Win || LevelShared::Lose || LevelShared::isPaused)) {
        pointer_.holdTouchpad(false);
        pulling_ = false;
    }
    if (LevelManager* lm = LevelManager::instance.get()) think(*lm);
    else thinkMenu();
    if (hasTarget()) PointerRig::aim(engine_, pointer_, aimPoint());
    pointer_.poll(input, time);
}

}  // namespace quellix
