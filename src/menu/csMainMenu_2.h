#pragma once
#include <string_view>
// The menu scene's controller. At start it migrates old progress, reads the tutorial
// flag, builds and checks the built-in level table, handles a first start, starts the
// music and plays an arrival sequence: the intro at a first start, otherwise the return
// sequence that credits the jewelry and stars of the last level. Every frame it runs the
// timers, handles the back button and casts the pointer's ray (the hand controller in
// headset mode, the mouse on a screen), turning hits into clicks for the map and into
// button actions. Its play request sends the player, through a departure sequence, to
// the level scene.
//
// Timing: the start sequence runs in Start; the frame step in Update. Dialog
// transitions, the departure, the arrival sequences and the chest claim are routines of
// this component; `disable_click` keeps clicks and the back button out while they run
// (the hover ray keeps going).
//
// The timers and the two crediting operations are csMenuTimers, on the same object; the
// controller drives them from its frame step and its event handlers.
#include <string>
#include <vector>

#include "menu/LevelTable.h"
#include "model/LevelShared.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class Animation;
class AudioSource;
class Camera;
class UIText;
}  // namespace quellix::platform

namespace quellix {

class csMenuTimers;
using platform::GameObject;
using platform::Handle;

class csMainMenu_2 : public platform::Component {
public:
    // --- shared across scenes ----------------------------------------------------------
    static inline Handle<csMainMenu_2> instance;
    static inline bool music_on = false;
    // One switch for the whole game: the level load reads the same flag.
    static inline bool& infinite_power = LevelShared::infinite_power;
    // Set by "btn_QuitApp"; the application's loop ends when it sees it.
    static inline bool quit_requested = false;
    // Whether the menu asks the player about a store that does not save (a run without
    // a screen says it on its own channel and clears this), and how much has been
    // answered in this run: the player agreed to play without saving, and the number
    // of failed-write runs already shown.
    static inline bool ask_about_store = true;
    static inline bool store_notice_agreed = false;
    static inline int store_failures_shown = 0;

    // --- the map and the table -----------------------------------------------------------
    Handle<GameObject> ClusterGroups;
    int Total_CompletedLevels = 0, Total_Levels = 0;
    bool have_level_error = false;
    std::vector<std::string>& level_list = table_.level_list;

    // --- progress read at start -----------------------------------------------------------
    bool very_first_start = false;
    int tutorial_done = 0;
    bool have_new_level = false;

    // --- scene wiring -------------------------------------------------------------------------
    Handle<platform::Animation> anm;  // the controller's own: "StarsSumup_1" .. "StarsSumup_3"
    bool disable_click = false;
    Handle<GameObject> MasterAudio;  // the menu music
    Handle<platform::Camera> cam;
    bool Headset_Control = true;
    Handle<GameObject> Controler_obj;
    Handle<GameObject> MissingController_obj;
    Handle<GameObject> QuitApp_obj;
    bool useHover = true;
    Handle<platform::UIText> txtMissionText;
    Handle<GameObject> Player;  // clips "worp_drive_on_menu", "player_idle"
    Handle<GameObject> OutOfPower_obj, OutOfLevels_obj;
    bool NoPower = false, NoLevels = false, QuitApp = false;
    // The notice that progress is not being saved: "btn_PlayUnsaved" goes on without
    // saving, "btn_QuitUnsaved" quits. It opens before the arrival sequence when the
    // store cannot save at all, and once per run of failed writes later on.
    Handle<GameObject> StoreNotice_obj;
    // A short line that answers a click that can do nothing yet (a locked cluster, the
    // bonus before its time, the chest before it is full), with a sound.
    Handle<GameObject> Hint_obj;
    Handle<platform::UIText> txtHint;
    Handle<platform::AudioSource> HintAudio;
    void sayNotYet(const std::string& line);
    Handle<platform::UIText> txtStoreNotice;
    bool StoreNotice = false;
    Handle<GameObject> BlackFadeScreen_obj;  // with "black_fadeScreen_in", "black_fadeScreen_out_slow" and a sound
    Handle<GameObject> PlayBtn;              // "Play_btn_click", "NewLevel_anm", a box collider
    Handle<GameObject> Jewelry_grp, Tutorial_grp, Power_grp;
    Handle<csMenuTimers> timers;  // found on this object at creation when not given
    bool ChestCalled = false;

