#pragma once
// One ball. On a track (level types 1 and 3) it is a link of the chain; in the shooting
// level (type 2) it flies at the player; in the meteor-belt level (type 4) it is an
// asteroid waiting to be clicked.
//
// The track decides where `position` goes; the sphere smooths it into `t_position`, keeps
// its neighbour data, detects when a pulled-back segment touches the chain (the start of
// every chain reaction), and leaves the chain at the end of the track. What a click does
// to it is resolved here too (dClick, HitColor).
//
// Timing: the sphere's step runs in FixedUpdate, after its track's driving pass. Its look
// ("SphereGeo", or an asteroid) is made in Start, so whoever creates a sphere can set its
// track, color and index first.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "track/HitOutcome.h"

namespace quellix::platform {
class Collider;
class MeshRenderer;
}  // namespace quellix::platform

namespace quellix {

using platform::Color;
using platform::GameObject;
using platform::Handle;

class curve_path;

class csSphere : public platform::Component {
public:
    int index = 0;
    Handle<curve_path> path;
    bool shooting_sphere = false;
    float position = 0.f;    // logical distance along the track
    float t_position = 0.f;  // displayed distance
    Color ball_color{1.f, 1.f, 1.f, 1.f};
    float radius = 2.f;

    // Chain flags: loose in front of a gap, pulled back, the pulling end, pull effect shown.
    bool cainBreak = false, Atraction = false, atraction_ball = false, atraction_effect = false;

    Handle<csSphere> _back, _front;
    float _back_distance = 0.f, _front_distance = 0.f;

    bool isApeared = false;
    Handle<GameObject> geoGraphic;
    Handle<platform::MeshRenderer> mrndGraphic;
    float sphere_scale = 0.f, target_sphere_scale = 0.f;
    platform::Quat sphere_aim{1.f, 0.f, 0.f, 0.f}, target_rotation{1.f, 0.f, 0.f, 0.f};

    bool AddBallOnMiss = true;
    std::string PP_Explosion;  // template of the explosion effect
    std::string inPowerup;     // "", "Powerup_Explosion", "Powerup_Shock", "Powerup_ColorShock"
    // Holds the displayed place while set: the level's pause, or a short pause after a
    // destruction or a pull start.
    bool PauseSphere = false;

    bool inCage = false;
    Handle<GameObject> geo_cage;
    bool inJelly = false, jellyDestroyed = false;
    Handle<GameObject> geo_Jelly;

    // Shared by the shock discharges of ShockSameNear; sock_time restarts with every hit.
    static inline float sock_time = 0.f;
    // Tutorial: the spheres to click, in order, and the index of the next one.
    static inline std::vector<Handle<csSphere>> ClickOrder;
    static inline int Click_me_id = 0;
    static inline std::vector<Handle<csSphere>> shockList;

    // --- operations -------------------------------------------------------------------
    void SelectColor(int id);        // ids 1..6; anything else leaves the color
    void PickColor(int range);       // a random id from 1..range
    void Disapear();
    void DestroySphere(bool explosion);
    void Explode(bool explosion);
    void ExplodeTimed(float time);
    // The sphere a cage or jelly flies to: one away from both ends of the chain, drawn
    // from the spheres in scene order; null when there are fewer than two.
    static csSphere* ChooseHazardTarget(platform::Engine& e);
    void DestroyTimed(float time);
    void BallColor();
    void getNeighbors();
    void ShutDown();
    void ShockSameNear();
    // Spheres of the track within 2.5 units that share this sphere's color (itself too).
    std::vector<csSphere*> SameNearSpheres() const;

    // True while the sphere rides its track's list (false once collected for destruction).
    bool inTrack() const { return inTrack_; }
    void setInTrack(bool on);

    // --- hit resolution ------------------------------------------------------------------
    void dClick(GameObject* _clicked, Color _color, const std::string& PowerupOn);
    void HitColor(GameObject* sphere, Color hitColor);
    // What a player's click with `color` would do to this sphere now: nothing when the
    // click would be ignored (paused, no moves left, not the tutorial's next sphere),
    // else the outcome HitColor will resolve, the armed power-up included.
    HitOutcome clickOutcome(Color color) const;

    // --- handlers --------------------------------------------------------------------------
    void actPauseSphere();
    void actResume();
    void actPauseTempSphere(float pause_time);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void actPathSphere();
    void actShootingSphere();
    void hitOnTrack(Color hitColor);
    // The decision of a hit of hitColor with `powerup` carried (hit resolution's rules).
    HitOutcome outcomeOf(Color hitColor, const std::string& powerup) const;
    // The spheres a matching hit takes: this one and its run of hitColor, less those
    // already collected (`collected`) or carrying a power-up; appended to `out`.
    void runOf(const Color& hitColor, const std::vector<csSphere*>& collected, std::vector<csSphere*>& out) const;
    void collectRun(const Color& hitColor);
    void insertOnMiss(const Color& hitColor);
    void firePowerup();
    void makeShock();
    void refreshPause();
    void setLookScale(float s);

    platform::Routine crtExplosion(float time);
    platform::Routine crt_DestroyTimed(float time);
    platform::Routine crt_explosion(float shock_time, Handle<GameObject> target);
    platform::Routine crt_powerup_shock(float shock_time, Handle<GameObject> obj_A, Handle<GameObject> obj_B);
    platform::Routine crt_color_shock(float shock_time, Handle<GameObject> target);
    platform::Routine crt_shock_long(float delay, Handle<GameObject> target);

    platform::Collider* collider_ = nullptr;
    bool inTrack_ = true;
    bool exploded_ = false;
    bool levelPaused_ = false;
    double tempPauseUntil_ = -1.0;
    long long tempPauseFrame_ = -1;
    platform::Vec3 aimDir_{0.f};
    Color shownColor_{-1.f, -1.f, -1.f, -1.f};
    bool shownGlyphs_ = false;
    float shownScale_ = -1.f;
};

}  // namespace quellix
