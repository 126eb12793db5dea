"""Art of the grown-up check and the parents' corner: drawn over any scene, so in a folder of
their own (parents/) that no scene's pack owns."""
import json
from pathlib import Path

from artkit import *  # noqa: F401,F403

LIBRARIES = Path(__file__).resolve().parents[3] / "assets" / "licences" / "libraries.json"

# Advance widths of DejaVu Sans Bold in em, for the letters the question's words use: each word
# image is as wide as its word, so the game can set them side by side with even gaps.
ADVANCE = {"t": 0.478, "h": 0.712, "r": 0.493, "e": 0.678, "f": 0.435, "o": 0.687, "u": 0.712,
           "i": 0.343, "v": 0.652, "s": 0.595, "x": 0.645, "n": 0.712, "g": 0.716, "m": 1.042}
NUMBER_WORDS = {3: "three", 4: "four", 5: "five", 6: "six", 7: "seven", 8: "eight", 9: "nine"}
WORD_SIZE = 46


def word_width(word, size):
    return round(sum(ADVANCE[ch] for ch in word) * size) + 16


def panel(w, h, band, title, size=38):
    out = rect(8, 16, w - 16, h - 22, "grey_dark", 40, 0, fill_opacity=0.3)
    out += rect(6, 6, w - 12, h - 16, "white", 40, 5)
    out += rect(22, 22, w - 44, 76, band, 30, 0)
    out += text(w / 2, 74, title, size)
    return out


def heads(x, y):
    """A grown-up and a child side by side: whom the check is for."""
    out = circle(x, y, 26, "orange_light") + face(x, y + 2, 0.8)
    out += rect(x - 26, y - 30, 52, 14, "brown", 7, DETAIL)
    out += circle(x + 42, y + 10, 17, "orange_light") + face(x + 42, y + 12, 0.55)
    return out


# --- the grown-up check ---------------------------------------------------------------------------

image("parents", "gate_backdrop", 1280, 720)(lambda: rect(0, 0, 1280, 720, "ink", 0, 0, fill_opacity=0.6))


@image("parents", "gate_panel", 856, 520)
def gate_panel():
    out = panel(856, 520, "sky_light", "Ask a grown-up for help")
    out += heads(78, 60)
    out += text(428, 146, "A grown-up taps the answer to:", 26, "grey_dark")
    return out


@image("parents", "gate_answer", 150, 128)
def gate_answer():
    out = rect(6, 14, 138, 108, "blue_dark", 28)
    out += rect(6, 6, 138, 108, "sky_light", 28)
    out += rect(20, 14, 110, 24, "white", 12, 0, fill_opacity=0.6)
    return out


def digit(ch):
    return text(23, 56, ch, 62)


for d in range(10):
    image("parents", f"gate_digit_{d}", 46, 66)(lambda d=d: digit(str(d)))
image("parents", "gate_digit_dot", 22, 66)(lambda: circle(11, 50, 6, "ink", 0))


def word(w):
    return text(word_width(w, WORD_SIZE) / 2, 46, w, WORD_SIZE)


for number, w in NUMBER_WORDS.items():
    image("parents", f"gate_word_{number}", word_width(w, WORD_SIZE), 60)(lambda w=w: word(w))
image("parents", "gate_word_times", word_width("times", WORD_SIZE), 60)(
    lambda: text(word_width("times", WORD_SIZE) / 2, 46, "times", WORD_SIZE, "blue_dark"))


# --- the parents' corner --------------------------------------------------------------------------

def lock(x, y, s=1.0):
    out = path(f"M{n(x - 9 * s)},{n(y)} L{n(x - 9 * s)},{n(y - 8 * s)} Q{n(x - 9 * s)},{n(y - 19 * s)} "
               f"{n(x)},{n(y - 19 * s)} Q{n(x + 9 * s)},{n(y - 19 * s)} {n(x + 9 * s)},{n(y - 8 * s)} "
               f"L{n(x + 9 * s)},{n(y)}", "none", 5 * s)
    out += rect(x - 14 * s, y - 2 * s, 28 * s, 22 * s, "yellow", 5 * s, DETAIL)
    out += circle(x, y + 8 * s, 3.2 * s, "ink", 0)
    return out


