#!/usr/bin/env python3
"""Writes the campaign map: assets/map/cluster_1.json .. cluster_8.json, 25 levels each.

The campaign climbs from three colors and one plain goal to six colors, combined goals
and every hazard. Each cluster follows one rhythm of track, mine and shooting levels so
that no two levels of the same kind come three in a row, introduces at most one new idea,
and ends on a harder "gate keeper" level. The first ten levels are written out by hand;
the rest follow the cluster plans below, with a fixed seed so the map only changes when
this file does.

Run from the repository root:  python3 scripts/make-map.py
"""
import json
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "map")

# T track, M mine, S shooting. 16 track, 5 mine, 4 shooting levels per cluster.
RHYTHM = "TTMTSTTMTTSTMTTSTMTTTMTST"

CLUSTERS = [
    # name, planets, colors (first half, second half), tracks, hazards allowed, new hazard
    dict(name="First Light", planets=["mars", "moon"], colors=(3, 3), tracks=[2, 5, 1, 3],
         hazards=["jelly"], max_hazards=1, hazard_from=16, rings=(1, 2), caged=0.0, combo=0.1,
         gate=(1, 2), rocket=(1, 2), mines=3, mine_count=(6, 10), shoot=(1, 2)),
    dict(name="Red Dust", planets=["venus", "mercury"], colors=(3, 4), tracks=[2, 5, 1, 3, 6],
         hazards=["jelly", "cage"], max_hazards=1, hazard_from=0, rings=(1, 3), caged=0.0, combo=0.25,
         gate=(2, 3), rocket=(1, 2), mines=3, mine_count=(8, 13), shoot=(2, 3)),
    dict(name="Storm Bands", planets=["jupiter", "moon"], colors=(4, 4), tracks=[1, 2, 3, 5, 6, 4],
         hazards=["jelly", "cage", "tglcage"], max_hazards=2, hazard_from=0, rings=(2, 3), caged=0.2,
         combo=0.35, gate=(2, 3), rocket=(2, 3), mines=3, mine_count=(10, 15), shoot=(3, 3)),
    dict(name="Ring World", planets=["saturn", "mars"], colors=(4, 5), tracks=[1, 3, 4, 5, 6, 7],
         hazards=["jelly", "cage", "tglcage"], max_hazards=2, hazard_from=0, rings=(2, 4), caged=0.35,
         combo=0.45, gate=(3, 4), rocket=(2, 3), mines=4, mine_count=(10, 16), shoot=(3, 4)),
    dict(name="Ice Giant", planets=["uranus", "venus"], colors=(5, 5), tracks=[1, 2, 3, 4, 5, 6, 7],
         hazards=["jelly", "cage", "tglcage"], max_hazards=2, hazard_from=0, rings=(2, 4), caged=0.45,
         combo=0.55, gate=(3, 4), rocket=(3, 4), mines=4, mine_count=(12, 18), shoot=(4, 4)),
    dict(name="Deep Blue", planets=["neptun", "saturn"], colors=(5, 6), tracks=[3, 4, 6, 7, 1, 5],
         hazards=["jelly", "cage", "tglcage"], max_hazards=3, hazard_from=0, rings=(3, 5), caged=0.55,
         combo=0.65, gate=(4, 5), rocket=(3, 4), mines=4, mine_count=(14, 20), shoot=(4, 5)),
    dict(name="Sun Forge", planets=["sun", "mercury"], colors=(6, 6), tracks=[4, 6, 7, 3, 1],
         hazards=["jelly", "cage", "tglcage"], max_hazards=3, hazard_from=0, rings=(3, 5), caged=0.65,
         combo=0.75, gate=(4, 5), rocket=(4, 5), mines=5, mine_count=(15, 22), shoot=(5, 6)),
    dict(name="Last Orbit", planets=["jupiter", "neptun", "sun", "uranus"], colors=(6, 6),
         tracks=[4, 6, 7, 3, 2, 1, 5], hazards=["jelly", "cage", "tglcage"], max_hazards=3, hazard_from=0,
         rings=(4, 5), caged=0.8, combo=0.85, gate=(5, 5), rocket=(4, 5), mines=5, mine_count=(18, 25),
         shoot=(6, 7)),
]

