#!/usr/bin/env python3
"""Rasterises the game's SVG art and writes the art catalogue.

Usage:
  python3 tools/assets/build_art.py SRC_DIR OUT_DIR               rasterise changed SVGs + catalogue
  python3 tools/assets/build_art.py --catalogue SRC_DIR OUT_DIR   catalogue only (the build
                                                                  rasterises file by file)
  python3 tools/assets/build_art.py --check SRC_DIR               check every SVG, write nothing

Every SVG's root carries width/height in whole px (112.5 px per world unit) and an optional
data-pivot="px py" (fractions from the left and bottom, default the centre). The catalogue,
OUT_DIR/catalogue.json, is {"images": {NAME: {"size": [w, h], "pivot": [px, py]}}} with sizes in
world units; NAME is the file stem, which must be unique across subfolders.
"""
import json
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

PX_PER_UNIT = 112.5
LENGTH = re.compile(r"^\s*(\d+)\s*(px)?\s*$")


class ArtError(Exception):
    pass


def parse_length(svg, root, key):
    value = root.attrib.get(key)
    if value is None:
        raise ArtError(f"{svg}: the root has no {key}")
    match = LENGTH.match(value)
    if not match or int(match.group(1)) <= 0:
        raise ArtError(f"{svg}: {key}={value!r} is not a positive whole number of px")
    return int(match.group(1))


def parse_pivot(svg, root):
    value = root.attrib.get("data-pivot")
    if value is None:
        return [0.5, 0.5]
    parts = value.replace(",", " ").split()
    try:
        pivot = [float(p) for p in parts]
    except ValueError:
        pivot = []
    if len(pivot) != 2 or not all(0.0 <= p <= 1.0 for p in pivot):
        raise ArtError(f"{svg}: data-pivot={value!r} must be two numbers from 0 to 1")
    return pivot


def read_image(svg):
    try:
        root = ET.parse(svg).getroot()
    except ET.ParseError as err:
        raise ArtError(f"{svg}: not valid XML ({err})")
    if root.tag.split("}")[-1] != "svg":
        raise ArtError(f"{svg}: the root element is not <svg>")
    width = parse_length(svg, root, "width")
    height = parse_length(svg, root, "height")
    return {
        "size": [round(width / PX_PER_UNIT, 4), round(height / PX_PER_UNIT, 4)],
        "pivot": parse_pivot(svg, root),
    }


def find_svgs(src):
    svgs = sorted(src.rglob("*.svg"))
    if not svgs:
        raise ArtError(f"{src}: no SVG files")
    by_name = {}
    for svg in svgs:
        if svg.stem in by_name:
            raise ArtError(f"image name {svg.stem!r} is used twice: {by_name[svg.stem]} and {svg}")
        by_name[svg.stem] = svg
    return by_name


def rasterise(by_name, out):
    tool = shutil.which("rsvg-convert")
    if tool is None:
        raise ArtError("rsvg-convert not found: install the Debian package librsvg2-bin")
    for name, svg in by_name.items():
        png = out / f"{name}.png"
        if png.exists() and png.stat().st_mtime >= svg.stat().st_mtime:
            continue
        result = subprocess.run([tool, "-o", str(png), str(svg)], capture_output=True, text=True)
        if result.returncode != 0:
            raise ArtError(f"{svg}: rsvg-convert failed: {result.stderr.strip()}")
    for png in out.glob("*.png"):
        if png.stem not in by_name:
            png.unlink()


def main(argv):
    args = argv[1:]
    mode = args[0] if args and args[0] in ("--catalogue", "--check") else None
    if mode:
        args = args[1:]
    if len(args) != (1 if mode == "--check" else 2):
        print(__doc__, file=sys.stderr)
        return 2
    src = Path(args[0])
    try:
        by_name = find_svgs(src)
        images = {name: read_image(svg) for name, svg in by_name.items()}
        if mode == "--check":
            print(f"art: {len(images)} images in {src} are well formed")
            return 0
        out = Path(args[1])
        out.mkdir(parents=True, exist_ok=True)
        if mode is None:
            rasterise(by_name, out)
    except ArtError as err:
        print(f"art: {err}", file=sys.stderr)
        return 1
    (out / "catalogue.json").write_text(json.dumps({"images": images}, indent=1, sort_keys=True) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
