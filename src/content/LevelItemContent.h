#pragma once
// The small things a running level makes by name: the chain counter ("UI/ChainUI"), the
// charge animation ("UI/Power_ON"), power-up pickups ("powerup"), jewels ("jewelry"),
// the jewels' collection bursts and the one-shot sounds of jewels and buttons.
//
// Jewels are generated gem shapes, one cut per kind, registered as the meshes
// "jewel_0" .. "jewel_4".
#include "platform/core/Color.h"
#include "platform/scene/MeshData.h"

namespace quellix::platform {
class Engine;
}

namespace quellix {

class LevelItemContent {
public:
    static void registerAll(platform::Engine& engine);

    // Blue, yellow, green, purple, red: the jewel kinds 0..4 (other kinds give white).
    static platform::Color jewelColor(int kind);
    // A flat-shaded faceted gem about one unit across, standing along +y.
    static platform::MeshData gem(int kind);
};

}  // namespace quellix
