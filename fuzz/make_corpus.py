#!/usr/bin/env python3
"""Writes the seed corpora of the definition-file targets from the shipped definition files (which
data/generate_definitions.py makes): the small files as they are, and the two maps cut down to a
few kilobytes, every section kept with only its first rows, so that a seed still reads far into
the map; the surface file likewise. The message corpora are written by the vela_fuzz_make_corpus program."""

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
            if key.lower() == "size":
                count = int(line.split("=", 1)[1] or 0)
                kept = count if count <= whole else min(count, rows)
                body.append(f"{key}={kept}")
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
    # The board target reads the board file up to a NUL and its voice list after it.
    for board in ("ZNPB1", "ZNPB2"):
        text = (DATA / "PlugIn" / f"{board}.tpm").read_text()
        voices = (DATA / "PlugIn" / f"{board}Voices.ini").read_text()
        write("plugin_board", f"{board}.tpm", text)
        write("plugin_board", f"{board}-with-voices", text.replace(f"{board}Voices.ini", "ZNPB1Voices.ini") + "\0" + voices)
    write("voice_banks", "parts.ini", (DATA / "parts.ini").read_text())
    # The surface target reads the ".tpr" file up to a NUL and parts.ini after it.
    tpr = (DATA / "K9V.tpr").read_text()
    parts = (DATA / "parts.ini").read_text()
    # A surface file loads only with its few hundred window sections, some 80 KB: the shipped
    # file is a seed as it is, beside cut ones that fail at later and later readers.
    write("surface_file", "k9v.tpr", tpr)
    write("surface_file", "k9v-with-parts", tpr + "\0" + parts)
    for rows in (1, 2):
        write("surface_file", f"k9v-{rows}-rows.tpr", cut(tpr, rows, whole=64))
    return 0


if __name__ == "__main__":
    sys.exit(main())
