#include "model/LevelShared.h"

#include "model/Level.h"

namespace quellix {

Level* LevelShared::currentLevel() { return _Level.get(); }

int LevelShared::levelType() {
    const Level* l = _Level.get();
    return l ? l->Level_type : 0;
}

}  // namespace quellix
