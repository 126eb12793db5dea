#!/usr/bin/env python3
"""Makes the game's sounds from small text recipes with sox and festival.

Usage:
  build_audio.py --clip RECIPE OUT.ogg            one clip (the build runs one of these per recipe)
  build_audio.py --catalogue SRC_DIR SOUNDS.json  the catalogue of every clip made from SRC_DIR

A clip is named by its recipe's file stem, and the extension says how it is made:
  NAME.sox    layers of sox synthesis mixed together (effects and the music loop)
  NAME.txt    a line of text spoken by festival's HTS voice (voice lines)
The folder a recipe sits in is its clip's category: effects, interface, music or voice.
SRC_DIR/aliases.json may give further names for built clips ({"alias": "clip"}).
The catalogue gives every clip its category and the gain, in dB, that brings it to the
reference loudness (plus its recipe's `level`), which the game's mixer applies.
docs/audio.md describes the formats.
"""

import array
import json
import math
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

KINDS = (".sox", ".txt")
OGG_QUALITY = "3"
EFFECT_RATE = 44100
VOICE_RATE = 22050
DEFAULT_PEAK = -3.0
CATEGORIES = ("effects", "interface", "music", "voice")

# Loudness: the loudest 0.4 s of a clip (RMS, stepping 0.05 s), heard through a rough ear weighting
# (rumble off, the presence band lifted); a clip shorter than the window counts over the whole
# window, as a short sound is heard quieter. Every clip is brought to REFERENCE by its catalogue
# gain, so the mixer's levels per category set the balance; a gain never lifts a peak over -1 dBFS.
REFERENCE = -16.0
LOUDNESS_RATE = 16000
LOUDNESS_WINDOW = 0.4
LOUDNESS_STEP = 0.05
WEIGHTING = ["highpass", "60", "treble", "4", "1700"]
PEAK_CEILING = -1.0

# The narrator: festival's statistical parametric (HTS) US English voice "slt", warm and natural
# in its pitch and pace (docs/audio.md has the voices compared).
VOICE = "voice_cmu_us_slt_arctic_hts"
VOICE_PACKAGE = "festvox-us-slt-hts"

# Intermediate files are float WAV, so mixing never clips before the final normalise.
WORK_FORMAT = ["-b", "32", "-e", "floating-point"]


class BuildError(Exception):
    pass


def recipeError(path, line, message):
    return BuildError(f"{path}:{line}: {message}" if line else f"{path}: {message}")


def requireTool(name, why, package):
    if shutil.which(name) is None:
        raise BuildError(f"{name} is not installed; it is needed {why} (Debian package {package})")


def requireSox():
    requireTool("sox", "to synthesise the sounds", "sox")
    help_text = subprocess.run(["sox", "-h"], capture_output=True, text=True).stdout
    formats = next((l for l in help_text.splitlines() if l.startswith("AUDIO FILE FORMATS")), "")
    if " ogg" not in formats:
        raise BuildError("sox cannot write OGG Vorbis files (Debian package libsox-fmt-all)")


def run(cmd, recipe):
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0 or "clipped" in result.stderr:
        raise BuildError(f"{recipe}: {Path(cmd[0]).name} failed: {result.stderr.strip()}\n"
                         f"  command: {shlex.join(cmd)}")


def sox(recipe, inputs, output, effects=(), options=()):
    run(["sox", "-R", *options, *inputs, *WORK_FORMAT, str(output), *effects], recipe)


def samples(path):
    return int(subprocess.run(["soxi", "-s", str(path)], capture_output=True, text=True, check=True).stdout)


def recipeLines(path):
    """Yields (line number, tokens) for each non-empty line; '#' starts a comment."""
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if line:
            try:
                yield number, shlex.split(line)
            except ValueError as error:
                raise recipeError(path, number, f"cannot split the line: {error}")


def number(path, line, token, what, minimum, maximum=math.inf):
    try:
        value = float(token)
    except ValueError:
        raise recipeError(path, line, f"{what} must be a number, not '{token}'")
    if not minimum <= value <= maximum:
        raise recipeError(path, line, f"{what} must be between {minimum} and {maximum}, not '{token}'")
    return value


