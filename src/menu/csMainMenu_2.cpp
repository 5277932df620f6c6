/*
 * Runs the menu scene from arrival to departure. Start copies stored progress into fields and
 * picks one opening routine; the arrival that follows sets arrived_ at its end, and from then on
 * Update also watches for failed saves. A pointer hit passes from handlePointer to onHitObject,
 * which broadcasts it and then matches button names to open dialogs, spend jewelry or request
 * play. Arrivals, dialogs, the chest claim and the departure are timed routines sharing
 * disable_click: each sets it first, and all but the departure clear it at the end. LevelShared
 * carries the level text and the stars between scenes.
 */
#include "menu/csMainMenu_2.h"

#include <algorithm>

#include "menu/PlayerProgress.h"
#include "menu/csBadge.h"
#include "menu/csCluster.h"
#include "menu/csComputer.h"
#include "menu/csLevel_Info.h"
#include "menu/csMenuTimers.h"
#include "model/events.h"
#include "model/_Color.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/scene/UIText.h"
#include "platform/core/Services.h"
#include "platform/services/Preferences.h"
#include "platform/services/SettingsStore.h"

namespace quellix {

namespace {

constexpr float kRayLength = 100100.f;
// Shared by opening and closing. A dialog's flag changes only after this time, so it has to cover
// the length of the clips.
constexpr float kDialogSeconds = 0.75f;

// A missing object or one without a box collider is passed over, so callers need no checks of
// their own.
void setBoxCollider(const Handle<GameObject>& obj, bool on) {
    if (!obj) return;
    if (auto* c = obj->getComponent<platform::BoxCollider>()) c->setEnabled(on);
}

}  // namespace

// --- lifecycle ------------------------------------------------------------------------

void csMainMenu_2::Awake() {
    instance = this;
    engine().time().setTargetFrameRate(300);
    // Wired timers win, then those already on this object; a new component is added only when both
    // are missing.
    if (!timers) timers = gameObject().getComponent<csMenuTimers>();
    if (!timers) timers = gameObject().addComponent<csMenuTimers>();
}

void csMainMenu_2::OnEnable() {
    whileEnabled(LevelShared::dBtn_Ad_Finished.connect<&csMainMenu_2::AdFinished>(this));
    whileEnabled(LevelShared::dAddJewelry.connect<&csMainMenu_2::add_Jewelry>(this));
    whileEnabled(LevelShared::dAddPower.connect<&csMainMenu_2::add_Power>(this));
}

void csMainMenu_2::OnDestroy() {
    // The pointer is cleared only if it still names this menu, so a late destroy cannot wipe the
    // entry of a newer one.
    if (instance.get() == this) instance.reset();
}

void csMainMenu_2::Start() {
    platform::Engine& e = engine();
    platform::Log& log = e.log();
    PlayerProgress progress(e);
    platform::SettingsStore* store = e.settings();
    // Comes before the first read through progress, so the migration and the reads below run with
    // the ranges declared.
    if (store) PlayerProgress::declareRanges(*store);

    // Whatever way a tutorial's level scene was left (won, lost, or left from the pause
    // screen), it is over now: a play request sets the flag again when it is due, and a
    // flag kept from a replay would turn every later map choice into the tutorial.
    LevelShared::Tutorial = false;
    // Each child of ClusterGroups stands for 25 levels: 4 clusters give 100. Without the group the
    // total is 0. The migration below needs this number, so it is computed first.
    Total_Levels = ClusterGroups ? static_cast<int>(ClusterGroups->childCount()) * 25 : 0;
    progress.migrateOldProgress(Total_Levels);
    tutorial_done = progress.tutorial();
    // The map shows only when the stored flag is exactly 1. Until then the play button is the way
    // into the tutorial.
    if (ClusterGroups) ClusterGroups->setActive(tutorial_done == 1);
    have_level_error = table_.LEVELS(log);
    if (!anm) anm = gameObject().getComponent<platform::Animation>();
    very_first_start = progress.firstStart();
    LevelShared::StarChest_Stars = progress.starChestStars();
    if (timers && timers->txtJewelry) timers->txtJewelry->setText(std::to_string(progress.jewelry()));

    // music_on is static and outlives the scene. The first menu keeps its music object across
    // loads; each later menu scene brings its own copy, which is destroyed here so that two tracks
    // do not play over each other.
    if (music_on) {
        // The copy kept from an earlier visit goes on playing.
        if (MasterAudio) e.destroy(MasterAudio.get());
    } else if (MasterAudio) {
        MasterAudio->setActive(true);
        if (auto* a = MasterAudio->getComponent<platform::AudioSource>()) a->play();
        music_on = true;
        e.keepAcrossLoads(MasterAudio.get());
    }

    log.writeParts("STARS: ", LevelShared::StarsColected);
    // Before anything is played the player hears that nothing of it will be kept.
    if (ask_about_store && store && store->trouble() != platform::SettingsStore::Trouble::None &&
        !store_notice_agreed) {
        // No arrival is started here: crt_StoreNotice starts it after the answer. Starting both
        // would let two routines set and clear disable_click against each other.
        startRoutine(crt_StoreNotice(very_first_start));
    } else if (very_first_start) {
        startRoutine(crt_Intro_v2());
    } else {
        // Set only on this path. crt_PlayLevel reads it to choose between the occasional chapter 3
        // and the longer chapter 1 before departure.
        have_new_level = true;
        startRoutine(crt_NewLevel());
    }
}

// --- frame step ---------------------------------------------------------------------------

void csMainMenu_2::Update() {
    if (MissingController_obj) MissingController_obj->setActive(Headset_Control && LevelShared::isMissingController);

    if (timers) {
        timers->PowerReturn();
        if (timers->useAdReward) timers->DailyReward();
        if (timers->useBonusLevel) timers->BonusLevel();
    }

    // The idle clip is blended in on every frame except while the departure clip plays; without
    // that test it would pull the ship out of the departure crt_PlayLevel has begun.
    if (Player) {
        if (auto* a = Player->getComponent<platform::Animation>())
            if (!a->isPlaying("worp_drive_on_menu")) a->blend("player_idle", 1.f, 3.f);
    }

    // A dialog's own flag becomes true only when its opening ends, so disable_click is tested too:
    // it covers the transition, and the notice cannot open over another panel that is still
    // moving.
    if (ask_about_store && arrived_ && !disable_click && !StoreNotice && !NoPower && !NoLevels && !QuitApp) {
        const platform::SettingsStore* store = engine().settings();
        if (store && store->writeFailures() > store_failures_shown) {
            // The text must be taken before the count is updated. With 1 failure and 0 shown
            // storeNoticeText describes the failure; once the shown count is 1 as well, it finds
            // nothing new and returns an empty string.
            const std::string text = storeNoticeText();
            store_failures_shown = store->writeFailures();
            openStoreNotice(text);
        }
    }

    // Zero means no hint is running. The object is hidden once, on the frame where the remaining
    // time reaches or passes zero.
    if (hintLeft_ > 0.f) {
        hintLeft_ -= engine().time().deltaTime();
        if (hintLeft_ <= 0.f && Hint_obj) Hint_obj->setActive(false);
    }

    handleBack();
    handlePointer();
}

void csMainMenu_2::sayNotYet(const std::string& line) {
    // A second hint while one is showing replaces the text and restarts the full 2.5 seconds;
    // Update does the hiding. Each of the three widgets may be absent.
    engine().log().write("Not yet: " + line);
    if (txtHint) txtHint->setText(line);
    if (Hint_obj) Hint_obj->setActive(true);
    if (HintAudio) HintAudio->play();
    hintLeft_ = 2.5f;
}

void csMainMenu_2::handleBack() {
    const platform::Input& in = engine().input();
    // Key code 27 is Escape. All sources are read whatever the mode, so a keyboard also works in
    // headset mode.
    const bool back = in.vr.backPressed || in.desktop.backPressed || in.desktop.keyPressed(27);
    if (!back || disable_click || LevelShared::settingsOpen) return;  // the settings screen's back
    if (StoreNotice) return;  // it waits for an answer
    // One press undoes one thing, in this order: power dialog, level dialog, level info, selected
    // cluster. Only with none of them open does back reach the quit question, which it closes or
    // opens in turn.
    if (NoPower) closeDialog(Dialog::NoPower);
    else if (NoLevels) closeDialog(Dialog::NoLevels);
    else if (csLevel_Info::LevelInfo_open) events::dCloseLevelInfo.raise();
    else if (csCluster::hasCluster) events::dClusterDeselected.raise();
    else if (QuitApp) closeDialog(Dialog::QuitApp);
    else openDialog(Dialog::QuitApp);
}

void csMainMenu_2::handlePointer() {
    platform::Engine& e = engine();
    const platform::Input& in = e.input();
    platform::RaycastHit hit;
    if (Headset_Control) {
        // Without a tracked controller there is no ray, so neither hover nor clicks happen. The
        // return at the end of this branch keeps the mouse code below from running in headset
        // mode.
        if (LevelShared::isMissingController || !Controler_obj) return;
        const platform::Transform& t = Controler_obj->transform();
        const platform::Ray ray{t.position(), t.forward()};
        // Hover and click cast separately because hover ignores disable_click and can be switched
        // off by useHover without affecting clicks.
        if (useHover && e.physics().raycast(ray, kRayLength, hit)) events::dHover.raise(hit.gameObject);
        if (in.vr.triggerPressed && !disable_click && e.physics().raycast(ray, kRayLength, hit))
            onHitObject(hit.gameObject);
        return;
    }
    if (!cam) return;
    const platform::Ray ray = cam->screenPointToRay(in.desktop.mousePosition, in.desktop.viewportSize);
    if (useHover && e.physics().raycast(ray, kRayLength, hit)) events::dHover.raise(hit.gameObject);
    // A mouse click counts when the button is let go, not when it goes down.
    const bool released = in.desktop.buttonReleased[static_cast<std::size_t>(platform::MouseButton::Left)];
    // The desktop's fire button stands in for the "Shoot" input button.
    if ((released || in.desktop.virtualPressed("Fire1")) && !disable_click && e.physics().raycast(ray, kRayLength, hit))
        onHitObject(hit.gameObject);
}

// --- hits -------------------------------------------------------------------------------------

void csMainMenu_2::onHitObject(GameObject* hit) {
    if (!hit) return;
    engine().log().writeParts("Hit ", hit->name());
    // While the store notice is open only its own buttons act.
    if (StoreNotice) {
        // Other objects are swallowed before dClick is raised, so the map behind the notice does
        // not react to them.
        if (hit->compareTag("btn")) handleStoreNotice(hit->name());
        return;
    }
    // Raised before the tag test, so listeners also hear of hits on objects that are not buttons,
    // locked clusters included.
    events::dClick.raise(hit, _Color::Bela, std::string());
    if (const csCluster* cluster = hit->getComponent<csCluster>(); cluster && cluster->Locked && !disable_click) {
        // With UnlocksAt 30 and 27 levels completed the hint says 3 more levels. The lower bound
        // of 1 keeps the line from saying 0 or less when the count is already reached but the
        // cluster is still marked locked.
        const int missing = std::max(1, cluster->UnlocksAt - TotalLevelProgress());
        sayNotYet("Complete " + std::to_string(missing) + (missing == 1 ? " more level" : " more levels") +
                  " to open this cluster");
        return;
    }
    if (!hit->compareTag("btn")) return;
    const std::string& name = hit->name();
    if (name == "Play" || name == "btn_PlayLevel") {
        // Clicks are shut out before PlayLevel runs. If power is short they come back by way of
        // the NoPower dialog, whose opening ends by clearing disable_click.
        disable_click = true;
        PlayLevel();
    } else if (name == "Tutorial") {
        disable_click = true;
        // Must be set before PlayLevel, which picks the tutorial's level text by this flag.
        LevelShared::Tutorial = true;
        PlayLevel();
    } else if (name == "btn_QuitApp") {
        engine().log().write("Quit");
        quit_requested = true;
    } else if (name == "btn_Quit") {
        if (!QuitApp) openDialog(Dialog::QuitApp);
    } else if (name == "btn_QuitMenu") {
        closeDialog(Dialog::QuitApp);
    } else if (name == "btn_Cluster_Back") {
        events::dClusterDeselected.raise();
    } else if (name == "btn_CloseLevelInfo") {
        events::dCloseLevelInfo.raise();
    } else if (name == "btn_CloseNoPower") {
        closeDialog(Dialog::NoPower);
    } else if (name == "btn_Close_NoLevel_Info") {
        closeDialog(Dialog::NoLevels);
    } else if (name == "btn_Recharge") {
        PlayerProgress progress(engine());
        // Trades 100 jewelry for 5 power: 250 becomes 150, and 100 is added to the spent total.
        // Below 100 nothing changes and the dialog stays open.
        if (progress.jewelry() >= 100) {
            progress.setJewelry(progress.jewelry() - 100);
            if (timers && timers->txtJewelry) timers->txtJewelry->setText(std::to_string(progress.jewelry()));
            progress.setSpentJewelry(PlayerProgress::sum(progress.spentJewelry(), 100));
            add_Power(5);
            closeDialog(Dialog::NoPower);
        }
    } else if (name == "AD_Reward") {
        // A click before the reward is ready is ignored without a hint, unlike the bonus and the
        // chest below.
        if (timers && timers->AD_Reward_ON) {
            LevelShared::dBtn_Show_Rewarded_Ad.raise();
            timers->restampAdReward();
        }
    } else if (name == "BonusLevel") {
        if (timers && timers->BonusLevel_ON) {
            PlayMeteorBonus();
            timers->restampBonusLevel();
        } else {
            sayNotYet("The bonus flight opens when its timer runs out");
        }
    } else if (name == "StarChest") {
        // Three cases: with 14 stars the hint asks for 6 more; with 20 the chest is called once;
        // with 20 and the chest already called the click does nothing.
        if (LevelShared::StarChest_Stars >= 20 && !ChestCalled) CallStarChest();
        else if (LevelShared::StarChest_Stars < 20)
            sayNotYet("Win " + std::to_string(20 - LevelShared::StarChest_Stars) + " more stars to open the chest");
    } else if (name == "OpenChest") {
        Open_StarChest();
    } else if (name == "ClaimChest") {
        Claim_StarChest();
    } else if (name == "btn_restart") {
        RestartData();
    }
}

// --- play -----------------------------------------------------------------------------------------

void csMainMenu_2::PlayLevel() {
    events::dPlayLevel.raise();
    // The flag is static and would outlive the scene change, and handleBack would go on treating a
    // cluster as selected.
    csCluster::hasCluster = false;
    PlayerProgress progress(engine());
    // Refilling before the test below lets infinite power pass through the same check as a normal
    // player.
    if (infinite_power) progress.setPower(5);
    // Only tested here, not deducted.
    if (progress.power() < 1) {
        openDialog(Dialog::NoPower);
        return;
    }
    // Until the tutorial is done every play request becomes the tutorial, entry 0 of the table.
    // Otherwise lvl_json is used as it stands, so the chosen level's text has to be in place by
    // now.
    if (progress.tutorial() == 0) LevelShared::Tutorial = true;
    if (LevelShared::Tutorial) LevelShared::lvl_json = GetLevelJson(0);
    startRoutine(crt_PlayLevel());
}

void csMainMenu_2::PlayMeteorBonus() {
    // The bonus text replaces any level chosen earlier. The departure starts directly, so neither
    // the power check nor the tutorial redirection of PlayLevel applies.
    LevelShared::lvl_json = std::string(LevelTable::kBonusText);
    engine().log().write(LevelShared::lvl_json);
    startRoutine(crt_PlayLevel());
}

// Goes to the same scene as crt_PlayLevel, but at once, without the departure sequence.
void csMainMenu_2::LoadLevel() { engine().scenes().load(1); }

void csMainMenu_2::RestartData() {
    PlayerProgress(engine()).resetAll();
    // Reloading the scene makes a new controller whose Start reads the cleared progress; fields of
    // this one would still hold the old values.
    engine().scenes().load("Menu");
}

int csMainMenu_2::TotalLevelProgress() {
    // Both totals are rebuilt from the stored keys on each call, with levels numbered from 1. The
    // cost is one lookup per level, so this suits clicks rather than the frame step.
    Total_Levels = ClusterGroups ? static_cast<int>(ClusterGroups->childCount()) * 25 : 0;
    Total_CompletedLevels = 0;
    PlayerProgress progress(engine());
    for (int n = 1; n <= Total_Levels; ++n)
        if (progress.levelCompleted(n)) ++Total_CompletedLevels;
    return Total_CompletedLevels;
}

std::string csMainMenu_2::GetLevelJson(int lvl) { return table_.GetLevelJson(lvl, engine().log()); }

platform::Routine csMainMenu_2::crt_PlayLevel() {
    platform::Engine& e = engine();
    if (timers) timers->play_level_pressed = true;
    // Left set on purpose of the sequence: the routine ends by loading the next scene, and no
    // click may start a second departure in between.
    disable_click = true;
    LevelShared::dHide_StarChest_UI.raise();
    Hide_Jewelry_ui();
    Hide_Power_ui();
    if (timers) {
        timers->Hide_DailyReward_UI();
        timers->Hide_Bonus_UI();
    }
    Hide_Tutorial_ui();
    // The collider goes off as well because the hover ray still runs while disable_click is set.
    if (PlayBtn && PlayBtn->activeSelf()) {
        playOn(PlayBtn, "Play_btn_click");
        setBoxCollider(PlayBtn, false);
    }
    events::dCloseLevelInfo.raise();

    if (have_new_level) {
        // Only a roll of 3 plays the chapter and adds 5 seconds. The whole departure then takes 5
        // + 1.75 + 0.5 = 7.25 seconds, against 2.25 for the other rolls.
        const int r = e.random().Range(0, 5);
        e.log().writeParts("USE COMP SEQUENCE: ", r);
        if (r == 3) {
            LevelShared::dComputer_Chapter.raise(3);
            co_await platform::wait(5.f);
        }
    } else {
        // After the intro this chapter is played each time, making the departure 8.25 + 1.75 + 0.5
        // = 10.5 seconds long.
        LevelShared::dComputer_Chapter.raise(1);
        co_await platform::wait(8.25f);
    }

    if (Player) {
        if (GameObject* warp = e.instantiate("Worp_drive", Player->transform().position(), platform::kIdentity,
                                             Player.get())) {
            // The effect is a child of the ship, so these local values replace the position it was
            // created at: 85 units along the ship's own z axis, turned half around.
            warp->transform().setLocalRotation(platform::EulerDegrees(0.f, 180.f, 0.f));
            warp->transform().setLocalPosition(platform::Vec3(0.f, 0.f, 85.f));
        }
        if (auto* a = Player->getComponent<platform::Animation>()) a->blend("worp_drive_on_menu", 1.f, 0.5f);
        const platform::Transform& t = Player->transform();
        // The target lies 500 units straight ahead of where the ship is now, so it flies on in the
        // direction it faces.
        events::dSet_Ship_target.raise(t.position() + t.forward() * 500.f);
    }
    co_await platform::wait(1.75f);

    if (BlackFadeScreen_obj) {
        BlackFadeScreen_obj->setActive(true);
        playOn(BlackFadeScreen_obj, "black_fadeScreen_in");
        if (auto* s = BlackFadeScreen_obj->getComponent<platform::AudioSource>()) s->play();
    }
    // Gives the fade half a second before the load takes over.
    co_await platform::wait(0.5f);
    e.scenes().load(1);
}

// --- dialogs ------------------------------------------------------------------------------------

void csMainMenu_2::OpenNoPower() { openDialog(Dialog::NoPower); }
void csMainMenu_2::CloseNoPower() { closeDialog(Dialog::NoPower); }
void csMainMenu_2::OpenNoLevels() { openDialog(Dialog::NoLevels); }
void csMainMenu_2::CloseNoLevels() { closeDialog(Dialog::NoLevels); }
void csMainMenu_2::OpenQuitApp() { openDialog(Dialog::QuitApp); }
void csMainMenu_2::CloseQuitApp() { closeDialog(Dialog::QuitApp); }

std::string csMainMenu_2::storeNoticeText() {
    const platform::SettingsStore* store = engine().settings();
    if (!store) return "";
    // A store that cannot save at all comes first and is asked about until the player agrees.
    // Single failed writes are reported only when their count has grown past the number already
    // shown.
    if (store->trouble() != platform::SettingsStore::Trouble::None && !store_notice_agreed)
        return store->troubleText() + " Play without saving, or quit?";
    if (store->writeFailures() > store_failures_shown)
        return "Progress could not be saved to " + store->file().string() + " (" + store->writeError() +
               "). What you win is kept while the game runs, and saving is tried again at every change.";
    return "";
}

void csMainMenu_2::openStoreNotice(const std::string& text) {
    engine().log().writeParts("Store notice: ", text);
    if (txtStoreNotice) txtStoreNotice->setText(text);
    // An answer given to an earlier notice must not count for the one about to open.
    noticeAnswered_ = false;
    openDialog(Dialog::StoreNotice);
}

bool csMainMenu_2::handleStoreNotice(const std::string& name) {
    if (name == "btn_PlayUnsaved") {
        const platform::SettingsStore* store = engine().settings();
        // Consent is recorded only for a store in trouble; dismissing a failed-write notice leaves
        // it unset. Being static, it keeps later visits to the menu in the same run from asking
        // again.
        if (store && store->trouble() != platform::SettingsStore::Trouble::None) store_notice_agreed = true;
        noticeAnswered_ = true;
        closeDialog(Dialog::StoreNotice);
        return true;
    }
    if (name == "btn_QuitUnsaved") {
        engine().log().write("Quit");
        noticeAnswered_ = true;
        quit_requested = true;
        return true;
    }
    return false;
}

platform::Routine csMainMenu_2::crt_StoreNotice(bool firstStart) {
    // The wait below needs both tests. StoreNotice is still false while the dialog opens, so alone
    // it would end the wait at once. The answer alone would start the arrival during the closing
    // clip, whose end would then clear disable_click in the middle of it.
    openStoreNotice(storeNoticeText());
    while (!noticeAnswered_ || StoreNotice) co_await platform::next_frame();
    if (quit_requested) co_return;
    startRoutine(firstStart ? crt_Intro_v2() : crt_NewLevel());
}

void csMainMenu_2::openDialog(Dialog d) {
    if (d == Dialog::QuitApp) {
        // The quit question takes the place of these two panels, so they vanish at once instead of
        // playing their closing clips.
        if (OutOfPower_obj) OutOfPower_obj->setActive(false);
        if (OutOfLevels_obj) OutOfLevels_obj->setActive(false);
    }
    startRoutine(crt_Dialog(d, true));
}

void csMainMenu_2::closeDialog(Dialog d) { startRoutine(crt_Dialog(d, false)); }

platform::Routine csMainMenu_2::crt_Dialog(Dialog d, bool open) {
    Handle<GameObject> obj = d == Dialog::NoPower    ? OutOfPower_obj
                             : d == Dialog::NoLevels ? OutOfLevels_obj
                             : d == Dialog::QuitApp  ? QuitApp_obj
                                                     : StoreNotice_obj;
    // A reference to the member, not a copy: the routine writes it after its wait, when other
    // methods are already reading it.
    bool& flag = d == Dialog::NoPower ? NoPower : d == Dialog::NoLevels ? NoLevels : d == Dialog::QuitApp ? QuitApp : StoreNotice;
    // Indexed by the enum value, so the order here and in kClose must match Dialog: NoLevels is 1
    // and picks "NoLevels_open". A new dialog needs an entry in both arrays and in the two
    // selections above.
    static const char* const kOpen[] = {"NoPower_open", "NoLevels_open", "QuitApp_open", "StoreNotice_open"};
    static const char* const kClose[] = {"NoPower_close", "NoLevels_close", "QuitApp_close", "StoreNotice_close"};
    const int i = static_cast<int>(d);
    disable_click = true;
    if (open) {
        if (obj) obj->setActive(true);
        playOn(obj, kOpen[i]);
        co_await platform::wait(kDialogSeconds);
        disable_click = false;
        // Set only once the panel is fully open; until then disable_click alone marks the
        // transition.
        flag = true;
    } else {
        playOn(obj, kClose[i]);
        co_await platform::wait(kDialogSeconds);
        disable_click = false;
        flag = false;
        // Deactivated last, since hiding the object earlier would cut off its closing clip.
        if (obj) obj->setActive(false);
    }
}

// --- panels ---------------------------------------------------------------------------------------

void csMainMenu_2::playOn(const Handle<GameObject>& obj, const std::string& clip) {
    // A missing object or animation simply plays nothing, so sequences keep their timing even with
    // parts left unwired.
    if (!obj) return;
    if (auto* a = obj->getComponent<platform::Animation>()) a->play(clip);
}

void csMainMenu_2::showPanel(const Handle<GameObject>& grp, const char* clip) {
    if (!grp) return;
    // Activated before the clip starts. The matching hide methods only play the way out and leave
    // the object active.
    grp->setActive(true);
    playOn(grp, clip);
}

void csMainMenu_2::Show_Jewelry_ui() { showPanel(Jewelry_grp, "jewelry_ui_in"); }
void csMainMenu_2::Hide_Jewelry_ui() { playOn(Jewelry_grp, "jewelry_ui_out"); }
// The power and tutorial panels use the same clip names as the jewelry panel, so each group's
// animation must carry clips by those names.
void csMainMenu_2::Show_Power_ui() { showPanel(Power_grp, "jewelry_ui_in"); }
void csMainMenu_2::Hide_Power_ui() { playOn(Power_grp, "jewelry_ui_out"); }

void csMainMenu_2::Show_Tutorial_ui() {
    if (tutorial_done == 1) showPanel(Tutorial_grp, "jewelry_ui_in");
}

void csMainMenu_2::Hide_Tutorial_ui() {
    // Before the tutorial is done the group may not have been shown, and then there is nothing to
    // move out.
    if (Tutorial_grp && Tutorial_grp->activeSelf()) playOn(Tutorial_grp, "jewelry_ui_out");
}

// --- star chest -------------------------------------------------------------------------------------

void csMainMenu_2::CallStarChest() {
    engine().log().write("CallStarChest()");
    // Nothing in this controller resets it, so the chest is called at most once per menu visit
    // from the button.
    ChestCalled = true;
    LevelShared::dCall_StarChest.raise();
}

void csMainMenu_2::Open_StarChest() {
    engine().log().write("Open_StarChest()");
    LevelShared::dOpen_StarChest.raise();
}

void csMainMenu_2::Claim_StarChest() {
    engine().log().write("Claim_StarChest()");
    startRoutine(crt_Claim());
    LevelShared::dClaim_StarChest.raise();
}

platform::Routine csMainMenu_2::crt_Claim() {
    disable_click = true;
    // Clicks stay out for about two seconds after a claim, which also prevents a second claim in
    // that time.
    co_await platform::wait(2.01f);
    disable_click = false;
}

// --- crediting (the timers' operations, reached through the level events) ---------------------------

void csMainMenu_2::AdFinished(int reward) {
    // Without timers the three handlers do nothing. The menu itself calls the two crediting ones
    // too, for the recharge and the arrival.
    if (timers) timers->AdFinished(reward);
}

void csMainMenu_2::add_Jewelry(int value) {
    if (timers) timers->add_Jewelry(value);
}

void csMainMenu_2::add_Power(int value) {
    if (timers) timers->add_Power(value);
}

// --- arrival ----------------------------------------------------------------------------------------

void csMainMenu_2::showArrivalPanels(bool jewelry) {
    // False when the arrival has already brought the panel in to show a credit, so its clip is not
    // played twice.
    if (jewelry) Show_Jewelry_ui();
    if (!infinite_power) Show_Power_ui();
    Show_Tutorial_ui();
}

// Both arrivals open on black fading out, with its sound; the fade is hidden a second later.
void csMainMenu_2::fadeFromBlack() {
    if (!BlackFadeScreen_obj) return;
    BlackFadeScreen_obj->setActive(true);
    playOn(BlackFadeScreen_obj, "black_fadeScreen_out_slow");
    if (auto* s = BlackFadeScreen_obj->getComponent<platform::AudioSource>()) s->play();
}

bool csMainMenu_2::skipPressed() const {
    const platform::Input& in = engine().input();
    return in.vr.triggerPressed || in.vr.backPressed || in.desktop.backPressed || in.desktop.keyPressed(27) ||
           in.desktop.keyPressed(' ') || in.desktop.buttonReleased[static_cast<std::size_t>(platform::MouseButton::Left)];
}

platform::Routine csMainMenu_2::crt_Intro_v2() {
    disable_click = true;
    fadeFromBlack();
    co_await platform::wait(1.f);

    if (BlackFadeScreen_obj) BlackFadeScreen_obj->setActive(false);
    LevelShared::dComputer_Chapter.raise(0);
    // Whoever has sat through it once on this machine may skip it (a click, Space,
    // Escape or the trigger); the first time it plays in full.
    platform::Preferences* prefs = engine().services() ? engine().services()->preferences : nullptr;
    // Without a preferences service nobody can be known to have seen the intro, so it plays in
    // full.
    const bool skippable = prefs && prefs->getBool(kIntroSeen);
    // Adds up frame times instead of waiting 25.5 seconds in one go, so that a skip can be noticed
    // on any frame.
    for (float waited = 0.f; waited < 25.5f;) {
        co_await platform::next_frame();
        waited += engine().time().deltaTime();
        if (skippable && skipPressed()) {
            engine().log().write("Intro skipped");
            // The narration runs apart from this routine, so leaving the loop does not silence it.
            if (csComputer* narrator = engine().findComponent<csComputer>()) narrator->stopSpeaking();
            break;
        }
    }
    // Written after the loop, so closing the game halfway through leaves the intro unskippable
    // next time. The test avoids a write when the mark is already there.
    if (prefs && !prefs->getBool(kIntroSeen)) prefs->setBool(kIntroSeen, true);

    csBadge::dPlayLogo.raise();
    if (PlayBtn) {
        PlayBtn->setActive(true);
        // Undoes the switch-off crt_PlayLevel makes, so the button can be hit again.
        setBoxCollider(PlayBtn, true);
        playOn(PlayBtn, "NewLevel_anm");
    }
    LevelShared::dShow_StarChest_UI.raise();
    showArrivalPanels(true);
    if (timers) timers->can_show_daily_ui = timers->can_show_bonus_ui = true;
    disable_click = false;
    // From here on Update may open the failed-write notice; earlier it would have cut into the
    // arrival.
    arrived_ = true;
}

platform::Routine csMainMenu_2::crt_NewLevel() {
    disable_click = true;
    fadeFromBlack();
    co_await platform::wait(1.f);

    if (BlackFadeScreen_obj) BlackFadeScreen_obj->setActive(false);
    PlayerProgress progress(engine());
    // Kept in a local because the stored amount is cleared below, while the panel choice at the
    // end still depends on whether there was a credit.
    const int pending = progress.jewelryAdd();
    if (pending > 0) {
        Show_Jewelry_ui();
        co_await platform::wait(1.25f);
        // Cleared before crediting: leaving from here on never credits it twice.
        PlayerProgress(engine()).setJewelryAdd(0);
        add_Jewelry(pending);
        co_await platform::wait(2.01f);
        // Read afresh after crediting, so the label ends on the stored total, not on a figure from
        // before the wait.
        if (timers && timers->txtJewelry) timers->txtJewelry->setText(std::to_string(PlayerProgress(engine()).jewelry()));
        co_await platform::wait(0.25f);
    }

    const int stars = LevelShared::StarsColected;
    if (stars > 0) {
        // Clips exist for 1 to 3 stars. A higher count plays none but is still added below.
        if (anm && stars <= 3) anm->play("StarsSumup_" + std::to_string(stars));
        LevelShared::dShow_StarChest_UI.raise();
        engine().log().write("crt_NewLevel()");
        co_await platform::wait(2.01f);
        // The chest holds 20 stars: 18 + 3 is stored as 20 and the extra star is dropped. 20 is
        // also the count at which the chest button acts.
        LevelShared::StarChest_Stars = std::clamp(LevelShared::StarChest_Stars + stars, 0, 20);
        PlayerProgress(engine()).setStarChestStars(LevelShared::StarChest_Stars);
        if (tutorial_done == 0 && txtMissionText) txtMissionText->setText("Start");
        csBadge::dPlayLogo.raise();
        co_await platform::wait(0.25f);
        showArrivalPanels(pending <= 0);
    } else {
        if (tutorial_done == 0 && txtMissionText) txtMissionText->setText("Start");
        LevelShared::dShow_StarChest_UI.raise();
        // With no stars the panels come in at once, without the summing-up wait.
        showArrivalPanels(pending <= 0);
    }
    // Without the tutorial done the map stays hidden: the play button is the only way on.
    if (tutorial_done == 0 && PlayBtn) {
        PlayBtn->setActive(true);
        setBoxCollider(PlayBtn, true);
        playOn(PlayBtn, "NewLevel_anm");
    }
    if (timers) timers->can_show_daily_ui = timers->can_show_bonus_ui = true;
    disable_click = false;
    arrived_ = true;
}

// --- developer tuning panel ------------------------------------------------------------------------

void csMainMenu_2::showDeveloperValues() {
    if (txtLvlType) txtLvlType->setText("clrR: " + std::to_string(lvl_type));
    if (txtColorRange) txtColorRange->setText("clrR: " + std::to_string(color_range));
    if (txtPathID) txtPathID->setText("PId: " + std::to_string(path_id));
    if (txtRocketCount) txtRocketCount->setText("Cnt: " + std::to_string(rocket_count));
    // The time moves in whole steps of 15 seconds.
    if (txtRocketTime) txtRocketTime->setText("Time: " + std::to_string(static_cast<int>(rocket_time)));
    if (txtRocketCLRRange) txtRocketCLRRange->setText("ClrR: " + std::to_string(rocket_clr));
}

// Clamping after the step makes the buttons stop at the ends instead of wrapping: 3 stays 3. The
// methods below work alike, each with its own limits, and redraw the labels.
void csMainMenu_2::LvlType_Plus() { lvl_type = std::clamp(lvl_type + 1, 1, 3); showDeveloperValues(); }
void csMainMenu_2::LvlType_Minus() { lvl_type = std::clamp(lvl_type - 1, 1, 3); showDeveloperValues(); }
void csMainMenu_2::ColorRange_Plus() { color_range = std::clamp(color_range + 1, 1, 6); showDeveloperValues(); }
void csMainMenu_2::ColorRange_Minus() { color_range = std::clamp(color_range - 1, 1, 6); showDeveloperValues(); }
// The only range here that starts at 0.
void csMainMenu_2::PathID_Plus() { path_id = std::clamp(path_id + 1, 0, 50); showDeveloperValues(); }
void csMainMenu_2::PathID_Minus() { path_id = std::clamp(path_id - 1, 0, 50); showDeveloperValues(); }
void csMainMenu_2::RocketCount_Plus() { rocket_count = std::clamp(rocket_count + 1, 1, 5); showDeveloperValues(); }
void csMainMenu_2::RocketCount_Minus() { rocket_count = std::clamp(rocket_count - 1, 1, 5); showDeveloperValues(); }
// From 285 a step reaches 300 and further ones stay there. The limits are multiples of 15 too, so
// the value stays on whole steps in both directions.
void csMainMenu_2::RocketTime_Plus() { rocket_time = std::clamp(rocket_time + 15.f, 15.f, 300.f); showDeveloperValues(); }
void csMainMenu_2::RocketTime_Minus() { rocket_time = std::clamp(rocket_time - 15.f, 15.f, 300.f); showDeveloperValues(); }
void csMainMenu_2::RocketClrRange_Plus() { rocket_clr = std::clamp(rocket_clr + 1, 1, 6); showDeveloperValues(); }
void csMainMenu_2::RocketClrRange_Minus() { rocket_clr = std::clamp(rocket_clr - 1, 1, 6); showDeveloperValues(); }

}  // namespace quellix
