/*
 * Adds the strip to the render world's lineRenderers list when enabled and removes it again when
 * disabled.
 */
#include "platform/scene/LineRenderer.h"

#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"

namespace quellix::platform {

void LineRenderer::OnEnable() { RenderWorld::addTo(engine().renderWorld().lineRenderers, this); }
void LineRenderer::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().lineRenderers, this); }

}  // namespace quellix::platform
