#pragma once
// The headless audio device: plays nothing. Sources still keep their state (playing,
// time, volume), so game code that reads them behaves as it does with sound.
#include "platform/core/AudioDevice.h"

namespace quellix::platform {

class NullAudioDevice final : public AudioDevice {
public:
    void update(Engine& engine) override;
};

}  // namespace quellix::platform
