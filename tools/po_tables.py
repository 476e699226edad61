#!/usr/bin/env python3
"""Turns the catalogues of po/ into the C++ tables that the game embeds (platform/texts.hpp).

usage: po_tables.py POT OUT.cpp OUT.js PO...

Each PO file gives one language: its code from the file name (pt_BR.po is "pt-BR"), its name in
its own language from the header X-Language-Name, its plurals from Plural-Forms, evaluated here
for every count the game looks up. OUT.js holds the words of the browser's page itself
(frontends/web/platform.js), for the page to show before the game runs and beside it. The
pseudo-language (xx-pseudo) is made from the template:
every text accented and about 40 % longer, its arguments ("{0}") and line breaks kept, so that a
text that escapes the lookup, or one that a longer translation pushes out of its box, shows.
"""
import json
import os
import re
import sys

PSEUDO_CODE = "xx-pseudo"


class PoError(Exception):
    pass


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise PoError(f"{where}: expected a quoted string, not {text}")
    out, i, body = [], 0, text[1:-1]
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            i += 1
            if i >= len(body) or body[i] not in escapes:
                raise PoError(f"{where}: unknown escape in {text}")
            out.append(escapes[body[i]])
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_po(path):
    """The entries of a PO file: dicts of msgid, msgid_plural, msgstr (a list), flags, refs."""
    entries, entry, field = [], None, None

    def finish():
        if entry is not None and "msgid" in entry:
            entries.append(entry)

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            where = f"{path}:{number}"
            if not line:
                continue
            if line.startswith("#~"):
                continue  # an obsolete entry, kept by msgmerge for translators
            if line.startswith("#"):
                if entry is not None and "msgid" in entry and field is not None:
                    finish()
                    entry, field = None, None
                entry = entry if entry is not None else {"flags": set(), "refs": [], "msgstr": {}}
                if line.startswith("#,"):
                    entry["flags"].update(flag.strip() for flag in line[2:].split(","))
                elif line.startswith("#:"):
                    entry["refs"].extend(line[2:].split())
                continue
            if line.startswith('"'):
                if field is None:
                    raise PoError(f"{where}: a string continues nothing")
                kind, index = field
                if kind == "msgstr":
                    entry["msgstr"][index] += unquote(line, where)
                else:
                    entry[kind] += unquote(line, where)
                continue
            keyword, _, value = line.partition(" ")
            match = re.fullmatch(r"msgstr\[(\d+)\]", keyword)
            if keyword == "msgid":
                if entry is not None and "msgid" in entry:
                    finish()
                    entry = None
                entry = entry if entry is not None else {"flags": set(), "refs": [], "msgstr": {}}
                entry["msgid"] = unquote(value, where)
                field = ("msgid", None)
            elif keyword == "msgid_plural":
                entry["msgid_plural"] = unquote(value, where)
                field = ("msgid_plural", None)
            elif keyword == "msgstr" or match:
                index = int(match.group(1)) if match else 0
                entry["msgstr"][index] = unquote(value, where)
                field = ("msgstr", index)
            elif keyword == "msgctxt":
                raise PoError(f"{where}: the game's lookup keeps no contexts (msgctxt)")
            else:
                raise PoError(f"{where}: unknown line {line}")
    finish()
    return entries


def header_fields(entries, path):
    for e in entries:
        if e["msgid"] == "":
            fields = {}
            for line in e["msgstr"].get(0, "").split("\n"):
                name, sep, value = line.partition(":")
                if sep:
                    fields[name.strip()] = value.strip()
            return fields
    raise PoError(f"{path}: no header")


# Plural-Forms: a C expression of n, evaluated by a small parser (precedence climbing).
BINARY = [("||",), ("&&",), ("==", "!="), ("<", "<=", ">", ">="), ("+", "-"), ("*", "/", "%")]


def tokens(expression):
    found = re.findall(r"\s*(\d+|n|\|\||&&|==|!=|<=|>=|[<>+\-*/%!?:()])", expression)
    if "".join(found).replace(" ", "") != expression.replace(" ", ""):
        raise PoError(f"cannot read the plural expression {expression}")
    return [t.strip() for t in found]


