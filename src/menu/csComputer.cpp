/*
 * Plays a voice chapter by number and moves its subtitle along with the voice. For a chapter with
 * text, Chapter stores the sentences, the clip length and the start time; Update reads them to
 * choose the current sentence and hides the subtitle once the voice has stopped. When the clip
 * length is not known, the whole text stands at once.
 */
#include "menu/csComputer.h"

#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/SoundBank.h"
#include "platform/scene/SoundClip.h"
#include "platform/scene/UIText.h"

namespace quellix {

void csComputer::OnEnable() { whileEnabled(LevelShared::dComputer_Chapter.connect<&csComputer::Chapter>(this)); }

void csComputer::Chapter(int chapter) {
    platform::Log& log = engine().log();
    log.writeParts("Computer chapter: ", chapter);
    if (chapter < 0 || chapter >= static_cast<int>(computer_clips.size())) {
        log.writeParts("Computer chapter ", chapter, " has no voice clip; nothing is played");
        return;
    }
    const auto i = static_cast<std::size_t>(chapter);
    if (Computer_audio) Computer_audio->playClip(computer_clips[i]);
    // The upper bound also protects the index, since kChapterClips has four entries; negative
    // chapters have already returned.
    if (chapter <= 3 && Computer_anm) Computer_anm->crossFade(kChapterClips[chapter], 0.5f);
    if (i < subtitles.size() && !subtitles[i].empty()) {
        sentences_ = splitSentences(subtitles[i]);
        const platform::SoundClip* clip = engine().sounds().clip(computer_clips[i]);
        voiceSeconds_ = clip ? clip->length() : 0.f;
        spokenAt_ = engine().time().time();
        shown_ = 0;
        // front() is valid because splitSentences returns at least one element.
        if (txtSubtitle) txtSubtitle->setText(voiceSeconds_ > 0.f ? sentences_.front() : subtitles[i]);
        if (Subtitle_obj) Subtitle_obj->setActive(true);
        speaking_ = true;
    }
}

std::vector<std::string> csComputer::splitSentences(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A mark ends a sentence only before a space or at the end of the text, so "3.5" is not
        // cut. In "Go. Fire!" the dot at 2 yields "Go.", start moves over the space to 4, and
        // "Fire!" follows.
        if ((c == '.' || c == '!' || c == '?') && (i + 1 == text.size() || text[i + 1] == ' ')) {
            out.push_back(text.substr(start, i + 1 - start));
            start = i + 2;
        }
    }
    // Text after the last mark becomes a sentence of its own. If the text closed with a mark,
    // start already lies past the end and nothing is added.
    if (start < text.size()) out.push_back(text.substr(start));
    if (out.empty()) out.push_back(text);
    return out;
}

void csComputer::stopSpeaking() {
    if (Computer_audio) Computer_audio->stop();
    speaking_ = false;
    if (Subtitle_obj) Subtitle_obj->setActive(false);
}

void csComputer::Update() {
    // The subtitle stays exactly as long as its voice.
    if (speaking_ && !(Computer_audio && Computer_audio->isPlaying())) {
        speaking_ = false;
        if (Subtitle_obj) Subtitle_obj->setActive(false);
    }
    if (!speaking_ || sentences_.size() < 2 || voiceSeconds_ <= 0.f || !txtSubtitle) return;
    // Which sentence the voice is at, from its share of the letters.
    std::size_t total = 0;
    for (const auto& s : sentences_) total += s.size();
    // The elapsed share of the clip, expressed in letters. With sentences of 10 and 30 letters and
    // a 4 s clip, 1 s gives 10; that reaches upTo, so the second sentence is due.
    const double part = (engine().time().time() - spokenAt_) / voiceSeconds_ * static_cast<double>(total);
    std::size_t at = 0, upTo = sentences_[0].size();
    while (at + 1 < sentences_.size() && part >= static_cast<double>(upTo)) upTo += sentences_[++at].size();
    if (at != shown_) {
        shown_ = at;
        txtSubtitle->setText(sentences_[at]);
    }
}

}  // namespace quellix
