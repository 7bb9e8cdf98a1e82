#!/usr/bin/env python3
"""The catalogues of po/ as an ES module for the page scripts, which
esbuild bundles (tools/gallery/CMakeLists.txt): the same texts the native
tools read from LANGUAGE.mo, so the pages keep no list of their own.

    catalogue_module.py OUTPUT.js [--only=TEXTS.pot] po/en.po po/hr.po ...

writes

    export default {hr: {plural: (n) => ..., texts: {"msgid": "msgstr" or
    ["form 0", "form 1", ...]}}, ...}

the language of each catalogue named by its file, with only the texts of
TEXTS.pot when it is given (those the page scripts hold); its Plural-Forms
expression (C's operators on a whole n, which JavaScript reads the same
on a whole number) becomes the function plural. A message without a
translation or marked fuzzy is left out: the page shows the English text,
as the native tools do."""
import json
import os
import re
import sys


def unquote(text):
    """The value of one C string of a catalogue's line, "..." with its escapes."""
    return json.loads(text)


def messages(path):
    """Each message of a catalogue: (msgid, msgid_plural, [msgstr...], fuzzy)."""
    found = []
    entry = {}
    key = None
    fuzzy = False

    def end():
        nonlocal entry, fuzzy
        if "msgid" in entry:
            forms = [entry[k] for k in sorted(k for k in entry if k.startswith("msgstr"))]
            found.append((entry["msgid"], entry.get("msgid_plural"), forms, fuzzy))
        entry = {}
        fuzzy = False

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                end()
                key = None
            elif line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            elif line.startswith("#"):
                continue
            elif line.startswith('"'):
                entry[key] += unquote(line)
            else:
                m = re.match(r'(msgid_plural|msgid|msgstr(?:\[(\d+)\])?)\s+(".*")$', line)
                if not m:
                    raise SystemExit(f"{path}: a line no catalogue has: {line}")
                key = m.group(1) if m.group(2) is None else f"msgstr{int(m.group(2)):03d}"
                if key == "msgid" and "msgid" in entry:
                    end()
                entry[key] = unquote(m.group(3))
    end()
    return found


def module(paths, only=None):
    """The module's text; with only (a set of msgids), those texts alone."""
    parts = []
    for path in paths:
        language = os.path.splitext(os.path.basename(path))[0]
        texts = {}
        plural = "n == 1 ? 0 : 1"
        for msgid, msgid_plural, forms, fuzzy in messages(path):
            if msgid == "":
                rule = re.search(r"plural=([^;\n]*)", forms[0] if forms else "")
                if rule:
                    plural = rule.group(1)
                continue
            if fuzzy or not all(forms) or (only is not None and msgid not in only):
                continue
            texts[msgid] = forms if msgid_plural is not None else forms[0]
        if not re.fullmatch(r"[n0-9%=!<>&|?:() +*/-]*", plural):
            raise SystemExit(f"{path}: a Plural-Forms rule that is not C's arithmetic: {plural}")
        parts.append(f"{json.dumps(language)}: {{plural: (n) => Number({plural}), "
                     f"texts: {json.dumps(texts, ensure_ascii=False, sort_keys=True)}}}")
    return ("// The catalogues of po/, written by tools/gallery/catalogue_module.py.\n"
            "export default {\n" + ",\n".join(parts) + "\n};\n")


if __name__ == "__main__":
    arguments = sys.argv[1:]
    only = None
    if len(arguments) > 1 and arguments[1].startswith("--only="):
        only = {m[0] for m in messages(arguments.pop(1)[len("--only="):])}
    if not arguments:
        raise SystemExit("usage: catalogue_module.py OUTPUT.js [--only=TEXTS.pot] LANGUAGE.po ...")
    text = module(arguments[1:], only)
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(text)
