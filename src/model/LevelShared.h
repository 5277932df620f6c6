#pragma once
// The static part of the level controller: its events and the state every level
// component reads. It lives here, below the track and the goals, so that everything that
// raises level events or reads the play flags can reach it; LevelManager (level/) inherits
// it, so game code names it LevelManager::dAddScore, LevelManager::ShootLeft and so on.
// Like the events, these fields survive scene changes; the level start resets those it
// owns.
#include <string>
#include <vector>

#include "model/LevelType.h"
#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace quellix {

using platform::Event;
using platform::GameObject;
using platform::Handle;

class Level;

class LevelShared {
public:
    // --- events of the level controller, the goals and the meta-game ---------------
    static inline Event<> dStartLevel;
    static inline Event<int /*score*/, const std::string& /*type*/, platform::Transform* /*_origin*/> dAddScore;
    // The kinds of score dAddScore names (each shows its own pop-up): a sphere, a bonus.
    static inline const std::string kBallPoint = "BallPoint";
    static inline const std::string kBonusPoint = "BonusPoint";
    static inline Event<int /*damage*/, bool /*shock*/> dTakeDamage;
    static inline Event<GameObject* /*sphere*/> dSphereDestroyed;
    static inline Event<platform::Transform* /*origin*/, int /*pct*/> dJewelry_Chance;
    // A hit or a chain reaction destroyed a run of spheres on a track; its last sphere
    // (still in the scene, about to explode).
    static inline Event<platform::Transform* /*last*/> dRunDestroyed;
    static inline Event<> dPauseSphere;
    static inline Event<> dResume;
    static inline Event<float /*pause_time*/> dPauseTempSphere;
    static inline Event<float /*speed*/> dFastForward;
    static inline Event<> dNoShoots;
    static inline Event<> dSlow;   // one handler: the newest track's
    static inline Event<> dFreeze; // one handler: the newest track's
    static inline Event<> dAtrackt;
    static inline Event<const std::string& /*type*/> dPowerUp;
    static inline Event<> dShoot;  // one handler: the newest gun's
    static inline Event<> dMix;    // one handler: the newest gun's
    static inline Event<const std::string& /*btn_name*/> dBtn;
    // The gun's shot selected a power-up pickup; the pickup activates itself.
    static inline Event<GameObject* /*_pickup*/> dPickupShot;
    static inline Event<GameObject* /*_target*/, bool /*pause*/> dDestroyTarget;
    static inline Event<> dDestroyRocket;
    static inline Event<> dDestroyRings;
    static inline Event<> dDestroyedDefance;
    static inline Event<> dOpenPortalGate;
    static inline Event<> dClosePortalGate;
    static inline Event<GameObject* /*Mine*/> dMineDestroyed;
    static inline Event<float /*time*/> dAddSpheres;
    static inline Event<int /*chapter*/> dComputer_Chapter;
    static inline Event<> dBtn_MisionComplete;
    static inline Event<> dBtn_MisionFail;
    static inline Event<> dBtn_ExtraMoves_Jewelry;
    static inline Event<> dBtn_ExtraMoves_Ad;
    static inline Event<> dBtn_Show_Ad;
    static inline Event<> dBtn_Show_Rewarded_Ad;
    static inline Event<int /*reward*/> dBtn_Ad_Finished;
    static inline Event<int /*value*/> dAddJewelry;
    static inline Event<int /*value*/> dAddPower;
    static inline Event<> dShow_StarChest_UI;
    static inline Event<> dHide_StarChest_UI;
    static inline Event<> dCall_StarChest;
    static inline Event<> dOpen_StarChest;
    static inline Event<> dClaim_StarChest;

    // --- state shared across scenes --------------------------------------------------
    static inline std::string lvl_json;     // text of the level to play
    static inline bool Tutorial = false;    // the level being played is the tutorial
    static inline int StarsColected = 0;    // stars of the last level; -1 = none to credit
    static inline int StarChest_Stars = 0;  // star chest fill, mirrored from the store

    // Power is not taken or given while this is set (the menu's switch; on unless changed).
    static inline bool infinite_power = true;

    // --- state of the running level ----------------------------------------------------
    // (The handles to the running level's controllers and tracks live with LevelManager,
    // in the level layer; the tutorial's click order with csSphere, and the events that
    // name a sphere or a track with curve_path.)
    static inline Handle<Level> _Level;
    static inline Handle<GameObject> static_Player;

    static inline bool start_level = false;
    static inline bool level_complete = false;
    static inline bool Win = false, Lose = false, Dead = false;
    static inline int ShootCount = 0;
    static inline int ShootLeft = 0;
    static inline bool _NoShoots = false, noShots = false, noJewelry = false;
    static inline bool Fast_Forward = false;
    static inline bool haveAtraction = false;
    static inline int waves = 0, active_waves = 0, max_waves_at_once = 2;
    static inline int completed_waves = 0;
    static inline float weapon_interval = 0.f, jelly_interval = 0.f, meteor_interval = 0.f;

    // Chain reactions since the last click, and the last pulling end.
    static inline int ChainHits = 0;
    static inline int ChainIndex = 0;
    static inline platform::Color ChainColor;

    // The armed power-up, set by the power-up manager and read by the hit resolution:
    // empty, "Powerup_Explosion", "Powerup_Shock" or "Powerup_ColorShock".
    static inline std::string POWERUP;
    // Shooting level: spheres destroyed by a matching hit (the shooting controller's count).
    static inline int ShootedSpheres = 0;
    // Meteor-belt level: its timeline has reached the warp-out (the star field stops
    // following the ship). False from the level's start.
    static inline bool MeteorBeltComplete = false;
    // The pointer input's pause flag (csClick::isPaused names it); kept here so the
    // spheres, which sit below the input layer, can ignore clicks while it is set.
    static inline bool isPaused = false;
    // The controller pointer found no controller (csControler::isMissingController names
    // it); kept here so the menu, which sits beside the controls, can show its notice.
    static inline bool isMissingController = false;
    // The settings screen is open (in the menu or over a level's pause): the back input
    // is its own.
    static inline bool settingsOpen = false;

    // The running level's definition, when a level scene is up (null in the menu).
    static Level* currentLevel();
    // The running level's type, None when no level definition exists.
    static LevelType levelType();
};

}  // namespace quellix
