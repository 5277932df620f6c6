/*
 * The setters raise revision_ only on a real change, and drawnFontSize uses that number to tell
 * whether its stored fit still holds.
 */
#include "platform/scene/UIText.h"

#include "platform/scene/TextMetrics.h"
#include "platform/scene/UIRect.h"

namespace quellix::platform {

void UIText::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    ++revision_;
}

void UIText::setFontSize(float s) {
    if (s == fontSize_) return;
    fontSize_ = s;
    ++revision_;
}

void UIText::setBold(bool b) {
    if (b == bold_) return;
    bold_ = b;
    ++revision_;
}

float UIText::drawnFontSize() const {
    const UIRect* r = rect();
    if (!shrinkToFit || !r || text_.empty()) return fontSize_;
    const Vec2 box = r->size();
    // wrap is a public field that raises no revision, so it is compared by value. fitRevision_
    // starts at 0 and revision_ at 1, which forces the first fit.
    if (fitRevision_ != revision_ || fitWidth_ != box.x || fitHeight_ != box.y || fitWrap_ != wrap) {
        fitRevision_ = revision_;
        fitWidth_ = box.x;
        fitHeight_ = box.y;
        fitWrap_ = wrap;
        fitSize_ = TextMetrics::fittingSize(text_, fontSize_, bold_, box.x, box.y, wrap);
    }
    return fitSize_;
}

}  // namespace quellix::platform
