#pragma once
// The goals and hazards of a track level and what they leave behind: the portal gate
// with its counters and rocket dock ("PortalGate"), the rings ("Ring"), the rocket
// ("Rocket", "RocketFuel"), the enemy cages ("EnemyCage") and space jelly
// ("SpaceJelly"), the player's defence ("Defence", "DefanceCharge"), the goal explosion
// ("TargetExplosion", "BigExplosion", "BigExplosion1"), the break-up effects
// ("cage_blow", "tgl_cage_blow", "jelly_destroy", "RingCageBreak"), their sound
// templates, and the enemy Lord's voice lines ("audio_hello_homan" …) with their
// subtitles. The clips are the generated files of assets/sounds (scripts/make-sounds.py,
// scripts/make-lord-voices.sh).
#include <string>
#include <utility>
#include <vector>

namespace quellix::platform {
class Engine;
}

namespace quellix {

class GoalContent {
public:
    static void registerAll(platform::Engine& engine);

    // The Lord's lines as spoken (assets/sounds/voice/lord.txt): name and text, where
    // "audio_" + name is the sound template and "voice/lord_" + name the clip.
    static const std::vector<std::pair<std::string, std::string>>& lordLines();
    // Seconds the generated line lasts; `fallback` when its clip cannot be loaded.
    static float lordLineSeconds(platform::Engine& engine, const std::string& name, float fallback);
};

}  // namespace quellix
