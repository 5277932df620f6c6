#pragma once
// The sphere templates: "Sphere" (the chain link: collider, csSphere, tag "ball"), its
// look "SphereGeo", the five asteroid looks "asteroid_1".."asteroid_5", the sphere's
// explosion "SphereExplosion", and the sound objects "audio_Rolling" and
// "audio_ball_hit".
namespace quellix::platform {
class Engine;
}

namespace quellix {

class SphereContent {
public:
    static void registerAll(platform::Engine& engine);
};

}  // namespace quellix
