#include "track/csJelly.h"

#include "model/LevelShared.h"
#include "platform/Engine.h"

namespace quellix {

void csJelly::JellyDestroy() {
    engine().instantiate("jelly_destroy", transform().position());
    // The next jelly comes a full interval after this one broke.
    LevelShared::jelly_interval = 0.f;
}

void csJelly::JellyAttach() { engine().instantiate("audio_jelly_attach", transform().position()); }

}  // namespace quellix
