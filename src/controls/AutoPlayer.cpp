/*
 * Plays the game by itself as an input source. On every poll it decides what to do, in a level
 * through think and otherwise through thinkMenu, and passes the aim and presses on through a
 * scripted pointer. Aiming takes several frames before the trigger is pulled, so the chosen shot,
 * the aimed button, the frame count and the waiting times persist between polls, and a new scene
 * load clears them. Buttons and spheres share the one frame count.
 */
#include "controls/AutoPlayer.h"

#include <vector>

#include "controls/PointerRig.h"
#include "input/csClick.h"
#include "level/LevelManager.h"
#include "menu/csCluster.h"
#include "menu/csLevel_ui.h"
#include "menu/csMainMenu_2.h"
#include "menu/csStarChest.h"
#include "model/_Color.h"
#include "model/Level.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/SettingsStore.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {

using platform::Color;

namespace {

// choose() counts touchpad presses as steps forward through this order, so it has to agree with
// the order in which a press changes the gun color.
const Color kCycle[3] = {_Color::Zolta, _Color::Plava, _Color::Crvena};

// A color outside the cycle gives -1, for which choose() charges no presses.
int cycleIndex(const Color& c) {
    for (int i = 0; i < 3; ++i)
        if (kCycle[i] == c) return i;
    return -1;
}

// Spheres a run of `color` around [a, b] in list order would destroy, with every chain
// reaction that closing the holes left behind would set off.
int simulateMatch(const std::vector<Color>& colors, int index, int& reactions) {
    // The stretch a to b is what is gone so far. For Y R B B R R Y and index 2 the run is B B; R
    // meets R, which widens it to indices 1 to 5, then Y meets Y, so the result is 7 destroyed
    // with 2 reactions.
    const int n = static_cast<int>(colors.size());
    int a = index, b = index;
    const Color c = colors[static_cast<std::size_t>(index)];
    while (a > 0 && colors[static_cast<std::size_t>(a - 1)] == c) --a;
    while (b < n - 1 && colors[static_cast<std::size_t>(b + 1)] == c) ++b;
    int destroyed = b - a + 1;
    reactions = 0;
    for (;;) {
        const int l = a - 1, r = b + 1;
        // A hole that reaches either end of the list has nothing to close against, so the chain
        // reaction stops.
        if (l < 0 || r >= n) break;
        const Color lc = colors[static_cast<std::size_t>(l)];
        if (!(lc == colors[static_cast<std::size_t>(r)])) break;
        a = l;
        b = r;
        while (a > 0 && colors[static_cast<std::size_t>(a - 1)] == lc) --a;
        while (b < n - 1 && colors[static_cast<std::size_t>(b + 1)] == lc) ++b;
        // The stretch still contains the spheres removed earlier, so this is the new total and
        // must not be added to the old one.
        destroyed = b - a + 1;
        ++reactions;
    }
    return destroyed;
}

}  // namespace

Color AutoPlayer::gunColor() const {
    if (auto* click = engine_.findComponent<csClick>()) return click->cShoot;
    return _Color::Bela;
}

// The first thing the ray meets must be the sphere itself; one behind another sphere or any other
// collider counts as hidden. Without a controller nothing is visible and choose() returns an empty
// plan.
bool AutoPlayer::visible(const csSphere& s) const {
    platform::GameObject* c = PointerRig::controller(engine_);
    if (!c) return false;
    const platform::Vec3 from = c->transform().position();
    const platform::Vec3 to = s.transform().position();
    platform::RaycastHit hit;
    if (!engine_.physics().raycast(platform::Ray{from, to - from}, 1000.f, hit)) return false;
    return hit.gameObject == &s.gameObject();
}

