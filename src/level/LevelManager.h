#pragma once
// The level controller: reads the level the menu left in lvl_json, builds what the level
// type and its goals need, feeds the track with waves, counts moves, score, stars and
// health, sends the hazards, decides the win or the loss and plays the outcome.
//
// One per level scene. Its static part (events and shared play state) is LevelShared.
#include <string>
#include <vector>

#include "model/LevelShared.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace quellix {

class csLord;
class csSphere;
class curve_path;
class csPortalGate;
class csShooting;
class csMineLevel;

class LevelManager : public platform::Component, public LevelShared {
public:
    // --- the running level's controllers and tracks (survive scene changes) ----------
    static inline Handle<LevelManager> instance, lm;
    static inline Handle<curve_path> _Path;
    static inline Handle<csPortalGate> _Gate;
    static inline Handle<csShooting> _Shooting;
    static inline Handle<csMineLevel> _MineLevel;
    static inline std::vector<Handle<curve_path>> track_list;

    // --- scene wiring ---------------------------------------------------------------
    Handle<GameObject> cam;
    Handle<GameObject> _Player;
    Handle<GameObject> Portalgate;
    Handle<GameObject> Rocket;
    Handle<csLord> _Lord;
    Handle<GameObject> MainPortal_obj;
    Handle<GameObject> FadeScreen;
    Handle<GameObject> GateInfo_obj, RocketInfo_obj;
    Handle<GameObject> Health_bar;
    std::vector<std::string> Health_bar_images;  // 11 texture names, index _Health / 100
    std::vector<Handle<GameObject>> Ui_Stars;     // three
    Handle<GameObject> Ui_Stars_GRP;
    Handle<GameObject> starProgress;
    Handle<GameObject> txtShootsLeft;
    Handle<GameObject> ShootBtn;
    Handle<GameObject> ClickMe_geo;
    Handle<GameObject> NoAmo_obj;
    Handle<GameObject> Hint_obj;       // a line in the HUD: a level's goal, or a first-time hint
    Handle<GameObject> NoMoves_hint;  // "click a sphere" line shown while the moves are at 0
    Handle<GameObject> TotalJewelry, Jewelry_info_txt;
    Handle<GameObject> PauseScreen_obj;
    Handle<GameObject> MissionComplete_obj;
    std::vector<Handle<GameObject>> MissionComplete_Star;  // three
    Handle<GameObject> MissionResult_txt;                  // score and jewels of the level
    Handle<GameObject> MissionFailed_obj;
    Handle<GameObject> txtFailReason;  // on the mission-failed window: why
    Handle<GameObject> txtJewelry;
    Handle<GameObject> Jewelry_ui;
    std::vector<Handle<GameObject>> lord_position_list;

    // --- tuning -----------------------------------------------------------------------
    float wave_interval = 3.f;
    bool HaveTarget_Time = false;
    bool usePowerUps = false;

    // --- state of the running level -----------------------------------------------
    std::vector<Handle<GameObject>> target_list;
    float interval = 0.f;
    int _Health = 1000;
    int fatalDamage = 0;  // the hit that emptied the shield: a rocket's is the whole of it
    int _Score = 0;
    float _Time = 100.f;
    bool time_runout = false;
    bool useCage = true, useToggleCage = true, useMeteor = true, useJelly = true;
    bool arived = false;
    float star_pct = 0.f;
    bool NoAmoWin = false;
    // A click at no moves has started the one-second wait before the window opens; more
    // clicks in that second must not queue another window.
    bool noAmoPending = false;
    bool moveWarning = false;
    bool PauseScreen = false;
    bool PauseScreenOpening = false;
    int Jewelry_Colected = 0;
    bool triger_WinAct = false, triger_LoseAct = false;
    bool MissionFail_Win = false;
    bool worp_on = false;