def encode(recipe, work, rate, peak, output, quality=OGG_QUALITY):
    """Normalises to the peak and writes mono OGG Vorbis, replacing the output only when done."""
    partial = output.with_name(output.name + ".part")
    run(["sox", "-R", str(work), "-r", str(rate), "-c", "1", "-C", str(quality), "-t", "ogg", str(partial),
         "gain", "-n", str(peak)], recipe)
    os.replace(partial, output)


def trimTail(recipe, work, tmp):
    """Cuts the near-silent tail that synthesis and reverb leave, with a short fade so nothing clicks."""
    trimmed = tmp / "trimmed.wav"
    sox(recipe, [str(work)], trimmed, ["reverse", "silence", "1", "0.002", "-65d", "fade", "h", "0.004", "reverse"])
    return trimmed


def wrapLoop(recipe, mix, tmp, seconds, crossfade):
    """A seamless loop of `seconds`: whatever sounds past the end is added onto the start. With a
    crossfade, the start fades in while the audio past the end fades out over that time, so a
    sound that runs through the seam (a noise bed rendered a little longer) joins without a click."""
    loopN = round(seconds * EFFECT_RATE)
    fadeN = round(crossfade * EFFECT_RATE)
    total = samples(mix)
    if fadeN and total < loopN + fadeN:
        raise recipeError(recipe, 0, f"the layers last {total / EFFECT_RATE:.3f} s; a {seconds} s loop with a "
                                     f"{crossfade} s crossfade needs {(loopN + fadeN) / EFFECT_RATE:.3f} s")
    body = tmp / "body.wav"
    sox(recipe, [str(mix)], body, ["trim", "0s", f"{loopN}s"] + (["fade", "t", f"{fadeN}s"] if fadeN else [])
        + (["pad", "0", f"{loopN - total}s"] if total < loopN else []))
    if total <= loopN:
        return body
    spill = tmp / "spill.wav"
    looped = tmp / "loop.wav"
    sox(recipe, [str(mix)], spill, ["trim", f"{loopN}s"] + (["fade", "t", "0", f"{fadeN}s", f"{fadeN}s"] if fadeN else []))
    sox(recipe, ["-m", "-v", "1", str(body), "-v", "1", str(spill)], looped, ["trim", "0s", f"{loopN}s"])
    return looped


def buildSynth(recipe, output, tmp):
    peak, loop, layers, master, quality = DEFAULT_PEAK, None, [], [], OGG_QUALITY
    for line, tokens in recipeLines(recipe):
        word = tokens[0]
        if word == "at":
            if len(tokens) < 3:
                raise recipeError(recipe, line, "'at' takes a start time and sox effects: at SECONDS synth ...")
            layers.append((line, number(recipe, line, tokens[1], "the start time", 0), tokens[2:]))
        elif word == "master":
            master += tokens[1:]
        elif word == "peak":
            if len(tokens) != 2:
                raise recipeError(recipe, line, "'peak' takes one number: peak DBFS")
            peak = number(recipe, line, tokens[1], "the peak", -60, 0)
        elif word == "quality":
            if len(tokens) != 2:
                raise recipeError(recipe, line, "'quality' takes one number: quality 0 to 10")
            quality = int(number(recipe, line, tokens[1], "the quality", 0, 10))
        elif word == "level":
            if len(tokens) != 2:
                raise recipeError(recipe, line, "'level' takes one number: level DB")
            number(recipe, line, tokens[1], "the level", -40, 12)
        elif word == "loop":
            if len(tokens) not in (2, 3):
                raise recipeError(recipe, line, "'loop' takes a length and a crossfade: loop SECONDS [CROSSFADE]")
            length = number(recipe, line, tokens[1], "the loop length", 0.01)
            fade = number(recipe, line, tokens[2], "the crossfade", 0, length) if len(tokens) == 3 else 0.0
            loop = (length, fade)
        else:
            raise recipeError(recipe, line, f"unknown word '{word}' (expected at, master, peak, level, quality or loop)")
    if not layers:
        raise recipeError(recipe, 0, "no 'at' layer: nothing to play")

    files = []
    for index, (line, start, effects) in enumerate(layers):
        layer = tmp / f"layer{index}.wav"
        pad = ["pad", f"{round(start * EFFECT_RATE)}s"] if start > 0 else []
        try:
            # The rate goes before "-n": given after it, it is the output's, the layer is made at
            # sox's default 48 kHz, its sample counts ("pad Ns") fall short and it is resampled.
            sox(recipe, ["-r", str(EFFECT_RATE), "-c", "1", "-n"], layer, effects + pad)
        except BuildError as error:
            raise recipeError(recipe, line, f"sox cannot play this layer: {str(error).split(': ', 1)[1]}")
        files.append(str(layer))
    mix = tmp / "mix.wav"
    # -G guards the master effects (reverb, filters) against overshoot; the level is set again at the end.
    sox(recipe, (["-m"] if len(files) > 1 else []) + files, mix, master, ["-G"])
    work = wrapLoop(recipe, mix, tmp, *loop) if loop else trimTail(recipe, mix, tmp)
    encode(recipe, work, EFFECT_RATE, peak, output, quality)


