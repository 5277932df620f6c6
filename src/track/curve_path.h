#pragma once
// A track: a polyline along which a chain of spheres rolls from its first point towards
// its end, and the owner of that chain.
//
// The points are the track object's children, in child order, read once when the track
// wakes (their world positions; a track is not moved after it is made). Distances along
// the track are world units from point 0; a negative distance lies behind point 0 on the
// line of the first segment.
//
// The chain is pushed from behind: Sphere_List[0] is the rearmost sphere and the only one
// driven by the track's speed; every other sphere is placed relative to the one behind
// it. Spheres smooth their displayed distance (t_position) themselves (csSphere), so a
// jump of a logical position shows as a glide.
//
// Timing: the driving pass runs in FixedUpdate. The track is made before its spheres, so
// in every physics step it drives first and the spheres then follow and place
// themselves. haveAtraction is refreshed in Update. Hold-to-pull is fed once per frame by
// the pointer's hold events (Update of the pointer input) and drained per physics step.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace quellix::platform {
class ParticleSystem;
}

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csSphere;

class curve_path : public platform::Component {
public:
    // Aimed at the tracks (their one-line handlers below), raised by their neighbours.
    static inline platform::Event<csSphere* /*sphere*/, float /*time*/> dDestrpySphere;
    static inline platform::Event<int /*insert_index*/, curve_path* /*at_path*/, const std::string& /*type*/,
                                  platform::Color /*color*/, GameObject* /*origin*/>
        dAddPowerup;

    // --- geometry ---------------------------------------------------------------------
    int Path_Points_Count = 0;
    float path_length = 0.f;
    float total_length = 0.f;  // scratch of PlaceObject
    float radius = 2.f;        // spacing of neighbouring sphere centres

    // --- the chain ----------------------------------------------------------------------
    // Rearmost first. A sphere leaves the list the moment it is destroyed or collected for
    // destruction, so the list only ever holds live spheres that ride the track.
    std::vector<csSphere*> Sphere_List;
    std::vector<csSphere*> destroy_list;  // the group of the hit being resolved
    int ball_count = 0;
    int capacity = 5;          // size of a randomly colored wave
    int ColorRange = 3;
    std::vector<int> ColorSequence;  // when not empty, the exact chain to feed

    // --- speeds (track units per second) -----------------------------------------------
    float speed = 3.f;         // of the rear sphere
    float t_speed = 3.f;       // what speed follows
    float track_speed = 0.5f;  // base speed, set from the level
    float init_speed = 25.f;   // the one-second burst of a fresh wave
    float pre_speed = 0.f;     // where slow and freeze return to

    // --- flags and counters -------------------------------------------------------------
    bool isInit = false, InitFeed = false, isClear = false, isFinish = false;
    bool PauseTrack = false;
    bool Slow = false, Freeze = false;
    bool noShoots = false;
    float hold_time = 0.f;
    bool Holding = false;
    Handle<GameObject> progress_ui;  // optional; carries csWave_UI_Progress
    float progress_pct = 0.f;
    Handle<GameObject> path_vis;     // the marker that shuttles along the track
    // How far (track units) beyond the chain's ends the marker's trail stays off.
    static constexpr float kTrailClearance = 1.5f;
    float path_vis_pos = 0.f;
    int path_vis_dir = 1;
    float mid_offset = 0.f;
    // True when the last DestroyBalls destroyed at least one jelly.
    static inline bool jellyDestroyed = false;

    // --- operations -------------------------------------------------------------------
    // Builds a chain from ColorSequence, or `capacity` random spheres behind point 0.
    void FeedTrack();
    // Puts the object at distance tPos along the track; at or beyond the end it is left
    // where it is.
    void PlaceObject(GameObject* obj, float tPos);
    // Renumbers the spheres (index = place in Sphere_List) unless the track is clear.
    void SortIndexes();
    // Destroys the collected group (destroy_list); `delay` is how long the destroyed
    // spheres stay visible and the chain holds still.
    void DestroyBalls(float delay);
    void DriveTrack();
    // Hold-to-pull, once per frame while held.
    void PullSpheres();
    void AddSpheres();
    void AddBall();
    // Takes a sphere out of the chain (it stays in the scene until it explodes). False
    // when it was not in this track's list.
    bool RemoveSphere(csSphere* s);

    // The point at distance tPos; false (and `out` untouched) at or beyond the end.
    bool PointAt(float tPos, platform::Vec3& out) const;
    const std::vector<platform::Vec3>& points() const { return points_; }
    // Re-reads the points from the children (for tracks assembled in code after waking).
    void RefreshGeometry();

    // --- handlers -------------------------------------------------------------------------
    void actPause();
    void actResume();
    void NoShoots();
    void actFastForward(float ff_speed);
    void actSlow();
    void actFreeze();
    void onHold(GameObject* holded);
    void onHoldButton();
    void actAddSpheres(float time);
    void AddPowerup(int insert_index, curve_path* at_path, const std::string& type, platform::Color color,
                    GameObject* origin);
    void DestroySingleBall(csSphere* sphere, float time);

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    void initTrack();
    csSphere* makeSphere(const platform::Vec3& at);
    // The speed the chain returns to once no slow or freeze holds it.
    void setBaseSpeed(float v);
    void beginSpeedEffect();
    void endSpeedEffect();

    platform::Routine crt_InitialSpeed();
    platform::Routine crtSlow(float time);
    platform::Routine crtFreeze(float time);
    platform::Routine crt_AddBalls(float time);
    platform::Routine crt_destroy(Handle<csSphere> sphere, float time);

    std::vector<platform::Vec3> points_;
    std::vector<float> cumulative_;  // distance from point 0 to point k
    std::vector<platform::Vec3> directions_;  // unit direction of segment k (zero when degenerate)
    Handle<platform::ParticleSystem> visParticles_;
    float trailRate_ = -1.f;  // the marker's own trail rate, read on first use
    // Slow and freeze routines that are running; the chain returns to pre_speed when
    // none is, so overlapping ones can never leave it stopped or racing.
    int speedEffects_ = 0, slows_ = 0, freezes_ = 0;
    std::vector<csSphere*> doomed_;  // scratch of DestroyBalls
};

}  // namespace quellix