    // --- operations -------------------------------------------------------------------
    void LoadLevel_v2();
    static void StartLevel();
    void PlayLevel();
    void LevelTracks();
    curve_path* pickTrack();
    void AddExtraMoves();
    void OpenPauseScreen();
    void ClearLevel();
    void NextMision();
    void DestroyDefance();
    void PowerUp_Chance(platform::Transform* origin);
    // A destroyed run may leave a pickup where it was (PowerUp_Chance), but only in play:
    // not before the level starts, in the tutorial, while paused, with no moves left to
    // shoot it, or once the level is won or lost.
    void RunDestroyed(platform::Transform* last);
    static void Slow();
    static void Freeze();
    // Whether the level text could be read; false leaves the scene for the menu.
    bool levelLoaded() const { return levelLoaded_; }
    // Why the last level text was refused, when it was and a reason is known; it outlives
    // the level scene, which goes back to the menu at once. Emptied at every level load.
    static inline std::string refusal;

    // --- handlers -----------------------------------------------------------------------
    void onClick(GameObject* clicked, platform::Color color, const std::string& powerupOn);
    void actStartLevel();
    void AddScore(int score, const std::string& type, platform::Transform* origin);
    void Jewelry_Chance(platform::Transform* origin, int pct);
    void dJewelry_hit(GameObject* jewelry);
    void TakeDamage(int damage, bool shock);
    void PowerUp(const std::string& type);
    void SphereDestroyed(GameObject* sphere);
    void DestroyTarget(GameObject* target, bool pause);
    void NoShoots();
    void proceed_MissionComplete();
    void ExtraMovesAd();
    void ExtraMoves_Jewelry();
    void AdFinished(int reward);
    void ClosePauseScreen();
    // The meteor belt's end: the completion window with its jewels, without its button.
    void showBeltResult();
    // Why a level was lost, as the mission-failed window says it: the clock, the moves
    // declined, a rocket's hit, or the spheres that got through.
    static std::string lossReason(LevelType type, bool timeRanOut, bool movesDeclined, int fatalDamage);
    // Shows a line in the HUD for a few seconds.
    void showHint(const std::string& line, float seconds = 7.f);
    // The same, once per player: the store keeps "hint_" + key once it has been shown.
    void firstTimeHint(const std::string& key, const std::string& line);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine crt_FadeOutScreen();
    platform::Routine crt_ComputerIntro();
    platform::Routine crt_NoAmo();
    platform::Routine crt_NoShoots();
    platform::Routine crt_CloseNoAmo();
    platform::Routine crt_DestroyTarget(Handle<GameObject> target, bool pause);
    platform::Routine crt_OpenPauseScreen();
    platform::Routine crt_ClosePauseScreen();
    platform::Routine crt_WinAct();
    platform::Routine crt_WinAct_MineLevel();
    platform::Routine crt_LoseAct();
    platform::Routine crt_proceed_MissionComplete();
    platform::Routine crt_DestroyingDefance();

    void buildGoals(const Level& level);
    void buildShootingLevel(const Level& level);
    void buildMineLevel();
    void buildMeteorBeltLevel();
    void checkControllerComplete(LevelType type);
    void countForGoals(const platform::Color& color);
    void spawnHazardMeteor(const platform::Vec3& at);
    int sideOffset();
    static void clickBlocked(bool blocked);
    static void setJewelType(GameObject* jewel, int type);
    static void setPowerUpType(GameObject* pickup, const std::string& type);
    static bool infinitePower() { return infinite_power; }
    void updateTutorialPointer();
    void updateStars();
    void updateMoves();
    int movesLeft() const;
    void hideOpenWindows();
    void updateHazards();
    void handleBack();
    void pauseForFocusLoss();
    void showMissionCompleteStars();
    void showMissionResult();
    void makeWarp();
    // Why this level cannot be played in this game (rules and registered content); empty if it can.
    std::string unplayableHere(const Level& level);
    void leaveForMenu();
    int jewelry() const;

    bool levelLoaded_ = true;
    float hintLeft_ = 0.f;
    std::vector<std::string> hintsWaiting_;  // first-time hints met while another is up
    bool hazardsPaused() const { return PauseScreen || PauseScreenOpening; }
};

}  // namespace quellix
