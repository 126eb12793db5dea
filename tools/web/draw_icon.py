#!/usr/bin/env python3
"""Draws the browser build's app icon (web/icon.svg) with the game's own shapes: the smiling jam jar
between an apple and a strawberry on the game's purple, square so a home screen can round it.

Usage: python3 tools/web/draw_icon.py   (rewrites web/icon.svg; packaging renders its PNG sizes)
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "assets"))
import artkit  # noqa: E402
from artkit import apple_shape, at, circle, g, jar, rect, strawberry_shape  # noqa: E402


def icon():
    out = rect(0, 0, 512, 512, "ink", 0, 0)
    out += circle(256, 270, 214, "purple", 0, fill_opacity=0.55)
    out += g(apple_shape(1.25), transform=at(104, 372, rot=-14))
    out += g(strawberry_shape(1.25), transform=at(408, 372, rot=14))
    out += jar(256, 232, 1.6)
    return out


def main():
    artkit.P.update(json.loads((ROOT / "assets" / "art" / "palette.json").read_text())["colours"])
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">\n'
           + icon() + "\n</svg>\n")
    (ROOT / "web" / "icon.svg").write_text(svg, encoding="utf-8")
    print("draw_icon: web/icon.svg")
    return 0


if __name__ == "__main__":
    sys.exit(main())
