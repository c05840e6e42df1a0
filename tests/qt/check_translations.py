"""Every text of the window has its English: lupdate, run over the window's sources into a copy
of translations/zanbit_en.ts, finds no text without a translation (a new tr() string, or one
changed since the .ts was last brought up to date); and no Japanese text reaches a Qt string
without going through the translation (a QStringLiteral or QString::fromUtf8 of Japanese words
outside tr()). Exit status 1 names each text that fails."""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# A Qt string made from a literal: the literal is its first argument.
QT_STRING = re.compile(r'(QStringLiteral|QString::fromUtf8|QString|QLatin1String)\(\s*"((?:[^"\\]|\\.)*)"')
# A line may say why its text is the same in every language.
SAME_EVERYWHERE = "same in every language"


def untranslated(ts_path):
    bad = []
    for context in ET.parse(ts_path).getroot().findall("context"):
        name = context.findtext("name")
        for message in context.findall("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            if translation is None or kind in ("unfinished", "missing") or not translation.text:
                bad.append("%s: %r has no English" % (name, message.findtext("source")))
    return bad


def japanese_outside_tr(sources):
    bad = []
    for path in sources:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if SAME_EVERYWHERE in line:
                    continue
                for match in QT_STRING.finditer(line):
                    if any(ord(c) > 127 for c in match.group(2)):
                        bad.append("%s:%d: %s(\"%s\") is not translated" %
                                   (os.path.relpath(path), number, match.group(1),
                                    match.group(2)))
    return bad


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--ts", required=True)
    parser.add_argument("--sources", required=True, help="the window's folder (app/qt)")
    args = parser.parse_args()
    sources = sorted(glob.glob(os.path.join(args.sources, "*.cpp")) +
                     glob.glob(os.path.join(args.sources, "*.h")))
    work = tempfile.mkdtemp(prefix="zanbit-ts-")
    try:
        copy = os.path.join(work, os.path.basename(args.ts))
        shutil.copy(args.ts, copy)
        run = subprocess.run([args.lupdate, "-no-obsolete", "-locations", "none", *sources,
                              "-ts", copy], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print("FAIL lupdate ended with status %d" % run.returncode)
            return 1
        bad = untranslated(copy) + japanese_outside_tr(sources)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for line in bad:
        print("FAIL " + line)
    if bad:
        print("%d window text(s) without English: add them to %s (HACKING.md, "
              "\"Window texts\")" % (len(bad), args.ts))
        return 1
    print("every window text has its English")
    return 0


if __name__ == "__main__":
    sys.exit(main())
