#include "platform/core/NullRenderer.h"

namespace quellix::platform {

void NullRenderer::render(Engine& /*engine*/) {}

}  // namespace quellix::platform
