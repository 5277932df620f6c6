#pragma once
// A warning the player hears before the chain reaches the end of its track: a beep from
// the end's place in the scene, repeated faster the nearer the chain's front comes (once
// a second where the marked danger stretch begins, several times a second at the end).
// Silent while the level is paused or over, and while the front is outside the stretch.
//
// It sits on the track's object beside its curve_path; the beep's source is a child
// placed at the track's last point, so the sound is heard from there.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Handle.h"
#include "platform/scene/AudioSource.h"

namespace quellix {

class curve_path;

class csDangerWarning : public platform::Component {
public:
    float warnDistance = 30.f;    // the danger stretch before the end, in track units
    float slowestInterval = 1.f;  // seconds between beeps where the stretch begins
    float fastestInterval = 0.15f;
    std::string clip = "danger_beep";

    // Seconds between beeps for the front `distanceToEnd` from the end; 0 = no warning.
    float intervalFor(float distanceToEnd) const;
    // How far the front of the chain is from the end now; a large value with no chain.
    float frontDistanceToEnd() const;
    platform::AudioSource* source() const { return source_.get(); }
    // True while the track is warning (the front in the stretch, the level running).
    bool warning() const { return warning_; }
    // Where the warning comes from: the track's last point.
    platform::Vec3 endPosition() const;

    // The warnings of the scene's tracks (enabled ones), for the screen-edge arrow.
    static const std::vector<csDangerWarning*>& all() { return all_; }
    // Raised with every beep, with its strength (0.6 where the stretch begins, nearly 1 at the
    // end): what pulses in step with the sound (the arrow, a controller) listens here.
    static inline platform::Event<csDangerWarning* /*track*/, float /*strength*/> dBeep;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    curve_path* track_ = nullptr;
    platform::Handle<platform::AudioSource> source_;
    float sinceBeep_ = 0.f;
    bool warning_ = false;
    static inline std::vector<csDangerWarning*> all_;
};

}  // namespace quellix
