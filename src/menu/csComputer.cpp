#include "menu/csComputer.h"

#include "model/LevelShared.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioSource.h"
#include "platform/core/Engine.h"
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
    if (chapter <= 3 && Computer_anm) Computer_anm->crossFade(kChapterClips[chapter], 0.5f);
    if (i < subtitles.size() && !subtitles[i].empty()) {
        if (txtSubtitle) txtSubtitle->setText(subtitles[i]);
        if (Subtitle_obj) Subtitle_obj->setActive(true);
        speaking_ = true;
    }
}

void csComputer::Update() {
    // The subtitle stays exactly as long as its voice.
    if (speaking_ && !(Computer_audio && Computer_audio->isPlaying())) {
        speaking_ = false;
        if (Subtitle_obj) Subtitle_obj->setActive(false);
    }
}

}  // namespace quellix