@image("parents", "parents_button", 168, 68)
def parents_button():
    return pill(168, 68, "grey", "grey_dark", "Parents", 22, lock(34, 32, 0.85))


@image("parents", "parents_panel", 1000, 620)
def parents_panel():
    out = panel(1000, 620, "purple_light", "For parents")
    out += lock(60, 60, 1.1)
    rows = [("Music", "music"), ("Sounds", "sounds"), ("Voice", "voice")]
    for i, (label, icon) in enumerate(rows):
        y = 170 + i * 100
        out += rect(60, y - 42, 880, 84, "cream", 24, 0)
        out += ICONS[icon](130, y)
        out += text(200, y + 13, label, 36, anchor="start")
    out += text(500, 450, "Switch each one off or on. The game goes on the same.", 22, "grey_dark")
    return out


def note_icon(x, y):
    out = path(f"M{x - 6},{y + 14} L{x - 6},{y - 22} L{x + 20},{y - 28} L{x + 20},{y + 8}", "none", 6)
    out += ellipse(x - 14, y + 16, 11, 8, "purple", DETAIL, transform=None)
    out += ellipse(x + 12, y + 10, 11, 8, "purple", DETAIL)
    return out


def speaker_icon(x, y):
    out = path(f"M{x - 26},{y - 10} L{x - 14},{y - 10} L{x + 2},{y - 24} L{x + 2},{y + 24} L{x - 14},{y + 10} "
               f"L{x - 26},{y + 10} Z", "blue", DETAIL)
    out += path(f"M{x + 12},{y - 12} Q{x + 22},{y} {x + 12},{y + 12}", "none", 5)
    out += path(f"M{x + 20},{y - 22} Q{x + 36},{y} {x + 20},{y + 22}", "none", 5)
    return out


def voice_icon(x, y):
    out = path(f"M{x - 30},{y - 24} L{x + 30},{y - 24} Q{x + 38},{y - 24} {x + 38},{y - 16} L{x + 38},{y + 8} "
               f"Q{x + 38},{y + 16} {x + 30},{y + 16} L{x - 6},{y + 16} L{x - 20},{y + 28} L{x - 18},{y + 16} "
               f"L{x - 30},{y + 16} Q{x - 38},{y + 16} {x - 38},{y + 8} L{x - 38},{y - 16} "
               f"Q{x - 38},{y - 24} {x - 30},{y - 24} Z", "pink", DETAIL)
    for dx in (-16, 0, 16):
        out += circle(x + dx, y - 4, 4, "ink", 0)
    return out


ICONS = {"music": note_icon, "sounds": speaker_icon, "voice": voice_icon}


def switch(on):
    track = "green" if on else "grey_light"
    out = rect(6, 10, 144, 64, "green_dark" if on else "grey", 32)
    out += rect(6, 6, 144, 64, track, 32)
    knob = 118 if on else 38
    out += circle(knob, 38, 24, "white", LINE)
    out += glint(knob - 8, 30, 8, 5, -30, 0.8)
    label = "On" if on else "Off"
    out += text(60 if on else 96, 48, label, 26, "white" if on else "grey_dark",
                stroke=c("ink") if on else None, stroke_width=4 if on else None, paint_order="stroke")
    return out


image("parents", "switch_on", 156, 80)(lambda: switch(True))
image("parents", "switch_off", 156, 80)(lambda: switch(False))
image("parents", "btn_about", 192, 78)(lambda: pill(192, 78, "blue", "blue_dark", "About", 30))


@image("parents", "about_panel", 1000, 620)
def about_panel():
    out = panel(1000, 620, "yellow_light", "About Jam Factory")
    out += text(330, 150, "Version", 30, anchor="end")
    out += text(500, 206, "Made with these libraries, under their own licences:", 22, "grey_dark")
    libraries = json.loads(LIBRARIES.read_text())["libraries"]
    half = (len(libraries) + 1) // 2
    for i, lib in enumerate(libraries):
        column, row = divmod(i, half)
        x, y = 70 + column * 450, 250 + row * 34
        out += text(x, y, lib["name"], 20, anchor="start")
        out += text(x + 400, y, lib["licence"], 18, "grey_dark", anchor="end")
    out += text(500, 560, "Their licence texts come with every copy of the game.", 20, "grey_dark")
    return out
