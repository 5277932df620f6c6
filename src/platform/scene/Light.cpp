/*
 * Puts the light on the render world's list while enabled and takes it off again when disabled.
 */
#include "platform/scene/Light.h"

#include "platform/core/Engine.h"
#include "platform/scene/RenderWorld.h"

namespace quellix::platform {

void Light::OnEnable() { RenderWorld::addTo(engine().renderWorld().lights, this); }
void Light::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().lights, this); }

}  // namespace quellix::platform
