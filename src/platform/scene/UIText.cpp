#include "platform/scene/UIText.h"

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

}  // namespace quellix::platform
