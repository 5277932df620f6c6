#include "level/csDangerPulse.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "track/csDangerWarning.h"

namespace quellix {

void csDangerPulse::OnEnable() { whileEnabled(csDangerWarning::dBeep.connect<&csDangerPulse::onBeep>(this)); }

void csDangerPulse::onBeep(csDangerWarning* /*track*/, float strength) {
    auto& input = engine().input();
    if (!input.vr.connected) return;
    // The beep's strength runs from 0.6 (far) to nearly 1 (at the end).
    const float nearness = std::clamp((strength - 0.6f) / 0.4f, 0.f, 1.f);
    input.haptics.pulse(weakest + (strongest - weakest) * nearness, seconds);
}

}  // namespace quellix
