#!/usr/bin/env python3
"""Packs the browser release: the built assets split into packs by scene, every file named by its
content, compressed copies beside each file, the page, its web app manifest, icons and service worker.

Usage: python3 tools/web/package_site.py --assets BUILT_ASSETS --build WEB_CMAKE_DIR --out SITE

Packs: "core" holds the lists, the scene files, the settings and every image and sound that the
splash (scene 0) or the menu (scene 11) names, or that no scene names; pack N (N = 1 .. 10) holds
what scene N names that no earlier pack holds; "notices" holds the libraries' licence texts
(licences/), after every scene's pack. A pack is one .data file, its files laid end to end in
the order of its table (path, size) in the page; the page fetches "core" with the engine, checks each
pack against the hash in its name and writes its files into the game's folder. Later packs come when
the game is headed for them (app/scene_packs.h, docs/web.md). Images are quantised to 256-colour PNGs
here (pngquant), since the browser's download, not the desktop's disk, is what they cost.

The same inputs make the same files, byte for byte: nothing here depends on time, order of listing or
chance (tests/web/repack.py packs twice and compares).
"""
import argparse
import base64
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WEB = ROOT / "web"
FIRST_SCENES = (0, 11)  # what the page needs before its first frame
NOTICES_FOLDER, NOTICES_PACK = "licences", "notices"  # the libraries' licence texts
FIRST_FILES = ("jamfactory.js", "jamfactory.wasm", "pack-core.data")
COMPRESSED = (".js", ".wasm", ".data", ".html", ".json", ".webmanifest", ".svg")


class PackError(Exception):
    pass


def need(tool, package):
    if not shutil.which(tool):
        raise PackError(f"{tool} not found (Debian package {package}, installed by tools/install-deps.sh --web)")


def strings(value):
    """Every text inside a JSON value."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)


def sceneFiles(assets):
    """Build index -> the scene's JSON documents (its file and the blocks it names)."""
    scenes = assets / "scenes"
    listed = json.loads((scenes / "list.json").read_text())["scenes"]
    out = {}
    for entry in listed:
        if not entry.get("file"):
            continue
        doc = json.loads((scenes / entry["file"]).read_text())
        docs = [doc] + [json.loads((scenes / "blocks" / f"{b}.json").read_text()) for b in doc.get("blocks", [])]
        out[entry["index"]] = docs
    return out


def assetFiles(assets):
    """Asset name -> its file, relative to the assets folder, for images and sounds."""
    images = json.loads((assets / "art" / "catalogue.json").read_text())["images"]
    sounds = json.loads((assets / "audio" / "sounds.json").read_text())["sounds"]
    files = {name: f"art/{name}.png" for name in images}
    for clip, file in sounds.items():
        files.setdefault(clip, f"audio/{file}")
    return files


def planPacks(assets):
    """Pack name -> files, and scene index -> the later packs it needs."""
    files = assetFiles(assets)
    scenes = sceneFiles(assets)
    named = {index: {s for doc in docs for s in strings(doc) if s in files} for index, docs in scenes.items()}
    every = {str(p.relative_to(assets)) for p in assets.rglob("*") if p.is_file()}
    assetPaths = set(files.values())
    notices = {f for f in every if f.startswith(NOTICES_FOLDER + "/")}
    core = (every - assetPaths - notices) | {files[n] for n in set(files) - set().union(*named.values())}
    core |= {files[n] for i in FIRST_SCENES for n in named.get(i, ())}
    packs = {"core": core}
    owner = {f: "core" for f in core}
    for index in sorted(i for i in named if i not in FIRST_SCENES):
        mine = {files[n] for n in named[index]} - set(owner)
        if mine:
            packs[str(index)] = mine
            owner.update({f: str(index) for f in mine})
    # Read by people, never by the game: they come last and no scene waits for them.
    if notices:
        packs[NOTICES_PACK] = notices
    needs = {}
    for index in named:
        later = sorted({int(owner[files[n]]) for n in named[index] if owner[files[n]] != "core"})
        if later:
            needs[str(index)] = later
    return packs, needs


def picturesOf(assets, index):
    """The picture files scene `index` names, relative to the assets folder."""
    files = assetFiles(assets)
    docs = sceneFiles(assets).get(index, [])
    return sorted({files[s] for doc in docs for s in strings(doc) if s in files and files[s].endswith(".png")})


def stage(assets, files, into, quantise):
    for rel in sorted(files):
        target = into / rel
        target.parent.mkdir(parents=True, exist_ok=True)
        source = assets / rel
        if quantise and rel.endswith(".png"):
            # Quality floor 70: below it pngquant keeps the original rather than band a gradient.
            done = subprocess.run(["pngquant", "--quality=70-100", "--speed", "1", "--strip", "--force",
                                   "--output", str(target), "--", str(source)], capture_output=True)
            if done.returncode == 0 and target.stat().st_size < source.stat().st_size:
                continue
        shutil.copyfile(source, target)


