#!/usr/bin/env bash
# Makes the enemy Lord's voice lines from their text: one WAV per line of
# assets/sounds/voice/lord.txt ("name|text"), written as assets/sounds/voice/lord_<name>.wav,
# 16 kHz mono 16-bit so they stay small. The sound templates "audio_<name>" play them and
# show the same text as their subtitle, and the Lord's speech clips take their lengths.
# The voice is espeak-ng, pitched down and given a metallic ring and echo here, in
# python3, so no audio tool beyond espeak-ng is needed. Run from anywhere:
#   bash scripts/make-lord-voices.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$here/assets/sounds/voice"
lines="$dir/lord.txt"
command -v espeak-ng >/dev/null || { echo "make-lord-voices: espeak-ng is not installed (run scripts/setup.sh)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "make-lord-voices: python3 is not installed" >&2; exit 1; }
[ -f "$lines" ] || { echo "make-lord-voices: $lines is missing" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
while IFS= read -r entry || [ -n "$entry" ]; do
  [ -n "$entry" ] || continue
  name="${entry%%|*}"
  text="${entry#*|}"
  if [ "$name" = "$entry" ] || [ -z "$name" ] || [ -z "$text" ]; then
    echo "make-lord-voices: line \"$entry\" is not name|text" >&2
    exit 1
  fi
  # A slow, low voice; the processing below lowers it further.
  espeak-ng -v en-gb+m3 -s 140 -p 20 -a 150 -w "$tmp/raw.wav" "$text"
  seconds="$(python3 - "$tmp/raw.wav" "$dir/lord_${name}.wav" <<'PY'
import math, struct, sys, wave
src, dst = sys.argv[1], sys.argv[2]
with wave.open(src, "rb") as w:
    rate, ch, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
    data = w.readframes(w.getnframes())
assert width == 2, "espeak-ng writes 16-bit samples"
s = struct.unpack("<%dh" % (len(data) // 2), data)
if ch == 2:
    s = [(s[i] + s[i + 1]) / 2 for i in range(0, len(s), 2)]
s = [v / 32768.0 for v in s]
out_rate = 16000
# Pitched down by reading the voice 18 % slower than it was spoken (it also drags),
# band-limited first by a short moving average, then interpolated linearly.
k = max(1, round(rate / out_rate))
acc, smooth = 0.0, []
for i, v in enumerate(s):
    acc += v
    if i >= k:
        acc -= s[i - k]
    smooth.append(acc / min(k, i + 1))
step = rate / out_rate * 0.82
res, x = [], 0.0
while x < len(smooth) - 1:
    j = int(x); f = x - j
    res.append(smooth[j] + (smooth[j + 1] - smooth[j]) * f)
    x += step
# Metal: a ring modulator at 38 Hz mixed under the dry voice, a short comb (11 ms) for the
# hollow ring of a helmet, and one late echo (150 ms) for the hall it speaks from.
ring = [v * math.sin(2 * math.pi * 38.0 * i / out_rate) for i, v in enumerate(res)]
mixed = [0.65 * a + 0.45 * b for a, b in zip(res, ring)]
tail = int(0.25 * out_rate)
mixed += [0.0] * tail
comb = int(0.011 * out_rate)
for i in range(comb, len(mixed)):
    mixed[i] += 0.45 * mixed[i - comb]
echo = int(0.15 * out_rate)
out = list(mixed)
for i in range(echo, len(out)):
    out[i] += 0.3 * mixed[i - echo]
# Trim the silent tail the echo left, normalise, and fade both ends against clicks.
end = len(out)
while end > 1 and abs(out[end - 1]) < 2e-3:
    end -= 1
out = out[:end]
peak = max(1e-6, max(abs(v) for v in out))
out = [v / peak * 0.9 for v in out]
fade = min(160, len(out) // 4)
for i in range(fade):
    out[i] *= i / fade; out[-1 - i] *= i / fade
with wave.open(dst, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(out_rate)
    w.writeframes(struct.pack("<%dh" % len(out), *[max(-32768, min(32767, int(v * 32767))) for v in out]))
print("%.3f" % (len(out) / out_rate))
PY
)"
  echo "make-lord-voices: $name -> lord_${name}.wav (${seconds} s)"
done < "$lines"
