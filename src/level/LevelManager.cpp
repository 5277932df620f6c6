/*
 * Runs one level from its text to its outcome. Start resets the counters and loads the level,
 * which fills target_list with goals or sets up a level controller; Update then polls the shared
 * counters and flags frame by frame and turns Win or Lose into one closing sequence. Events
 * connected in OnEnable change those same values (score, health, goals, extra moves) between
 * frames. Longer sequences are coroutines, and several test the flags again after a wait because
 * the level may have moved on. A refused level leaves levelLoaded_ false, and Update then does
 * nothing.
 */
#include "level/LevelManager.h"

#include <algorithm>
#include <cstdio>

#include "effects/csFogLayer.h"
#include "input/csClick.h"
#include "level/csJewelry.h"
#include "level/csLord.h"
#include "level/csMeteor.h"
#include "level/csMeteorBeltLevel.h"
#include "level/csMineLevel.h"
#include "level/csPortalGate.h"
#include "level/csPowerUp.h"
#include "level/csRing.h"
#include "level/csRocket.h"
#include "level/csShooting.h"
#include "model/GameSettings.h"
#include "model/_Color.h"
#include "model/Level.h"
#include "model/MineLayout.h"
#include "model/StarRow.h"
#include "model/LevelRules.h"
#include "model/events.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderWorld.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/scene/UIImage.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/UIText.h"
#include "track/csEnemyCage.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix {

using platform::Animation;
using platform::Routine;
using platform::Vec3;
using platform::wait;

namespace {

// Gives null both for an empty handle and for an object without an Animation, so callers need one
// test for the two cases.
Animation* anim(const Handle<GameObject>& h) { return h ? h->getComponent<Animation>() : nullptr; }

// A missing object or Animation makes this a no-op, so the sequences below run through even where
// the scene lacks a piece.
void play(const Handle<GameObject>& h, const std::string& clip) {
    if (Animation* a = anim(h)) a->play(clip);
}

void show(const Handle<GameObject>& h, bool on) {
    if (h) h->setActive(on);
}

// Writes to a UIText found on the object or below it, so a handle may point at a panel or button
// instead of the text itself.
void setText(const Handle<GameObject>& h, const std::string& text) {
    if (!h) return;
    if (auto* t = h->getComponentInChildren<platform::UIText>()) t->setText(text);
}

const char* flag(bool b) { return b ? "True" : "False"; }

}  // namespace

// --- engine callbacks ------------------------------------------------------------------

void LevelManager::Awake() {
    engine().time().setTargetFrameRate(300);
    instance = this;
}

void LevelManager::OnEnable() {
    // Other parts of the game reach the level through these events. The handlers mostly change
    // counters and flags, or start a routine; the outcome itself is decided in Update.
    whileEnabled(events::dClick.connect<&LevelManager::onClick>(this));
    whileEnabled(dStartLevel.connect<&LevelManager::actStartLevel>(this));
    whileEnabled(dAddScore.connect<&LevelManager::AddScore>(this));
    whileEnabled(dJewelry_Chance.connect<&LevelManager::Jewelry_Chance>(this));
    whileEnabled(dRunDestroyed.connect<&LevelManager::RunDestroyed>(this));
    // The namespace is needed here: inside the class, the plain name finds the member function
    // dJewelry_hit instead of the event.
    whileEnabled(events::dJewelry_hit.connect<&LevelManager::dJewelry_hit>(this));
    whileEnabled(dTakeDamage.connect<&LevelManager::TakeDamage>(this));
    whileEnabled(dPowerUp.connect<&LevelManager::PowerUp>(this));
    whileEnabled(dSphereDestroyed.connect<&LevelManager::SphereDestroyed>(this));
    whileEnabled(dDestroyTarget.connect<&LevelManager::DestroyTarget>(this));
    whileEnabled(dNoShoots.connect<&LevelManager::NoShoots>(this));
    whileEnabled(dBtn_MisionComplete.connect<&LevelManager::proceed_MissionComplete>(this));
    whileEnabled(dBtn_ExtraMoves_Ad.connect<&LevelManager::ExtraMovesAd>(this));
    whileEnabled(dBtn_ExtraMoves_Jewelry.connect<&LevelManager::ExtraMoves_Jewelry>(this));
    whileEnabled(dBtn_Ad_Finished.connect<&LevelManager::AdFinished>(this));
    whileEnabled(events::dResumeGame.connect<&LevelManager::ClosePauseScreen>(this));
}

void LevelManager::OnDestroy() {
    // The shared handles would read empty anyway; the lists must not keep dead tracks.
    track_list.clear();
    // ClickOrder is static in csSphere, so it outlives this component, and updateTutorialPointer
    // indexes straight into it.
    csSphere::ClickOrder.clear();
}

void LevelManager::Start() {
    lm = this;
    engine().time().setTargetFrameRate(300);
    static_Player = _Player;
    // The outcome flags and counters are reset before LoadLevel_v2 runs, because the load already
    // sets state of its own, such as start_level for a mine level.
    Win = Lose = Dead = level_complete = false;
    ShootCount = 0;
    _NoShoots = noShots = false;
    _Health = 1000;
    _Score = 0;
    _Time = 1000.f;
    StarsColected = 0;
    LoadLevel_v2();
    // A refused level is already on its way back to the menu, so it does not count as a game
    // played.
    if (!levelLoaded_) return;
    if (auto* s = engine().settings()) s->setInt("games_played", s->getInt("games_played") + 1);
    // Head start for the hazards: cages and jelly are due when their timer passes 12.5 s, so
    // beginning at 10 brings the first one after about 2.5 s of play and the later ones 12.5 s
    // apart.
    weapon_interval = 10.f;
    jelly_interval = 10.f;
}

// --- loading ---------------------------------------------------------------------------

