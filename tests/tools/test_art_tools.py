"""Checks of the art tools (catalogue, rasterising, palette) and of the committed drawings."""
import contextlib
import io
import json
import os
import shutil
import struct
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "assets"))

import build_art  # noqa: E402
import check_palette  # noqa: E402

SVG = '<svg xmlns="http://www.w3.org/2000/svg" {attrs}><rect width="4" height="4" fill="{fill}"/></svg>'


def run(main, argv):
    err = io.StringIO()
    with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
        code = main(argv)
    return code, err.getvalue()


def png_size(path):
    data = path.read_bytes()[:24]
    return list(struct.unpack(">II", data[16:24]))


class Folder(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.dir)
        self.art = self.dir / "art"
        self.art.mkdir()
        (self.art / "palette.json").write_text('{"colours": {"red": "#E8413C", "white": "#FFFFFF"}}')

    def svg(self, rel, attrs='width="90" height="45"', fill="#E8413C", body=None):
        target = self.art / rel
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(body if body is not None else SVG.format(attrs=attrs, fill=fill))
        return target


class Catalogue(Folder):
    def test_sizes_in_world_units_and_pivots(self):
        self.svg("a/wide.svg", 'width="225px" height="45"')
        self.svg("b/pinned.svg", 'width="90" height="45" data-pivot="0 0.5"')
        out = self.dir / "out"
        code, err = run(build_art.main, ["x", "--catalogue", str(self.art), str(out)])
        self.assertEqual((code, err), (0, ""))
        images = json.loads((out / "catalogue.json").read_text())["images"]
        self.assertEqual(images["wide"], {"size": [2.0, 0.4], "pivot": [0.5, 0.5]})
        self.assertEqual(images["pinned"], {"size": [0.8, 0.4], "pivot": [0.0, 0.5]})

    def test_bad_roots_are_named_with_the_file(self):
        cases = [
            ('height="45"', "has no width"),
            ('width="12.5" height="45"', "whole number of px"),
            ('width="0" height="45"', "whole number of px"),
            ('width="10cm" height="45"', "whole number of px"),
            ('width="90" height="45" data-pivot="0.5"', "two numbers from 0 to 1"),
            ('width="90" height="45" data-pivot="1.5 0"', "two numbers from 0 to 1"),
            ('width="90" height="45" data-pivot="left bottom"', "two numbers from 0 to 1"),
        ]
        for attrs, message in cases:
            with self.subTest(attrs=attrs):
                bad = self.svg("bad.svg", attrs)
                code, err = run(build_art.main, ["x", "--check", str(self.art)])
                self.assertEqual(code, 1)
                self.assertIn(str(bad), err)
                self.assertIn(message, err)

    def test_broken_files(self):
        for body, message in (("<svg", "not valid XML"), ("<html/>", "root element is not <svg>")):
            with self.subTest(body=body):
                self.svg("broken.svg", body=body)
                code, err = run(build_art.main, ["x", "--check", str(self.art)])
                self.assertEqual(code, 1)
                self.assertIn(message, err)

    def test_a_name_used_in_two_folders_is_refused(self):
        first = self.svg("menu/star.svg")
        second = self.svg("end/star.svg")
        code, err = run(build_art.main, ["x", "--check", str(self.art)])
        self.assertEqual(code, 1)
        self.assertIn("'star' is used twice", err)
        self.assertIn(str(first), err)
        self.assertIn(str(second), err)

    def test_an_empty_folder_is_an_error(self):
        empty = self.dir / "empty"
        empty.mkdir()
        code, err = run(build_art.main, ["x", "--check", str(empty)])
        self.assertEqual(code, 1)
        self.assertIn("no SVG files", err)


class Rasterise(Folder):
    def test_missing_rsvg_convert_stops_with_its_name(self):
        self.svg("a.svg")
        out = self.dir / "out"
        saved = os.environ["PATH"]
        os.environ["PATH"] = str(self.dir)
        try:
            code, err = run(build_art.main, ["x", str(self.art), str(out)])
        finally:
            os.environ["PATH"] = saved
        self.assertEqual(code, 1)
        self.assertIn("rsvg-convert not found", err)
        self.assertFalse((out / "catalogue.json").exists())

    @unittest.skipUnless(shutil.which("rsvg-convert"), "rsvg-convert is not installed")
    def test_pngs_have_the_native_size_and_stale_ones_go(self):
        self.svg("a/one.svg", 'width="90" height="45"')
        gone = self.svg("two.svg", 'width="30" height="60"')
        out = self.dir / "out"
        self.assertEqual(run(build_art.main, ["x", str(self.art), str(out)]), (0, ""))
        self.assertEqual(png_size(out / "one.png"), [90, 45])
        self.assertEqual(png_size(out / "two.png"), [30, 60])
        gone.unlink()
        self.assertEqual(run(build_art.main, ["x", str(self.art), str(out)]), (0, ""))
        self.assertFalse((out / "two.png").exists())
        self.assertNotIn("two", json.loads((out / "catalogue.json").read_text())["images"])


