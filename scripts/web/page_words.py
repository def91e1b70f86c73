#!/usr/bin/python3
"""Writes the page's own messages in every language into the page: reads the page on standard input, and
writes it to standard output with {/*page words*/} replaced by {language: {key: text}} of the catalogues
(assets/texts/<language>.json) for each key the page says (say('...')). A key no catalogue has fails.

    page_words.py REPOSITORY < index.html > served/index.html
"""
import json
import pathlib
import re
import sys


def main() -> int:
    repository = pathlib.Path(sys.argv[1])
    page = sys.stdin.read()
    said = sorted(set(re.findall(r"say\('((?:[^'\\]|\\.)*)'", page)))
    words = {}
    for catalogue in sorted((repository / "assets" / "texts").glob("*.json")):
        entries = json.loads(catalogue.read_text(encoding="utf-8"))
        missing = [key for key in said if key not in entries]
        if missing:
            print(f"page_words: {catalogue} has no text for " + ", ".join(map(repr, missing)), file=sys.stderr)
            return 1
        words[catalogue.stem] = {key: entries[key] for key in said}
    if "{/*page words*/}" not in page:
        print("page_words: the page has no {/*page words*/} to fill", file=sys.stderr)
        return 1
    sys.stdout.write(page.replace("{/*page words*/}", json.dumps(words, ensure_ascii=False)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
