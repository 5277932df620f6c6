#pragma once
// In the headset, the danger warning is felt as well as heard: each beep of a track's
// warning (csDangerWarning::dBeep) is a short pulse of the controller, stronger as the
// beeps grow louder near the end, and kept below the pulse of a destroyed run so the two
// stay apart. Without a connected controller it asks for nothing.
#include "platform/core/Component.h"

namespace quellix {

class csDangerWarning;

class csDangerPulse : public platform::Component {
public:
    float weakest = 0.25f, strongest = 0.6f;  // amplitude where the stretch begins / at the end
    float seconds = 0.06f;

protected:
    void OnEnable() override;

private:
    void onBeep(csDangerWarning* track, float strength);
};

}  // namespace quellix
