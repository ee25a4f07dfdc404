#!/usr/bin/env python3
"""Fills texts that came in unfinished with the English they already had.

scripts/translations.sh gives every catalog its layer's texts anew: a class
moved to another folder takes its texts to another catalog, where they come
in unfinished. This takes, for each such text, the finished translation that
the same context and source had in any catalog before the update.

    carry-translations.py OLD_DIR NEW.ts...
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def finished(ts_dir):
    known = {}
    for ts in Path(ts_dir).glob("*.ts"):
        for ctx in ET.parse(ts).getroot().iter("context"):
            name = ctx.findtext("name")
            for msg in ctx.iter("message"):
                tr = msg.find("translation")
                if tr is not None and tr.get("type") is None and (tr.text or msg.find("translation/numerusform") is not None):
                    known[(name, msg.findtext("source"))] = tr
    return known


def carry(known, ts):
    text = Path(ts).read_text(encoding="utf-8")
    tree = ET.ElementTree(ET.fromstring(text))
    changed = 0
    for ctx in tree.getroot().iter("context"):
        name = ctx.findtext("name")
        for msg in ctx.iter("message"):
            tr = msg.find("translation")
            old = known.get((name, msg.findtext("source")))
            if tr is None or tr.get("type") != "unfinished" or old is None:
                continue
            msg.remove(tr)
            msg.append(old)
            changed += 1
    if changed:
        # lupdate writes the catalog again on its next run in its own layout.
        body = ET.tostring(tree.getroot(), encoding="unicode")
        Path(ts).write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n",
                            encoding="utf-8")
    return changed


def main():
    known = finished(sys.argv[1])
    for ts in sys.argv[2:]:
        n = carry(known, ts)
        if n:
            print(f"{ts}: {n} translation(s) carried over")


if __name__ == "__main__":
    main()
