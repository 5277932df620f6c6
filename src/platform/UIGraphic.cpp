/*
 * Places UI graphics on the UI layer and lists them in the RenderWorld while they are enabled.
 */
#include "platform/UIGraphic.h"

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/RenderWorld.h"
#include "platform/UIRect.h"

namespace quellix::platform {

UIRect* UIGraphic::rect() const { return gameObject().getComponent<UIRect>(); }

// The layer belongs to the whole object, so its other components share it.
void UIGraphic::Awake() { gameObject().setLayer(kUILayer); }
void UIGraphic::OnEnable() { RenderWorld::addTo(engine().renderWorld().uiGraphics, this); }
void UIGraphic::OnDisable() { RenderWorld::removeFrom(engine().renderWorld().uiGraphics, this); }

}  // namespace quellix::platform
