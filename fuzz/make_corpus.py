#!/usr/bin/env python3
"""Writes the seed corpora of the definition-file targets from the shipped definition files (which
data/generate_definitions.py makes): the small files as they are, and the two maps cut down to a
few kilobytes, every section kept with only its first rows, so that a seed still reads far into
the map. The message corpora are written by the vela_fuzz_make_corpus program."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data" / "TZEDITOR" / "CALYX-VELAZN"
CORPUS = ROOT / "fuzz" / "corpus"


def sections(text):
    """(header, lines) pairs in file order; comments and blank lines dropped."""
    out = []
    for line in text.splitlines():
        if not line or line.startswith(";"):
            continue
        if line.startswith("["):
            out.append((line, []))
        elif out:
            out[-1][1].append(line)
    return out


def cut(text, rows, whole=32):
    """The numbered rows of each section longer than `whole` rows cut to the first `rows`, its
    size key to match: short sections are tables that other sections index into."""
    result = []
    for header, lines in sections(text):
        body = []
        kept = None
        for line in lines:
            key = line.split("=", 1)[0]
            if key == "size":
                count = int(line.split("=", 1)[1] or 0)
                kept = count if count <= whole else min(count, rows)
                body.append(f"size={kept}")
            elif re.fullmatch(r"\d+", key) and kept is not None:
                if int(key) < kept:
                    body.append(line)
            else:
                body.append(line)
        result.append("\n".join([header] + body))
    return "\n".join(result) + "\n"


def write(target, name, text):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_text(text)


def main():
    multi = (DATA / "MECALYX-VELAZN.tpm").read_text()
    voice = (DATA / "CALYX-VELAZN(Voice)" / "VECALYX-VELAZN.tpm").read_text()
    for rows in (1, 2, 3):
        write("multi_map", f"multi-{rows}-rows.tpm", cut(multi, rows))
        write("voice_map", f"voice-{rows}-rows.tpm", cut(voice, rows))
    for name in ("parts.ini", "PlugIn/ZNPB1.tpm", "PlugIn/ZNPB1Voices.ini"):
        write("ini_parser", pathlib.Path(name).name, (DATA / name).read_text())
    write("ini_parser", "voice-1-row.tpm", cut(voice, 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