// Tries all three colors on each sphere that can be a target. A match scores at least 112 before
// danger and presses, a mix at most 60, so with danger between 0 and 20 a match on a free sphere
// beats any mix. A match of 3 with one reaction gives 100 + 36 + 60 = 196. Equal scores keep the
// shot found first.
AutoPlayer::Plan AutoPlayer::choose() const {
    Plan best;
    best.score = -1000;
    const int gun = cycleIndex(gunColor());
    for (const auto& th : LevelShared::track_list) {
        curve_path* t = th.get();
        if (!t) continue;
        const auto& list = t->Sphere_List;
        // Takes in every sphere, also those skipped as targets below, so that an index means the
        // same sphere in both lists.
        std::vector<Color> colors;
        colors.reserve(list.size());
        for (csSphere* s : list) colors.push_back(s->ball_color);
        const int n = static_cast<int>(list.size());
        for (int i = 0; i < n; ++i) {
            csSphere* s = list[static_cast<std::size_t>(i)];
            if (!s->isApeared || !s->inPowerup.empty()) continue;
            // Danger grows as the sphere nears the end of the track.
            const float progress = t->path_length > 0.f ? s->position / t->path_length : 0.f;
            // Three quarters of the way along adds 15 points, the very end 20.
            const int danger = static_cast<int>(progress * 20.f);
            for (int g = 0; g < 3; ++g) {
                const Color shot = kCycle[g];
                int score;
                if (shot == s->ball_color) {
                    int reactions = 0;
                    const int destroyed = simulateMatch(colors, i, reactions);
                    score = 100 + destroyed * 12 + reactions * 60;
                    if (s->inCage || s->inJelly) score -= 40;
                } else {
                    const Color mix = _Color::MixColors(s->ball_color, shot);
                    if (mix == _Color::Crna) continue;  // a miss costs two moves: never chosen
                    score = 10;
                    // A mix destroys nothing by itself; it gains when it matches a neighbour,
                    // since that prepares a later match.
                    if (i > 0 && colors[static_cast<std::size_t>(i - 1)] == mix) score += 25;
                    if (i < n - 1 && colors[static_cast<std::size_t>(i + 1)] == mix) score += 25;
                }
                score += danger;
                // Each touchpad press is a frame of delay; prefer the color in hand.
                const int presses = gun < 0 ? 0 : (g - gun + 3) % 3;
                score -= presses * 3;
                // The ray is cast last, only for a shot that would beat the best so far, because
                // it is the costly part of the test.
                if (score > best.score && visible(*s)) {
                    best.score = score;
                    best.sphere = s;
                    best.color = shot;
                }
            }
        }
    }
    return best;
}

// Has to be called on every poll until the trigger goes on the third aim at the same button;
// asking for another button starts the count again. The result says only that the button exists,
// not that it was pressed.
bool AutoPlayer::pressButton(const std::string& name) {
    platform::GameObject* b = engine_.findByName(name);
    if (!b) return false;
    if (aimedButton_.get() != b) {
        aimedButton_ = b;
        aimFrames_ = 0;
    }
    PointerRig::aim(engine_, pointer_, b->transform().position());
    if (++aimFrames_ >= 3) {
        pointer_.pressTrigger();
        aimFrames_ = 0;
        aimedButton_.reset();
        // This second holds back shots at spheres only, since think() handles its windows before
        // it looks at nextThink_.
        nextThink_ = engine_.time().time() + 1.0;
    }
    return true;
}

// Does at most one thing per call: a window first, then the planned shot, then a new plan. The
// windows come before the test of Win, Lose and isPaused, which would otherwise return while one
// is waiting for an answer.
void AutoPlayer::think(LevelManager& lm) {
    const double now = engine_.time().time();
    // Result windows and offers first; a window is pressed once its opening has played.
    auto windowReady = [](const Handle<platform::GameObject>& w) {
        if (!w || !w->activeInHierarchy()) return false;
        auto* a = w->getComponent<platform::Animation>();
        // A window without an Animation has no opening to wait for and is ready as soon as it is
        // active.
        return !a || !a->isPlaying();
    };
    if (windowReady(lm.MissionComplete_obj) && !lm.worp_on) {
        pressButton("btn_MissionComplete");
        return;
    }
    if (lm.MissionFail_Win && windowReady(lm.MissionFailed_obj)) {
        pressButton("btn_ExitMissionFailed");
        return;
    }
    if (lm.NoAmoWin && windowReady(lm.NoAmo_obj)) {
        auto* s = engine_.settings();
        pressButton(s && s->getInt("jewelry") >= 100 ? "btn_PayJewelry" : "btn_CloseExtraAmo");
        return;
    }
    if (!LevelShared::start_level || LevelShared::Win || LevelShared::Lose || LevelShared::isPaused) return;
    if (now < nextThink_) return;

    if (plan_.sphere) {
        // One press per step with a short wait, then the gun color is read again, until it equals
        // the planned one. In the tutorial the color in hand is used as it is.
        if (!(plan_.color == gunColor()) && !LevelShared::Tutorial) {
            pointer_.pressTouchpad();
            nextThink_ = now + 0.05;
            return;
        }
        PointerRig::aim(engine_, pointer_, plan_.sphere->transform().position());
        // The first pass only aims; the trigger follows on the second, once the pointer has been
        // on the sphere for a frame.
        if (++aimFrames_ >= 2) {
            pointer_.pressTrigger();
            ++shots_;
            aimFrames_ = 0;
            // Dropping the plan makes the next shot be chosen from the chain as it stands after
            // this one.
            plan_ = Plan{};
            nextThink_ = now + thinkInterval;
        }
        return;
    }
    if (LevelShared::Tutorial) {
        // Past the end of the guided order no plan is made and the tutorial simply waits.
        if (LevelShared::Click_me_id < static_cast<int>(LevelShared::ClickOrder.size())) {
            plan_.sphere = LevelShared::ClickOrder[static_cast<std::size_t>(LevelShared::Click_me_id)];
            plan_.color = gunColor();
        }
        return;
    }
    plan_ = choose();
    // With no shot to be had the search rests for 0.1 seconds instead of going through every track
    // each frame.
    if (!plan_.sphere) nextThink_ = now + 0.1;
}

