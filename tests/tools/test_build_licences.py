"""Checks of the licence gatherer on a small fixture of Debian copyright files."""
import contextlib
import io
import json
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "assets"))

import build_licences  # noqa: E402


def library(name, package, expect="zlib", builds=("desktop", "browser")):
    return {"name": name, "package": package, "licence": expect, "expect": expect, "use": "testing",
            "builds": list(builds)}


class Gather(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp())
        self.doc, self.common, self.out = self.dir / "doc", self.dir / "common", self.dir / "out"
        self.common.mkdir()
        (self.common / "LGPL-2.1").write_text("LGPL text\n")

    def package(self, package, text):
        (self.doc / package).mkdir(parents=True, exist_ok=True)
        (self.doc / package / "copyright").write_text(text)

    def gather(self, libraries, build="desktop"):
        table = self.dir / "libraries.json"
        table.write_text(json.dumps({"libraries": libraries}))
        return build_licences.gather(table, build, self.out, doc=self.doc, common=self.common)

    def test_copies_the_files_the_build_ships_and_the_common_licences_they_name(self):
        self.package("libone", "License: zlib\n see /usr/share/common-licenses/LGPL-2.1.\n")
        self.package("libtwo", "License: zlib\n")
        self.gather([library("One", "libone"), library("Two", "libtwo", builds=["browser"])])
        self.assertIn("License: zlib", (self.out / "libone.txt").read_text())
        self.assertFalse((self.out / "libtwo.txt").exists())
        self.assertEqual((self.out / "common" / "LGPL-2.1.txt").read_text(), "LGPL text\n")
        index = json.loads((self.out / "index.json").read_text())
        self.assertEqual([e["name"] for e in index["libraries"]], ["One"])
        self.assertEqual(index["common"], ["LGPL-2.1"])
        self.assertIn("One", (self.out / "README.txt").read_text())

    def test_a_missing_file_or_a_changed_licence_names_the_package(self):
        self.package("libone", "License: Expat\n")
        cases = [([library("Gone", "libgone")], "libgone"), ([library("One", "libone")], "no longer mentions 'zlib'")]
        for libraries, says in cases:
            with self.subTest(says=says), self.assertRaises(build_licences.LicenceError) as e:
                self.gather(libraries)
            self.assertIn(says, str(e.exception))

    def test_the_table_is_checked(self):
        table = self.dir / "bad.json"
        for doc, says in [({"libraries": [{"name": "X"}]}, "lacks package"),
                          ({"libraries": [dict(library("X", "x"), builds=["phone"])]}, "unknown build 'phone'")]:
            table.write_text(json.dumps(doc))
            err = io.StringIO()
            with self.subTest(says=says), contextlib.redirect_stderr(err):
                self.assertEqual(build_licences.main(["--check", str(table)]), 1)
            self.assertIn(says, err.getvalue())

    def test_the_committed_table_holds_the_libraries_named_for_shipping(self):
        table = build_licences.read_table(ROOT / "assets" / "licences" / "libraries.json")
        names = {lib["name"] for lib in table}
        for name in ["SDL2", "Box2D", "pixman", "JSON for Modern C++", "stb"]:
            self.assertIn(name, names)


if __name__ == "__main__":
    unittest.main()