void LevelManager::LoadLevel_v2() {
    start_level = level_complete = false;
    waves = active_waves = 0;
    // The chain charge is kept across a level start; only the pointer's own power-up
    // name (from a pickup) belongs to the level it was picked up in.
    csClick::PowerUP.clear();
    StarsColected = 0;
    track_list.clear();
    target_list.clear();
    auto& log = engine().log();
    log.write(lvl_json);

    // A Level left from an earlier load goes first, so the object does not carry two of them.
    if (Level* old = gameObject().getComponent<Level>()) engine().destroy(old);
    Level* level = gameObject().addComponent<Level>();
    _Level = level;
    // A text the level cannot be built from, or a level that could never end, takes no
    // power and goes back to the menu.
    refusal.clear();
    // Shared exit for both checks below. An empty reason skips the detailed log line, as for a
    // failed read, which is handed the log itself. Callers must return right after it, since the
    // rest of the load assumes a good level.
    auto refuse = [&](const std::string& why) {
        levelLoaded_ = false;
        refusal = why;
        if (!why.empty()) log.write("Level text refused: " + why);
        log.write("Level text refused; returning to the menu");
        engine().scenes().load(0);
    };
    if (!level->read(lvl_json, log)) {
        refuse({});
        return;
    }
    // Runs before power is taken or objects are spawned, so a refusal has nothing to undo.
    if (const std::string why = unplayableHere(*level); !why.empty()) {
        refuse(why);
        return;
    }

    // The player's assist: extra moves from the start (none unless they chose it).
    level->ExtraAmo += GameSettings::current.extraMoves;

    auto* settings = engine().settings();
    // One power is the price of entry, paid once the level is known to be playable and floored at
    // 0. proceed_MissionComplete gives one back, so a player with 3 goes to 2 here and returns to
    // 3 after finishing.
    if (!infinitePower() && settings) settings->setInt("power", std::max(0, settings->getInt("power") - 1));

    if (level->type() == LevelType::Track) {
        const std::string pathName = LevelRules::pathTemplate(engine().templates(), level->Path_ID);
        GameObject* pathObj = pathName.empty() ? nullptr : engine().instantiate(pathName);
        curve_path* path = pathObj ? pathObj->getComponent<curve_path>() : nullptr;
        // unplayableHere has already made sure that the Path_ID names a template; what can still
        // fail here is the instance itself or its curve_path component.
        if (!path) {
            log.write("Path_ID error! " + std::to_string(level->Path_ID));
        } else {
            _Path = path;
            path->track_speed = level->Track_speed * GameSettings::current.chainSpeedFactor();
            track_list.push_back(path);
        }
        // Must come after the path is set, because the rings take _Path. It must also be done
        // before the first Update, which reads an empty target_list on a Track level as a win.
        buildGoals(*level);
    }

    // Copied from the level so that updateHazards can work from the manager's own flags.
    useCage = level->useCage;
    useToggleCage = level->useToggleCage;
    useMeteor = level->useMeteor;
    useJelly = level->useJelly;
    if (useMeteor) engine().instantiate("asteroid_belt");

    if (level->type() == LevelType::Shooting) buildShootingLevel(*level);
    if (level->type() == LevelType::Mine) buildMineLevel();
    if (level->type() == LevelType::MeteorBelt) buildMeteorBeltLevel();

    if (!level->planet.empty()) engine().instantiate("planets/" + level->planet);
    makeWarp();
    // Rocks of a belt reach far out; the view hazes them into space so the far ones fade
    // instead of ending at a hard edge. Other levels have nothing that far but planets.
    if (platform::Camera* cam = engine().renderWorld().mainCamera())
        if (auto* fog = cam->gameObject().getComponent<csFogLayer>())
            fog->EnableFog = useMeteor || level->type() == LevelType::MeteorBelt;

    // The entrance depends on the level number: 1 gets Arive(1), 2 and up get Arive(2), and
    // anything lower gets none. start_level is still false here, so PlayLevel feeds no track until
    // StartLevel has run.
    if ((level->type() == LevelType::Track || level->type() == LevelType::Shooting) && _Lord) {
        _Lord->gameObject().setActive(true);
        if (level->Level_Number == 1) _Lord->Arive(1);
        else if (level->Level_Number >= 2) _Lord->Arive(2);
        else log.write("Level_Number " + std::to_string(level->Level_Number) + ": no entrance, the level waits");
    }
    // A mine level does not wait for StartLevel. RunDestroyed tests this flag too, so pickups can
    // drop from the beginning.
    if (level->type() == LevelType::Mine) start_level = true;
    arived = true;
    if (level->type() == LevelType::Track || level->type() == LevelType::Shooting) play(_Player, "player_arive");
    startRoutine(crt_FadeOutScreen());
    startRoutine(crt_ComputerIntro());
}

// Returns an empty string when the level can be played, otherwise the reason, which LoadLevel_v2
// logs and keeps in refusal. The general rules come first, then the names that must exist among
// this game's templates.
std::string LevelManager::unplayableHere(const Level& level) {
    if (std::string why = LevelRules::unplayable(level); !why.empty()) return why;
    // What the rules take on trust, against the content this game has registered.
    const auto& templates = engine().templates();
    if (level.type() == LevelType::Track && LevelRules::pathTemplate(templates, level.Path_ID).empty())
        return "Path_ID " + std::to_string(level.Path_ID) + " names no track of this game";
    if (level.type() == LevelType::Mine) {
        MineLayout::Mine first;
        std::string error;
        // Only the first mine is looked at, the text before the first '#'. Without a '#', find
        // gives npos and substr takes the whole text. A part that does not parse is not turned
        // down at this point.
        if (MineLayout::parse(level.MineLevel.substr(0, level.MineLevel.find('#')), first, error) &&
            !templates.has("mines/Mine_" + first.model))
            return "MineLevel's first mine names no mine model \"" + first.model + "\" of this game";
    }
    return {};
}

void LevelManager::makeWarp() {
    if (!_Player) return;
    // This position only serves the instantiate call; the local position set further down replaces
    // it with 90 units along z from the parent.
    Vec3 ahead(0.f, 0.f, 175.f);
    if (cam) ahead = cam->transform().position() + cam->transform().forward() * 175.f;
    GameObject* warp = engine().instantiate("Worp_drive", ahead, platform::kIdentity, _Player.get());
    if (!warp) return;
    warp->transform().setLocalPosition(Vec3(0.f, 0.f, 90.f));
    warp->transform().setLocalRotation(platform::EulerDegrees(180.f, 0.f, 0.f));
    if (auto* a = warp->getComponent<Animation>()) a->play("worp_drive_out");
}

Routine LevelManager::crt_FadeOutScreen() {
    // The screen is switched off once its one-second clip has played, so it does not stay over the
    // level.
    show(FadeScreen, true);
    play(FadeScreen, "black_fadeScreen_out");
    co_await wait(1.f);
    show(FadeScreen, false);
}

Routine LevelManager::crt_ComputerIntro() {
    // The half second lets the level appear first. Track levels match none of the lines below, as
    // their goals have panels of their own.
    co_await wait(0.5f);
    const LevelType type = levelType();
    // The level kinds without a goal panel say what they ask in a line; the training run
    // says how it guides.
    if (type == LevelType::Shooting)
        showHint("Shoot the spheres that fly at you with their own color: " + std::to_string(csShooting::kGoal) + " to win",
                 8.f);
    if (type == LevelType::MeteorBelt) showHint("Shoot the asteroids for jewels, then point at the jewels and fire to collect them", 8.f);
    if (type == LevelType::Mine && Tutorial)
        showHint("Training: fire at the sphere the arrow points to; the gun picks each color for you", 10.f);
    else if (type == LevelType::Mine) showHint("Clear every mine: break all the spheres on each small track", 8.f);
    // Separate from the hint choice above, so the training run raises this chapter as well.
    if (type == LevelType::Mine && !dComputer_Chapter.empty()) dComputer_Chapter.raise(7);
    if (type == LevelType::MeteorBelt && !dComputer_Chapter.empty()) dComputer_Chapter.raise(6);
}

void LevelManager::StartLevel() {
    // This class hears dStartLevel itself, in actStartLevel, which puts up the goal panels and
    // first hints. Setting start_level is what lets PlayLevel begin to feed tracks.
    if (!dStartLevel.empty()) dStartLevel.raise();
    start_level = true;
}