HAND_MADE = [
    # 1: one color-blind goal on the longest, calmest track.
    dict(Level_Type=1, Color_Range=3, Path_ID=2, _gate="L1", Planet="mars"),
    # 2: the same goal on another track.
    dict(Level_Type=1, Color_Range=3, Path_ID=5, _gate="L1", Planet="moon"),
    # 3: the first mine level, three small mines.
    dict(Level_Type=3, Color_Range=3, MineLevel_list=["3@0,6", "2@0,5", "4@0,6"], Planet="mars"),
    # 4: the first rocket, with plenty of time.
    dict(Level_Type=1, Color_Range=3, Path_ID=2, _rocket="L1", Planet="mars"),
    # 5: the first shooting level, slow.
    dict(Level_Type=2, Color_Range=3, _shoot_level="L1", Planet="moon"),
    # 6: the first ring.
    dict(Level_Type=1, Color_Range=3, Path_ID=5, _ring_B="Simple", Planet="moon"),
    # 7: a bigger gate.
    dict(Level_Type=1, Color_Range=3, Path_ID=1, _gate="L2", Planet="mars"),
    # 8: mines a little longer.
    dict(Level_Type=3, Color_Range=3, MineLevel_list=["5@0,7", "4@0,6", "8@0,8"], Planet="moon"),
    # 9: two rings.
    dict(Level_Type=1, Color_Range=3, Path_ID=3, _ring_B="Simple", _ring_D="Simple", Planet="mars"),
    # 10: rocket on a shorter track.
    dict(Level_Type=1, Color_Range=3, Path_ID=1, _rocket="L1", Planet="moon"),
]

RING_SLOTS = ["_ring_A", "_ring_B", "_ring_C", "_ring_D", "_ring_E"]
HAZARD_KEYS = {"jelly": "useJelly", "cage": "useCage", "tglcage": "useTglCage"}


def level_of(span, t):
    lo, hi = span
    return "L%d" % (lo if t < 0.5 else hi)


def track_level(rnd, plan, k, boss):
    t = k / 24.0
    e = dict(Level_Type=1)
    e["Color_Range"] = plan["colors"][0] if k < 13 else plan["colors"][1]
    e["Path_ID"] = plan["tracks"][k % len(plan["tracks"])]
    kinds = ["gate", "rocket", "rings"]
    kind = kinds[k % 3]
    combo = boss or rnd.random() < plan["combo"]
    goals = {kind}
    if combo:
        goals.add(rnd.choice([g for g in kinds if g != kind]))
    if "gate" in goals:
        e["_gate"] = level_of(plan["gate"], t if not boss else 1.0)
    if "rocket" in goals:
        e["_rocket"] = level_of(plan["rocket"], t if not boss else 1.0)
    if "rings" in goals:
        lo, hi = plan["rings"]
        n = hi if boss else (lo if t < 0.5 else hi)
        slots = sorted(rnd.sample(range(5), n))
        for s in slots:
            e[RING_SLOTS[s]] = "Caged" if rnd.random() < plan["caged"] else "Simple"
    if k >= plan["hazard_from"]:
        n = plan["max_hazards"] if boss else rnd.randint(0, plan["max_hazards"])
        for h in rnd.sample(plan["hazards"], min(n, len(plan["hazards"]))):
            e[HAZARD_KEYS[h]] = True
    return e


def mine_level(rnd, plan, k):
    t = k / 24.0
    lo, hi = plan["mine_count"]
    mines = []
    for _ in range(plan["mines"]):
        count = rnd.randint(lo, lo + int((hi - lo) * max(t, 0.35)))
        mines.append("%d@0,%d" % (rnd.randint(1, 9), count))
    return dict(Level_Type=3, Color_Range=plan["colors"][0] if k < 13 else plan["colors"][1], MineLevel_list=mines)


def shooting_level(plan, k):
    return dict(Level_Type=2, Color_Range=3, _shoot_level=level_of(plan["shoot"], k / 24.0))


def main():
    os.makedirs(OUT, exist_ok=True)
    number = 0
    for c, plan in enumerate(CLUSTERS):
        rnd = random.Random(8100 + c)
        levels = []
        for k, kind in enumerate(RHYTHM):
            number += 1
            if number <= len(HAND_MADE):
                levels.append(HAND_MADE[number - 1])
                continue
            boss = k == 24
            if kind == "T":
                e = track_level(rnd, plan, k, boss)
            elif kind == "M":
                e = mine_level(rnd, plan, k)
            else:
                e = shooting_level(plan, k)
            e["Planet"] = plan["planets"][k % len(plan["planets"])]
            levels.append(e)
        path = os.path.join(OUT, "cluster_%d.json" % (c + 1))
        with open(path, "w") as f:
            f.write('{\n  "name": %s,\n  "levels": [\n' % json.dumps(plan["name"]))
            f.write(",\n".join("    " + json.dumps(e) for e in levels))
            f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
