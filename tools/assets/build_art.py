#!/usr/bin/env python3
"""Rasterises the game's SVG art and writes the art catalogue.

Usage:
  python3 tools/assets/build_art.py SRC_DIR OUT_DIR               rasterise changed SVGs + catalogue
  python3 tools/assets/build_art.py --catalogue SRC_DIR OUT_DIR   catalogue only (the build
                                                                  rasterises file by file)
  python3 tools/assets/build_art.py --check SRC_DIR               check every SVG, write nothing
  python3 tools/assets/build_art.py --pack PNG                    write a rasterised PNG again,
                                                                  for the game to read it fast

Every SVG's root carries width/height in whole px (112.5 px per world unit) and an optional
data-pivot="px py" (fractions from the left and bottom, default the centre). The catalogue,
OUT_DIR/catalogue.json, is {"images": {NAME: {"size": [w, h], "pivot": [px, py]}}} with sizes in
world units; NAME is the file stem, which must be unique across subfolders.

The PNGs are written again unfiltered at zlib's best compression (--pack): flat drawn art
compresses as well or better without PNG's per-row filters, and decoding it costs half as much
as the filtered rows rsvg-convert writes (a third for the splash's backdrop), which the start-up
and every scene change wait for.
"""
import json
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib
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
        pack_png(png)
    for png in out.glob("*.png"):
        if png.stem not in by_name:
            png.unlink()


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_chunks(data):
    at = len(PNG_SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        yield kind, data[at + 8 : at + 8 + length]
        at += 12 + length


def unfiltered_rows(raw, width, height, bpp):
    """The pixel rows of a PNG's inflated image data, each row's filter undone."""
    stride = width * bpp
    rows, prior = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        if kind == 1:
            for x in range(bpp, stride):
                line[x] = (line[x] + line[x - bpp]) & 255
        elif kind == 2:
            for x in range(stride):
                line[x] = (line[x] + prior[x]) & 255
        elif kind == 3:
            for x in range(stride):
                left = line[x - bpp] if x >= bpp else 0
                line[x] = (line[x] + ((left + prior[x]) >> 1)) & 255
        elif kind == 4:
            for x in range(stride):
                a = line[x - bpp] if x >= bpp else 0
                b, c = prior[x], prior[x - bpp] if x >= bpp else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ArtError(f"row {y} has filter type {kind}")
        rows.append(bytes(line))
        prior = line
    return rows


def pack_png(png):
    """Writes an 8-bit RGB or RGBA PNG again: unfiltered rows, zlib level 9, no extra chunks."""
    data = png.read_bytes()
    if not data.startswith(PNG_SIGNATURE):
        raise ArtError(f"{png}: not a PNG file")
    header, idat = None, b""
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
    if header is None or len(header) != 13:
        raise ArtError(f"{png}: has no image header")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    bpp = {2: 3, 6: 4}.get(colour)
    if depth != 8 or bpp is None or interlace:
        return  # not what rsvg-convert writes: left as it is
    try:
        rows = unfiltered_rows(zlib.decompress(idat), width, height, bpp)
    except (zlib.error, IndexError, ArtError) as err:
        raise ArtError(f"{png}: broken image data ({err})")

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    packed = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    png.write_bytes(PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", packed) + chunk(b"IEND", b""))


def main(argv):
    args = argv[1:]
    if args and args[0] == "--pack":
        if len(args) != 2:
            print(__doc__, file=sys.stderr)
            return 2
        try:
            pack_png(Path(args[1]))
        except ArtError as err:
            print(f"art: {err}", file=sys.stderr)
            return 1
        return 0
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
