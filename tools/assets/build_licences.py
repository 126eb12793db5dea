#!/usr/bin/env python3
"""Gathers the licence texts of the libraries the game ships into the built assets.

Usage: python3 tools/assets/build_licences.py --build desktop|browser LIBRARIES_JSON OUTDIR
       python3 tools/assets/build_licences.py --check LIBRARIES_JSON

For each library of LIBRARIES_JSON (assets/licences/libraries.json) that the build ships, the
Debian copyright file of its package (/usr/share/doc/PACKAGE/copyright) is copied to
OUTDIR/PACKAGE.txt, and every common licence such a file refers to
(/usr/share/common-licenses/NAME) to OUTDIR/common/NAME.txt. OUTDIR/index.json lists them
with each package's version, and OUTDIR/README.txt says the same for a person. A package
whose copyright file is missing, or whose file no longer names the licence the table shows
(`expect`), stops the build with a message naming it.
"""
import argparse
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

DOC = Path("/usr/share/doc")
COMMON = Path("/usr/share/common-licenses")
BUILDS = ("desktop", "browser")
FIELDS = ("name", "package", "licence", "expect", "use", "builds")
COMMON_REF = re.compile(r"/usr/share/common-licenses/([A-Za-z0-9+.-]*[A-Za-z0-9+])")


class LicenceError(Exception):
    pass


def read_table(path):
    try:
        libraries = json.loads(Path(path).read_text())["libraries"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise LicenceError(f"{path}: cannot be read as a table of libraries ({e})")
    for i, lib in enumerate(libraries):
        missing = [f for f in FIELDS if f not in lib]
        if missing:
            raise LicenceError(f"{path}: library {i + 1} lacks {', '.join(missing)}")
        unknown = [b for b in lib["builds"] if b not in BUILDS]
        if unknown:
            raise LicenceError(f"{path}: {lib['name']}: unknown build {unknown[0]!r} (desktop or browser)")
    return libraries


def package_version(package):
    try:
        done = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package],
                              capture_output=True, text=True, check=False)
    except OSError:
        return ""
    return done.stdout.strip() if done.returncode == 0 else ""


def copyright_text(lib, doc):
    file = doc / lib["package"] / "copyright"
    try:
        text = file.read_text(encoding="utf-8", errors="replace")
    except OSError:
        raise LicenceError(f"{lib['name']}: no licence file {file} (Debian package {lib['package']}, "
                           "installed with the build's libraries by tools/install-deps.sh)")
    if lib["expect"].lower() not in text.lower():
        raise LicenceError(f"{lib['name']}: {file} no longer mentions {lib['expect']!r}; "
                           f"check its licence and update {lib['licence']!r} in the table")
    return text


def gather(table, build, out, doc=DOC, common=COMMON):
    libraries = [lib for lib in read_table(table) if build in lib["builds"]]
    out = Path(out)
    if out.exists():
        shutil.rmtree(out)
    (out / "common").mkdir(parents=True)
    entries, referenced = [], set()
    for lib in libraries:
        text = copyright_text(lib, Path(doc))
        (out / f"{lib['package']}.txt").write_text(text, encoding="utf-8")
        referenced |= set(COMMON_REF.findall(text))
        entries.append({"name": lib["name"], "package": lib["package"], "version": package_version(lib["package"]),
                        "licence": lib["licence"], "use": lib["use"], "file": f"{lib['package']}.txt"})
    kept = []
    for name in sorted(referenced):
        source = Path(common) / name
        if source.is_file():
            shutil.copyfile(source, out / "common" / f"{name}.txt")
            kept.append(name)
    (out / "index.json").write_text(json.dumps({"build": build, "libraries": entries, "common": kept}, indent=2) + "\n")
    lines = [f"Jam Factory ({build}) is made with these libraries. Each one's licence text is in the",
             "file named beside it; the common licences they refer to are in common/.", ""]
    for e in entries:
        version = f" {e['version']}" if e["version"] else ""
        lines.append(f"{e['name']}{version}: {e['licence']} ({e['use']}) - {e['file']}")
    (out / "README.txt").write_text("\n".join(lines) + "\n")
    return entries


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", choices=BUILDS)
    parser.add_argument("--check", action="store_true", help="only check the table")
    parser.add_argument("table")
    parser.add_argument("out", nargs="?")
    args = parser.parse_args(argv)
    try:
        if args.check:
            read_table(args.table)
        elif not args.build or not args.out:
            parser.error("--build and OUTDIR are needed unless --check")
        else:
            gather(args.table, args.build, args.out)
    except LicenceError as e:
        print(f"build_licences: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
