#pragma once
// Removes a one-shot effect once everything it plays has finished: the sounds and the
// particle bursts of its object tree. A sound whose clip cannot be loaded plays nothing,
// so such an effect leaves at once instead of lingering; maxLifetime bounds anything
// that would otherwise play forever (a looping source or emitter).
//
// Timing: the sources and emitters are gathered in Start and checked in LateUpdate, after
// the particle systems have simulated the frame.
//
// With keepForReplay the finished effect is deactivated instead of destroyed, so whoever
// made it can play it again by activating it (its sources play on enable) without
// building it anew; its age starts over each time it is enabled.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class AudioSource;
class ParticleSystem;
}  // namespace quellix::platform

namespace quellix {

class csAutoDestroy : public platform::Component {
public:
    float maxLifetime = 10.f;
    bool keepForReplay = false;

protected:
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    bool stillPlaying() const;

    std::vector<platform::Handle<platform::AudioSource>> sounds_;
    std::vector<platform::Handle<platform::ParticleSystem>> particles_;
    float age_ = 0.f;
};

}  // namespace quellix
