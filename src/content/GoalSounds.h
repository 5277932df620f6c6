#pragma once
// The sounds of the goals and hazards, synthesized at start-up:
//   "gate_tick"        a portal counter drops: a bright glassy tick
//   "ring_hit_0".."3"  a ring light goes out: four plucks a fourth apart
//   "ring_cage_break"  a ring's cage shatters
//   "cage_open"        an enemy cage opens: a rising electric buzz
//   "cage_close"       it clamps shut: a metallic clank
//   "cage_hit"         a closed toggling cage takes a hit: a hard metal ping
//   "cage_destroy"     a cage breaks apart: a crunch with ringing shards
//   "jelly_attach"     jelly lands on a sphere: a wet squelch
//   "jelly_pop"        jelly bursts
//   "rocket_thrust"    the rocket's engine (loops without a seam)
//   "charge_hum"       the defence's dying charge: a hum that rises over three seconds
// The deep explosion boom is the chain's own ("boom").
namespace quellix::platform {
class SoundBank;
}

namespace quellix {

class GoalSounds {
public:
    static void registerAll(platform::SoundBank& bank);
};

}  // namespace quellix
