/*
 * Reads the running level through the shared handle; without a level the type is None.
 */
#include "model/LevelShared.h"

#include "model/Level.h"

namespace quellix {

Level* LevelShared::currentLevel() { return _Level.get(); }

LevelType LevelShared::levelType() {
    const Level* l = _Level.get();
    return l ? l->type() : LevelType::None;
}

}  // namespace quellix