void LevelManager::actStartLevel() {
    engine().log().write("actStartLevel()");
    const Level* level = _Level.get();
    // The panels and hints below describe Track goals, so the other level kinds stop here.
    if (!level || level->type() != LevelType::Track) return;
    if (level->use_Gate && GateInfo_obj) {
        show(GateInfo_obj, true);
        play(GateInfo_obj, "GateInfo_in");
    }
    if (level->use_Rocket) show(RocketInfo_obj, true);
    // Place 0 means that a ring is not used, the same test as in buildGoals. A level with both
    // rings and cages asks for two hints here, and firstTimeHint queues the second.
    if (level->RingA_Place || level->RingB_Place || level->RingC_Place || level->RingD_Place || level->RingE_Place)
        firstTimeHint("ring", "Rings: break spheres of a ring's color close to it to put out its five lights");
    if (level->useCage || level->useToggleCage)
        firstTimeHint("cage", "Cages shield spheres: a run that reaches a caged sphere breaks its cage");
}

// --- waves -------------------------------------------------------------------------------

void LevelManager::PlayLevel() {
    if (!start_level) return;
    // LevelTracks goes first and so judges by the count from the previous frame; the recount below
    // then includes a track it has just fed, as soon as that track reports isInit.
    LevelTracks();
    active_waves = 0;
    for (const auto& t : track_list)
        if (t && t->isInit && !t->isClear) ++active_waves;
}

void LevelManager::LevelTracks() {
    if (level_complete) return;
    // Time builds up only while there is room for another wave. With a limit of 2 and two waves
    // running, interval is held at 0; once one clears, a full wave_interval has to pass before the
    // next is fed.
    interval += engine().time().deltaTime();
    if (active_waves >= max_waves_at_once || Win || Lose) {
        interval = 0.f;
        return;
    }
    if (interval <= wave_interval) return;
    interval = 0.f;
    // The loop only repeats the random pick, up to once per track in the list, and ends with the
    // first track fed, so one call starts at most one wave.
    for (std::size_t i = 0; i < track_list.size(); ++i) {
        if (curve_path* t = pickTrack()) {
            waves += 1;
            t->FeedTrack();
            engine().log().writeParts("WAVE ", waves);
            return;
        }
    }
}

// Picks at random among tracks that are free, meaning not yet started or already cleared. It draws
// blindly up to 101 times instead of listing the free ones, so it can come back empty-handed, and
// callers must accept null.
curve_path* LevelManager::pickTrack() {
    if (track_list.empty()) return nullptr;
    const int n = static_cast<int>(track_list.size());
    for (int attempt = 0; attempt <= 100; ++attempt) {
        const int k = engine().random().Range(0, n);
        curve_path* t = track_list[static_cast<std::size_t>(k)].get();
        if (t && (!t->isInit || t->isClear)) {
            engine().log().writeParts("try ", k, " - ", flag(t->isClear));
            return t;
        }
    }
    engine().log().write("pick fail");
    return nullptr;
}

// --- the play loop ------------------------------------------------------------------------

void LevelManager::Update() {
    // The order of the steps below matters: goals and health set Win and Lose, and the outcome
    // step reads them in the same frame. A loss by time is set after that step and so takes effect
    // one frame later.
    if (!levelLoaded_) return;
    const Level* level = _Level.get();
    if (!level) return;
    const float dt = engine().time().deltaTime();
    const LevelType type = level->type();

    // 1. health display
    if (Health_bar && !Health_bar_images.empty()) {
        // One picture per 100 health: 1000 gives index 10, 950 gives 9, and 99 gives 0. The index
        // is held within the list, so a shorter list shows its last picture for the higher values.
        const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, _Health / 100)),
                                                    Health_bar_images.size() - 1);
        if (auto* img = Health_bar->getComponent<platform::UIImage>()) img->setTexture(Health_bar_images[i]);
    }
    // 2. waves
    if (type == LevelType::Track) PlayLevel();
    // 3. tutorial pointer
    updateTutorialPointer();
    // 4. idle
    if (Animation* a = anim(_Player); a && !a->isPlaying()) a->blend("player_idle", 1.f, 0.5f);
    // 5.-7. stars and star bar
    updateStars();
    // 8. goals
    if (type == LevelType::Track && target_list.empty()) {
        // Goals leave target_list in crt_DestroyTarget, so the win follows the removal of the last
        // one. level_complete also stops new waves and the time limit.
        level_complete = true;
        Win = true;
    }
    if (type == LevelType::Shooting || type == LevelType::Mine) checkControllerComplete(type);
    // 9. health
    if (_Health < 1 && !Dead) {
        // Health stays below 1 from here on; Dead makes sure that the destruction is started once
        // and not again in the following frames.
        engine().log().write("NO HEALTH");
        Lose = true;
        Dead = true;
        DestroyDefance();
    }
    // 10. outcome: a win in the same frame as a loss wins
    if (Win && !triger_WinAct) {
        // Win stays true, so this latch keeps the sequence from being started again next frame.
        triger_WinAct = true;
        startRoutine(type == LevelType::Mine ? crt_WinAct_MineLevel() : crt_WinAct());
    } else if (Lose && !Win && !triger_LoseAct) {
        triger_LoseAct = true;
        // A mine level shows its failure window at once, while the other kinds go through
        // crt_LoseAct, which plays its scene for 10 s before it opens the same window.
        if (type == LevelType::Mine) {
            MissionFail_Win = true;
            // Has to be cleared before hideOpenWindows, which leaves the offer on screen as long
            // as NoAmoWin is set.
            NoAmoWin = false;
            hideOpenWindows();
            setText(txtFailReason, lossReason(type, time_runout, _NoShoots, fatalDamage));
            show(MissionFailed_obj, true);
            if (Animation* a = anim(MissionFailed_obj)) a->play();
        } else {
            startRoutine(crt_LoseAct());
        }
    }
    // 11. moves
    if (type == LevelType::Track || type == LevelType::Shooting || type == LevelType::Mine) updateMoves();
    // The meteor belt's shots cost nothing: the button's built-in count would stand still.
    else if (type == LevelType::MeteorBelt) setText(txtShootsLeft, "FREE");
    // 12. time limit
    if (!level_complete && HaveTarget_Time) {
        // The remaining time stops at 0, and time_runout makes lossReason name the time as the
        // cause.
        _Time -= dt;
        if (_Time <= 0.f) {
            Lose = true;
            _Time = 0.f;
            time_runout = true;
        }
    }
    // 13. hazards
    if (!Win && !Lose && !hazardsPaused()) updateHazards();
    // A line in the HUD waits, hidden, while a window is up over the level (it showed
    // through behind it), and goes on where it was once the window has gone.
    const bool windowUp = NoAmoWin || PauseScreen || PauseScreenOpening || MissionFail_Win || level_complete;
    // The two values are equal exactly when the line is in the wrong state, shown under a window
    // or hidden without one, so show is called just on a change.
    if (hintLeft_ > 0.f && Hint_obj && Hint_obj->activeSelf() == windowUp) show(Hint_obj, !windowUp);
    if (hintLeft_ > 0.f && !windowUp) {
        // Time runs down only while no window is up, so a line with 3 s left still has 3 s after a
        // pause.
        hintLeft_ -= dt;
        if (hintLeft_ <= 0.f) {
            if (hintsWaiting_.empty()) {
                show(Hint_obj, false);
            } else {
                // A copy, not a reference: erasing the front element would leave a reference to it
                // dangling.
                const std::string next = hintsWaiting_.front();
                hintsWaiting_.erase(hintsWaiting_.begin());
                showHint(next);
            }
        }
    }
    // 14. back
    const auto& in = engine().input();
    // The settings screen over the pause screen takes the back input while it is open.
    const bool back = (in.vr.backPressed || in.desktop.backPressed) && !LevelShared::settingsOpen;
    if (back) handleBack();
    else if (in.focusLost && GameSettings::current.pauseOnFocusLoss) pauseForFocusLoss();
}

