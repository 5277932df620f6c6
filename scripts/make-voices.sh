#!/usr/bin/env bash
# Makes the narrator's voice lines from their text: one WAV per line of
# assets/sounds/voice/computer.txt (line 1 is chapter 0), written as
# assets/sounds/voice/computer_<chapter>.wav, 16 kHz mono 16-bit so they stay small.
# The same text file gives the subtitles, so what is heard and what is read never drift.
# Needs espeak-ng (scripts/setup.sh installs it) and python3. Run from anywhere:
#   bash scripts/make-voices.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$here/assets/sounds/voice"
lines="$dir/computer.txt"
command -v espeak-ng >/dev/null || { echo "make-voices: espeak-ng is not installed (run scripts/setup.sh)" >&2; exit 1; }
[ -f "$lines" ] || { echo "make-voices: $lines is missing" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
chapter=0
while IFS= read -r line || [ -n "$line" ]; do
  [ -n "$line" ] || continue
  # A calm, clear voice: a little slower and lower than espeak's default.
  espeak-ng -v en-us+m3 -s 150 -p 38 -a 120 -w "$tmp/raw.wav" "$line"
  python3 - "$tmp/raw.wav" "$dir/computer_${chapter}.wav" <<'PY'
import struct, sys, wave
src, dst = sys.argv[1], sys.argv[2]
with wave.open(src, "rb") as w:
    rate, ch, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
    data = w.readframes(w.getnframes())
assert width == 2, "espeak-ng writes 16-bit samples"
s = struct.unpack("<%dh" % (len(data) // 2), data)
if ch == 2:
    s = [(s[i] + s[i + 1]) // 2 for i in range(0, len(s), 2)]
out_rate = 16000
# Band-limit before resampling (a short moving average), then interpolate linearly.
k = max(1, round(rate / out_rate))
smooth = [sum(s[max(0, i - k + 1):i + 1]) / min(k, i + 1) for i in range(len(s))] if k > 1 else list(s)
n = int(len(smooth) * out_rate / rate)
res = []
for i in range(n):
    x = i * rate / out_rate
    j = int(x); f = x - j
    a = smooth[j]; b = smooth[min(j + 1, len(smooth) - 1)]
    res.append(max(-32768, min(32767, int(a + (b - a) * f))))
# A short fade at both ends so no line starts or stops with a click.
fade = min(160, len(res) // 4)
for i in range(fade):
    res[i] = int(res[i] * i / fade); res[-1 - i] = int(res[-1 - i] * i / fade)
with wave.open(dst, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(out_rate)
    w.writeframes(struct.pack("<%dh" % len(res), *res))
PY
  echo "make-voices: chapter $chapter -> computer_${chapter}.wav"
  chapter=$((chapter + 1))
done < "$lines"
