/*
 * Puts the line renderer on the RenderWorld's list when it is enabled and takes it off when
 * disabled.
 */
#include "platform/LineRenderer.h"

#include "platform/Engine.h"
#include "platform/RenderWorld.h"

namespace quellix::platform {

void LineRenderer::OnEnable() { RenderWorld::addTo(engine().renderWorld().lineRenderers, this); }
void LineRenderer::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().lineRenderers, this); }

}  // namespace quellix::platform
