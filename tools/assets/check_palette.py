#!/usr/bin/env python3
"""Fails when an SVG under the art folder uses a colour that is not in its palette.

Usage: python3 tools/assets/check_palette.py assets/art
Looks at every paint attribute and style property (fill, stroke, stop-color, ...); a colour
must be written as one of the palette's hex values. Transparency belongs in opacity
attributes, so rgba(), named colours and hex-with-alpha are rejected too. Inside a <mask> only
black and white are allowed: a mask's colours are its luminance and are never seen.
"""
import json
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

PAINT_KEYS = ("fill", "stroke", "stop-color", "flood-color", "lighting-color", "color")
ALLOWED_WORDS = {"none"}
URL = re.compile(r"^url\(#[^)]+\)$")
HEX = re.compile(r"^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$")
MASK_COLOURS = {"#000000", "#FFFFFF"}


def normalise(hex_colour):
    digits = hex_colour[1:]
    if len(digits) == 3:
        digits = "".join(c * 2 for c in digits)
    return "#" + digits.upper()


def load_palette(art_dir):
    path = art_dir / "palette.json"
    try:
        colours = json.loads(path.read_text())["colours"]
    except (OSError, ValueError, KeyError) as err:
        raise SystemExit(f"{path}: cannot read the palette ({err})")
    return {normalise(v) for v in colours.values()}


def paints(element):
    for key in PAINT_KEYS:
        if key in element.attrib:
            yield key, element.attrib[key].strip()
    for declaration in element.attrib.get("style", "").split(";"):
        if ":" in declaration:
            key, value = (part.strip() for part in declaration.split(":", 1))
            if key in PAINT_KEYS:
                yield key, value


def problems_in(svg, palette):
    try:
        root = ET.parse(svg).getroot()
    except ET.ParseError as err:
        return [f"{svg}: not valid XML ({err})"]
    found = []

    def visit(element, in_mask):
        tag = element.tag.split("}")[-1]
        in_mask = in_mask or tag == "mask"
        allowed = MASK_COLOURS if in_mask else palette
        for key, value in paints(element):
            if value in ALLOWED_WORDS or URL.match(value):
                continue
            if HEX.match(value) and normalise(value) in allowed:
                continue
            ident = element.attrib.get("id")
            where = f"<{tag} id={ident}>" if ident else f"<{tag}>"
            kind = "black or white (inside a mask)" if in_mask else "a palette colour"
            found.append(f"{svg}: {where} {key}={value!r} is not {kind}")
        for child in element:
            visit(child, in_mask)

    visit(root, False)
    return found


def main(argv):
    if len(argv) != 2:
        raise SystemExit("usage: check_palette.py ART_DIR")
    art_dir = Path(argv[1])
    palette = load_palette(art_dir)
    svgs = sorted(art_dir.rglob("*.svg"))
    if not svgs:
        raise SystemExit(f"{art_dir}: no SVG files")
    problems = [p for svg in svgs for p in problems_in(svg, palette)]
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print(f"{len(svgs)} SVG files use only palette colours")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
