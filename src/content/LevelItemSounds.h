#pragma once
// The level's small sounds, synthesized at start-up: a coin-like chime for a collected
// jewel ("jewel_chime"), a soft tick when the pointer comes onto a button ("ui_tick") and
// a soft click when a button is pressed ("ui_click").
namespace quellix::platform {
class SoundBank;
}

namespace quellix {

class LevelItemSounds {
public:
    static void registerAll(platform::SoundBank& bank);
};

}  // namespace quellix
