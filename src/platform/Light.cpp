/*
 * Keeps the light in the RenderWorld's light list exactly while it is enabled, through paired
 * enable and disable callbacks.
 */
#include "platform/Light.h"

#include "platform/Engine.h"
#include "platform/RenderWorld.h"

namespace quellix::platform {

void Light::OnEnable() { RenderWorld::addTo(engine().renderWorld().lights, this); }
void Light::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().lights, this); }

}  // namespace quellix::platform
