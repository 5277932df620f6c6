#pragma once
// A line on a level's result screen that says the level was played with an assist (a
// slower chain, extra moves), so a result is never mistaken for one played as designed.
// Empty when no assist is on; written each time the screen appears.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/scene/UIText.h"

namespace quellix {

class csAssistNote : public platform::Component {
public:
    platform::Handle<platform::UIText> text;

    // The line for the running settings ("" without assists).
    static std::string line();

protected:
    void OnEnable() override;
};

}  // namespace quellix
