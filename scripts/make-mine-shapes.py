#!/usr/bin/env python3
# Writes the mine shapes assets/mines/Mine_<n>.json: the point list of each mine's short
# track, in the mine's own space. The player's ship comes to rest at the mine's origin
# looking along +z, its view a little above it, so every shape stands about 27 units
# ahead, facing the view, within what the view shows around the HUD. Each is 60 units
# long: a mine's chain is held with its rear at half the length minus its sphere count,
# so 5 to 28 spheres (2 apart) sit on it, in the middle for short chains. Bends are wide
# enough that neighbouring spheres (2 apart along the track, 2 across) never overlap, and
# stretches that are not neighbours along the track stay apart.
# Run from anywhere: python3 scripts/make-mine-shapes.py
import json, math, os

LENGTH = 60.0
CENTRE = (0.0, 2.5, 27.0)
CAPACITY = 28

def length(pts): return sum(math.dist(pts[i], pts[i + 1]) for i in range(len(pts) - 1))

def arc(cx, cy, r, a0, a1, n, z=0.0):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n), z) for i in range(n + 1)]

def join(*parts):
    out = []
    for p in parts:
        out.extend(p if not out else p[1:])
    return out

def rounded(corners, r, n=8):
    # The corner polyline with every inner corner replaced by an arc of radius r.
    out = [corners[0]]
    for i in range(1, len(corners) - 1):
        p, c, q = corners[i - 1], corners[i], corners[i + 1]
        u = [(p[k] - c[k]) / math.dist(p, c) for k in range(3)]
        v = [(q[k] - c[k]) / math.dist(q, c) for k in range(3)]
        angle = math.acos(max(-1.0, min(1.0, sum(u[k] * v[k] for k in range(3)))))
        t = r / math.tan(angle / 2)                     # from the corner to where the arc meets each leg
        a = [c[k] + u[k] * t for k in range(3)]
        b = [c[k] + v[k] * t for k in range(3)]
        bis = [u[k] + v[k] for k in range(3)]
        bl = math.sqrt(sum(x * x for x in bis))
        centre = [c[k] + bis[k] / bl * (r / math.sin(angle / 2)) for k in range(3)]
        ra = [a[k] - centre[k] for k in range(3)]
        rb = [b[k] - centre[k] for k in range(3)]
        sweep = math.pi - angle
        for j in range(n + 1):
            f = j / n
            # Spherical interpolation between the two radii keeps the arc round.
            w0 = math.sin((1 - f) * sweep) / math.sin(sweep)
            w1 = math.sin(f * sweep) / math.sin(sweep)
            out.append(tuple(centre[k] + w0 * ra[k] + w1 * rb[k] for k in range(3)))
    out.append(corners[-1])
    return out

def fit(raw):
    # Scaled about its own middle to the common length, then moved to the common centre.
    xs, ys, zs = zip(*raw)
    mid = ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2, (min(zs) + max(zs)) / 2)
    k = LENGTH / length(raw)
    return [tuple(round(CENTRE[j] + (p[j] - mid[j]) * k, 3) for j in range(3)) for p in raw]

shapes = {}
# 1 an arch over the view
shapes[1] = arc(0, 0, 1, math.pi, 0, 36)
# 2 a ring open at the bottom
shapes[2] = arc(0, 0, 1, math.radians(-60), math.radians(240), 40)
# 3 a wave of two half circles, over and under
shapes[3] = join(arc(-1, 0, 1, math.pi, 0, 20), arc(1, 0, 1, math.pi, 2 * math.pi, 20))
# 4 a W of four legs, its corners rounded
shapes[4] = rounded([(-2, 1.3, 0), (-1, -1.3, 0), (0, 1.3, 0), (1, -1.3, 0), (2, 1.3, 0)], 0.45)
# 5 a spiral winding outwards
shapes[5] = [((0.25 + 0.75 * t) * math.cos(math.pi / 2 + t * 2.9 * math.pi),
              (0.25 + 0.75 * t) * math.sin(math.pi / 2 + t * 2.9 * math.pi), 0) for t in (i / 60 for i in range(61))]
# 6 battlements: a square wave, its corners rounded
pts = [(-2.5, 0, 0)]
x = -2.5
for k in range(5):
    y = 1.0 if k % 2 == 0 else 0.0
    pts.append((x, y, 0)); x += 1.0; pts.append((x, y, 0))
pts.append((x, 0, 0))
shapes[6] = rounded(pts, 0.42)
# 7 a sine of one and a half waves
shapes[7] = [(t * 3.0 - 1.5, 0.45 * math.sin(t * 3 * math.pi), 0) for t in (i / 60 for i in range(61))]
# 8 a helix running away from the view
shapes[8] = [(math.cos(t * 2.5 * math.pi), math.sin(t * 2.5 * math.pi), t * 2.2) for t in (i / 50 for i in range(51))]
# 9 a figure eight; its crossing passes once in front of itself
shapes[9] = [(1.6 * math.sin(a), 0.7 * math.sin(2 * a), 0.45 * math.cos(a))
             for a in (math.pi / 2 + 2 * math.pi * i / 64 for i in range(61))]

def point_at(pts, along, s):
    for i in range(len(pts) - 1):
        if along[i + 1] >= s:
            f = (s - along[i]) / (along[i + 1] - along[i])
            return tuple(pts[i][k] + (pts[i + 1][k] - pts[i][k]) * f for k in range(3))
    return pts[-1]

def check(n, pts):
    along = [0.0]
    for i in range(len(pts) - 1): along.append(along[-1] + math.dist(pts[i], pts[i + 1]))
    # Neighbours 2 apart along the track, anywhere on it.
    s = 0.0
    while s + 2.0 <= along[-1]:
        d = math.dist(point_at(pts, along, s), point_at(pts, along, s + 2.0))
        if d < 1.92:
            raise SystemExit(f"Mine_{n}: a bend at {s:.1f} brings neighbours {d:.2f} together")
        s += 0.25
    # Points further apart along the track than a few spheres must be apart in space.
    for i in range(len(pts)):
        for j in range(i + 1, len(pts)):
            if along[j] - along[i] > 6.0 and math.dist(pts[i], pts[j]) < 2.4:
                raise SystemExit(f"Mine_{n}: points {i} and {j} are {math.dist(pts[i], pts[j]):.2f} apart")
    xs, ys, _ = zip(*pts)
    if max(abs(v) for v in xs) > 24 or max(abs(v - CENTRE[1]) for v in ys) > 13:
        raise SystemExit(f"Mine_{n}: wider than the view")

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "mines")
os.makedirs(out, exist_ok=True)
for n, raw in shapes.items():
    pts = fit(raw)
    check(n, pts)
    with open(os.path.join(out, f"Mine_{n}.json"), "w") as f:
        json.dump({"capacity": CAPACITY, "speed": 0.0, "points": [list(p) for p in pts]}, f, indent=1)
        f.write("\n")
    print(f"Mine_{n}: {len(pts)} points, {length(pts):.2f} long")
