#!/usr/bin/python3
"""Cuts the UI font down to what the browser build shows, in two fonts: the first frame's, with every
character of the game's own texts in every language (the catalogues assets/texts/<language>.json, whatever
language the player chooses, and the scene, template and animation files and the text literals of the
game's and the platform's code they are keyed by) and Latin; and the names font the page loads after the first frame, which adds the common Chinese
characters and symbols (GB 2312) for players' names. A game text whose glyph the font lacks fails the build,
so a new text never ships as boxes; rarer characters in a name show the font's missing-glyph box.

    font_subset.py SOURCE_FONT OUT_FIRST_FONT OUT_NAMES_FONT REPOSITORY
"""
import json
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def catalogue_characters(repository: pathlib.Path) -> set[str]:
    characters = set()
    for catalogue in (repository / "assets" / "texts").glob("*.json"):
        for text in json.loads(catalogue.read_text(encoding="utf-8")).values():
            characters.update(ch for ch in text if ord(ch) > 0x7E)
    return characters


def game_characters(repository: pathlib.Path) -> set[str]:
    files = list((repository / "assets").rglob("*.json"))
    for folder in ("game", "platform"):
        files += list((repository / folder).rglob("*.[ch]pp"))
    characters = set()
    for path in files:
        if "/tests/" in path.as_posix():
            continue
        characters.update(ch for ch in path.read_text(encoding="utf-8") if ord(ch) > 0x7E)
    return characters | catalogue_characters(repository)


def gb2312_characters() -> set[str]:
    characters = set()
    for first in range(0xA1, 0xF8):
        for second in range(0xA1, 0xFF):
            try:
                characters.add(bytes([first, second]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return characters


def main() -> int:
    source, first, names, repository = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]), \
        pathlib.Path(sys.argv[4])
    covered = set(chr(code) for code in TTFont(source, fontNumber=0).getBestCmap())
    own = game_characters(repository)
    missing = sorted(ch for ch in own if ch not in covered and not ch.isspace())
    if missing:
        print("font_subset: the font lacks the game's characters " + " ".join(f"{ch} (U+{ord(ch):04X})" for ch in missing),
              file=sys.stderr)
        return 1
    latin = {chr(code) for code in range(0x20, 0x250)}
    write_subset(source, first, (own | latin) & covered)
    write_subset(source, names, (own | gb2312_characters() | latin) & covered)
    print(f"font_subset: {len(own)} characters of the game's own; {first.stat().st_size} and {names.stat().st_size} bytes")
    return 0


def write_subset(source: str, out: pathlib.Path, wanted: set[str]) -> None:
    font = TTFont(source, fontNumber=0)
    options = subset.Options()
    options.font_number = 0
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(ch) for ch in wanted])
    subsetter.subset(font)
    out.parent.mkdir(parents=True, exist_ok=True)
    font.save(out)


if __name__ == "__main__":
    sys.exit(main())
