#!/usr/bin/env python3
"""Lists the tones of a recording (raw signed 16-bit mono at 48 kHz): start
in seconds, length in ms and frequency in Hz from zero crossings, one line
each. Notes of a melody follow each other without a gap, so a tone ends
where the pitch changes as well as where silence begins."""
import struct
import sys

RATE, QUIET, WIN = 48000, 300, 240  # 5 ms windows

data = open(sys.argv[1], 'rb').read()
s = struct.unpack('<%dh' % (len(data) // 2), data)


def crossings(a, b):
    return sum(1 for k in range(max(a, 1), b) if (s[k - 1] < 0) != (s[k] < 0))


windows = []
for a in range(0, len(s) - WIN, WIN):
    loud = max(abs(x) for x in s[a:a + WIN]) > QUIET
    windows.append((a, crossings(a, a + WIN) / 2 / (WIN / RATE) if loud else 0.0))

tones, cur = [], None
for a, hz in windows:
    if cur and hz > 0 and abs(hz - cur[2]) <= 0.15 * cur[2]:
        cur[1] = a + WIN
        continue
    if cur:
        tones.append(cur)
    cur = [a, a + WIN, hz] if hz > 0 else None
if cur:
    tones.append(cur)

for a, b, _ in tones:
    secs = (b - a) / RATE
    if secs >= 0.02:
        print(f"{a / RATE:.3f} {secs * 1000:.1f} {crossings(a, b) / 2 / secs:.1f}")