void LevelManager::updateTutorialPointer() {
    if (!ClickMe_geo) return;
    csSphere* next = nullptr;
    // Click_me_id is checked against both ends of the list before it is used, and the entry may
    // itself be an empty handle, which the next test treats as nothing to point at.
    if (Tutorial && csSphere::Click_me_id >= 0 && csSphere::Click_me_id < static_cast<int>(csSphere::ClickOrder.size()))
        next = csSphere::ClickOrder[static_cast<std::size_t>(csSphere::Click_me_id)].get();
    if (!next || !_Player) {
        show(ClickMe_geo, false);
        return;
    }
    show(ClickMe_geo, true);
    const Vec3 sp = next->transform().position();
    // Runs from the sphere to the player, so the pointer faces the player and is set 1.5 units in
    // front of the sphere on that line.
    Vec3 d = _Player->transform().position() - sp;
    // With the two at the same spot there is no direction to turn to or to normalize; the pointer
    // keeps its rotation and is placed on the sphere.
    if (glm::length(d) > 1e-6f) {
        ClickMe_geo->transform().setRotation(platform::LookRotation(d));
        d = glm::normalize(d);
    }
    ClickMe_geo->transform().setPosition(sp + 1.5f * d);
}

void LevelManager::updateStars() {
    const Level* level = _Level.get();
    // A count of -1 stands for no rating and is left as it is. Otherwise the stars only go up, and
    // a score must exceed its limit: with limits 100, 200 and 300, a score of 200 gives one star
    // and 201 gives two.
    if (StarsColected != -1) {
        if (_Score > level->one_star_score) StarsColected = std::max(StarsColected, 1);
        if (_Score > level->two_star_score) StarsColected = std::max(StarsColected, 2);
        if (_Score > level->three_star_score) StarsColected = 3;
        StarRow::show(Ui_Stars, StarsColected);
    }
    if (level->type() == LevelType::Shooting || level->type() == LevelType::MeteorBelt) {
        // These two kinds are not rated by score; they count as three stars, and the star row is
        // hidden.
        StarsColected = 3;
        show(Ui_Stars_GRP, false);
    }
    // The training run gives no stars: a row filling up there would promise some.
    if (Tutorial) show(Ui_Stars_GRP, false);
    // A level whose goals ask for no spheres has no bar to fill: any score fills it.
    if (level->three_star_score > 0)
        star_pct = std::clamp(static_cast<float>(_Score) / static_cast<float>(level->three_star_score) * 100.f, 0.f, 100.f);
    else
        star_pct = _Score > 0 ? 100.f : 0.f;
    // The percentage is used directly as the width, so a full bar is 100 wide and 25 high.
    if (starProgress)
        if (auto* r = starProgress->getComponent<platform::UIRect>()) r->setSize(platform::Vec2(star_pct, 25.f));
}

void LevelManager::updateMoves() {
    Level* level = _Level.get();
    // onClick decides by this stored value, so it must be refreshed while the level runs.
    ShootLeft = movesLeft();
    setText(txtShootsLeft, std::to_string(ShootLeft));
    // At no moves the offer waits for a click on the chain; say so, or the level seems stuck.
    const bool offerWaits = ShootLeft == 0 && !noShots && !_NoShoots && !level_complete && !Win && !Lose &&
                            !Tutorial && (level->type() == LevelType::Track || level->type() == LevelType::Mine);
    if (NoMoves_hint && NoMoves_hint->activeSelf() != offerWaits) show(NoMoves_hint, offerWaits);
    // The warning comes at exactly 5 moves and once per level: moves bought later can bring the
    // count back to 5 without repeating it.
    if (level->type() == LevelType::Track && ShootLeft == 5 && !moveWarning) {
        moveWarning = true;
        if (Animation* a = anim(ShootBtn)) {
            a->stop();
            a->play("ShotsWarning");
        }
        if (!dComputer_Chapter.empty()) dComputer_Chapter.raise(4);
    }
}

// Gives a sideways start well off the middle. The upper bound of Range is exclusive, so the right
// side yields 100 to 149 and the left side -150 to -100; the differing bounds make up for that.
int LevelManager::sideOffset() {
    auto& rnd = engine().random();
    if (rnd.Range(0, 2) == 1) return rnd.Range(100, 150);
    return rnd.Range(-150, -99);
}

void LevelManager::updateHazards() {
    const float dt = engine().time().deltaTime();
    auto& log = engine().log();
    if (useCage || useToggleCage) {
        weapon_interval += dt;
        if (weapon_interval > 12.5f) {
            weapon_interval = 0.f;
            GameObject* cage = engine().instantiate("EnemyCage", Vec3(0.f, 0.f, 150.f));
            csEnemyCage* c = cage ? cage->getComponent<csEnemyCage>() : nullptr;
            // With both kinds allowed, a coin toss decides. With one kind allowed, that one is
            // taken: useToggleCage alone gives true, and useCage alone gives false.
            bool toggle = useToggleCage && (!useCage || engine().random().Range(0, 2) == 1);
            if (c) {
                c->Cage = !toggle;
                c->ToggleCage = toggle;
            }
            log.write(toggle ? "TOOGLE CAGE" : "CAGE");
        }
    }
    if (useMeteor) {
        meteor_interval += dt;
        if (meteor_interval > 9.f) {
            // The timer goes back to 0 instead of keeping the excess, so the gap between meteors
            // is at least 9 s of unpaused play.
            meteor_interval = 0.f;
            log.write("METEOR");
            const float x = static_cast<float>(sideOffset());
            spawnHazardMeteor(Vec3(x, 50.f, 350.f));
        }
    }
    if (useJelly) {
        jelly_interval += dt;
        if (jelly_interval > 12.5f) {
            jelly_interval = 0.f;
            log.write("JELLY");
            firstTimeHint("jelly", "Space jelly spreads with every hit elsewhere: break a run that reaches a "
                                   "sphere under jelly to clear it");
            const float x = static_cast<float>(sideOffset());
            engine().instantiate("SpaceJelly", Vec3(x, 50.f, 350.f));
        }
    }
}

void LevelManager::pauseForFocusLoss() {
    // As Back would, but only ever into the pause screen: a window that is already up
    // (pause, out of moves, failed) stays as it is, and so does a finished level.
    if (NoAmoWin || MissionFail_Win || PauseScreen || level_complete) return;
    engine().log().write("Focus lost: the level pauses");
    OpenPauseScreen();
}

void LevelManager::handleBack() {
    // Back acts on the window that is up: it declines the offer of moves, leaves a failed level
    // for the menu, closes the pause screen, or opens it when none of these holds.
    if (NoAmoWin) {
        if (!dNoShoots.empty()) dNoShoots.raise();
    } else if (MissionFail_Win) {
        // Set to -1 before leaving, the mark for no rating.
        StarsColected = -1;
        engine().scenes().load(0);
    } else if (PauseScreen) {
        if (!dResume.empty()) dResume.raise();
        startRoutine(crt_ClosePauseScreen());
    } else {
        OpenPauseScreen();
    }
}

