#!/usr/bin/env python3
"""The player-visible English texts of the assets as a gettext template, on standard output:
each line of Tut.txt (the loading tips), the display fields of the data tables and the boss
names of the levels (a boss level's last wave caption, shown as its banner)."""
import json
import re
import sys
from pathlib import Path

# Fields of the data tables whose strings a player reads.
SHOWN_FIELDS = {"name", "line", "title", "description", "banner", "caption", "text", "trait", "tagline"}


def words(s):
    return re.search(r"[A-Za-z]{2}", s) and not re.search(r"[/\\]", s)


def quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def main():
    assets = Path(sys.argv[1] if len(sys.argv) > 1 else "assets")
    texts = {}  # text -> list of places, in first-seen order

    def add(text, where):
        text = text.strip()
        if text and words(text):
            texts.setdefault(text, [])
            if where not in texts[text]:
                texts[text].append(where)

    tut = assets / "Tut.txt"
    if tut.exists():
        for line in tut.read_text(encoding="utf-8").splitlines():
            add(line, "assets/Tut.txt")

    def walk(node, key, where):
        if isinstance(node, dict):
            for k, v in node.items():
                walk(v, k, where)
        elif isinstance(node, list):
            for v in node:
                walk(v, key, where)
        elif isinstance(node, str) and key in SHOWN_FIELDS:
            add(node, where)

    for f in sorted((assets / "Data").glob("*.json")):
        try:
            data = json.loads(f.read_text(encoding="utf-8"))
        except (OSError, ValueError) as e:
            sys.exit(f"pot_data: {f}: {e}")
        walk(data, "", f"assets/Data/{f.name}")

    for f in sorted((assets / "Maps").glob("*.json"), key=lambda p: (len(p.name), p.name)):
        try:
            level = json.loads(f.read_text(encoding="utf-8"))
        except (OSError, ValueError) as e:
            sys.exit(f"pot_data: {f}: {e}")
        waves = level.get("lsInfo") or []
        if level.get("haveBoss") and waves and isinstance(waves[-1].get("TextWave"), str):
            add(waves[-1]["TextWave"], f"assets/Maps/{f.name}")

    print('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n')
    for text, places in texts.items():
        print("#: " + " ".join(places))
        print("msgid " + quote(text))
        print('msgstr ""\n')


if __name__ == "__main__":
    main()
