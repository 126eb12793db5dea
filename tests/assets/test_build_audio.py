#!/usr/bin/env python3
"""Recipe faults the sound build must report by file and line, and the tools it must name."""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parents[2] / "tools" / "assets" / "build_audio.py"
sys.path.insert(0, str(TOOL.parent))
import check_audio  # noqa: E402


def run(*args, env=None):
    return subprocess.run([sys.executable, str(TOOL), *args], capture_output=True, text=True, env=env)


class BadRecipes(unittest.TestCase):
    CASES = [
        ("empty.sox", "# nothing here\n", "empty.sox: no 'at' layer"),
        ("word.sox", "at 0 synth 0.1 sine 440\nbeep 3\n", "word.sox:2: unknown word 'beep'"),
        ("start.sox", "at soon synth 0.1 sine 440\n", "start.sox:1: the start time must be a number"),
        ("layer.sox", "at 0 synth 0.1 sine 440\nat 0.1 synth 0.1 nosuchwave\n", "layer.sox:2: sox cannot play"),
        ("peak.sox", "peak 3\nat 0 synth 0.1 sine 440\n", "peak.sox:1: the peak must be between"),
        ("level.sox", "level loud\nat 0 synth 0.1 sine 440\n", "level.sox:1: the level must be a number"),
        ("quality.sox", "quality 11\nat 0 synth 0.1 sine 440\n", "quality.sox:1: the quality must be between 0 and 10"),
        ("short.sox", "loop 2 0.1\nat 0 synth 1 sine 440\n", "needs 2.100 s"),
        ("quote.sox", "at 0 synth 'open\n", "quote.sox:1: cannot split"),
        ("silent.txt", "# only a comment\n", "silent.txt: the voice line is empty"),
        ("music.mid", "", "unknown recipe type '.mid'"),
    ]

    def test_each_fault_names_the_recipe_and_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            for name, text, expected in self.CASES:
                with self.subTest(recipe=name):
                    recipe = Path(tmp) / name
                    recipe.write_text(text)
                    out = Path(tmp) / "out.ogg"
                    result = run("--clip", str(recipe), str(out))
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(expected, result.stderr)
                    self.assertFalse(out.exists(), "a failed recipe must leave no clip behind")

    def test_missing_sox_is_named(self):
        with tempfile.TemporaryDirectory() as tmp:
            recipe = Path(tmp) / "beep.sox"
            recipe.write_text("at 0 synth 0.1 sine 440\n")
            result = run("--clip", str(recipe), str(Path(tmp) / "beep.ogg"), env={**os.environ, "PATH": tmp})
            self.assertEqual(result.returncode, 1)
            self.assertIn("sox is not installed", result.stderr)


class Catalogue(unittest.TestCase):
    def catalogue(self, aliases, folder="effects", recipe="at 0 synth 0.1 sine 440\n"):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        src, out = Path(tmp.name) / "src", Path(tmp.name) / "out"
        (src / folder).mkdir(parents=True)
        out.mkdir()
        (src / folder / "beep.sox").write_text(recipe)
        built = run("--clip", str(src / folder / "beep.sox"), str(out / "beep.ogg"))
        self.assertEqual(built.returncode, 0, built.stderr)
        if aliases is not None:
            (src / "aliases.json").write_text(aliases)
        return run("--catalogue", str(src), str(out / "sounds.json")), out / "sounds.json"

    def test_aliases_share_the_clip_file(self):
        result, sounds = self.catalogue('{"finalSound": "beep"}')
        self.assertEqual(result.returncode, 0, result.stderr)
        catalogue = json.loads(sounds.read_text())
        self.assertEqual(catalogue["sounds"], {"beep": "beep.ogg", "finalSound": "beep.ogg"})
        self.assertEqual(catalogue["clips"]["beep"]["category"], "effects")

    def test_the_gain_brings_a_clip_to_the_reference_and_its_level(self):
        # A steady tone at -3 dBFS peak, below the weighting's shelf: -6 dBFS RMS.
        tone = "at 0 synth 1 sine 440\n"
        gains = {}
        for level in (None, -6):
            result, sounds = self.catalogue(None, "voice", (f"level {level}\n" if level else "") + tone)
            self.assertEqual(result.returncode, 0, result.stderr)
            gains[level] = json.loads(sounds.read_text())["clips"]["beep"]["gain"]
        self.assertAlmostEqual(gains[None], -16 + 6, delta=0.5)
        self.assertAlmostEqual(gains[-6] - gains[None], -6, delta=0.15)

    def test_a_recipe_outside_a_category_folder_is_refused(self):
        result, sounds = self.catalogue(None, "noises")
        self.assertEqual(result.returncode, 1)
        self.assertIn("a recipe goes in the folder of its category", result.stderr)
        self.assertFalse(sounds.exists())

    def test_bad_aliases_are_refused(self):
        for aliases, expected in [('{"x": "nosuch"}', "'nosuch', which no recipe makes"),
                                  ('{"beep": "beep"}', "alias 'beep' is also the name of a recipe"),
                                  ('["beep"]', "expected an object"),
                                  ('{"x": ', "not valid JSON")]:
            with self.subTest(aliases=aliases):
                result, sounds = self.catalogue(aliases)
                self.assertEqual(result.returncode, 1)
                self.assertIn(expected, result.stderr)
                self.assertFalse(sounds.exists())


def level(clip, start, length):
    """RMS of a stretch of a clip."""
    out = subprocess.run(["sox", str(clip), "-n", "trim", str(start), str(length), "stat"], capture_output=True, text=True)
    line = next(line for line in out.stderr.splitlines() if line.startswith("RMS     amplitude"))
    return float(line.split(":")[1])


class Timing(unittest.TestCase):
    """Layers start when their recipe says, and a loop that falls silent is caught."""

    def build(self, tmp, name, text):
        recipe = Path(tmp) / "src" / name
        recipe.parent.mkdir(exist_ok=True)
        recipe.write_text(text)
        clip = Path(tmp) / "out" / (recipe.stem + ".ogg")
        clip.parent.mkdir(exist_ok=True)
        result = run("--clip", str(recipe), str(clip))
        self.assertEqual(result.returncode, 0, result.stderr)
        return clip

    def test_a_layer_starts_at_its_time(self):
        with tempfile.TemporaryDirectory() as tmp:
            clip = self.build(tmp, "late.sox", "at 0 synth 0.1 sine 440\nat 3 synth 0.2 sine 660\n")
            self.assertLess(level(clip, 2.6, 0.35), 0.001, "the second layer started early")
            self.assertGreater(level(clip, 3.02, 0.15), 0.05)

    def test_a_loop_with_a_silent_stretch_fails_the_check(self):
        with tempfile.TemporaryDirectory() as tmp:
            self.build(tmp, "gap.sox", "loop 2\nat 0 synth 1 sine 440 fade q 0.01 1 0.01\n")
            self.build(tmp, "bed.sox", "loop 2 0.05\nat 0 synth 2.05 sine 440\n")
            out = Path(tmp) / "out"
            (out / "sounds.json").write_text(json.dumps({"sounds": {"gap": "gap.ogg", "bed": "bed.ogg"}}))
            faults = check_audio.check(out, Path(tmp) / "src")
            gaps = [f for f in faults if "silent for" in f]
            self.assertEqual(len(gaps), 1, faults)
            self.assertIn("gap.ogg: a loop silent for 1.0", gaps[0])


if __name__ == "__main__":
    unittest.main()
