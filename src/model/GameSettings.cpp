/*
 * Moves the player's settings between three places: the preferences file, the plain fields of a
 * GameSettings, and the running engine. load() brings the fields into their allowed ranges as it
 * reads them, and store() writes back the ones that differ, using the same keys. Neither touches
 * the engine: applySound() and applyControls() push the volumes and gamepad options there, so they
 * have to run after a load or a change for it to take effect. A fresh GameSettings supplies the
 * defaults for both reading and writing.
 */
#include "model/GameSettings.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "platform/core/Engine.h"
#include "platform/scene/SoundBank.h"
#include "platform/services/Preferences.h"

namespace quellix {

namespace {

int clampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// The nearest of the allowed steps (an assist offers only these).
int nearestOf(int v, std::initializer_list<int> steps) {
    // The list must not be empty, since its first step is the starting candidate. The strict
    // comparison below keeps the earlier step on a tie: 5 among 0, 10, 25 gives 0. An uneven value
    // goes to the closer side: 90 among 100, 85, 70 gives 85.
    int best = *steps.begin();
    for (int s : steps)
        if (std::abs(s - v) < std::abs(best - v)) best = s;
    return best;
}

}  // namespace

void GameSettings::load(const platform::Preferences& p) {
    // The fallbacks come from a fresh object, not from this one, so loading into changed settings
    // puts a field whose key is absent back to its default instead of keeping the old value.
    const GameSettings d;
    masterVolume = clampInt(p.getInt(kMasterVolume, d.masterVolume), 0, 100);
    musicVolume = clampInt(p.getInt(kMusicVolume, d.musicVolume), 0, 100);
    effectsVolume = clampInt(p.getInt(kEffectsVolume, d.effectsVolume), 0, 100);
    voiceVolume = clampInt(p.getInt(kVoiceVolume, d.voiceVolume), 0, 100);
    subtitles = p.getBool(kSubtitles, d.subtitles);
    subtitleSize = clampInt(p.getInt(kSubtitleSize, d.subtitleSize), 0, 2);
    subtitleSpeaker = p.getBool(kSubtitleSpeaker, d.subtitleSpeaker);
    // Clamped before the cast, so the enum holds one of its three named values: a stored 7 becomes
    // 2, Right.
    hand = static_cast<HandChoice>(clampInt(p.getInt(kHand, static_cast<int>(d.hand)), 0, 2));
    seated = p.getBool(kSeated, d.seated);
    pointerSpeed = clampInt(p.getInt(kPointerSpeed, d.pointerSpeed), 25, 300);
    repeatHeld = p.getBool(kRepeatHeld, d.repeatHeld);
    fullscreen = p.getBool(kFullscreen, d.fullscreen);
    vsync = p.getBool(kVsync, d.vsync);
    adaptiveResolution = p.getBool(kAdaptive, d.adaptiveResolution);
    comfortVignette = p.getBool(kVignette, d.comfortVignette);
    // The assists have fixed steps instead of a range, so a hand-edited 80 snaps to 85 rather than
    // being kept as it is.
    chainSpeedPercent = nearestOf(p.getInt(kChainSpeed, d.chainSpeedPercent), {100, 85, 70});
    extraMoves = nearestOf(p.getInt(kExtraMoves, d.extraMoves), {0, 10, 25});
    statistics = p.getBool(kStatistics, d.statistics);
    pauseOnFocusLoss = p.getBool(kPauseOnFocusLoss, d.pauseOnFocusLoss);
    colorGlyphs = p.getBool(kGlyphs, d.colorGlyphs);
    outcomePreview = p.getBool(kPreview, d.outcomePreview);
}

bool GameSettings::store(platform::Preferences& p) const {
    // Each write rewrites and syncs the whole file, so only what differs from the file
    // (or, for a key not in it, from the default) is written.
    const GameSettings d;
    // Gathers the results with &=, which does not short-circuit: a failed write turns the answer
    // false, but the remaining keys are still tried.
    bool ok = true;
    auto put = [&](std::string_view key, int v, int def) {
        // A key already in the file is compared with its stored value, even when the field is back
        // at its default. With 60 in the file and musicVolume returned to 80, 80 is written;
        // comparing with the default alone would skip it and 60 would come back at the next load.
        if (p.hasKey(key) ? p.getInt(key, def) != v : v != def) ok &= p.setInt(key, v);
    };
    auto putBool = [&](std::string_view key, bool v, bool def) {
        if (p.hasKey(key) ? p.getBool(key, def) != v : v != def) ok &= p.setBool(key, v);
    };
    put(kMasterVolume, masterVolume, d.masterVolume);
    put(kMusicVolume, musicVolume, d.musicVolume);
    put(kEffectsVolume, effectsVolume, d.effectsVolume);
    put(kVoiceVolume, voiceVolume, d.voiceVolume);
    putBool(kSubtitles, subtitles, d.subtitles);
    put(kSubtitleSize, subtitleSize, d.subtitleSize);
    putBool(kSubtitleSpeaker, subtitleSpeaker, d.subtitleSpeaker);
    // Stored as the enumerator's number, which load() casts back, so renumbering HandChoice would
    // change the meaning of existing files.
    put(kHand, static_cast<int>(hand), static_cast<int>(d.hand));
    putBool(kSeated, seated, d.seated);
    put(kPointerSpeed, pointerSpeed, d.pointerSpeed);
    putBool(kRepeatHeld, repeatHeld, d.repeatHeld);
    putBool(kFullscreen, fullscreen, d.fullscreen);
    putBool(kVsync, vsync, d.vsync);
    putBool(kAdaptive, adaptiveResolution, d.adaptiveResolution);
    putBool(kVignette, comfortVignette, d.comfortVignette);
    put(kChainSpeed, chainSpeedPercent, d.chainSpeedPercent);
    put(kExtraMoves, extraMoves, d.extraMoves);
    putBool(kStatistics, statistics, d.statistics);
    putBool(kPauseOnFocusLoss, pauseOnFocusLoss, d.pauseOnFocusLoss);
    putBool(kGlyphs, colorGlyphs, d.colorGlyphs);
    putBool(kPreview, outcomePreview, d.outcomePreview);
    return ok;
}

void GameSettings::applySound(platform::Engine& engine) const {
    platform::SoundBank& bank = engine.sounds();
    // The fields are percentages and the bank takes factors: 80 becomes 0.8. The master is set
    // apart from the groups and is not multiplied into them here.
    bank.masterVolume = static_cast<float>(masterVolume) / 100.f;
    bank.setGroupVolume(platform::SoundGroup::Music, static_cast<float>(musicVolume) / 100.f);
    bank.setGroupVolume(platform::SoundGroup::Effects, static_cast<float>(effectsVolume) / 100.f);
    bank.setGroupVolume(platform::SoundGroup::Voice, static_cast<float>(voiceVolume) / 100.f);
}

void GameSettings::applyControls(platform::Engine& engine) const {
    platform::PadOptions& pad = engine.input().pad;
    // The allowed 25 to 300 % becomes a factor of 0.25 to 3.
    pad.pointerSpeed = static_cast<float>(pointerSpeed) / 100.f;
    pad.repeat = repeatHeld;
}

}  // namespace quellix