// --- moves ---------------------------------------------------------------------------------

void LevelManager::onClick(GameObject* clicked, platform::Color, const std::string&) {
    if (!clicked) return;
    engine().log().writeParts(clicked->tag(), " / ", ShootLeft, " / ", flag(haveAtraction), " / ", flag(noShots),
                              " / ", flag(level_complete));
    // A click on a sphere without moves leads to the offer, unless an attraction is active, the
    // offer was already made (noShots) or the level is over.
    if (clicked->tag() == "ball" && ShootLeft <= 0 && !haveAtraction && !noShots && !level_complete) {
        const LevelType type = levelType();
        // One window per time the moves run out: clicks while it is on its way or open
        // start nothing more.
        if ((type == LevelType::Track || type == LevelType::Mine) && !noAmoPending && !NoAmoWin) {
            engine().log().writeParts("crt_NoAmo() Tutorial: ", flag(Tutorial));
            noAmoPending = true;
            startRoutine(crt_NoAmo());
        }
    }
}

// Counts from the shots fired and stores no remainder, so extra moves simply add to the sum: 20
// moves plus 5 extra with 22 shots leaves 3. The result stays between 0 and 999 and is 0 without a
// level.
int LevelManager::movesLeft() const {
    const Level* level = _Level.get();
    return level ? std::clamp(level->Amo + level->ExtraAmo - ShootCount, 0, 999) : 0;
}

Routine LevelManager::crt_NoAmo() {
    co_await wait(1.f);
    // Cleared before the tests, so that a return below leaves the way open for a later click to
    // ask again.
    noAmoPending = false;
    if (level_complete || Tutorial) co_return;
    if (noShots || NoAmoWin) co_return;
    // Moves bought or won in the meantime: nothing to offer.
    if (movesLeft() > 0 || Win || Lose) co_return;
    // From here until moves are added, onClick starts no further offer. It also keeps
    // crt_DestroyTarget from resuming the chain behind the window.
    noShots = true;
    if (!dPauseSphere.empty()) dPauseSphere.raise();
    NoAmoWin = true;
    show(NoMoves_hint, false);
    show(NoAmo_obj, true);
    play(NoAmo_obj, "NoAmo_open");
    const int j = jewelry();
    setText(TotalJewelry, std::to_string(j));
    // 100 is also the price that ExtraMoves_Jewelry takes; the two must stay the same, or the
    // window would offer what the purchase refuses.
    if (j >= 100) {
        setText(Jewelry_info_txt, "100 Jewelry");
        noJewelry = false;
    } else {
        noJewelry = true;
    }
}

int LevelManager::jewelry() const {
    auto* s = engine().settings();
    return s ? s->getInt("jewelry") : 0;
}

void LevelManager::ExtraMoves_Jewelry() {
    // Only the open offer sells moves: a press while the window is closing buys nothing.
    if (!NoAmoWin) return;
    auto* s = engine().settings();
    // Checked again at the moment of the purchase, so the balance cannot go below 0: 130 jewels
    // become 30, and 99 buy nothing.
    if (!s || s->getInt("jewelry") < 100) return;
    s->setInt("jewelry", s->getInt("jewelry") - 100);
    s->setInt("spent_jewelry", s->getInt("spent_jewelry") + 100);
    AddExtraMoves();
}

void LevelManager::ExtraMovesAd() {
    // Only asks for the ad. The moves are given in AdFinished, when the reward is reported.
    if (!dBtn_Show_Rewarded_Ad.empty()) dBtn_Show_Rewarded_Ad.raise();
}

void LevelManager::AdFinished(int) {
    // Rewards arrive for the menu's ad too; only an open offer is paid here.
    if (!NoAmoWin) return;
    AddExtraMoves();
}

void LevelManager::AddExtraMoves() {
    // Raises the allowance and leaves ShootCount alone, so a player who has used 20 of 20 moves
    // continues with 5.
    if (Level* level = _Level.get()) level->ExtraAmo += 5;
    // Cleared before the closing routine starts, because that routine takes the window off the
    // screen only if NoAmoWin is still false after its clip.
    NoAmoWin = false;
    startRoutine(crt_CloseNoAmo());
    if (!dResume.empty()) dResume.raise();
    if (!dComputer_Chapter.empty()) dComputer_Chapter.raise(5);
    _NoShoots = false;
    // Lets the offer come again when the added moves are used up too.
    noShots = false;
}

void LevelManager::NoShoots() {
    if (Tutorial) return;
    startRoutine(crt_NoShoots());
}

Routine LevelManager::crt_NoShoots() {
    // Remembers that the player declined, so a later loss reads "Out of moves". noShots is left
    // set, which keeps the offer from returning.
    _NoShoots = true;
    engine().log().write("NO SHOOTS");
    NoAmoWin = false;
    startRoutine(crt_CloseNoAmo());
    co_await wait(2.f);
    if (!dResume.empty()) dResume.raise();
    const LevelType type = levelType();
    // A Track level is sped up and left to end through its goals or the damage the chain does.
    // TakeDamage ignores mine levels, so for those the loss has to be set directly.
    if (type == LevelType::Track && !dFastForward.empty()) dFastForward.raise(10.f);
    if (type == LevelType::Mine) Lose = true;
}

// The close clip shrinks the window; once it has played the window leaves the screen,
// unless it was opened again meanwhile.
Routine LevelManager::crt_CloseNoAmo() {
    // Nothing to close if the window is missing or already hidden; playing the clip would be
    // pointless.
    if (!NoAmo_obj || !NoAmo_obj->activeSelf()) co_return;
    play(NoAmo_obj, "NoAmo_close");
    co_await wait(0.5f);
    if (!NoAmoWin) show(NoAmo_obj, false);
}

void LevelManager::hideOpenWindows() {
    if (!NoAmoWin) show(NoAmo_obj, false);
    show(NoMoves_hint, false);
}

// --- score, goals, damage ----------------------------------------------------------------

void LevelManager::AddScore(int score, const std::string&, platform::Transform*) { _Score += score; }

void LevelManager::SphereDestroyed(GameObject* sphere) {
    if (!sphere) return;
    const csSphere* s = sphere->getComponent<csSphere>();
    if (!s) return;
    // The goals care about the color alone, so the sphere object is not needed after this call.
    countForGoals(s->ball_color);
}

void LevelManager::DestroyTarget(GameObject* target, bool pause) { startRoutine(crt_DestroyTarget(target, pause)); }

