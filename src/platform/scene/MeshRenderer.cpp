/*
 * Enters the renderer in the render world's meshRenderers list on enabling and takes it out on
 * disabling.
 */
#include "platform/scene/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"

namespace quellix::platform {

void MeshRenderer::OnEnable() { RenderWorld::addTo(engine().renderWorld().meshRenderers, this); }
void MeshRenderer::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().meshRenderers, this); }

}  // namespace quellix::platform
