#!/usr/bin/env python3
"""Each dialogue bubble's voice line says exactly the words drawn in the bubble, and a panel
that is read aloud (the grown-up check) says its first line.

The table pairs every bubble image that carries words with the voice clip played with it; a new
scene adds its rows. A bubble with words and no row fails, so no bubble goes unspoken.
"""

import re
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

ASSETS = Path(__file__).resolve().parents[2] / "assets"
SVG = "{http://www.w3.org/2000/svg}"

# bubble image -> voice clip (assets/audio/voice/CLIP.txt)
BUBBLE_VOICES = {
    "bubble_select": "voice_select",
    "bubble_wash": "voice_wash",
    "bubble_cut": "voice_cut",
    "bubble_mix1": "voice_mix1",
    "bubble_mix2": "voice_mix2",
    "bubble_mix3": "voice_mix3",
    "bubble_mix4": "voice_mix4",
    "bubble_mix5": "voice_mix5",
    "bubble_fill": "voice_fill",
    "bubble_pack": "voice_pack",
    "bubble_end": "voice_end",
}


# panel image -> the voice clip that reads its first line aloud
PANEL_VOICES = {
    "gate_panel": "voice_grown_up",
}


def words(text):
    return re.sub(r"\s+", " ", text).strip()


def bubbleWords(svg):
    """The bubble's lines of text, in order, as one sentence."""
    root = ET.parse(svg).getroot()
    return words(" ".join("".join(t.itertext()) for t in root.iter(f"{SVG}text")))


def voiceWords(clip):
    path = ASSETS / "audio" / "voice" / f"{clip}.txt"
    lines = [line for line in path.read_text(encoding="utf-8").splitlines() if not line.lstrip().startswith("#")]
    return words(" ".join(lines))


def bubbles():
    return {svg.stem: svg for svg in sorted((ASSETS / "art").rglob("bubble*.svg")) if bubbleWords(svg)}


class VoiceLines(unittest.TestCase):
    def test_every_voice_says_its_bubble(self):
        found = bubbles()
        for bubble, clip in BUBBLE_VOICES.items():
            with self.subTest(bubble=bubble):
                self.assertIn(bubble, found, f"no bubble image {bubble} with words under assets/art")
                self.assertEqual(voiceWords(clip), bubbleWords(found[bubble]), f"{clip}.txt and {bubble}.svg differ")

    def test_every_spoken_panel_says_its_first_line(self):
        for panel, clip in PANEL_VOICES.items():
            with self.subTest(panel=panel):
                svg = next((ASSETS / "art").rglob(f"{panel}.svg"))
                first = words("".join(next(ET.parse(svg).getroot().iter(f"{SVG}text")).itertext()))
                self.assertEqual(voiceWords(clip), first, f"{clip}.txt and the first line of {panel}.svg differ")

    def test_every_bubble_with_words_has_a_voice(self):
        unpaired = sorted(set(bubbles()) - set(BUBBLE_VOICES))
        self.assertEqual(unpaired, [], "bubbles with words and no voice line in BUBBLE_VOICES")


if __name__ == "__main__":
    unittest.main()