// Takes a handle and not a pointer, because the target may be destroyed during the wait; the
// handle is tested again before use.
Routine LevelManager::crt_DestroyTarget(Handle<GameObject> target, bool pause) {
    if (pause) {
        // Clicks stay blocked until the explosion has started, so no shot can fall into the short
        // pause.
        clickBlocked(true);
        if (!dPauseSphere.empty()) dPauseSphere.raise();
    }
    co_await wait(0.025f);
    if (target) {
        engine().instantiate("TargetExplosion", target->transform().position());
        // Taken out of the list before the object is destroyed, while the handle still compares
        // equal. If this was the last goal of a Track level, the next Update finds the list empty
        // and declares the win.
        target_list.erase(std::remove(target_list.begin(), target_list.end(), target), target_list.end());
        engine().destroy(target.get());
    }
    clickBlocked(false);
    // The pause was for the explosion only: with goals left to meet, play goes on (unless
    // a window that holds the chain itself is open).
    if (pause && !target_list.empty() && !noShots && !PauseScreen && !PauseScreenOpening && !Win && !Lose &&
        !dResume.empty())
        dResume.raise();
}

void LevelManager::TakeDamage(int damage, bool) {
    // Mine levels have no health to lose; they fail when the player declines more moves.
    if (levelType() == LevelType::Mine) return;
    engine().log().writeParts("damage ", damage);
    if (Animation* a = anim(_Player)) a->crossFade("player_hitted", 0.5f);
    // Left out during fast forward, when hits follow each other closely and would pile up effects.
    if (!Fast_Forward && _Player) engine().instantiate("shock", _Player->transform().position());
    // The hit that empties the shield is the cause; the chain's hits that follow it while
    // the level winds down are not.
    if (_Health > 0 && damage >= _Health) fatalDamage = damage;
    // Stops at 0. Update notices a value below 1 and starts the loss, so this method does not
    // decide the outcome itself.
    _Health = std::max(_Health - damage, 0);
}

// The order of the tests is the order of importance: a level that ran out of time says so even if
// moves were declined as well. A single hit of 1000, as much as the full shield, is put down to
// the rocket.
std::string LevelManager::lossReason(LevelType type, bool timeRanOut, bool movesDeclined, int fatalDamage) {
    if (timeRanOut) return "Time ran out";
    if (movesDeclined || type == LevelType::Mine) return "Out of moves";
    if (fatalDamage >= 1000) return "The rocket reached your ship";
    if (type == LevelType::Shooting) return "The spheres reached your ship";
    return "The spheres broke through your shield";
}

void LevelManager::DestroyDefance() {
    if (!dFastForward.empty()) dFastForward.raise(30.f);
    if (!dDestroyedDefance.empty()) dDestroyedDefance.raise();
    startRoutine(crt_DestroyingDefance());
}

// The player's position is taken before the wait as a fallback for the second explosion, in case
// the player object is gone 3 s later.
Routine LevelManager::crt_DestroyingDefance() {
    const Vec3 at = _Player ? _Player->transform().position() : Vec3(0.f);
    Handle<GameObject> charge = engine().instantiate("DefanceCharge", at);
    if (charge) charge->transform().setLocalScale(3.f);
    co_await wait(3.f);
    engine().instantiate("TargetExplosion", _Player ? _Player->transform().position() : at);
    if (charge) engine().destroy(charge.get());
}

// --- jewelry and power-ups ----------------------------------------------------------------

void LevelManager::Jewelry_Chance(platform::Transform* origin, int pct) {
    const int r = engine().random().Range(0, 100);
    // The roll is 0 to 99 and pays for 1 up to pct - 1: a pct of 20 gives 19 chances in 100, and a
    // pct of 1 or less gives none.
    if (r < 1 || r >= pct || !origin) return;
    engine().log().write("Jewelry");
    firstTimeHint("jewel", "A jewel! Point at it and fire to collect it");
    const Vec3 at = origin->position();
    // Turned to face away from the manager's own position, along the line from it to the jewel.
    GameObject* jewel = engine().instantiate("jewelry", at, platform::LookRotation(at - transform().position()));
    setJewelType(jewel, engine().random().Range(0, 5));
}

void LevelManager::dJewelry_hit(GameObject*) {
    // Counted for this level alone; crt_proceed_MissionComplete hands the sum over under
    // "jewelry_add".
    Jewelry_Colected += 1;
    setText(txtJewelry, std::to_string(Jewelry_Colected));
    if (Animation* a = anim(Jewelry_ui)) a->play();
}

void LevelManager::PowerUp(const std::string& type) { engine().log().write("POWERUP : " + type); }

void LevelManager::PowerUp_Chance(platform::Transform* origin) {
    const int r = engine().random().Range(0, 100);
    // Five of the hundred rolls, 48 to 52, drop a pickup, and only where usePowerUps is on.
    if (r < 48 || r > 52 || !usePowerUps || !origin) return;
    engine().log().write("POWERUP");
    const Vec3 at = origin->position();
    GameObject* p = engine().instantiate("powerup", at, platform::LookRotation(at - transform().position()));
    static const char* const kTypes[] = {"atrackt", "explosion", "shock", "color", "slow", "freeze"};
    // The bound 6 has to match the number of names in the table above, each of which is equally
    // likely.
    setPowerUpType(p, kTypes[engine().random().Range(0, 6)]);
}

void LevelManager::RunDestroyed(platform::Transform* last) {
    // A pickup is taken by shooting it, so none is dropped when the player could not shoot any
    // more or the level is not in play.
    if (!start_level || Tutorial || PauseScreen || level_complete || Win || Lose || Dead || movesLeft() <= 0) return;
    PowerUp_Chance(last);
}

void LevelManager::Slow() {
    if (!dSlow.empty()) dSlow.raise();
}

void LevelManager::Freeze() {
    if (!dFreeze.empty()) dFreeze.raise();
}

// --- pause ----------------------------------------------------------------------------------

void LevelManager::OpenPauseScreen() {
    // The chain is stopped first; the screen then takes 0.75 s to open over a level that already
    // stands still.
    if (!dPauseSphere.empty()) dPauseSphere.raise();
    startRoutine(crt_OpenPauseScreen());
}

Routine LevelManager::crt_OpenPauseScreen() {
    // Covers the time of the opening clip, in which PauseScreen is not yet true. The hint line and
    // crt_DestroyTarget test both flags, so they treat the opening screen as open.
    PauseScreenOpening = true;
    show(PauseScreen_obj, true);
    play(PauseScreen_obj, "PauseScreen_open");
    co_await wait(0.75f);
    PauseScreenOpening = false;
    PauseScreen = true;
}

void LevelManager::ClosePauseScreen() { startRoutine(crt_ClosePauseScreen()); }

Routine LevelManager::crt_ClosePauseScreen() {
    play(PauseScreen_obj, "PauseScreen_close");
    co_await wait(0.75f);
    // Stays true until the clip has ended, so hints remain hidden meanwhile; the chain is told to
    // resume last, when the view is clear.
    PauseScreen = false;
    show(PauseScreen_obj, false);
    if (!dResume.empty()) dResume.raise();
}

// --- outcome -----------------------------------------------------------------------------------

Routine LevelManager::crt_WinAct() {
    // The goal panels have nothing left to count.
    show(GateInfo_obj, false);
    // From here the waits add up to 8.7 s before the result window opens: 1.5 s to the clearing of
    // the spheres, 1 s to the Lord's win scene, 5.95 s to the portal's end and 0.25 s more.
    show(RocketInfo_obj, false);
    if (!dPauseSphere.empty()) dPauseSphere.raise();
    if (_Lord) _Lord->actRoute(0);
    co_await wait(1.5f);
    ClearLevel();
    co_await wait(1.f);
    if (_Lord) _Lord->Win(1);
    co_await wait(5.95f);
    show(MainPortal_obj, false);
    co_await wait(0.25f);
    // The stars and the result line are filled in before the window is shown, so it does not open
    // with old values.
    showMissionCompleteStars();
    showMissionResult();
    show(MissionComplete_obj, true);
    play(MissionComplete_obj, "MissionComplete_open");
}

