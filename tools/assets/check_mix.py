#!/usr/bin/env python3
"""Listens to a whole run's mix the way a parent would, by its numbers.

Usage: check_mix.py MIX.wav STEMS.wav TRACE.jsonl BUILT_AUDIO_DIR

MIX.wav and STEMS.wav are what `jamfactory --headless --mix MIX.wav --stems STEMS.wav --trace
TRACE.jsonl` wrote (docs/qa-runner.md); BUILT_AUDIO_DIR holds the clips and sounds.json. Faults:
  - a clipped sample: any sample of the mix at full scale;
  - a voice line less than VOICE_OVER dB over everything else that plays with it (RMS over the
    line, or over what is heard of it when a scene load takes it away, the voice stem against the
    sum of the other stems);
  - a tap whose sound is not heard whole: every clip that a tap starts (the `sound` plays in the
    frame of a `tap` event) must sound in its stem from its start to its end, as the clip itself
    does, until its source plays or stops again, and not be cut off (by the scene change the tap
    causes, say). A clip the run ends in the middle of is not judged, and one a full-screen advert
    comes up in the middle of is judged up to the advert (the rest rings out under the card, in
    time the game's clock, which the files follow, does not count).
It prints what it measured: the mix's peak, each voice line's margin, the taps it heard.
"""

import array
import json
import math
import subprocess
import sys
import wave
from pathlib import Path

CATEGORIES = ("music", "voice", "effects", "interface")
FULL_SCALE = 32767
VOICE_OVER = 8.0
# A sound starts sounding within this time of its frame, and counts as heard at this level.
ONSET = 0.03
HEARD = 10 ** (-55 / 20) * FULL_SCALE
# A clip's second half must carry at least this share of what it carries in the clip itself.
WHOLE = 0.5


def readWav(path, channels):
    with wave.open(str(path), "rb") as w:
        if w.getnchannels() != channels or w.getsampwidth() != 2 or w.getframerate() != 44100:
            raise SystemExit(f"{path}: expected {channels} channels of 16-bit 44.1 kHz")
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
    return samples


def energy(values):
    return math.fsum(v * v for v in values)


def db(ratio):
    return 10 * math.log10(max(ratio, 1e-12))


class Run:
    def __init__(self, mixPath, stemsPath, tracePath, audioDir):
        self.mix = readWav(mixPath, 1)
        self.stems = readWav(stemsPath, len(CATEGORIES))
        self.events = [json.loads(line) for line in Path(tracePath).read_text().splitlines() if line.strip()]
        catalogue = json.loads((Path(audioDir) / "sounds.json").read_text())
        self.files = catalogue["sounds"]
        self.clips = catalogue["clips"]
        self.audioDir = Path(audioDir)
        self.frames = len(self.stems) // len(CATEGORIES)
        self.clipCache = {}

    def stem(self, category, start, end):
        c = CATEGORIES.index(category)
        n = len(CATEGORIES)
        return self.stems[start * n + c:end * n:n]

    def category(self, clip):
        return self.clips[Path(self.files[clip]).stem]["category"]

    def clip(self, name):
        """The clip's own samples at the mix rate, as floats."""
        if name not in self.clipCache:
            raw = subprocess.run(["sox", str(self.audioDir / self.files[name]), "-t", "f32", "-r", "44100", "-c", "1",
                                  "-"], capture_output=True, check=True).stdout
            samples = array.array("f")
            samples.frombytes(raw[:len(raw) // 4 * 4])
            self.clipCache[name] = samples
        return self.clipCache[name]

    def at(self, seconds):
        return min(self.frames, max(0, round(seconds * 44100)))


def clipped(run):
    peak = max(max(run.mix), -min(run.mix))
    hits = sum(1 for v in run.mix if v >= FULL_SCALE or v <= -FULL_SCALE)
    faults = [f"{hits} samples of the mix at full scale"] if hits else []
    return faults, f"mix peak {20 * math.log10(max(peak, 1) / FULL_SCALE):.1f} dBFS"


def voiceLines(run):
    faults, margins = [], []
    for i, e in enumerate(run.events):
        if e["event"] != "sound" or e["action"] != "play" or run.category(e["clip"]) != "voice":
            continue
        start = run.at(e["t"])
        # A line is heard until it ends, or until a scene load takes it away with its scene.
        until = e["t"] + len(run.clip(e["clip"])) / 44100
        load = next((s["t"] for s in run.events[i + 1:] if s["event"] == "scene"), until)
        end = run.at(min(until, load))
        voice = energy(run.stem("voice", start, end))
        others = [run.stem(c, start, end) for c in CATEGORIES if c != "voice"]
        rest = energy(map(sum, zip(*others)))
        margin = db(voice / max(rest, 1e-9))
        margins.append(margin)
        if margin < VOICE_OVER:
            faults.append(f"{e['clip']} at {e['t']:.2f} s: only {margin:.1f} dB over what plays with it")
    summary = f"{len(margins)} voice lines, {min(margins):.1f} dB (least) to {max(margins):.1f} dB over the rest" \
        if margins else "no voice line"
    return faults, summary


def taps(run):
    faults, heard = [], 0
    for i, e in enumerate(run.events):
        if e["event"] != "tap":
            continue
        sounds = [s for s in run.events[i:] if s["t"] == e["t"] and s["event"] == "sound" and s["action"] == "play"]
        if not sounds:
            faults.append(f"tap on {e['name']} at {e['t']:.2f} s: no sound starts with it")
            continue
        for s in sounds:
            start = run.at(e["t"])
            again = next((a["t"] for a in run.events[i:] if a["event"] == "sound" and a["name"] == s["name"]
                          and a["t"] > e["t"]), e["t"] + len(run.clip(s["clip"])) / 44100)
            card = next((a["t"] for a in run.events[i:] if a["event"] == "ad" and a.get("action") == "show"
                         and a.get("kind") != "banner"), math.inf)
            again = min(again, card + 1 / 60)
            own = run.clip(s["clip"])
            own = own[:min(len(own), round(again * 44100) - start)]
            if start + len(own) > run.frames:
                continue
            half = len(own) // 2
            kind = run.category(s["clip"])
            first = run.stem(kind, start, start + half)
            second = run.stem(kind, start + half, start + len(own))
            onset = run.stem(kind, start, start + round(ONSET * 44100))
            ownShare = energy(own[half:]) / max(energy(own), 1e-12)
            share = energy(second) / max(energy(first) + energy(second), 1e-12)
            if not onset or max(max(onset), -min(onset)) < HEARD:
                faults.append(f"tap on {e['name']} at {e['t']:.2f} s: {s['clip']} is not heard")
            elif share < WHOLE * ownShare:
                faults.append(f"tap on {e['name']} at {e['t']:.2f} s: {s['clip']} is cut off "
                              f"(its second half carries {share:.0%} of it, the clip {ownShare:.0%})")
            else:
                heard += 1
    return faults, f"{heard} tap sounds heard whole"


def check(*paths):
    run = Run(*paths)
    faults, summary = [], []
    for rule in (clipped, voiceLines, taps):
        found, said = rule(run)
        faults += found
        summary.append(said)
    return faults, summary


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    problems, measured = check(*sys.argv[1:])
    print("; ".join(measured))
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)