def buildVoice(recipe, output, tmp):
    requireTool("text2wave", "to speak the voice lines", "festival")
    lines = recipe.read_text(encoding="utf-8").splitlines()
    text = " ".join(l.strip() for l in lines if l.strip() and not l.lstrip().startswith("#"))
    if not text:
        raise recipeError(recipe, 0, "the voice line is empty")
    words = tmp / "words.txt"
    words.write_text(text + "\n", encoding="utf-8")
    spoken = tmp / "spoken.wav"
    result = subprocess.run(["text2wave", "-eval", f"({VOICE})", str(words), "-o", str(spoken)],
                            capture_output=True, text=True)
    # festival reports a missing voice on standard error and still exits 0.
    if result.returncode != 0 or not spoken.is_file() or spoken.stat().st_size <= 44:
        raise BuildError(f"{recipe}: festival could not speak it with {VOICE} (Debian package {VOICE_PACKAGE}): "
                         f"{(result.stderr or result.stdout).strip()}")
    shaped = tmp / "shaped.wav"
    # Trim the synthesiser's silence at both ends, take off rumble, and give the dry voice a small room.
    sox(recipe, [str(spoken)], shaped, [
        "rate", str(VOICE_RATE), "highpass", "90",
        "silence", "1", "0.01", "-45d", "reverse", "silence", "1", "0.01", "-45d", "reverse",
        "pad", "0.03", "0.3", "reverb", "15", "60", "25", "100", "10", "-6"], ["-G"])
    encode(recipe, trimTail(recipe, shaped, tmp), VOICE_RATE, DEFAULT_PEAK, output)


def buildClip(recipe, output):
    recipe, output = Path(recipe), Path(output)
    if recipe.suffix not in KINDS:
        raise BuildError(f"{recipe}: unknown recipe type '{recipe.suffix}' (expected {' or '.join(KINDS)})")
    if not recipe.is_file():
        raise BuildError(f"{recipe}: no such recipe")
    requireSox()
    output.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="jf-audio-") as tmp:
        (buildSynth if recipe.suffix == ".sox" else buildVoice)(recipe, output, Path(tmp))


def findRecipes(sourceDir):
    """Maps clip name to recipe; two recipes of one name are an error."""
    sourceDir = Path(sourceDir)
    if not sourceDir.is_dir():
        raise BuildError(f"{sourceDir}: no such directory of sound recipes")
    recipes = {}
    for path in sorted(sourceDir.rglob("*")):
        if path.suffix in KINDS and path.is_file():
            if path.stem in recipes:
                raise BuildError(f"two recipes make the sound '{path.stem}': {recipes[path.stem]} and {path}")
            recipes[path.stem] = path
    return recipes