    // --- developer tuning panel -----------------------------------------------------------------
    int lvl_type = 1, color_range = 3, path_id = 1, rocket_count = 1, rocket_clr = 1;
    float rocket_time = 15.f;
    Handle<platform::UIText> txtLvlType, txtColorRange, txtPathID, txtRocketCount, txtRocketTime, txtRocketCLRRange;
    Handle<GameObject> tglRocket, tglMeteor, tglCage, tglToggleCage, tglJelly;
    bool useRocket = false, useMeteor = false, useCage = false, useTglCage = false, useJelly = false, useRing = false,
         useBlankBall = false, useColorChanger = false, useCovers = false;

    // --- operations -----------------------------------------------------------------------------
    void onHitObject(GameObject* hit);
    void PlayLevel();
    void PlayMeteorBonus();
    void LoadLevel();
    void RestartData();
    // Completed map levels of the stored keys, over the clusters' 25 levels each.
    int TotalLevelProgress();
    // Entry of the built-in table ("" outside it); logs "TOTAL LEVELS: " and the count.
    std::string GetLevelJson(int lvl);
    const LevelTable& table() const { return table_; }

    void OpenNoPower();
    void CloseNoPower();
    void OpenNoLevels();
    void CloseNoLevels();
    void OpenQuitApp();
    void CloseQuitApp();
    // What the store notice says now ("" when the store saves and no write has failed
    // since the last notice).
    std::string storeNoticeText();

    void Show_Jewelry_ui();
    void Hide_Jewelry_ui();
    void Show_Tutorial_ui();
    void Hide_Tutorial_ui();
    void Show_Power_ui();
    void Hide_Power_ui();

    void CallStarChest();
    void Open_StarChest();
    void Claim_StarChest();

    void LvlType_Plus();
    void LvlType_Minus();
    void ColorRange_Plus();
    void ColorRange_Minus();
    void PathID_Plus();
    void PathID_Minus();
    void RocketCount_Plus();
    void RocketCount_Minus();
    void RocketTime_Plus();
    void RocketTime_Minus();
    void RocketClrRange_Plus();
    void RocketClrRange_Minus();

    // --- handlers (attached while enabled) -------------------------------------------------------
    void AdFinished(int reward);
    void add_Jewelry(int value);
    void add_Power(int value);

    // The arrival sequence has ended and the pointer is enabled (for tools that drive the
    // menu from outside, such as the built-in player).
    bool arrived() const { return arrived_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Dialog { NoPower, NoLevels, QuitApp, StoreNotice };

    void handleBack();
    void handlePointer();
    void playOn(const Handle<GameObject>& obj, const std::string& clip);
    void showPanel(const Handle<GameObject>& grp, const char* clip);
    void showArrivalPanels(bool jewelry);
    void fadeFromBlack();
    void openDialog(Dialog d);
    void closeDialog(Dialog d);
    void showDeveloperValues();

    platform::Routine crt_PlayLevel();
    platform::Routine crt_Dialog(Dialog d, bool open);
    platform::Routine crt_Claim();
    platform::Routine crt_Intro_v2();
    bool skipPressed() const;
    platform::Routine crt_NewLevel();
    platform::Routine crt_StoreNotice(bool firstStart);
    bool handleStoreNotice(const std::string& name);
    void openStoreNotice(const std::string& text);

    // Preferences key: the intro has been seen to its end on this machine.
    static constexpr std::string_view kIntroSeen = "menu.intro_seen";
    float hintLeft_ = 0.f;  // seconds the hint line stays
    LevelTable table_;
    bool arrived_ = false;
    bool noticeAnswered_ = false;
};

}  // namespace quellix