def write_png(path, width, rows, colour):
    """A PNG whose rows are filtered with types 0 to 4 in turn, as an encoder may mix them."""
    bpp = {2: 3, 6: 4}[colour]
    data, prior = b"", bytes(width * bpp)
    for y, row in enumerate(rows):
        kind = y % 5
        out = bytearray()
        for x, v in enumerate(row):
            a = row[x - bpp] if x >= bpp else 0
            b, c = prior[x], prior[x - bpp] if x >= bpp else 0
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            paeth = a if pa <= pb and pa <= pc else b if pb <= pc else c
            out.append((v - [0, a, b, (a + b) // 2, paeth][kind]) & 255)
        data += bytes([kind]) + bytes(out)
        prior = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, len(rows), 8, colour, 0, 0, 0)
    path.write_bytes(build_art.PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data))
                     + chunk(b"IEND", b""))


class Pack(Folder):
    def test_every_filter_is_undone_and_the_rows_are_written_unfiltered(self):
        for colour, bpp in ((2, 3), (6, 4)):
            width = 7
            rows = [bytes((x * 37 + y * 101 + (x * y) % 13) & 255 for x in range(width * bpp)) for y in range(10)]
            png = self.dir / f"colour{colour}.png"
            write_png(png, width, rows, colour)
            self.assertEqual(run(build_art.main, ["x", "--pack", str(png)]), (0, ""))
            chunks = dict(build_art.png_chunks(png.read_bytes()))
            raw = zlib.decompress(chunks[b"IDAT"])
            stride = width * bpp + 1
            self.assertEqual([raw[y * stride] for y in range(len(rows))], [0] * len(rows))
            self.assertEqual([raw[y * stride + 1 : (y + 1) * stride] for y in range(len(rows))], rows)

    def test_a_broken_png_is_named(self):
        png = self.dir / "broken.png"
        write_png(png, 2, [bytes(8)] * 3, 6)
        png.write_bytes(png.read_bytes().replace(b"IDAT", b"IDAT\xff\xff", 1))
        code, err = run(build_art.main, ["x", "--pack", str(png)])
        self.assertEqual(code, 1)
        self.assertIn(str(png), err)


class Palette(Folder):
    def test_colours(self):
        cases = [
            ('<rect fill="#E8413C"/>', True),
            ('<rect fill="#e8413c" stroke="#fff"/>', True),
            ('<rect fill="url(#glow)" stroke="none"/>', True),
            ('<rect fill="#123456"/>', False),
            ('<rect fill="red"/>', False),
            ('<rect fill="#E8413C80"/>', False),
            ('<rect style="stroke-width:2; fill: #000"/>', False),
            ('<stop stop-color="rgba(255,255,255,0.5)"/>', False),
            ('<mask id="m"><rect fill="#FFFFFF"/><path stroke="#000"/></mask>', True),
            ('<mask id="m"><rect fill="#E8413C"/></mask>', False),
            ('<g><path stroke="#000"/></g>', False),
        ]
        for inner, good in cases:
            with self.subTest(inner=inner):
                svg = self.svg("one.svg", body=f'<svg xmlns="http://www.w3.org/2000/svg">{inner}</svg>')
                problems = check_palette.problems_in(svg, check_palette.load_palette(self.art))
                self.assertEqual(problems == [], good, problems)


class CommittedArt(unittest.TestCase):
    art = ROOT / "assets" / "art"

    def test_every_drawing_is_well_formed_and_in_the_palette(self):
        self.assertEqual(run(build_art.main, ["x", "--check", str(self.art)]), (0, ""))
        self.assertEqual(run(check_palette.main, ["x", str(self.art)]), (0, ""))

    def test_scene_files_name_only_images_that_exist(self):
        names = {svg.stem for svg in self.art.rglob("*.svg")}

        def images(node):
            if isinstance(node, dict):
                for key, value in node.items():
                    if key == "image" and isinstance(value, str):
                        yield value
                    elif key == "frames" and isinstance(value, list):
                        yield from (v for v in value if isinstance(v, str))
                    else:
                        yield from images(value)
            elif isinstance(node, list):
                for value in node:
                    yield from images(value)

        for scene in sorted((ROOT / "assets" / "scenes").glob("*.json")):
            with self.subTest(scene=scene.name):
                missing = sorted(set(images(json.loads(scene.read_text()))) - names)
                self.assertEqual(missing, [], f"{scene} names images with no SVG")


if __name__ == "__main__":
    unittest.main()
