#!/usr/bin/env python3
"""The web release is reproducible: packaging the same build twice (into different folders, at
different times) gives the same files, byte for byte, so a rebuild with nothing changed renames
nothing and sends no player's service worker a new version.

Usage: python3 tests/web/repack.py WEB_CMAKE_DIR    (the folder tools/web/build.sh built into)
"""
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def package(build, out):
    subprocess.run([sys.executable, str(ROOT / "tools" / "web" / "package_site.py"), "--assets", str(build / "assets"),
                    "--build", str(build), "--out", str(out)], check=True, stdout=subprocess.DEVNULL)
    return {p.relative_to(out): p.read_bytes() for p in sorted(out.rglob("*")) if p.is_file()}


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    build = Path(argv[0])
    with tempfile.TemporaryDirectory() as one, tempfile.TemporaryDirectory() as two:
        first = package(build, Path(one) / "site")
        time.sleep(1.1)  # a clock that leaked into a file would show now
        second = package(build, Path(two) / "elsewhere")
    differ = sorted(str(n) for n in set(first) | set(second) if first.get(n) != second.get(n))
    if differ:
        print(f"repack: FAILED: {len(differ)} files differ between two packagings: {', '.join(differ)}")
        return 1
    print(f"repack: {len(first)} files identical in two packagings: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
