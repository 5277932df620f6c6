/*
 * Copies the ship's position but not its rotation; with no player, or once the belt is complete,
 * the field stays where it last stood.
 */
#include "effects/csStarField_background.h"

#include "model/LevelShared.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace quellix {

void csStarField_background::LateUpdate() {
    if (LevelShared::levelType() != LevelType::MeteorBelt || LevelShared::MeteorBeltComplete) return;
    if (const GameObject* player = LevelShared::static_Player.get()) transform().setPosition(player->transform().position());
}

}  // namespace quellix
