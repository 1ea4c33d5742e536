#!/usr/bin/env python3
"""Writes the committed seeds of the parser, board and bank-table targets from the shipped definition
files (which data/generate_definitions.py makes): the small files as they are, and the voice map
cut down to a few kilobytes, every section kept with only its first rows. The seeds of the other
targets (the tests' small maps and surface file among them) are made by the fuzz build with the
vela_fuzz_make_corpus program."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data" / "TZEDITOR" / "CALYX-VELAZN"
CORPUS = ROOT / "fuzz" / "corpus"
PARSER_LIMIT = 4096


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


def head(text, limit):
    """The whole lines of text that fit in limit bytes: the parser target's inputs are at most
    that long (fuzz/run), and a longer seed would be cut inside a line."""
    return text[: text.rfind("\n", 0, limit) + 1]


def write(target, name, text):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_text(text)


def main():
    voice = (DATA / "CALYX-VELAZN(Voice)" / "VECALYX-VELAZN.tpm").read_text()
    for name in ("parts.ini", "PlugIn/ZNPB1.tpm", "PlugIn/ZNPB1Voices.ini"):
        write("ini_parser", pathlib.Path(name).name, (DATA / name).read_text())
    write("ini_parser", "voice-1-row.tpm", head(cut(voice, 1), PARSER_LIMIT))
    # The board target reads the board file up to a NUL and its voice list after it.
    for board in ("ZNPB1", "ZNPB2"):
        text = (DATA / "PlugIn" / f"{board}.tpm").read_text()
        voices = (DATA / "PlugIn" / f"{board}Voices.ini").read_text()
        write("plugin_board", f"{board}.tpm", text)
        write("plugin_board", f"{board}-with-voices", text.replace(f"{board}Voices.ini", "ZNPB1Voices.ini") + "\0" + voices)
    write("voice_banks", "parts.ini", (DATA / "parts.ini").read_text())
    return 0


if __name__ == "__main__":
    sys.exit(main())
