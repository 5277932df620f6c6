#include "platform/core/NullAudioDevice.h"

namespace quellix::platform {

void NullAudioDevice::update(Engine& /*engine*/) {}

}  // namespace quellix::platform
