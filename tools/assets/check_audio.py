#!/usr/bin/env python3
"""Listens to the built sounds the only way a build machine can: by their numbers.

Usage: check_audio.py BUILT_AUDIO_DIR

Every clip in sounds.json must exist, be mono Vorbis, not be silent, not clip, and stay short
(the music loop 8 to 16 s, every other clip at most 4 s); all clips together stay under 640 KB (about 70 clips for the whole game).
"""

import json
import subprocess
import sys
from pathlib import Path

MUSIC = {"music_loop": (8.0, 16.0)}
EFFECT_RANGE = (0.02, 4.0)
MIN_RMS = 0.02
MAX_PEAK = 0.995
TOTAL_LIMIT = 640 * 1024


def stats(path):
    out = subprocess.run(["sox", str(path), "-n", "stat"], capture_output=True, text=True)
    if out.returncode != 0:
        raise ValueError(out.stderr.strip())
    values = {}
    for line in out.stderr.splitlines():
        key, sep, value = line.partition(":")
        if sep:
            values[key.strip()] = value.strip()
    return float(values["Length (seconds)"]), float(values["Maximum amplitude"]), \
        -float(values["Minimum amplitude"]), float(values["RMS     amplitude"])


def check(audioDir):
    audioDir = Path(audioDir)
    sounds = json.loads((audioDir / "sounds.json").read_text())["sounds"]
    faults, total = [], 0
    for file in sorted(set(sounds.values())):
        path = audioDir / file
        if not path.is_file():
            faults.append(f"{path}: listed in sounds.json but missing")
            continue
        total += path.stat().st_size
        info = [subprocess.run(["soxi", option, str(path)], capture_output=True, text=True).stdout.strip()
                for option in ("-c", "-e")]
        length, top, bottom, rms = stats(path)
        low, high = MUSIC.get(path.stem, EFFECT_RANGE)
        if not low <= length <= high:
            faults.append(f"{path}: lasts {length:.2f} s, expected {low} to {high} s")
        if max(top, bottom) > MAX_PEAK:
            faults.append(f"{path}: peaks at {max(top, bottom):.3f}, it clips")
        if rms < MIN_RMS:
            faults.append(f"{path}: RMS {rms:.4f}, it is next to silent")
        if info != ["1", "Vorbis"]:
            faults.append(f"{path}: expected mono Vorbis, soxi says {' '.join(info)}")
    if total > TOTAL_LIMIT:
        faults.append(f"{audioDir}: the clips take {total // 1024} KB, more than {TOTAL_LIMIT // 1024} KB")
    return faults


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    problems = check(sys.argv[1])
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)