Routine LevelManager::crt_WinAct_MineLevel() {
    engine().log().write("crt_WinAct_MineLevel()");
    // A mine level has no scene with the Lord to wait for, just this short pause.
    co_await wait(2.5f);
    showMissionCompleteStars();
    showMissionResult();
    show(MissionComplete_obj, true);
    play(MissionComplete_obj, "MissionComplete_open");
}

void LevelManager::showMissionCompleteStars() {
    // The same row as the HUD's: the stars earned are lit from the left.
    StarRow::show(MissionComplete_Star, StarsColected);
}

void LevelManager::showMissionResult() {
    // The belt has no score of its own: what it gives is jewels.
    std::string line = levelType() == LevelType::MeteorBelt ? std::string() : "Score " + std::to_string(_Score) + "     ";
    // The belt's line begins here, as the score part is empty for it: "Jewels +4" instead of
    // "Score 900     Jewels +4".
    line += "Jewels +" + std::to_string(Jewelry_Colected);
    setText(MissionResult_txt, line);
}

void LevelManager::showHint(const std::string& line, float seconds) {
    if (!Hint_obj) return;
    // Replaces whatever line is up and restarts its time; lines that must wait their turn go
    // through firstTimeHint instead.
    setText(Hint_obj, line);
    show(Hint_obj, true);
    hintLeft_ = seconds;
}

void LevelManager::firstTimeHint(const std::string& key, const std::string& line) {
    auto* s = engine().settings();
    // The training run returns before the mark is set, so a hint met there is still unread for the
    // real levels. Without a settings store there is nowhere to remember it, and no hint is given.
    if (Tutorial || !s || s->getInt("hint_" + key) != 0) return;
    s->setInt("hint_" + key, 1);
    engine().log().write("Hint: " + key);
    // Hints met together (rings and cages at a level's start) come one after the other:
    // each is shown once in a player's life, so none may replace another unread.
    if (hintLeft_ > 0.f && Hint_obj && Hint_obj->activeSelf()) {
        // Update takes these from the front when the current line's time is over, so they appear
        // in the order they were met.
        hintsWaiting_.push_back(line);
        return;
    }
    showHint(line);
}

void LevelManager::showBeltResult() {
    if (!MissionComplete_obj) return;
    showMissionCompleteStars();
    showMissionResult();
    // The belt shows the result without its button, so proceed_MissionComplete cannot be started
    // from this window.
    if (GameObject* button = MissionComplete_obj->findInDescendants("btn_MissionComplete")) button->setActive(false);
    show(MissionComplete_obj, true);
    play(MissionComplete_obj, "MissionComplete_open");
}

Routine LevelManager::crt_LoseAct() {
    if (_Lord) _Lord->actRoute(0);
    co_await wait(1.f);
    if (_Lord) _Lord->Lose(1);
    co_await wait(9.f);
    // Tells handleBack that Back now means leaving for the menu, and stops pauseForFocusLoss from
    // opening a pause over this window.
    MissionFail_Win = true;
    NoAmoWin = false;
    hideOpenWindows();
    setText(txtFailReason, lossReason(levelType(), time_runout, _NoShoots, fatalDamage));
    show(MissionFailed_obj, true);
    if (Animation* a = anim(MissionFailed_obj)) a->play();
}

void LevelManager::ClearLevel() {
    engine().log().write("CLEAR LEVEL");
    // Each sphere gets its own delay between 0.1 and 2.5 s, so the chain breaks up raggedly and
    // not in one flash.
    for (GameObject* ball : engine().findAllByTag("ball"))
        if (auto* s = ball->getComponent<csSphere>()) s->DestroyTimed(engine().random().Range(0.1f, 2.5f));
}

void LevelManager::proceed_MissionComplete() {
    if (worp_on) return;  // the window's button is pressed once; a second press changes nothing
    startRoutine(crt_proceed_MissionComplete());
}

Routine LevelManager::crt_proceed_MissionComplete() {
    if (!dComputer_Chapter.empty()) dComputer_Chapter.raise(2);
    const Level* level = _Level.get();
    auto* s = engine().settings();
    if (s && level) s->setInt("lvl_" + std::to_string(level->Level_Number), 1);
    // The map shows a level's best rating; a replay that earns fewer keeps the better one.
    if (s && level && !Tutorial && level->Level_Number > 0 && StarsColected > 0) {
        const std::string key = StarRow::storeKey(level->Level_Number);
        // With 2 stars stored, a replay with 1 changes nothing and one with 3 stores 3. The value
        // is capped at the number of places in the row.
        if (StarsColected > s->getInt(key)) s->setInt(key, std::min(StarsColected, StarRow::kPlaces));
    }
    // Has to follow the saving above: -1 fails the test for more than 0 stars, and the rating
    // would be lost.
    if (level && level->Passed) StarsColected = -1;
    if (Animation* a = anim(MissionComplete_obj)) a->crossFade("MissionComplete_close", 0.5f);
    if (s) {
        s->setInt("jewelry_add", Jewelry_Colected);
        // Gives back the one power that LoadLevel_v2 took for this level.
        s->setInt("power", s->getInt("power") + 1);
    }
    // proceed_MissionComplete tests this flag, so it must be set before the first wait, during
    // which the window's button is still on screen.
    worp_on = true;
    co_await wait(5.f);
    show(MissionComplete_obj, false);
    // A second warp for the way out; the fade begins 1.75 s later and the menu loads 0.75 s after
    // that.
    makeWarp();
    if (Animation* a = anim(_Player)) a->blend("worp_drive_on", 1.f, 0.5f);
    co_await wait(1.75f);
    show(FadeScreen, true);
    play(FadeScreen, "black_fadeScreen_in");
    co_await wait(0.5f);
    if (!dBtn_Show_Ad.empty()) dBtn_Show_Ad.raise();
    co_await wait(0.25f);
    NextMision();
}

void LevelManager::NextMision() { engine().scenes().load("Menu"); }

// --- pieces that other level components own ---------------------------------------------

void LevelManager::clickBlocked(bool blocked) { csClick::canClick = !blocked; }

void LevelManager::setJewelType(GameObject* jewel, int type) {
    if (!jewel) return;
    if (auto* j = jewel->getComponent<csJewelry>()) j->type = type;
}

void LevelManager::setPowerUpType(GameObject* pickup, const std::string& type) {
    if (!pickup) return;
    if (auto* p = pickup->getComponent<csPowerUp>()) p->type = type;
}

