#!/usr/bin/env python3
"""The words of the game's JSON files in the catalogues of po/.

usage: po_json.py extract MANIFEST SCHOOLS OUT.pot   the web manifest's name, short name,
                                                     description and screenshots' labels, and
                                                     the schools' names and tags, as a template
       po_json.py translate MANIFEST OUTDIR PO...    manifest.CODE.json for each catalogue
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import po_tables  # noqa: E402


def manifest_texts(manifest):
    """Where the manifest holds words: (object, key) pairs."""
    places = [(manifest, key) for key in ("name", "short_name", "description") if key in manifest]
    places += [(shot, "label") for shot in manifest.get("screenshots", []) if "label" in shot]
    return places


def school_texts(schools):
    """Each school's name and tag, with a word for the translator."""
    for school in json.load(open(schools, encoding="utf-8"))["schools"]:
        yield school["sName"], "a school's name, shown on its menu button and above its tag"
        if school.get("sNameSchoolTag"):
            yield school["sNameSchoolTag"], f"the tag after a school's name ({school['sName']} ...), in capitals"


def po_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def extract(manifest_path, schools_path, out):
    manifest = json.load(open(manifest_path, encoding="utf-8"))
    found = [(holder[key], manifest_path, None) for holder, key in manifest_texts(manifest)]
    found += [(text, schools_path, note) for text, note in school_texts(schools_path)]
    lines = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
    seen = set()
    for text, path, note in found:
        if text in seen:
            continue
        seen.add(text)
        lines += [f"#. TRANSLATORS: {note}"] if note else []
        lines += [f"#: {path}", f"msgid {po_string(text)}", 'msgstr ""', ""]
    open(out, "w", encoding="utf-8").write("\n".join(lines))


def translate(manifest_path, outdir, pos):
    os.makedirs(outdir, exist_ok=True)
    for path in pos:
        messages = po_tables.translated(po_tables.read_po(path), path)
        manifest = json.load(open(manifest_path, encoding="utf-8"))
        for holder, key in manifest_texts(manifest):
            holder[key] = messages.get(holder[key], [holder[key]])[0]
        manifest["lang"] = po_tables.language_code(path)
        with open(os.path.join(outdir, f"manifest.{manifest['lang']}.json"), "w", encoding="utf-8") as f:
            json.dump(manifest, f, ensure_ascii=False, indent=2)
            f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "extract":
        extract(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) >= 4 and sys.argv[1] == "translate":
        translate(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        sys.exit(__doc__)
