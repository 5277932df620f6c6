#pragma once
// Pieces the one-shot effects are made of: a burst of particles and a ring that flashes
// out from the centre and fades.
#include <string>

#include "platform/core/Color.h"

namespace quellix::platform {
class Engine;
class GameObject;
class ParticleSystem;
class RenderWorld;
}  // namespace quellix::platform

namespace quellix {

class EffectParts {
public:
    // One burst of `count` particles at start, then nothing; they slow and shrink as they die.
    static platform::ParticleSystem* burst(platform::GameObject* o, int count, float speed, float size, float life,
                                           const platform::Color& c, float endSizeFactor = 0.2f);
    // An additive ring child growing from fromScale to toScale while it fades out; its clip is "burst".
    static platform::GameObject* flashRing(platform::Engine& e, platform::GameObject* parent, float toScale,
                                           float seconds, const platform::Color& c, float fromScale = 0.3f,
                                           const std::string& name = "ring");
    // A fireball: an additive billboard child that plays the blast's pictures ("fx/blast_0"
    // on, one run through them in half a second) tinted `c`, growing to `size` and gone by
    // then. Made once per engine; the pictures are registered on first use.
    static platform::GameObject* fireball(platform::Engine& e, platform::GameObject* parent, const platform::Color& c,
                                          float size);
    static constexpr int kBlastFrames = 15;
    static constexpr float kBlastSeconds = static_cast<float>(kBlastFrames) / 30.f;
    static void registerBlastFrames(platform::RenderWorld& world);
};

}  // namespace quellix