void LevelManager::buildGoals(const Level& level) {
    auto& log = engine().log();
    // Emptied first, so a level without a gate does not keep one from an earlier load.
    _Gate.reset();
    if (level.use_Gate) {
        csPortalGate* gate = Portalgate ? Portalgate->getComponent<csPortalGate>() : nullptr;
        if (!gate) {
            log.write("Portal gate missing from the scene: the level has no gate");
        } else {
            Portalgate->setActive(true);
            _Gate = gate;
            // Being in target_list is what makes an object a goal: the level is won when the list
            // is empty. A piece missing from the scene is therefore logged and not listed, since
            // it could not be met.
            target_list.push_back(Portalgate);
            gate->Target_All = level.Gate_All;
            gate->Target_Red = level.Gate_Red;
            gate->Target_Yellow = level.Gate_Yellow;
            gate->Target_Blue = level.Gate_Blue;
            gate->Target_Violet = level.Gate_Violet;
            gate->Target_Orange = level.Gate_Orange;
            gate->Target_Green = level.Gate_Green;
            // Called after the counts are in place, so the gate works from this level's numbers.
            gate->Process();
        }
    }

    struct RingField {
        int place, color, cage;
    };
    // One row per ring, so the loop below builds all five the same way.
    const RingField rings[] = {{level.RingA_Place, level.RingA_clr, level.RingA_cage},
                               {level.RingB_Place, level.RingB_clr, level.RingB_cage},
                               {level.RingC_Place, level.RingC_clr, level.RingC_cage},
                               {level.RingD_Place, level.RingD_clr, level.RingD_cage},
                               {level.RingE_Place, level.RingE_clr, level.RingE_cage}};
    for (const RingField& r : rings) {
        if (r.place == 0) continue;
        GameObject* obj = engine().instantiate("Ring");
        csRing* ring = obj ? obj->getComponent<csRing>() : nullptr;
        if (!ring) {
            log.write("Ring template has no csRing: the ring is left out");
            // An instance without csRing could not be put out and is removed, instead of staying
            // in the scene as a ring that counts for nothing.
            if (obj) engine().destroy(obj);
            continue;
        }
        ring->path = _Path.get();
        ring->place = r.place;
        ring->Color_id = r.color;
        ring->InCage = r.cage > 0;
        target_list.push_back(obj);
    }

    if (level.use_Rocket) {
        csRocket* rocket = Rocket ? Rocket->getComponent<csRocket>() : nullptr;
        if (!rocket) {
            log.write("Rocket missing from the scene: the level has no rocket");
        } else {
            Rocket->setActive(true);
            // Goes to the front of the list, so the rocket comes before the gate and the rings
            // wherever the goals are walked.
            target_list.insert(target_list.begin(), Rocket);
            rocket->target = _Player;
            rocket->rocket_takeoff_time = level.Rocket_Time;
            // countOf returns a pointer to the counter of a color. It is tested because the color
            // id comes from the level's text and may match none.
            if (int* count = rocket->countOf(level.Rocket_Color)) *count = level.Rocket_Amount;
        }
    }
}

void LevelManager::countForGoals(const platform::Color& color) {
    // Entry k belongs to color id k + 1, the same numbering as the cases in hit below and
    // _Color::GetByID. A change to the order in one place has to be made in the others.
    static constexpr int csPortalGate::*kGateCounts[6] = {&csPortalGate::Target_Red,    &csPortalGate::Target_Yellow,
                                                          &csPortalGate::Target_Blue,   &csPortalGate::Target_Violet,
                                                          &csPortalGate::Target_Orange, &csPortalGate::Target_Green};
    // A switch rather than a table of member functions: GCC's bounds checker misreads an
    // index into such a table and stops the checked build.
    auto hit = [](csPortalGate& gate, int id) {
        switch (id) {
            case 1: gate.RedHit(); break;
            case 2: gate.YellowHit(); break;
            case 3: gate.BlueHit(); break;
            case 4: gate.VioletHit(); break;
            case 5: gate.OrangeHit(); break;
            case 6: gate.GreenHit(); break;
            default: break;
        }
    };
    // This walk needs target_list to stay unchanged. A goal met during it may raise
    // dDestroyTarget, but crt_DestroyTarget erases the entry only after its wait, when the loop is
    // long over.
    for (const auto& goal : target_list) {
        GameObject* g = goal.get();
        if (!g) continue;
        if (csRocket* rocket = g->getComponent<csRocket>()) {
            for (int id = 1; id <= 6; ++id) {
                int* count = rocket->countOf(id);
                // One sphere can serve several goals: a red one lowers a rocket's red count from 3
                // to 2 and also counts for the gate, for its total and for its red count.
                if (*count > 0 && color == _Color::GetByID(id)) *count -= 1;
            }
        }
        if (csPortalGate* gate = g->getComponent<csPortalGate>()) {
            if (gate->Target_All > 0) gate->AllHit();
            for (int k = 0; k < 6; ++k)
                if (gate->*kGateCounts[k] > 0 && color == _Color::GetByID(k + 1)) hit(*gate, k + 1);
        }
    }
}

void LevelManager::buildShootingLevel(const Level& level) {
    GameObject* obj = engine().instantiate("ShootingLevel");
    csShooting* shooting = obj ? obj->getComponent<csShooting>() : nullptr;
    if (!shooting) {
        engine().log().write("ShootingLevel has no csShooting: the level has no spheres to shoot");
        return;
    }
    // Kept so that checkControllerComplete can ask it each frame whether the level is done.
    _Shooting = shooting;
    shooting->_interval = level.ShtLvl_interval;
}

void LevelManager::buildMineLevel() {
    GameObject* obj = engine().instantiate("MineLevel");
    csMineLevel* mines = obj ? obj->getComponent<csMineLevel>() : nullptr;
    if (!mines) {
        engine().log().write("MineLevel has no csMineLevel: the level has no mines");
        return;
    }
    // Update polls LevelComplete through this handle; without it a mine level cannot be won.
    _MineLevel = mines;
}

void LevelManager::buildMeteorBeltLevel() {
    GameObject* obj = engine().instantiate("MeteorBeltLevel");
    csMeteorBeltLevel* belt = obj ? obj->getComponent<csMeteorBeltLevel>() : nullptr;
    if (!belt) {
        engine().log().write("MeteorBeltLevel has no csMeteorBeltLevel: the bonus level has no timeline");
        return;
    }
    // The timeline lives on the belt, which lasts as long as the level scene.
    belt->startRoutine(belt->crt_MeteorBelt_level());
}

void LevelManager::checkControllerComplete(LevelType type) {
    // The handles are tested first, as a controller that could not be built leaves its handle
    // empty and the level simply does not complete.
    const bool complete = (type == LevelType::Shooting && _Shooting && _Shooting->LevelComplete) ||
                          (type == LevelType::Mine && _MineLevel && _MineLevel->LevelComplete);
    if (!complete) return;
    level_complete = true;
    Win = true;
    if (type == LevelType::Mine && Tutorial) {
        // Tutorial is switched off in the next line, so the later test for it no longer holds back
        // a rating; the -1 does that instead, and updateStars leaves it alone.
        StarsColected = -1;
        Tutorial = false;
        if (auto* s = engine().settings()) s->setInt("tutorial", 1);
    }
}

void LevelManager::spawnHazardMeteor(const Vec3& at) {
    GameObject* obj = engine().instantiate("Meteor", at);
    // The flag is set on the fresh instance, which marks this meteor as a hazard of the level.
    if (csMeteor* meteor = obj ? obj->getComponent<csMeteor>() : nullptr) meteor->useMeteor = true;
}

}  // namespace quellix