def readAliases(sourceDir, clips):
    path = Path(sourceDir) / "aliases.json"
    if not path.is_file():
        return {}
    try:
        aliases = json.loads(path.read_text(encoding="utf-8"))
    except (ValueError, UnicodeDecodeError) as error:
        raise BuildError(f"{path}: not valid JSON: {error}")
    if not isinstance(aliases, dict):
        raise BuildError(f"{path}: expected an object of alias names to clip names")
    for alias, clip in aliases.items():
        if alias in clips:
            raise BuildError(f"{path}: alias '{alias}' is also the name of a recipe")
        if clip not in clips:
            raise BuildError(f"{path}: alias '{alias}' names '{clip}', which no recipe makes")
    return aliases


def recipeLevel(recipe):
    """A recipe's `level` in dB (0 without one): where its clip sits against the reference."""
    if recipe.suffix != ".sox":
        return 0.0
    for line, tokens in recipeLines(recipe):
        if tokens[0] == "level":
            return number(recipe, line, tokens[1], "the level", -40, 12)
    return 0.0


def category(sourceDir, recipe):
    folder = recipe.relative_to(sourceDir).parts[0] if len(recipe.relative_to(sourceDir).parts) > 1 else ""
    if folder not in CATEGORIES:
        raise BuildError(f"{recipe}: a recipe goes in the folder of its category ({', '.join(CATEGORIES)})")
    return folder


def loudness(clip):
    """(loudness in dBFS, peak in dBFS) of a built clip."""
    raw = subprocess.run(["sox", str(clip), "-t", "f32", "-r", str(LOUDNESS_RATE), "-c", "1", "-", *WEIGHTING],
                         capture_output=True, check=True).stdout
    weighted = array.array("f")
    weighted.frombytes(raw[:len(raw) // 4 * 4])
    step = int(LOUDNESS_STEP * LOUDNESS_RATE)
    span = int(LOUDNESS_WINDOW / LOUDNESS_STEP)
    blocks = [sum(v * v for v in weighted[i:i + step]) for i in range(0, len(weighted), step)]
    blocks += [0.0] * max(0, span - len(blocks))
    loudest = max(sum(blocks[i:i + span]) for i in range(len(blocks) - span + 1))
    rms = math.sqrt(loudest / (span * step))
    stat = subprocess.run(["sox", str(clip), "-n", "stat"], capture_output=True, text=True, check=True).stderr
    values = dict(l.split(":", 1) for l in stat.splitlines() if ":" in l)
    peak = max(float(values["Maximum amplitude"]), -float(values["Minimum amplitude"]))
    return 20 * math.log10(max(rms, 1e-9)), 20 * math.log10(max(peak, 1e-9))


def writeCatalogue(sourceDir, catalogue):
    sourceDir, catalogue = Path(sourceDir), Path(catalogue)
    clips = findRecipes(sourceDir)
    missing = [n for n in clips if not (catalogue.parent / f"{n}.ogg").is_file()]
    if missing:
        raise BuildError(f"{catalogue}: the clips {', '.join(missing)} have not been built")
    sounds = {name: f"{name}.ogg" for name in clips}
    sounds.update({alias: f"{clip}.ogg" for alias, clip in readAliases(sourceDir, clips).items()})
    mix = {}
    for name, recipe in sorted(clips.items()):
        kind = category(sourceDir, recipe)
        try:
            loud, peak = loudness(catalogue.parent / f"{name}.ogg")
        except (subprocess.CalledProcessError, KeyError, ValueError) as error:
            raise BuildError(f"{catalogue.parent / (name + '.ogg')}: cannot measure its loudness: {error}")
        gain = min(REFERENCE + recipeLevel(recipe) - loud, PEAK_CEILING - peak)
        mix[name] = {"category": kind, "gain": round(gain, 1) or 0.0}
    partial = catalogue.with_name(catalogue.name + ".part")
    partial.write_text(json.dumps({"sounds": dict(sorted(sounds.items())), "clips": mix}, indent=2) + "\n")
    os.replace(partial, catalogue)


def main(argv):
    try:
        if len(argv) == 3 and argv[0] == "--clip":
            buildClip(argv[1], argv[2])
        elif len(argv) == 3 and argv[0] == "--catalogue":
            writeCatalogue(argv[1], argv[2])
        else:
            print(__doc__.strip(), file=sys.stderr)
            return 2
    except BuildError as error:
        print(f"build_audio: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
