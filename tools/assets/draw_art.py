#!/usr/bin/env python3
"""Draws the game's pictures as SVG files under assets/art/.

Usage: python3 tools/assets/draw_art.py [ART_DIR]   (default: assets/art next to this tool)

Every shared shape (a fruit, a face, a round button, a star, a tube) is one function, so a fruit
looks the same on its own, on its basket's label and floating in the tank. Colours come only
from ART_DIR/palette.json by name. The files are rewritten on every run and SVGs this tool no
longer draws are removed, so the folder always matches the drawings here.
"""
import importlib
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import artkit  # noqa: E402

DRAWINGS = Path(__file__).resolve().parent / "drawings"


def loadDrawings():
    """Imports every module in drawings/: each registers its images with artkit.image."""
    for module in sorted(DRAWINGS.glob("*.py")):
        importlib.import_module(f"drawings.{module.stem}")


def main(argv):
    art = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parents[2] / "assets" / "art"
    try:
        artkit.P.update(json.loads((art / "palette.json").read_text())["colours"])
    except (OSError, ValueError, KeyError) as err:
        print(f"draw_art: {art / 'palette.json'}: cannot read the palette ({err})", file=sys.stderr)
        return 1
    loadDrawings()
    count = artkit.write_all(art)
    print(f"draw_art: {count} SVG files in {art}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
