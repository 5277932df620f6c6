#!/usr/bin/env python3
"""Draws the application icon in the hicolor sizes (dist/icons/<N>/quellix.png) and as
SVG (dist/icons/quellix.svg) from the game's own look: three glossy palette spheres
(red, yellow, blue) with their lighter Fresnel rim and a small highlight, rolling along
a glowing track in deep space. Plain Python, no imaging library: run it again after
changing the look and commit the result."""
import math
import os
import random
import struct
import sys
import zlib

SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
SPACE = (0x04, 0x06, 0x0F)
NEBULA = (0x22, 0x1E, 0x52)
TRACK = (0.75, 0.95, 1.0)
# The palette's red, yellow and blue, as the game stores them.
SPHERES = [  # (centre x, centre y, radius) in units of the icon's side, colour
    ((0.28, 0.63, 0.17), (1.0, 0.0, 0.0)),
    ((0.53, 0.42, 0.17), (1.0, 1.0, 0.0)),
    ((0.76, 0.27, 0.15), (0.0, 0.0, 1.0)),
]
# The track: an arc through the spheres' centres.
ARC_CENTRE = (0.95, 1.12)
ARC_RADIUS = math.hypot(0.28 - 0.95, 0.63 - 1.12)
CORNER = 0.18  # rounded square's corner radius


def norm(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


LIGHT = norm((-0.55, -0.65, 0.55))  # above-left of the player (image y points down)
HALF = norm((LIGHT[0], LIGHT[1], LIGHT[2] + 1.0))


def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def rounded_square_cover(x, y, px):
    """Coverage of the icon's rounded square at (x, y), both in units of the side."""
    cx = clamp(x, CORNER, 1 - CORNER)
    cy = clamp(y, CORNER, 1 - CORNER)
    d = math.hypot(x - cx, y - cy) - CORNER
    return clamp(0.5 - d / px)


def shade_sphere(n, base):
    nx, ny, nz = n
    diffuse = max(0.0, nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2])
    fill = max(0.0, -ny) * 0.15  # cool fill from below
    specular = max(0.0, nx * HALF[0] + ny * HALF[1] + nz * HALF[2]) ** 60
    fresnel = (1.0 - nz) ** 3
    tint = tuple(c + (1.0 - c) * 0.55 for c in base)  # the rim's lighter tint
    out = []
    for k in range(3):
        c = base[k] * (0.33 + 0.62 * diffuse) + (0.55, 0.65, 0.9)[k] * fill * base[k]
        c += tint[k] * fresnel * 0.85 + specular * 0.9
        out.append(clamp(c))
    return out


