#!/usr/bin/env python3
"""Listens to the built sounds the only way a build machine can: by their numbers.

Usage: check_audio.py BUILT_AUDIO_DIR [RECIPE_DIR]

Every clip in sounds.json must exist, be mono Vorbis, not be silent, not clip, and stay short
(the music loop 8 to 24 s, an interface sound at most 0.6 s, so that it may ring on past the scene
change its tap causes, every other clip at most 4 s); all clips together stay under 640 KB (about
70 clips for the whole game). An effect or interface sound keeps at least 40% of its energy above
300 Hz, so a phone's or tablet's speaker plays it. With the recipes' folder, a clip made as a loop
(a `loop` line in its recipe) must have no silent stretch anywhere, across its seam included (a
loop that falls quiet is heard as a gap every time round), and no click at its seam: the step from
its last sample to its first no larger than the steps inside it.
"""

import array
import json
import math
import subprocess
import sys
from pathlib import Path

MUSIC = {"music_loop": (8.0, 24.0)}
EFFECT_RANGE = (0.02, 4.0)
INTERFACE_RANGE = (0.02, 0.6)
# Share of an effect's energy a small speaker must still play.
SMALL_SPEAKER = 300
SMALL_SPEAKER_SHARE = 0.40
MIN_RMS = 0.02
MAX_PEAK = 0.995
TOTAL_LIMIT = 640 * 1024
# A loop may not stay below -50 dBFS (RMS over 20 ms windows) for longer than a quarter second.
GAP_WINDOW = 0.02
GAP_LEVEL = 10 ** (-50 / 20)
GAP_LONGEST = 0.25


def loopRecipes(recipeDir):
    """Names of the clips whose recipe makes a loop."""
    names = set()
    for recipe in Path(recipeDir).rglob("*.sox"):
        for line in recipe.read_text(encoding="utf-8").splitlines():
            if line.split("#", 1)[0].split()[:1] == ["loop"]:
                names.add(recipe.stem)
    return names


def longestQuiet(path):
    """The longest quiet stretch of a loop in seconds (wrapping round its end) and where it starts."""
    rate = 8000
    raw = subprocess.run(["sox", str(path), "-t", "f32", "-r", str(rate), "-c", "1", "-"], capture_output=True,
                         check=True).stdout
    samples = array.array("f")
    samples.frombytes(raw[:len(raw) // 4 * 4])
    size = int(GAP_WINDOW * rate)
    quiet = []
    for start in range(0, len(samples) - size + 1, size):
        chunk = samples[start:start + size]
        quiet.append(math.sqrt(sum(v * v for v in chunk) / size) < GAP_LEVEL)
    if all(quiet):
        return len(quiet) * GAP_WINDOW, 0.0
    best, bestAt, run = 0, 0, 0
    for i in range(2 * len(quiet)):  # twice round, so a stretch across the seam counts whole
        run = run + 1 if quiet[i % len(quiet)] else 0
        if run > best:
            best, bestAt = run, (i - run + 1) % len(quiet)
    return best * GAP_WINDOW, bestAt * GAP_WINDOW


def samples(path):
    raw = subprocess.run(["sox", str(path), "-t", "f32", "-c", "1", "-"], capture_output=True, check=True).stdout
    values = array.array("f")
    values.frombytes(raw[:len(raw) // 4 * 4])
    return values


def seamStep(path):
    """The step across a loop's seam, and the largest step inside it but for the loudest 0.1%."""
    x = samples(path)
    steps = sorted(abs(x[i + 1] - x[i]) for i in range(len(x) - 1))
    return abs(x[0] - x[-1]), steps[int(len(steps) * 0.999)]


def shareAbove(path, hz):
    """The share of a clip's energy above `hz` (a steep high-pass against the whole)."""
    rms = stats(path)[3]
    high = stats(path, ["sinc", str(hz)])[3]
    return (high / rms) ** 2 if rms else 0.0


def stats(path, effects=()):
    out = subprocess.run(["sox", str(path), "-n", *effects, "stat"], capture_output=True, text=True)
    if out.returncode != 0:
        raise ValueError(out.stderr.strip())
    values = {}
    for line in out.stderr.splitlines():
        key, sep, value = line.partition(":")
        if sep:
            values[key.strip()] = value.strip()
    return float(values["Length (seconds)"]), float(values["Maximum amplitude"]), \
        -float(values["Minimum amplitude"]), float(values["RMS     amplitude"])


def check(audioDir, recipeDir=None):
    audioDir = Path(audioDir)
    loops = loopRecipes(recipeDir) if recipeDir else set()
    catalogue = json.loads((audioDir / "sounds.json").read_text())
    sounds, clips = catalogue["sounds"], catalogue.get("clips", {})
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
        category = clips.get(path.stem, {}).get("category", "effects")
        low, high = MUSIC.get(path.stem, INTERFACE_RANGE if category == "interface" else EFFECT_RANGE)
        if not low <= length <= high:
            faults.append(f"{path}: lasts {length:.2f} s, expected {low} to {high} s")
        if max(top, bottom) > MAX_PEAK:
            faults.append(f"{path}: peaks at {max(top, bottom):.3f}, it clips")
        if rms < MIN_RMS:
            faults.append(f"{path}: RMS {rms:.4f}, it is next to silent")
        if category in ("effects", "interface") and rms >= MIN_RMS:
            share = shareAbove(path, SMALL_SPEAKER)
            if share < SMALL_SPEAKER_SHARE:
                faults.append(f"{path}: {share:.0%} of its energy above {SMALL_SPEAKER} Hz, a small speaker needs "
                              f"{SMALL_SPEAKER_SHARE:.0%}")
        if path.stem in loops:
            quiet, at = longestQuiet(path)
            if quiet > GAP_LONGEST:
                faults.append(f"{path}: a loop silent for {quiet:.2f} s from {at:.2f} s, a gap every time round")
            seam, inside = seamStep(path)
            if seam > inside:
                faults.append(f"{path}: a click at its seam (a step of {seam:.3f}, inside it at most {inside:.3f})")
        if info != ["1", "Vorbis"]:
            faults.append(f"{path}: expected mono Vorbis, soxi says {' '.join(info)}")
    if total > TOTAL_LIMIT:
        faults.append(f"{audioDir}: the clips take {total // 1024} KB, more than {TOTAL_LIMIT // 1024} KB")
    return faults


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    problems = check(*sys.argv[1:])
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)
