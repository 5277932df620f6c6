#pragma once
// Lays an asteroid belt once, when its object starts: cubeDensity rocks made from the
// templates, at random places in a flat ring (innerRadius to outerRadius from the
// spawner, height thick) turned and placed with the spawner, each a child of it with a
// random turn and size, orbiting and spinning at random speeds (BeltObject). The draws
// come from a generator seeded with `seed`: the same settings always lay the same belt,
// and the game's own random stream is left alone.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace quellix {

class BeltSpawner : public platform::Component {
public:
    std::vector<std::string> cubeTemplates;  // template names
    int cubeDensity = 0;
    int seed = 0;
    float innerRadius = 0.f, outerRadius = 0.f, height = 0.f;
    bool rotatingClockwise = false;
    float minOrbitSpeed = 0.f, maxOrbitSpeed = 0.f;
    float minRotationSpeed = 0.f, maxRotationSpeed = 0.f;
    float minScale = 1.f, maxScale = 1.f;

protected:
    void Start() override;
};

}  // namespace quellix
