#include "effects/csSubtitle.h"

#include "model/GameSettings.h"
#include "platform/core/GameObject.h"
#include "platform/scene/UIPanel.h"

namespace quellix {

float csSubtitle::sizeFactor(int size) {
    switch (size) {
        case 0: return 0.8f;
        case 2: return 1.35f;
        default: return 1.f;
    }
}

std::string csSubtitle::compose(const std::string& line) const {
    if (line.empty() || speaker.empty() || !GameSettings::current.subtitleSpeaker) return line;
    return speaker + ": " + line;
}

void csSubtitle::Awake() {
    plate_ = gameObject().getComponent<platform::UIPanel>();
    if (plate_) {
        // Nearly opaque, so that a line reads over a bright planet or an explosion too.
        platform::Color c = plate_->color();
        c.a = 0.9f;
        plate_->setColor(c);
    }
    apply();
}

void csSubtitle::LateUpdate() {
    const GameSettings& s = GameSettings::current;
    const bool lineChanged = text && text->text() != shown_;
    if (lineChanged || s.subtitles != on_ || s.subtitleSpeaker != named_ || s.subtitleSize != size_) apply();
}

void csSubtitle::apply() {
    const GameSettings& s = GameSettings::current;
    platform::UIText* t = text.get();
    if (t && t->text() != shown_) line_ = t->text();  // the speaking code put a new line
    on_ = s.subtitles;
    named_ = s.subtitleSpeaker;
    size_ = s.subtitleSize;
    shown_ = compose(line_);
    if (t) {
        t->setText(shown_);
        t->setFontSize(baseFontSize * sizeFactor(size_));
        t->setEnabled(on_);
    }
    if (plate_) plate_->setEnabled(on_);
}

}  // namespace quellix
