#pragma once
// A headless level scene for chain tests: an engine with the real sphere, track and
// effect content, a level record of a given type, and helpers to lay a chain exactly,
// click spheres and run the clock. Shared play state is reset when a scene is made and
// when it is torn down, so tests do not leak into each other.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/Level.h"
#include "model/LevelShared.h"
#include "model/_Color.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptedInput.h"
#include "track/csSphere.h"
#include "track/curve_path.h"

namespace quellix::testing {

class ChainScene {
public:
    explicit ChainScene(int levelType = 1);
    ~ChainScene();
    ChainScene(const ChainScene&) = delete;
    ChainScene& operator=(const ChainScene&) = delete;

private:
    std::unique_ptr<platform::Engine> engine_;

public:
    platform::Engine& engine;
    platform::ScriptedInput input;
    Level* level = nullptr;

    // A track through the given points, made in code the way a template makes one.
    curve_path* makeTrack(const std::vector<platform::Vec3>& points, int capacity = 5);
    // A straight track along +x from (-length/2, 0, 40), one point every 10 units.
    curve_path* straightTrack(float length = 200.f, int capacity = 5);

    // Lays spheres of the given color ids on the track, rearmost first, starting at
    // `first` and `spacing` apart, already visible and settled (t_position = position).
    // Positions can be given one by one instead to leave gaps.
    std::vector<csSphere*> lay(curve_path* track, std::initializer_list<int> ids, float first = 20.f,
                               float spacing = 2.f);
    std::vector<csSphere*> layAt(curve_path* track, const std::vector<int>& ids, const std::vector<float>& positions);

    // One frame of dt seconds (0.02: exactly one physics step), or frames until `seconds`.
    void frame(float dt = 0.02f);
    void run(float seconds, float dt = 0.02f);

    // A player click on a sphere, as the pointer input raises it.
    void click(csSphere* s, const platform::Color& gun);
    // The colors of the track's chain, rearmost first, as ids (0 for any other color).
    static std::vector<int> colorIds(const curve_path* track);
    static int idOf(const platform::Color& c);

    // Everything LevelShared and the chain keep between scenes, back to a fresh start.
    static void resetShared();
};

}  // namespace quellix::testing
