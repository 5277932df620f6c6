#pragma once
// The menu's sounds, synthesized at start-up: the slow ambient pad that loops under the
// menu ("menu_music"), the chest's rising jingle ("chest_jingle") and the soft whoosh of
// the black fade ("fade_whoosh"). The narrator's voice lines are files, generated from
// their text by scripts/make-voices.sh.
namespace quellix::platform {
class SoundBank;
}

namespace quellix {

class MenuSounds {
public:
    static constexpr int kRate = 16000;
    static void registerAll(platform::SoundBank& bank);
};

}  // namespace quellix
