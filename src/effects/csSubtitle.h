#pragma once
// A subtitle plate that follows the player's subtitle settings: shown or not, its size,
// and the speaker's name before the line. It sits on the plate (a panel) and styles the
// text beneath it whenever the speaking code puts a new line there or a setting changes,
// so the code that speaks only ever sets the plain line.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/scene/UIText.h"

namespace quellix::platform {
class UIPanel;
}

namespace quellix {

class csSubtitle : public platform::Component {
public:
    std::string speaker;         // "Computer", "The Lord"
    float baseFontSize = 44.f;   // the medium size
    platform::Handle<platform::UIText> text;

    // The size factor of each subtitle size setting (small, medium, large).
    static float sizeFactor(int size);
    // The line as shown: with the speaker's name first when that setting is on.
    std::string compose(const std::string& line) const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void apply();

    std::string line_;   // the plain line last put there
    std::string shown_;  // what the text shows for it
    bool on_ = true, named_ = true;
    int size_ = -1;
    platform::UIPanel* plate_ = nullptr;
};

}  // namespace quellix
