#!/usr/bin/python3
"""Puts the browser build's data in OUT_DIR: the files of the asset folder the game loads (the level scene,
the files it names, and so on, and the asset paths written in the game's and the platform's code), but its
sounds, which go as Ogg Vorbis to SOUNDS_DIR (the scene files then name the .ogg files): the page fetches
them after the first frame. Fails on a file of the asset folder that nothing refers to, other than the
tools' and tests' own (the gallery, the demo scene, the READMEs) and the pictures only the gallery shows, so
nothing unused can creep into the download.

    stage_assets.py REPOSITORY OUT_DIR SOUNDS_DIR
"""
import json
import pathlib
import re
import shutil
import subprocess
import sys

# The first scene the game loads; the gallery scene, which shows every picture; and the files that are not the
# game's: the gallery tool's and the demo scene of the runtime's tests.
ENTRY = "scenes/level.json"
GALLERY = "scenes/gallery.json"
NOT_THE_GAMES = re.compile(r"(^|/)README\.md$|^gallery/|^scenes/gallery\.json$|^scenes/demo(_\w+)?\.json$")
ASSET_PATH = re.compile(r"^[\w./-]+\.(json|svg|png|jpg|wav|ogg|ttf)$")
CODE_LITERAL = re.compile(r'"([\w./-]+\.(?:json|svg|png|jpg|wav|ogg|ttf))"')
# Vorbis quality 2 (about 40 kb/s for these mono sounds); a fixed stream serial keeps the files the same
# from one build to the next.
OGGENC = ["oggenc", "--quiet", "-q", "2", "--serial", "1"]


def strings_in(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from strings_in(item)
    elif isinstance(value, dict):
        for item in value.values():
            yield from strings_in(item)


def referenced_paths(text: str):
    """The asset paths a scene file names: strings that look like a path, without a "?ppu=..." query."""
    for value in strings_in(json.loads(text)):
        path = value.split("?", 1)[0]
        if ASSET_PATH.match(path):
            yield path


def code_literals(repository: pathlib.Path) -> set[str]:
    found = set()
    for folder in ("game", "platform"):
        for source in (repository / folder).rglob("*.[ch]pp"):
            if "/tests/" not in source.as_posix():
                found.update(CODE_LITERAL.findall(source.read_text(encoding="utf-8")))
    return found


def as_ogg(path: str) -> str:
    return path[:-4] + ".ogg" if path.startswith("sounds/") and path.endswith(".wav") else path


def main() -> int:
    repository, out, sounds = (pathlib.Path(arg) for arg in sys.argv[1:4])
    assets = repository / "assets"
    files = sorted(p.relative_to(assets).as_posix() for p in assets.rglob("*") if p.is_file())
    read = lambda path: (assets / path).read_text(encoding="utf-8")
    reached, waiting = set(), [ENTRY] + sorted(code_literals(repository))
    while waiting:
        path = waiting.pop()
        if path in reached or not (assets / path).is_file():
            continue
        reached.add(path)
        if path.endswith(".json"):
            waiting.extend(referenced_paths(read(path)))
    # Pictures are the gallery's too: one only it shows stays out; any other file nothing refers to is a fault.
    gallery = set(referenced_paths(read(GALLERY)))
    left_out = [path for path in files if path not in reached and not NOT_THE_GAMES.search(path)]
    unused = [path for path in left_out if not (path.startswith("art/") and path in gallery)]
    if unused:
        print("stage_assets: nothing the game loads refers to " + ", ".join(unused) +
              " (use it in a scene file, or remove it)", file=sys.stderr)
        return 1

    for folder in (out, sounds):
        if folder.exists():
            shutil.rmtree(folder)
    for path in sorted(reached):
        target = (sounds if path.startswith("sounds/") else out) / as_ogg(path)
        target.parent.mkdir(parents=True, exist_ok=True)
        if path.endswith(".json"):
            target.write_text(re.sub(r'"(sounds/[\w./-]+)\.wav"', r'"\1.ogg"', read(path)), encoding="utf-8")
        elif target.suffix == ".ogg" and path.endswith(".wav"):
            subprocess.run(OGGENC + ["-o", str(target), str(assets / path)], check=True)
        else:
            shutil.copyfile(assets / path, target)
    size = lambda folder: sum(f.stat().st_size for f in folder.rglob("*") if f.is_file())
    print(f"stage_assets: {len(reached)} files, {size(out)} bytes and {size(sounds)} bytes of sounds "
          f"({len(left_out)} pictures only the gallery shows left out)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