def package(name, folder, out):
    """Lays the staged files of one pack end to end in pack-NAME.data, its marker last (a pack is
    complete once the marker exists); returns the file and the pack's table of (path, size)."""
    members = sorted(str(p.relative_to(folder)) for p in folder.rglob("*") if p.is_file())
    marker = f"packs/{name}.ready"
    members = [m for m in members if m != marker] + [marker]
    data = out / f"pack-{name}.data"
    table = []
    with open(data, "wb") as pack:
        for rel in members:
            raw = (folder / rel).read_bytes()
            pack.write(raw)
            table.append([rel, len(raw)])
    return data, table


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def integrity(path):
    """The script tag's integrity value: the browser refuses a script whose bytes differ."""
    return "sha256-" + base64.b64encode(hashlib.sha256(path.read_bytes()).digest()).decode()


def contentName(path):
    named = path.with_name(f"{path.stem}.{digest(path)[:12]}{path.suffix}")
    path.rename(named)
    return named


def compress(path):
    raw = path.read_bytes()
    gz = gzip.compress(raw, compresslevel=9, mtime=0)
    if len(gz) < len(raw):
        path.with_name(path.name + ".gz").write_bytes(gz)
    subprocess.run(["brotli", "--quality=11", "--keep", "--force", str(path)], check=True)
    br = path.with_name(path.name + ".br")
    if br.stat().st_size >= len(raw):
        br.unlink()


def icons(out):
    need("rsvg-convert", "librsvg2-bin")
    made = []
    for size in (32, 192, 512):
        png = out / f"icon-{size}.png"
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(png), str(WEB / "icon.svg")],
                       check=True)
        made.append(png)
    return made


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, required=True)
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args(argv)
    try:
        need("brotli", "brotli")
        need("pngquant", "pngquant")
        out = args.out
        if out.exists():
            shutil.rmtree(out)
        out.mkdir(parents=True)
        packs, needs = planPacks(args.assets)
        files, contents = {}, {}
        with tempfile.TemporaryDirectory() as tmp:
            for name, members in packs.items():
                folder = Path(tmp) / name
                stage(args.assets, members, folder, quantise=True)
                marker = folder / "packs" / f"{name}.ready"
                marker.parent.mkdir(parents=True, exist_ok=True)
                marker.write_text("")
                if name == "core":
                    (folder / "packs" / "needs.json").write_text(json.dumps(needs, sort_keys=True))
                data, contents[name] = package(name, folder, out)
                files[data.name] = data
        for part in ("jamfactory.js", "jamfactory.wasm"):
            shutil.copyfile(args.build / part, out / part)
            files[part] = out / part
        names = {logical: contentName(path).name for logical, path in files.items()}
        sizes = {logical: (out / names[logical]).stat().st_size for logical in names}
        icon_files = [p.name for p in icons(out)]
        shutil.copyfile(WEB / "manifest.webmanifest", out / "manifest.webmanifest")
        shell = ["manifest.webmanifest"] + icon_files
        # The version names every file a player gets; the page names itself through the others.
        version = hashlib.sha256(json.dumps([names, [digest(out / f) for f in shell]]).encode()).hexdigest()[:12]
        build = {"version": version, "files": names, "sizes": sizes,
                 "integrity": {"jamfactory.js": integrity(out / names["jamfactory.js"])},
                 "packs": [n for n in packs if n != "core"], "contents": contents,
                 "firstPictures": picturesOf(args.assets, FIRST_SCENES[0])}
        substitute(WEB / "index.html", out / "index.html", build)
        # What the first frame needs is kept when the worker installs; the rest as it is fetched. The
        # page is kept as "./", whatever address it was opened at.
        first = ["./"] + shell + [names[n] for n in FIRST_FILES]
        later = sorted(set(names.values()) - set(first))
        substitute(WEB / "sw.js", out / "sw.js", {"version": version, "first": first, "later": later})
        for path in sorted(out.iterdir()):
            if path.suffix in COMPRESSED:
                compress(path)
        report(out, names, packs)
    except (PackError, OSError, ValueError, KeyError, subprocess.CalledProcessError) as err:
        print(f"package_site: {err}", file=sys.stderr)
        return 1
    return 0


def substitute(template, target, value):
    text = template.read_text()
    marker = "/*@BUILD@*/null"
    if marker not in text:
        raise PackError(f"{template}: has no {marker} to fill in")
    target.write_text(text.replace(marker, json.dumps(value, sort_keys=True)))


def report(out, names, packs):
    def transfer(name):
        br = out / (name + ".br")
        return (br if br.exists() else out / name).stat().st_size

    first = ["index.html"] + [names[n] for n in FIRST_FILES]
    everything = [p.name for p in out.iterdir() if p.suffix not in (".gz", ".br")]
    print(f"package_site: {len(packs)} packs; to the menu's first frame {sum(map(transfer, first)) / 1e6:.2f} MB "
          f"(brotli), the whole game {sum(map(transfer, everything)) / 1e6:.2f} MB")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
