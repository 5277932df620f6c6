#pragma once
// The wave progress bar: the track resizes its rectangle to show how far the front of the
// chain has come. Data only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/scene/UIRect.h"

namespace quellix {

class csWave_UI_Progress : public platform::Component {
public:
    csWave_UI_Progress() { disableCallbacks(); }

    platform::Handle<platform::UIRect> progress_ui;
};

}  // namespace quellix
