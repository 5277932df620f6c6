#pragma once
// The shooting level's spawner: once the level starts it launches a sphere of a random
// primary color every `_interval` seconds from one of its spawn points (its own object's
// children), and reports the level's goal, 25 spheres destroyed by matching hits, in
// LevelComplete. It also resolves batches of the shelled flying spheres
// (csSphereShooting) in DestroyBall.
//
// Timing: launching and the goal check run in Update. The matching hits themselves are
// counted by the spheres (csSphere, in the click that hits them), so the 25th hit sets
// LevelComplete in the next Update at the latest.
#include <vector>

#include "model/LevelShared.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace quellix {

using platform::GameObject;
using platform::Handle;

class csSphereShooting;

class csShooting : public platform::Component {
public:
    std::vector<Handle<GameObject>> origin_list;  // the spawn points, in child order
    std::vector<Handle<csSphereShooting>> shooted_spheres;
    std::vector<Handle<csSphereShooting>> destroy_list;
    bool InitSpheres = false;
    bool LevelComplete = false;
    float _time = 0.f;
    float _interval = 0.5f;
    // Spheres destroyed by matching hits. The spheres sit below this layer, so the count
    // lives with the level's shared state; this names it.
    static inline int& ShootedSpheres = LevelShared::ShootedSpheres;
    int inst_color = 0;

    void actStartLevel();
    void actDestroyedDefance();
    void actShooting();
    void DestroyBall();

    static constexpr int kGoal = 25;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void removeShooted(const csSphereShooting* s);
};

}  // namespace quellix