def parse_plural(expression):
    toks = tokens(expression)
    pos = [0]

    def peek():
        return toks[pos[0]] if pos[0] < len(toks) else None

    def take(expected=None):
        t = peek()
        if t is None or (expected and t != expected):
            raise PoError(f"cannot read the plural expression {expression}")
        pos[0] += 1
        return t

    def primary():
        t = take()
        if t == "(":
            e = ternary()
            take(")")
            return e
        if t == "!":
            inner = primary()
            return lambda n: int(not inner(n))
        if t == "n":
            return lambda n: n
        if t.isdigit():
            return lambda n, v=int(t): v
        raise PoError(f"cannot read the plural expression {expression}")

    ops = {"||": lambda a, b: int(bool(a) or bool(b)), "&&": lambda a, b: int(bool(a) and bool(b)),
           "==": lambda a, b: int(a == b), "!=": lambda a, b: int(a != b), "<": lambda a, b: int(a < b),
           "<=": lambda a, b: int(a <= b), ">": lambda a, b: int(a > b), ">=": lambda a, b: int(a >= b),
           "+": lambda a, b: a + b, "-": lambda a, b: a - b, "*": lambda a, b: a * b,
           "/": lambda a, b: a // b, "%": lambda a, b: a % b}

    def binary(level):
        if level == len(BINARY):
            return primary()
        left = binary(level + 1)
        while peek() in BINARY[level]:
            op = ops[take()]
            right = binary(level + 1)
            left = lambda n, l=left, r=right, o=op: o(l(n), r(n))
        return left

    def ternary():
        condition = binary(0)
        if peek() != "?":
            return condition
        take("?")
        yes = ternary()
        take(":")
        no = ternary()
        return lambda n: yes(n) if condition(n) else no(n)

    result = ternary()
    if peek() is not None:
        raise PoError(f"cannot read the plural expression {expression}")
    return result


def plural_table(plural_forms, path):
    """The form for n = 0..199; the lookup takes that of 100 + n % 100 above, checked here."""
    match = re.fullmatch(r"\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*(.+?);?\s*", plural_forms or "")
    if not match:
        raise PoError(f"{path}: the header needs Plural-Forms: nplurals=N; plural=EXPRESSION;")
    count, rule = int(match.group(1)), parse_plural(match.group(2))
    table = [rule(n) for n in range(200)]
    for n in range(200, 100000):
        if rule(n) != table[100 + n % 100]:
            raise PoError(f"{path}: the plural of {n} does not repeat every hundred")
    if any(form >= count for form in table):
        raise PoError(f"{path}: the plural expression gives a form beyond nplurals={count}")
    return count, table


ACCENTS = dict(zip("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                   "åƀçďéƒĝĥíĵķļɱñöþǫŕšţûṽŵẋýžÅƁÇĎÉƑĜĤÍĴĶĻṀÑÖÞǪŔŠŢÛṼŴẊÝŽ", strict=True))
VOWELS = set("aeiouAEIOU")


def pseudo(text):
    """Accented and about 40 % longer; "{0}" and line breaks as they were."""
    parts = re.split(r"(\{\d\}|\n)", text)
    letters = sum(len(p) for p in parts[0::2])
    extra = max(0, (letters * 2 + 4) // 5 - 2)  # the brackets are two of it
    out = []
    for i, piece in enumerate(parts):
        if i % 2:
            out.append(piece)
            continue
        for c in piece:
            out.append(ACCENTS.get(c, c))
            if extra > 0 and c in VOWELS:
                out.append(ACCENTS[c])
                extra -= 1
    return "[" + "".join(out) + "~" * extra + "]"


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"'


def language_code(path):
    base = os.path.splitext(os.path.basename(path))[0]
    return base.replace("_", "-")


def catalogue(code, name, count, table, messages, listed):
    """One catalogue's C++: `messages` maps a key to its forms."""
    ident = re.sub(r"\W", "_", code)
    lines = []
    keys = sorted(messages, key=lambda k: k.encode("utf-8"))
    for i, key in enumerate(keys):
        forms = ", ".join(c_string(f) for f in messages[key])
        lines.append(f"const char* const {ident}_{i}[] = {{{forms}}};")
    lines.append(f"const texts::Message {ident}_messages[] = {{")
    for i, key in enumerate(keys):
        lines.append(f"    {{{c_string(key)}, {ident}_{i}, {len(messages[key])}}},")
    if not keys:
        lines.append("    {\"\", nullptr, 0},")
    lines.append("};")
    lines.append(f"const unsigned char {ident}_plurals[200] = {{{', '.join(map(str, table))}}};")
    entry = (f"{{{c_string(code)}, {c_string(name)}, {ident}_messages, {len(keys)}, {ident}_plurals, "
             f"{'true' if listed else 'false'}}}")
    return "\n".join(lines), entry


def translated(entries, path):
    messages = {}
    for e in entries:
        if e["msgid"] == "" or "fuzzy" in e["flags"]:
            continue
        count = len(e["msgstr"])
        forms = [e["msgstr"].get(i, "") for i in range(count)]
        if any(forms):
            messages[e["msgid"]] = forms
    return messages


PAGE_SOURCE = "frontends/web/platform.js"


def page_table(template, languages):
    """The page's own words (those of PAGE_SOURCE) of each language, as a script."""
    page = {e["msgid"] for e in template if any(r.split(":")[0] == PAGE_SOURCE for r in e["refs"])}
    table = {"offered": [code for code, _, listed in languages if listed],
             "languages": {code: {k: v[0] for k, v in sorted(messages.items()) if k in page and v[0]}
                           for code, messages, _ in languages}}
    return ("// Made by tools/po_tables.py from po/: do not edit.\n"
            "var SumtrailTexts = " + json.dumps(table, ensure_ascii=False, sort_keys=True) + ";\n")


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    previous = open(path, encoding="utf-8").read() if os.path.exists(path) else None
    if previous != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    pot, out, page_out, pos = argv[0], argv[1], argv[2], argv[3:]
    languages = []
    bodies, entries_out = [], []
    template = read_po(pot)
    pseudo_messages = {}
    for e in template:
        if e["msgid"] == "":
            continue
        if "msgid_plural" in e:
            pseudo_messages[e["msgid"]] = [pseudo(e["msgid"]), pseudo(e["msgid_plural"])]
        else:
            pseudo_messages[e["msgid"]] = [pseudo(e["msgid"])]
    for path in sorted(pos):
        entries = read_po(path)
        fields = header_fields(entries, path)
        name = fields.get("X-Language-Name")
        if not name:
            raise PoError(f"{path}: the header needs X-Language-Name: the language's name in itself")
        count, table = plural_table(fields.get("Plural-Forms"), path)
        messages = translated(entries, path)
        languages.append((language_code(path), messages, True))
        body, entry = catalogue(language_code(path), name, count, table, messages, True)
        bodies.append(body)
        entries_out.append(entry)
    body, entry = catalogue(PSEUDO_CODE, pseudo("Pseudo"), 2, [int(n != 1) for n in range(200)], pseudo_messages, False)
    bodies.append(body)
    entries_out.append(entry)
    languages.append((PSEUDO_CODE, pseudo_messages, False))
    write_if_changed(page_out, page_table(template, languages))
    text = ("// Made by tools/po_tables.py from po/: do not edit.\n"
            "#include \"content/catalogues.hpp\"\n\n"
            "namespace {\n" + "\n\n".join(bodies) + "\n"
            "const texts::Catalogue kAll[] = {\n    " + ",\n    ".join(entries_out) + "};\n"
            "}  // namespace\n\n"
            "std::span<const texts::Catalogue> EmbeddedCatalogues() { return kAll; }\n")
    write_if_changed(out, text)


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except PoError as error:
        sys.exit(f"po_tables: {error}")
