#!/usr/bin/python3
"""Fails on a text shown to the player that the catalogues lack, and on catalogues that differ in keys.

    check_texts.py REPOSITORY

The catalogues are assets/texts/<language>.json (key: the text as the game writes it, numbers as {n}). Checked:
  - every catalogue has the same keys, each with the same number of {n}, and no empty text;
  - every Text of the game's scenes and templates (assets/, the gallery's own scene aside: it is a developer's
    sheet of widgets) that says something is catalogued, unless marked "catalogued": false (data such as a
    player's name); so is every other string field of their components written in Chinese (a label a
    component shows, such as the game-over panel's reasons);
  - every string literal in Chinese in the code of game/ and platform/ (tests aside) is catalogued or is one
    of not_words.json beside this script, the texts that are data or log lines, each with its reason;
  - the browser page's texts in Chinese and every key it says (say('...')) are catalogued.
"""
import json
import pathlib
import re
import sys

NUMBER = re.compile(r"[0-9]+")


def key_of(text: str) -> str:
    return NUMBER.sub("{n}", text)


def has_words(text: str) -> bool:
    return any(("A" <= ch <= "Z") or ("a" <= ch <= "z") or is_cjk(ch) for ch in text)


def is_cjk(ch: str) -> bool:
    return 0x3040 <= ord(ch) <= 0x9FFF or 0xAC00 <= ord(ch) <= 0xD7AF


def has_cjk(text: str) -> bool:
    return any(is_cjk(ch) for ch in text)


def load_catalogues(folder: pathlib.Path, problems: list[str]) -> dict[str, dict[str, str]]:
    catalogues = {}
    for path in sorted(folder.glob("*.json")):
        catalogues[path.stem] = json.loads(path.read_text(encoding="utf-8"))
    if "zh" not in catalogues:
        problems.append(f"{folder}: no Chinese catalogue zh.json")
    keys = set().union(*(c.keys() for c in catalogues.values())) if catalogues else set()
    for language, catalogue in catalogues.items():
        for key in sorted(keys - catalogue.keys()):
            problems.append(f"{folder / (language + '.json')}: no text for {key!r}")
        for key, text in catalogue.items():
            if key_of(key) != key:
                problems.append(f"{folder / (language + '.json')}: {key!r}: a key writes its numbers {{n}}")
            if not text.strip():
                problems.append(f"{folder / (language + '.json')}: {key!r}: an empty text")
            if text.count("{n}") != key.count("{n}"):
                problems.append(f"{folder / (language + '.json')}: {key!r}: {text!r} has another count of {{n}}")
    return catalogues


def scene_texts(path: pathlib.Path):
    """(object path, component type, field, text, catalogued) of every string field of every component."""
    data = json.loads(path.read_text(encoding="utf-8"))
    roots = data.get("objects") or ([data["object"]] if "object" in data else [])

    def walk(obj, parent):
        here = f"{parent}/{obj.get('name', '?')}"
        for component in obj.get("components", []):
            fields = component.get("fields", {})
            for field, value in fields.items():
                if isinstance(value, str):
                    yield here, component.get("type"), field, value, fields.get("catalogued", True)
        for child in obj.get("children", []):
            yield from walk(child, here)

    for root in roots:
        yield from walk(root, "")


LITERAL = re.compile(r'//[^\n]*|/\*.*?\*/|"((?:[^"\\\n]|\\.)*)"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def code_literals(text: str):
    """(line, literal) of every string literal outside comments, escapes read."""
    for match in LITERAL.finditer(text):
        if match.group(1) is None:
            continue
        literal = re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), match.group(1))
        yield text.count("\n", 0, match.start()) + 1, literal


def main() -> int:
    repository = pathlib.Path(sys.argv[1])
    problems: list[str] = []
    folder = repository / "assets" / "texts"
    catalogues = load_catalogues(folder, problems)
    keys = set(catalogues.get("zh", {}))
    not_words = json.loads((pathlib.Path(__file__).parent / "not_words.json").read_text(encoding="utf-8"))

    checked = 0
    for path in sorted((repository / "assets").rglob("*.json")):
        if folder in path.parents or path.name == "gallery.json":
            continue
        for where, kind, field, text, catalogued in scene_texts(path):
            shown_text = kind == "Text" and field == "text"
            if not (shown_text and catalogued and has_words(text)) and not (not shown_text and has_cjk(text)):
                continue
            checked += 1
            if key_of(text) not in keys:
                problems.append(f"{path.relative_to(repository)}: {where}: {kind}.{field} {text!r} is in no catalogue")

    for area in ("game", "platform"):
        for path in sorted((repository / area).rglob("*.[ch]pp")):
            if "tests" in path.relative_to(repository).parts:
                continue
            for line, literal in code_literals(path.read_text(encoding="utf-8")):
                if not has_cjk(literal):
                    continue
                checked += 1
                if key_of(literal) not in keys and literal not in not_words:
                    problems.append(f"{path.relative_to(repository)}:{line}: {literal!r} is in no catalogue "
                                    "(a text the player sees) nor in tools/texts/not_words.json (data or a log line)")

    for path in sorted((repository / "platform" / "web" / "page").glob("*.html")):
        page = path.read_text(encoding="utf-8")
        said = re.findall(r"say\('((?:[^'\\]|\\.)*)'", page)
        chinese = [run for run in re.findall(r"[^<>'\"]*[\u3040-\u9fff][^<>'\"]*", page)]
        for text in said + [run.strip() for run in chinese]:
            checked += 1
            if key_of(text) not in keys:
                problems.append(f"{path.relative_to(repository)}: {text!r} is in no catalogue")

    for problem in problems:
        print("check_texts: " + problem, file=sys.stderr)
    if problems:
        return 1
    print(f"check_texts: {checked} texts, each in the {len(catalogues)} catalogues ({len(keys)} keys) or marked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
