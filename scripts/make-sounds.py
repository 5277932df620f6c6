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


# --- goals and hazards ---------------------------------------------------------------


def gate_tick():
    # A portal counter drops: a bright glassy tick.
    return bell([(2100, 0.45, 1.0), (3150, 0.2, 1.3)], 0.18, 28.0)


def ring_hit(k):
    # A ring's light goes out: four plucks a fourth apart, drawn at random by the ring.
    f = 660.0 * 1.3348 ** k
    x = pluck(f, 0.6, brightness=0.5, rng=random.Random(20 + k))
    shine = bell([(f * 2.0, 0.25, 1.0), (f * 3.01, 0.12, 1.6)], 0.6, 9.0)
    return [a + b for a, b in zip(x, shine)]


def ring_cage_break():
    # A ring's cage shatters: bright bars ringing over a burst of glassy noise.
    x = bell([(1900, 0.5, 1.0), (2790, 0.4, 1.3), (3970, 0.3, 1.8), (4860, 0.2, 2.4)], 0.9, 6.0)
    w = whoosh(0.9, 6000.0, 1500.0, seed=21)
    return [a + 0.7 * b for a, b in zip(x, w)]


def cage_open():
    # An enemy cage opens: a buzz that rises.
    n = seconds(0.5)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (180.0 + 1040.0 * t) / RATE
        saw = (phase / TAU) % 1.0 * 2.0 - 1.0
        env = min(t / 0.03, 1.0) * math.exp(-t * 3.0)
        out.append(env * (saw + 0.5 * math.sin(2.0 * phase)))
    return lowpass(out, 3000.0)


def cage_close():
    # It clamps shut on its sphere: a metallic clank with a thud.
    x = bell([(310, 0.6, 1.0), (787, 0.5, 1.4), (1453, 0.35, 2.2)], 0.45, 11.0)
    rng = random.Random(23)
    return [v + rng.uniform(-0.5, 0.5) * math.exp(-i / RATE * 60.0) for i, v in enumerate(x)]


def jelly_pop():
    # Jelly bursts: a wet squelch that rises.
    rng = random.Random(24)
    n = seconds(0.3)
    out = []
    phase = lp = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (120.0 + 1000.0 * t + 25.0 * math.sin(TAU * 14.0 * t)) / RATE
        lp += 0.08 * (rng.uniform(-1, 1) - lp)
        env = min(t / 0.01, 1.0) * math.exp(-t * 6.0)
        out.append(env * (0.5 * math.sin(phase) + 0.9 * lp))
    return lowpass(out, 1800.0)


def rocket_thrust():
    # The rocket's engine, looping seamlessly: one second of noise, filtered over two laps
    # with the second kept, so the filters have settled where the loop joins.
    rng = random.Random(25)
    n = seconds(1.0)
    lap = [rng.uniform(-1, 1) for _ in range(n)]
    roar = lowpass(lap + lap, 350.0)[n:]
    hiss = lowpass(lap + lap, 2500.0)[n:]
    return [1.6 * a + 0.35 * b for a, b in zip(roar, hiss)]  # no edge fades: it must join itself


def charge_hum():
    # The defence's dying charge: a hum rising over three seconds.
    n = seconds(3.0)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (70.0 + 260.0 * (t / 3.0) ** 2) / RATE
        env = min(t / 0.2, 1.0) * (0.4 + 0.6 * t / 3.0) * (0.8 + 0.2 * math.sin(TAU * 9.0 * t))
        out.append(env * (math.sin(phase) + 0.4 * math.sin(2.0 * phase) + 0.2 * math.sin(3.02 * phase)))
    return out


def danger_beep():
    # The chain nears the end of its track: a short falling two-tone alarm, square-ish
    # (odd partials) so it cuts through the music, repeated faster as the danger grows.
    n = seconds(0.16)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        f = 980.0 if t < 0.07 else 740.0
        v = sum(math.sin(TAU * f * k * t) / k for k in (1, 3, 5))
        out[i] = v * math.exp(-t * 9.0)
    return lowpass(out, 5200.0)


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
    "gate_tick": (gate_tick, True),
    "ring_hit_0": (lambda: ring_hit(0), True),
    "ring_hit_1": (lambda: ring_hit(1), True),
    "ring_hit_2": (lambda: ring_hit(2), True),
    "ring_hit_3": (lambda: ring_hit(3), True),
    "ring_cage_break": (ring_cage_break, True),
    "cage_open": (cage_open, True),
    "cage_close": (cage_close, True),
    "jelly_pop": (jelly_pop, True),
    "rocket_thrust": (rocket_thrust, False),
    "charge_hum": (charge_hum, True),
    "danger_beep": (danger_beep, True),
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
