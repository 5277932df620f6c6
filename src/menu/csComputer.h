#pragma once
// The on-board computer, the game's narrator: it plays numbered voice chapters, turns its
// animation to match the first four, and shows the spoken line as a subtitle for as long
// as the voice plays.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix::platform {
class Animation;
class AudioSource;
class UIText;
}  // namespace quellix::platform

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csComputer : public platform::Component {
public:
    Handle<platform::AudioSource> Computer_audio;
    Handle<platform::Animation> Computer_anm;
    std::vector<std::string> computer_clips;  // voice clip names, indexed by chapter

    // Subtitles: the text of each chapter (same index) and where it is shown.
    std::vector<std::string> subtitles;
    Handle<platform::UIText> txtSubtitle;
    Handle<GameObject> Subtitle_obj;  // shown while a chapter speaks

    // The animation of chapters 0 to 3; later chapters leave the animation alone.
    static inline const char* const kChapterClips[4] = {"intro", "worp_seq", "play_mission", "play_mission"};

    // --- handlers ------------------------------------------------------------------------
    void Chapter(int chapter);
    // Ends the chapter being spoken, voice and subtitle.
    void stopSpeaking();
    // A chapter's text cut into the sentences shown one after another while it is spoken.
    static std::vector<std::string> splitSentences(const std::string& text);

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool speaking_ = false;
    // The spoken chapter's subtitle, a sentence at a time, each shown for its share of
    // the voice (by length), so an instruction is read when it is heard.
    std::vector<std::string> sentences_;
    double spokenAt_ = 0.0;
    float voiceSeconds_ = 0.f;
    std::size_t shown_ = 0;
};

}  // namespace quellix