// A step machine: a step asks for its button on every poll, and the pull of the trigger moves on
// to the next step and sets the wait before it.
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
        // pressButton() sets the count back to 0 only when it pulls the trigger, and that is how a
        // press is told from a pass that merely aimed. If the button is missing the step stays as
        // it is.
        if (aimFrames_ == 0) {  // the trigger went this frame
            menuStep_ = next;
            done(wait);
        }
    };
    auto* chest = engine_.findComponent<csStarChest>();
    switch (menuStep_) {
        case MenuStep::Choose:
            if (store && store->getInt("tutorial") == 0) {
                // The 10 seconds are the time allowed for the scene to change. A scene load resets
                // the step anyway; if none comes, Departing goes back to Choose.
                press("Play", MenuStep::Departing, 10.0);
            } else if (LevelShared::StarChest_Stars >= 20 && !menu->ChestCalled) {
                press("StarChest", MenuStep::ChestOpen, 1.5);
            } else {
                std::string cluster;
                // Counts down and stops at the first unlocked cluster, which is therefore the
                // highest; numbers without an object are passed over.
                for (int i = 8; i >= 1 && cluster.empty(); --i) {
                    platform::GameObject* c = engine_.findByName("Cluster_" + std::to_string(i));
                    if (c)
                        if (auto* cc = c->getComponent<csCluster>(); cc && !cc->Locked) cluster = c->name();
                }
                if (!cluster.empty()) press(cluster, MenuStep::PickLevel, 3.0);
            }
            break;
        case MenuStep::ChestOpen: press("OpenChest", MenuStep::ChestClaim, 1.5); break;
        case MenuStep::ChestClaim:
            if (chest && chest->claimReady()) press("ClaimChest", MenuStep::ChestWait, 0.5);
            break;
        case MenuStep::ChestWait:
            // A chest that has gone counts as finished, so the player cannot get stuck in this
            // step.
            if (!chest || chest->claimed()) {
                menuStep_ = MenuStep::Choose;
                done(1.0);
            }
            break;
        case MenuStep::PickLevel:
            // Takes the lowest number whose level is not passed. The return keeps the step while
            // the button is still being aimed at, so the search runs again next poll and the
            // fallback below is not reached.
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
    // The plan and the aimed button belong to the old scene, so they are cleared before anything
    // below uses them. The count starts at -1, which makes the first poll of a scene take this
    // path too.
    if (engine_.scenes().loadCount() != sceneLoads_) {
        sceneLoads_ = engine_.scenes().loadCount();
        plan_ = Plan{};
        aimedButton_.reset();
        aimFrames_ = 0;
        nextThink_ = 0.0;
        menuStep_ = MenuStep::Choose;
        menuWait_ = 0.0;
    }
    if (LevelManager* lm = LevelShared::instance.get()) think(*lm);
    else thinkMenu();
    // Spheres move along the track, so the aim is renewed after think(), also on polls where it is
    // only waiting.
    if (plan_.sphere) PointerRig::aim(engine_, pointer_, plan_.sphere->transform().position());
    // Comes last so that the aim and presses decided above go out in this same poll.
    pointer_.poll(input, time);
}

}  // namespace quellix
