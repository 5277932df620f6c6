#pragma once
// The player's settings: sound, subtitles, controls, display, comfort, assists and the
// rest of what the settings screen offers. They live in the preferences file of the
// configuration directory (platform/services/Preferences.h), never in the progress store,
// so wiping progress keeps them and a broken preferences file loses no progress.
//
// load() reads every key, taking the default for an absent key and clamping a value out
// of range to the nearest allowed one (the preferences log a value that does not parse);
// store() writes what changed. Values are plain fields so that game code reads
// them for free; the running copy is GameSettings::current, which the app loads at
// start and the settings screen changes.
#include <string>
#include <string_view>

namespace quellix::platform {
class Engine;
class Preferences;
}  // namespace quellix::platform

namespace quellix {

enum class HandChoice { Automatic = 0, Left = 1, Right = 2 };

struct GameSettings {
    // Sound, 0..100 % each; the master is the listener's gain over the three groups.
    int masterVolume = 100, musicVolume = 80, effectsVolume = 100, voiceVolume = 100;
    // Subtitles: shown or not, size 0 small, 1 medium, 2 large, the speaker's name first.
    bool subtitles = true;
    int subtitleSize = 1;
    bool subtitleSpeaker = true;
    // Controls.
    HandChoice hand = HandChoice::Automatic;
    bool seated = true;
    int pointerSpeed = 100;  // gamepad pointer speed, 25..300 %
    bool repeatHeld = false; // a held button repeats its action
    // Display (desktop).
    bool fullscreen = false;
    bool vsync = true;
    bool adaptiveResolution = true;
    // Comfort (headset): a vignette while the game moves the player's rig.
    bool comfortVignette = true;
    // Assists, off by default so that every level plays as designed.
    int chainSpeedPercent = 100;  // 100, 85 or 70
    int extraMoves = 0;           // 0, 10 or 25 at the start of a level
    // Play statistics sent to the configured server (when one is configured at all).
    bool statistics = true;
    // The level pauses, as Back would, when the window loses focus.
    bool pauseOnFocusLoss = true;
    // Color-vision glyphs on spheres and everything that shows a color.
    bool colorGlyphs = false;
    // The pointer dot shows what a shot of the current color would do there.
    bool outcomePreview = true;

    // True while an assist changes how a level plays (the result screen says so).
    bool assistActive() const { return chainSpeedPercent != 100 || extraMoves != 0; }
    float chainSpeedFactor() const { return static_cast<float>(chainSpeedPercent) / 100.f; }

    void load(const platform::Preferences& prefs);
    // Writes the fields that differ from the file (the settings screen, after a change).
    bool store(platform::Preferences& prefs) const;
    // Puts the sound volumes into the engine's sound bank.
    void applySound(platform::Engine& engine) const;
    // Puts the gamepad's pointer speed and held-button repeat into the engine's input.
    void applyControls(platform::Engine& engine) const;

    static GameSettings current;  // the running settings

    // The keys, as they stand in preferences.cfg.
    static constexpr std::string_view kMasterVolume = "sound.master", kMusicVolume = "sound.music",
                                      kEffectsVolume = "sound.effects", kVoiceVolume = "sound.voice",
                                      kSubtitles = "subtitles.on", kSubtitleSize = "subtitles.size",
                                      kSubtitleSpeaker = "subtitles.speaker", kHand = "controls.hand",
                                      kSeated = "controls.seated", kPointerSpeed = "controls.pointer_speed",
                                      kRepeatHeld = "controls.repeat_held", kFullscreen = "display.fullscreen",
                                      kVsync = "display.vsync", kAdaptive = "display.adaptive_scene_size",
                                      kVignette = "comfort.vignette", kChainSpeed = "assist.chain_speed",
                                      kExtraMoves = "assist.extra_moves", kStatistics = "statistics.on",
                                      kPauseOnFocusLoss = "pause_on_focus_loss", kGlyphs = "access.color_glyphs",
                                      kPreview = "aim.outcome_preview";
};

inline GameSettings GameSettings::current{};

}  // namespace quellix
