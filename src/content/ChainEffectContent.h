#pragma once
// The effects of the chain's rules: "pull_wave" (a loose segment being pulled back),
// "shock" (a mixed or missed hit), "shock_long" (a discharge that travels to its target),
// "shock_color" (a color-shock strike), "BombExplosion" and "Meteor_explode".
namespace quellix::platform {
class Engine;
}

namespace quellix {

class ChainEffectContent {
public:
    static void registerAll(platform::Engine& engine);
};

}  // namespace quellix
