#pragma once
// Registers everything an editor would have made: the two scenes and every object
// template the game makes by name.
namespace quellix::platform {
class Engine;
}

namespace quellix {

class GameContent {
public:
    static void registerAll(platform::Engine& engine);
};

}  // namespace quellix