def render(size, stars):
    px = 1.0 / size
    rows = []
    rng = random.Random(7)
    star_list = [(rng.random(), rng.random() * 0.7, rng.random() ** 3) for _ in range(stars)]
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            x = (i + 0.5) * px
            y = (j + 0.5) * px
            cover = rounded_square_cover(x, y, px)
            if cover <= 0.0:
                row += b"\0\0\0\0"
                continue
            # Deep space fading to the nebula towards the lower left.
            t = clamp(1.0 - math.hypot(x - 0.15, y - 1.0) / 1.05)
            col = [(SPACE[k] + (NEBULA[k] - SPACE[k]) * t * t) / 255.0 for k in range(3)]
            for sx, sy, b in star_list:
                d = math.hypot(x - sx, y - sy) / px
                if d < 1.5:
                    a = (1.0 - d / 1.5) * (0.35 + 0.65 * b)
                    col = [c + (1.0 - c) * a for c in col]
            # The glowing track.
            d = abs(math.hypot(x - ARC_CENTRE[0], y - ARC_CENTRE[1]) - ARC_RADIUS)
            w = max(0.012, 1.2 * px)
            glow = 0.55 * math.exp(-(d / w) ** 2) + 0.18 * math.exp(-(d / (4 * w)) ** 2)
            col = [clamp(col[k] + TRACK[k] * glow) for k in range(3)]
            for (cx, cy, r), base in SPHERES:
                dist = math.hypot(x - cx, y - cy)
                a = clamp((r - dist) / px + 0.5)
                if a <= 0.0:
                    continue
                q = min(dist / r, 0.999)
                nx, ny = (x - cx) / r, (y - cy) / r
                nz = math.sqrt(max(0.0, 1.0 - min(q * q, 1.0)))
                s = shade_sphere((nx, ny, nz), base)
                col = [col[k] * (1 - a) + s[k] * a for k in range(3)]
            row += bytes(int(round(clamp(c) * 255)) for c in col) + bytes([int(round(cover * 255))])
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    raw = b"".join(rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def hexc(c):
    return "#%02x%02x%02x" % tuple(int(round(clamp(v) * 255)) for v in c)


def write_svg(path):
    s = 512
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">',
        "<defs>",
        f'<radialGradient id="space" cx="{0.15*s}" cy="{s}" r="{1.05*s}" gradientUnits="userSpaceOnUse">',
        f'<stop offset="0" stop-color="{hexc([c/255 for c in NEBULA])}"/>',
        f'<stop offset="1" stop-color="{hexc([c/255 for c in SPACE])}"/></radialGradient>',
        '<filter id="glow" x="-20%" y="-20%" width="140%" height="140%">'
        '<feGaussianBlur stdDeviation="9"/></filter>',
    ]
    for n, (_, base) in enumerate(SPHERES):
        tint = [c + (1 - c) * 0.55 for c in base]
        lit = shade_sphere(norm((LIGHT[0] * 0.6, LIGHT[1] * 0.6, 1.0)), base)
        dark = [c * 0.33 for c in base]
        parts += [
            f'<radialGradient id="s{n}" cx="0.38" cy="0.34" r="0.7">',
            f'<stop offset="0" stop-color="{hexc(lit)}"/>',
            f'<stop offset="0.75" stop-color="{hexc([c * 0.7 for c in base])}"/>',
            f'<stop offset="0.92" stop-color="{hexc(dark)}"/>',
            f'<stop offset="1" stop-color="{hexc(tint)}"/></radialGradient>',
        ]
    parts.append("</defs>")
    parts.append(f'<rect width="{s}" height="{s}" rx="{CORNER*s}" fill="url(#space)"/>')
    rng = random.Random(7)
    for _ in range(40):
        x, y, b = rng.random(), rng.random() * 0.7, rng.random() ** 3
        parts.append(f'<circle cx="{x*s:.1f}" cy="{y*s:.1f}" r="{1.2+1.5*b:.1f}" fill="#ffffff" '
                     f'opacity="{0.35+0.65*b:.2f}"/>')
    arc = (f'M {0.0:.1f} {(ARC_CENTRE[1]-math.sqrt(max(0,ARC_RADIUS**2-ARC_CENTRE[0]**2)))*s:.1f} '
           f'A {ARC_RADIUS*s:.1f} {ARC_RADIUS*s:.1f} 0 0 1 {s:.1f} '
           f'{(ARC_CENTRE[1]-math.sqrt(max(0,ARC_RADIUS**2-(1-ARC_CENTRE[0])**2)))*s:.1f}')
    parts.append(f'<path d="{arc}" fill="none" stroke="{hexc(TRACK)}" stroke-width="18" opacity="0.5" '
                 'filter="url(#glow)"/>')
    parts.append(f'<path d="{arc}" fill="none" stroke="{hexc(TRACK)}" stroke-width="6" opacity="0.8"/>')
    for n, ((cx, cy, r), _) in enumerate(SPHERES):
        parts.append(f'<circle cx="{cx*s:.1f}" cy="{cy*s:.1f}" r="{r*s:.1f}" fill="url(#s{n})"/>')
        hx, hy = cx + LIGHT[0] * r * 0.45, cy + LIGHT[1] * r * 0.45
        parts.append(f'<ellipse cx="{hx*s:.1f}" cy="{hy*s:.1f}" rx="{r*s*0.16:.1f}" ry="{r*s*0.11:.1f}" '
                     f'fill="#ffffff" opacity="0.85"/>')
    parts.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(parts) + "\n")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist", "icons")
    for size in SIZES:
        d = os.path.join(root, str(size))
        os.makedirs(d, exist_ok=True)
        write_png(os.path.join(d, "quellix.png"), size, render(size, 0 if size < 48 else 40))
    write_svg(os.path.join(root, "quellix.svg"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
