/*
 * Puts the mesh renderer on the RenderWorld's list when it is enabled and takes it off when
 * disabled.
 */
#include "platform/MeshRenderer.h"

#include "platform/Engine.h"
#include "platform/RenderWorld.h"

namespace quellix::platform {

void MeshRenderer::OnEnable() { RenderWorld::addTo(engine().renderWorld().meshRenderers, this); }
void MeshRenderer::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().meshRenderers, this); }

}  // namespace quellix::platform
