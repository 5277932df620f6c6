#!/usr/bin/env python3
"""Synthesizes the game's short sounds into assets/sounds/ as 22 kHz mono 16-bit WAVs.

Plain Python (no packages): additive and subtractive synthesis, a plucked string, shaped
noise. Seeded, so running it again gives the same files. The files are committed, so a
build never needs this script; run it after changing a sound:

    python3 scripts/make-sounds.py [output-dir]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


def seconds(s):
    return int(s * RATE)


def env_ad(n, attack, decay_rate):
    """Fast attack, exponential decay: the shape of struck and plucked things."""
    a = max(1, seconds(attack))
    return [(i / a if i < a else math.exp(-(i - a) / RATE * decay_rate)) for i in range(n)]


def fade_edges(x, ms=4):
    """Short fades at both ends so no clip starts or stops with a click."""
    k = min(len(x) // 2, seconds(ms / 1000.0))
    for i in range(k):
        g = i / k
        x[i] *= g
        x[-1 - i] *= g
    return x


def lowpass(x, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y, s = [], 0.0
    for v in x:
        s += a * (v - s)
        y.append(s)
    return y


def normalize(x, peak=0.85):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


def pluck(freq, dur, brightness=0.5, rng=None):
    """Karplus-Strong string: a bright, clean pluck."""
    rng = rng or random.Random(1)
    period = max(2, int(RATE / freq))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    for i in range(seconds(dur)):
        v = buf[i % period]
        nxt = buf[(i + 1) % period]
        buf[i % period] = (v * (1 - brightness) + nxt * brightness) * 0.996 if i >= period else v * 0.5 + nxt * 0.5
        out.append(v)
    return out


def bell(partials, dur, decay):
    """Inharmonic partials with their own decays: glass, chimes, coins."""
    n = seconds(dur)
    out = [0.0] * n
    for freq, amp, d in partials:
        for i in range(n):
            t = i / RATE
            out[i] += amp * math.sin(TAU * freq * t) * math.exp(-t * decay * d)
    a = seconds(0.003)
    for i in range(min(a, n)):
        out[i] *= i / a
    return out


def ball_hit():
    x = pluck(660.0, 0.28, brightness=0.55, rng=random.Random(7))
    click = bell([(2400, 0.3, 3.0)], 0.28, 60.0)
    return [a + b for a, b in zip(x, click)]


def pop():
    # A glassy pop: a quick downward chirp and two bright partials. The game raises its
    # pitch with the chain count.
    n = seconds(0.22)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 900.0 + 1400.0 * math.exp(-t * 40.0)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t * 22.0))
    glass = bell([(1860, 0.5, 1.0), (3010, 0.3, 1.6), (4420, 0.15, 2.2)], 0.22, 18.0)
    return [a + b for a, b in zip(out, glass)]


def rolling():
    # A low hum that loops seamlessly: every frequency completes whole cycles in the loop.
    dur = 2.0
    n = seconds(dur)
    out = []
    for i in range(n):
        t = i / n  # 0..1 over the loop
        v = (math.sin(TAU * 55 * dur * t) * 0.6 + math.sin(TAU * 110 * dur * t) * 0.25 +
             math.sin(TAU * 165 * dur * t) * 0.1)
        wobble = 1.0 + 0.25 * math.sin(TAU * 4 * t)  # four slow swells per loop
        out.append(v * wobble)
    return out  # no edge fades: it must join itself


def whoosh(dur, f0, f1, seed):
    """Band-limited noise swept in frequency with a swell: rushing air."""
    rng = random.Random(seed)
    n = seconds(dur)
    out = []
    lp = hp = 0.0
    for i in range(n):
        t = i / n
        cutoff = f0 * (f1 / f0) ** t
        a = 1.0 - math.exp(-TAU * cutoff / RATE)
        w = rng.uniform(-1, 1)
        lp += a * (w - lp)
        hp += 0.02 * (lp - hp)
        swell = math.sin(math.pi * t) ** 1.5
        out.append((lp - hp) * swell)
    return out


def boom():
    rng = random.Random(3)
    n = seconds(1.2)
    out = []
    phase = 0.0
    rumble = 0.0
    for i in range(n):
        t = i / RATE
        f = 38.0 + 90.0 * math.exp(-t * 9.0)
        phase += TAU * f / RATE
        rumble += 0.05 * (rng.uniform(-1, 1) - rumble)
        out.append((math.sin(phase) * 0.9 + rumble * 1.5) * math.exp(-t * 3.2))
    return lowpass(out, 900.0)


def ui_tick():
    return bell([(3200, 0.6, 1.0), (5100, 0.3, 1.5)], 0.04, 90.0)


def ui_click():
    x = bell([(1500, 0.6, 1.0), (2300, 0.4, 1.4)], 0.08, 55.0)
    rng = random.Random(5)
    return [v + rng.uniform(-0.2, 0.2) * math.exp(-i / RATE * 400.0) for i, v in enumerate(x)]


def jewel_chime():
    a = bell([(1975.5, 0.6, 1.0), (3951, 0.2, 1.8), (5926, 0.08, 2.5)], 0.5, 6.0)  # B6
    b = bell([(2637.0, 0.6, 1.0), (5274, 0.2, 1.8)], 0.42, 6.0)                     # E7, a moment later
    d = seconds(0.08)
    return [a[i] + (b[i - d] if i >= d else 0.0) for i in range(len(a))]


def chest_jingle():
    notes = [1046.5, 1318.5, 1568.0, 2093.0]  # C E G C, rising
    step = seconds(0.09)
    n = step * len(notes) + seconds(0.5)
    out = [0.0] * n
    for k, f in enumerate(notes):
        b = bell([(f, 0.6, 1.0), (f * 2.76, 0.15, 2.0)], 0.5, 5.0)
        for i, v in enumerate(b):
            out[k * step + i] += v
    return out


def cage_hit():
    return bell([(820, 0.5, 1.0), (1290, 0.4, 1.3), (2210, 0.3, 2.0), (3170, 0.2, 2.6)], 0.35, 9.0)


def cage_destroy():
    x = bell([(620, 0.5, 1.0), (1010, 0.4, 1.2), (1750, 0.3, 1.8), (2890, 0.2, 2.4)], 0.7, 5.0)
    w = whoosh(0.7, 3000.0, 400.0, seed=11)
    return [a + 0.6 * b for a, b in zip(x, w)]


def jelly_attach():
    n = seconds(0.3)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 180.0 + 120.0 * math.sin(TAU * 9.0 * t) * math.exp(-t * 6.0)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t * 9.0))
    return lowpass(out, 1200.0)


def menu_music():
    # A slow ambient pad on a minor seventh chord, looping seamlessly over 8 seconds:
    # detuned partials whose cycle counts are whole over the loop, breathing twice.
    dur = 8.0
    n = seconds(dur)
    chord = [110.0, 130.81, 164.81, 196.0, 220.0]
    voices = []
    for base in chord:
        for detune in (-0.6, 0.6):
            cycles = round((base + detune) * dur)  # whole cycles per loop
            voices.append(cycles)
    out = []
    for i in range(n):
        t = i / n
        v = 0.0
        for k, c in enumerate(voices):
            v += math.sin(TAU * c * t + k) / (1 + (k // 2) * 0.35)
        breathe = 0.75 + 0.25 * math.sin(TAU * 2 * t)
        out.append(v * breathe)
    # Filter two laps and keep the second, so the filter has settled when the loop
    # starts and the seam joins without a step.
    return lowpass(out + out, 1400.0)[n:]


SOUNDS = {
    "ball_hit": (ball_hit, True),
    "pop": (pop, True),
    "rolling": (rolling, False),
    "warp": (lambda: whoosh(1.6, 300.0, 4500.0, seed=2), True),
    "fade_whoosh": (lambda: whoosh(0.7, 600.0, 2500.0, seed=4), True),
    "boom": (boom, True),
    "ui_tick": (ui_tick, True),
    "ui_click": (ui_click, True),
    "jewel_chime": (jewel_chime, True),
    "chest_jingle": (chest_jingle, True),
    "cage_hit": (cage_hit, True),
    "cage_destroy": (cage_destroy, True),
    "jelly_attach": (jelly_attach, True),
    "menu_music": (menu_music, False),
}


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    total = 0
    for name, (make, edges) in SOUNDS.items():
        x = normalize(make())
        if edges:
            x = fade_edges(x)
        path = os.path.join(out, name + ".wav")
        write(path, x)
        total += os.path.getsize(path)
        print(f"{name}.wav  {len(x) / RATE:.2f} s")
    print(f"{len(SOUNDS)} sounds, {total / 1024:.0f} KiB in {out}")


if __name__ == "__main__":
    main()
