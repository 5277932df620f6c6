#pragma once
// The chain's sounds, synthesized at start-up: a glassy pop for a destroyed sphere
// ("ball_hit"), a low hum that loops under the rolling chain ("rolling"), and a deep
// boom for explosions ("boom").
namespace quellix::platform {
class SoundBank;
}

namespace quellix {

class ChainSounds {
public:
    static void registerAll(platform::SoundBank& bank);
};

}  // namespace quellix
