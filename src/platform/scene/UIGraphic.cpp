/*
 * Lists each graphic in the render world's uiGraphics between OnEnable and OnDisable; the list
 * gets the bare this pointer, so the two calls must stay paired.
 */
#include "platform/scene/UIGraphic.h"

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/scene/RenderWorld.h"
#include "platform/scene/UIRect.h"

namespace quellix::platform {

UIRect* UIGraphic::rect() const { return gameObject().getComponent<UIRect>(); }

void UIGraphic::Awake() { gameObject().setLayer(kUILayer); }
void UIGraphic::OnEnable() { RenderWorld::addTo(engine().renderWorld().uiGraphics, this); }
void UIGraphic::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().uiGraphics, this); }

}  // namespace quellix::platform
