#pragma once
// A ring of five lights standing on the track of a track level. Every sphere of the
// ring's color that explodes close to it puts out one light; with all five out the ring
// asks the level to remove it. A caged ring ignores ordinary explosions until a sphere
// carrying the explosion charge breaks its cage. A charged explosion close by puts out a
// light whatever its color.
//
// Made from the template "Ring" by the level, which sets path, place, Color_id and
// InCage before the ring's first frame; Start places and colors it.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class AudioSource;
}

namespace quellix {

using platform::Color;
using platform::GameObject;
using platform::Handle;

class curve_path;

class csRing : public platform::Component {
public:
    Handle<curve_path> path;
    int place = 0;     // index of the track point the ring stands on
    int Color_id = 0;
    bool InCage = false;
    std::vector<Color> color_list;              // one per light still on
    std::vector<Handle<GameObject>> Lights_geo;  // at least five, in order
    Handle<GameObject> Ring_geo;                 // plays its default clip on every hit
    Handle<GameObject> Cage_geo;
    // Sound clip names: 0 to 3 the hits, 4 the cage breaking.
    std::vector<std::string> Clips;
    Handle<platform::AudioSource> audio;  // plays the Clips

    static constexpr float kReach = 5.f;         // an ordinary explosion
    static constexpr float kChargedReach = 7.f;  // an explosion that carried a charge
    // How far, in degrees, the ring may lean from the track's direction toward the viewer
    // so that its lights read (its place and its counting stay as they are).
    float maxTurnToViewer = 50.f;

    void BallDestroyed(GameObject* _ball, Color _color);
    void DestroyMe();
    void HitColor(int i);
    void DestroyCage();
    int lightsOn() const { return static_cast<int>(color_list.size()); }

protected:
    void OnEnable() override;
    void Start() override;

private:
    void turnToViewer();
    void playClip(int i);
    void pulse();
};

}  // namespace quellix
