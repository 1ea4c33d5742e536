#!/usr/bin/env python3
"""Writes the device definition files of the VELA ZN below data/TZEDITOR.

The files are generated because most of their rows follow rules (one row per byte of a block,
the same element layout repeated, systematic names for long value lists); the rules live here
and docs/device-data.md explains them. Run it after changing a rule and commit its output:

    python3 data/generate_definitions.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "TZEDITOR", "CALYX-VELAZN")

# Identity bytes of the device and of the control surface; console/model/include/model/
# DeviceIdentity.h holds the same values for the code.
MAKER_ID = 0x7D
FAMILY_CODE = (0x56, 0x4C)
MEMBER_CODE = (0x5A, 0x4E)
MODEL_BYTE = 0x5A            # third byte of every device message
SURFACE_MODEL_ID = (0x01, 0x09)

NAME_WIDTH = 13              # parameter names fit two display cells of the control surface


def hx(*values):
    return "".join("%02X" % v for v in values)


def adr(hi, mid, lo):
    return hx(hi, mid, lo)


class Ini:
    """Collects sections in order and writes them as LF text."""

    def __init__(self, comment):
        self.lines = ["; " + line for line in comment.splitlines()]

    def section(self, name, items=(), comment=None):
        self.lines.append("")
        if comment:
            self.lines.append("; " + comment)
        self.lines.append("[%s]" % name)
        for key, value in items:
            self.lines.append("%s=%s" % (key, value))

    def size_list(self, name, rows, size_key="size", first=0, comment=None, extra=()):
        items = list(extra) + [(size_key, len(rows))]
        items += [(str(i + first), row) for i, row in enumerate(rows)]
        self.section(name, items, comment)

    def write(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(self.lines) + "\n")


# ----------------------------------------------------------------------------------------------
# Display-style tables of the multi map (style 100 + position). Keys are the editor value in
# upper-case hex; szPrm 1 keeps the last byte, so one-byte tables also serve two-byte values
# below 256.

NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
CATEGORIES = [("-------", "--"), ("A.Piano", "Ap"), ("Keyboard", "Kb"), ("Organ", "Or"),
              ("Guitar/Plucked", "Gt"), ("Bass", "Ba"), ("Strings", "St"), ("Brass", "Br"),
              ("Reed/Pipe", "Rp"), ("Syn.Lead", "Ld"), ("Syn.Pad/Choir", "Pd"),
              ("Syn.Comp", "Sc"), ("Chromatic Perc", "Cp"), ("Drum/Perc", "Dr"),
              ("Sound Effect", "Se"), ("Musical FX", "Me"), ("Combination", "Co")]

# 1787 preset arpeggio types (values 0 to 1786), named by category and number; the counts per
# category are ours and add up to 1787.
ARP_GROUPS = [("Ap", 120), ("Kb", 110), ("Or", 90), ("Gt", 150), ("Ba", 130), ("St", 100),
              ("Br", 90), ("Rp", 70), ("Ld", 120), ("Pd", 100), ("Sc", 140), ("Cp", 70),
              ("Dr", 260), ("Se", 40), ("Me", 80), ("Co", 87), ("Ct", 30)]
ARP_PRESETS = sum(n for _, n in ARP_GROUPS)
assert ARP_PRESETS == 1787
ARP_USER_FIRST, ARP_USER_COUNT, ARP_NO_TYPE = 8192, 256, 16383

# 1310 waves (values 0 to 1309), named by category and number.
WAVE_GROUPS = [("Pf", 90), ("Kb", 80), ("Or", 70), ("Gt", 120), ("Ba", 110), ("St", 90),
               ("Br", 90), ("Rp", 80), ("Ld", 90), ("Pd", 70), ("Sc", 60), ("Cp", 60),
               ("Dr", 160), ("Se", 50), ("Me", 40), ("Wv", 50)]
WAVE_COUNT = sum(n for _, n in WAVE_GROUPS)
assert WAVE_COUNT == 1310

REVERB_TYPES = [((0x00, 0x00), "No Effect"), ((0x01, 0x00), "Hall 1"), ((0x01, 0x01), "Hall 2"),
                ((0x02, 0x00), "Room 1"), ((0x02, 0x01), "Room 2"), ((0x02, 0x02), "Room 3"),
                ((0x03, 0x00), "Stage 1"), ((0x03, 0x01), "Stage 2"), ((0x04, 0x00), "Plate"),
                ((0x05, 0x00), "Gate Reverb"), ((0x06, 0x00), "Reverse Gate"),
                ((0x07, 0x00), "Space")]
CHORUS_TYPES = [((0x00, 0x00), "No Effect"), ((0x41, 0x00), "Chorus 1"), ((0x41, 0x01), "Chorus 2"),
                ((0x41, 0x02), "Chorus 3"), ((0x42, 0x00), "Celeste 1"), ((0x42, 0x01), "Celeste 2"),
                ((0x43, 0x00), "Flanger 1"), ((0x43, 0x01), "Flanger 2"), ((0x44, 0x00), "Symphonic"),
                ((0x45, 0x00), "Phaser"), ((0x46, 0x00), "Delay LCR"), ((0x47, 0x00), "Delay LR"),
                ((0x48, 0x00), "Echo"), ((0x49, 0x00), "Cross Delay")]
MASTER_TYPES = [((0x00, 0x00), "Thru"), ((0x01, 0x00), "Compressor"), ((0x02, 0x00), "Limiter"),
                ((0x03, 0x00), "Multi Band"), ((0x04, 0x00), "Lo-Fi"), ((0x05, 0x00), "Slicer"),
                ((0x06, 0x00), "Isolator"), ((0x07, 0x00), "Stereo Width"),
                ((0x08, 0x00), "Auto Pan"), ((0x09, 0x00), "Tape Sim")]

EQ_FREQS = ["32", "36", "40", "45", "50", "56", "63", "70", "80", "90", "100", "110", "125",
            "140", "160", "180", "200", "225", "250", "280", "315", "355", "400", "450", "500",
            "560", "630", "700", "800", "900", "1.0k", "1.1k", "1.2k", "1.4k", "1.6k", "1.8k",
            "2.0k", "2.2k", "2.5k", "2.8k", "3.2k", "3.6k", "4.0k", "4.5k", "5.0k", "5.6k",
            "6.3k", "7.0k", "8.0k", "9.0k", "10.0k", "11.0k", "12.0k", "14.0k", "16.0k"]
REVERB_TIMES = ["%.1fs" % (0.3 + 0.1 * i) for i in range(48)] + ["%.1fs" % (5.5 + 0.5 * i) for i in range(22)]


def number_rows(lo, hi, fmt="%d", offset=0):
    return [(v, fmt % (v + offset)) for v in range(lo, hi + 1)]


def pan_text(v):
    if v == 0:
        return "Rnd"
    if v == 64:
        return "C"
    return ("L%d" % (64 - v)) if v < 64 else ("R%d" % (v - 64))


def note_text(v):
    return "%s%d" % (NOTE_NAMES[v % 12], v // 12 - 2)


def grouped_rows(groups, label):
    """Systematic names for a long value list: category, label and number within the category."""
    rows, value = [], 0
    for cat, count in groups:
        for n in range(1, count + 1):
            rows.append((value, "%s %s %03d" % (cat, label, n)))
            value += 1
    return rows


def arp_rows():
    rows = grouped_rows(ARP_GROUPS, "Arp")
    rows += [(ARP_USER_FIRST + i, "User %03d" % (i + 1)) for i in range(ARP_USER_COUNT)]
    rows.append((ARP_NO_TYPE, "No Type"))
    return rows


# name -> (szPrm, rows of (value, text)); the order gives the style numbers.
DISP_TABLES = [
    ("Number", 1, number_rows(0, 255)),
    ("OffOn", 1, [(0, "Off"), (1, "On")]),
    ("Pan", 1, [(v, pan_text(v)) for v in range(128)]),
    ("MidiChannel", 1, number_rows(0, 15, offset=1) + [(16, "Off")]),
    ("Note", 1, [(v, note_text(v)) for v in range(128)]),
    ("Bipolar", 1, [(v, "%+d" % (v - 64) if v != 64 else "0") for v in range(128)]),
    ("ArpType", 2, arp_rows()),
    ("VoiceCategory", 1, [(i, code) for i, (_, code) in enumerate(CATEGORIES)]),
    ("Wave", 2, grouped_rows(WAVE_GROUPS, "Wave")),
    ("ReverbType", 1, [(i, n) for i, (_, n) in enumerate(REVERB_TYPES)]),
    ("ChorusType", 1, [(i, n) for i, (_, n) in enumerate(CHORUS_TYPES)]),
    ("MasterEffectType", 1, [(i, n) for i, (_, n) in enumerate(MASTER_TYPES)]),
    ("EQShape", 1, [(0, "Shelv"), (1, "Peak")]),
    ("EQFrequency", 1, [(i, f) for i, f in enumerate(EQ_FREQS)]),
    ("ProgramNumber", 1, number_rows(0, 127, "%03d", 1)),
    ("Character", 1, [(v, chr(v)) for v in range(0x21, 0x7F) if chr(v) not in ",;\t"] + [(0x20, "_")]),
    ("Tempo", 2, number_rows(5, 300)),
    ("Detune", 1, [(v, "%+.1f" % ((v - 128) / 10.0) if v != 128 else "0.0") for v in range(256)]),
    ("UnitMultiply", 1, [(i, t) for i, t in enumerate(["50%", "66%", "75%", "100%", "133%", "150%", "200%"])]),
    ("ArpKeyMode", 1, [(i, t) for i, t in enumerate(["Sort", "Thru", "Direct", "Sort+Drct", "Thru+Drct"])]),
    ("ArpVelMode", 1, [(0, "Original"), (1, "Thru")]),
    ("ArpTiming", 1, [(0, "Realtime"), (1, "Measure")]),
    ("QuantizeValue", 1, [(i, t) for i, t in enumerate(["1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4T", "1/4"])]),
    ("PartMode", 1, [(0, "Poly"), (1, "Mono")]),
    ("PortamentoMode", 1, [(0, "Fingered"), (1, "Fulltime")]),
    ("OutputSelect", 1, [(i, t) for i, t in enumerate(["L&R", "As1&2", "As1", "As2", "Thru"])]),
    ("ReverbTime", 1, [(i, t) for i, t in enumerate(REVERB_TIMES)]),
    ("PlugInBoardName", 1, [(0, "No Board")]),
    ("VoiceType", 1, [(0, "Normal"), (1, "Drum"), (2, "Board")]),
    ("WaveBank", 1, [(0, "Preset"), (1, "Unused"), (2, "Board")]),
    ("Percent", 1, number_rows(0, 200, "%d%%")),
    ("ControlNumber", 1, [(0, "Off")] + number_rows(1, 95) + [(96, "AT"), (97, "PB")]),
]
STYLE = {name: 100 + i for i, (name, _, _) in enumerate(DISP_TABLES)}
TABLE_INDEX = {name: i for i, (name, _, _) in enumerate(DISP_TABLES)}

# Built-in display styles used below.
B_PLAIN3 = 4        # b0 right-aligned in 3 characters
B_MINUS64 = 8       # v - 64
B_TENTHS = 6        # v / 10
B_NEG = 23          # -v

# Assign-style tables (style 100 + position): editor value = row index.
ASSIGN_TABLES = [
    ("PlugInBoardType", 3, ["000000"]),
    ("ReverbTypeData", 2, [hx(*t) for t, _ in REVERB_TYPES]),
    ("ChorusTypeData", 2, [hx(*t) for t, _ in CHORUS_TYPES]),
    ("MasterEffectTypeData", 2, [hx(*t) for t, _ in MASTER_TYPES]),
    # The part detune is an 8-bit value that the device keeps as two nibbles; the memory API reads
    # a two-byte parameter as a two-byte number, so the nibble pairs are a table of their own.
    ("DetuneData", 2, [hx(v >> 4, v & 0x0F) for v in range(256)]),
]
A_BOARD, A_REVERB, A_CHORUS, A_MASTER, A_DETUNE = 100, 101, 102, 103, 104
BOARD_COUNT = 2     # plug-in board files shipped in PlugIn


# ----------------------------------------------------------------------------------------------
# Parameters. A block lists one row per byte: a parameter of B bytes takes B rows, unused bytes
# are reserved one-byte parameters without display style, so a block's row count equals its
# element size. Parameter tuple: (offset, lo, bytes, min, max, default, assign, display, name).

class Param:
    def __init__(self, lo, name, size=1, lo_min=0, hi_max=127, default=0, asgn=0, disp=-1,
                 link=-1, device_min=None, device_max=None, device_default=None):
        self.lo, self.name, self.size = lo, name, size
        self.min, self.max, self.default = lo_min, hi_max, default
        self.asgn, self.disp, self.link = asgn, disp, link
        self.device_min, self.device_max, self.device_default = device_min, device_max, device_default

    def device_bytes(self, value):
        """Device form of an editor value for the built-in assign styles used here."""
        if self.asgn == 4:               # 14-bit value in two 7-bit bytes
            return [(value >> 7) & 0x7F, value & 0x7F]
        if self.asgn == 2:               # 8-bit value in two nibbles
            return [(value >> 4) & 0x0F, value & 0x0F]
        if self.asgn == 7:               # 21-bit value in three 7-bit bytes
            return [(value >> 14) & 0x7F, (value >> 7) & 0x7F, value & 0x7F]
        if self.asgn == A_DETUNE:        # the value's row of nibbles
            return [(value >> 4) & 0x0F, value & 0x0F]
        return [(value >> (8 * (self.size - 1 - i))) & 0xFF for i in range(self.size)]

    def byte_rows(self):
        mins = self.device_min or self.device_bytes(self.min)
        maxs = self.device_max or self.device_bytes(self.max)
        defs = self.device_default or self.device_bytes(self.default)
        return list(zip(mins, maxs, defs))


def reserved(lo):
    return Param(lo, "Reserved", 1, 0, 0x7F, 0, 0, -1)


class Block:
    """One memory block: a base address, an element layout and, optionally, an index byte."""

    def __init__(self, name, base, params, size, index_byte=None, elements=1):
        self.name, self.base, self.size = name, base, size
        self.index_byte, self.elements = index_byte, elements
        self.params = params
        self.check()

    def check(self):
        offset, used = 0, set()
        for p in self.params:
            assert len(p.name) <= NAME_WIDTH, p.name
            assert p.lo not in used and 0 <= p.lo <= 0x7F, (self.name, p.lo)
            used.add(p.lo)
            offset += p.size
        assert offset == self.size, (self.name, offset, self.size)

    def offsets(self):
        offset = 0
        for p in self.params:
            yield offset, p
            offset += p.size

    def address(self, lo, element=0):
        a = list(self.base)
        if self.index_byte is not None:
            a[self.index_byte] += element
        a[2] = lo
        return tuple(a)

    def range_row(self):
        lo_min = self.params[0].lo
        lo_max = max(p.lo for p in self.params)
        amin, amax = list(self.base), list(self.base)
        amin[2], amax[2] = lo_min, lo_max
        imin, imax = [0, 0, 0], [0, 0, 0]
        if self.index_byte is not None:
            amax[self.index_byte] += self.elements - 1
            imax[self.index_byte] = self.elements - 1
        stride = self.size if self.elements > 1 else 0
        return "%s,%s,%s,%s,%d" % (hx(*amin), hx(*amax), hx(*imin), hx(*imax), stride)

    def mem_size(self):
        return self.size * self.elements

    def rows(self):
        out = []
        for offset, p in self.offsets():
            a = hx(*self.address(p.lo))
            for b, (mn, mx, df) in enumerate(p.byte_rows()):
                out.append("%s,0,%d,%d,%02X,%02X,%02X,%d,%d,%d,%s"
                           % (a, offset + b, p.size, mn, mx, df, p.asgn, p.disp, p.link, p.name))
        return out

    def write(self, ini):
        ini.section(self.name, [
            ("MemSize", self.mem_size()), ("midi", 0), ("adrsInfoSize", 1),
            ("info0", self.range_row()), ("Name", self.name),
            ("BlkPrmSize", len(self.params)), ("size", self.size),
        ] + [(str(i), r) for i, r in enumerate(self.rows())])

    def param_at(self, lo):
        for offset, p in self.offsets():
            if p.lo == lo:
                return offset, p
        raise KeyError(lo)


def fill(params, size):
    """Adds reserved bytes so that every lo below size is a parameter byte of its own; the
    parameters are given with lo = byte offset, which holds for every block below 128 bytes."""
    by_lo = {p.lo: p for p in params}
    out, lo = [], 0
    while lo < size:
        if lo in by_lo:
            out.append(by_lo[lo])
            lo += by_lo[lo].size
        else:
            out.append(reserved(lo))
            lo += 1
    assert lo == size
    return out


def name_params(text):
    return [Param(i, "Name %d" % (i + 1), 1, 0x20, 0x7E, ord(c), 0, STYLE["Character"])
            for i, c in enumerate(text.ljust(10))]


N = STYLE["Number"]
ONOFF = STYLE["OffOn"]


def p1(lo, name, lo_min=0, hi_max=127, default=0, disp=N, link=-1):
    return Param(lo, name, 1, lo_min, hi_max, default, 0, disp, link)


def p14(lo, name, lo_min=0, hi_max=127, default=0, disp=N, link=-1):
    return Param(lo, name, 2, lo_min, hi_max, default, 4, disp, link)


def arp_params(with_sub_types):
    ps = [
        p14(0x14, "Arp Type", 0, ARP_NO_TYPE, 0, STYLE["ArpType"]),
        p1(0x16, "Arp Switch", 0, 1, 0, ONOFF),
        p1(0x17, "Arp Hold", 0, 1, 0, ONOFF),
        p1(0x18, "Unit Multiply", 0, 6, 3, STYLE["UnitMultiply"]),
        p1(0x19, "Note Limit Lo", 0, 127, 0, STYLE["Note"]),
        p1(0x1A, "Note Limit Hi", 0, 127, 127, STYLE["Note"]),
        p1(0x1B, "Vel Limit Lo", 1, 127, 1, B_PLAIN3),
        p1(0x1C, "Vel Limit Hi", 1, 127, 127, B_PLAIN3),
        p1(0x1D, "Key Mode", 0, 4, 0, STYLE["ArpKeyMode"]),
        p1(0x1E, "Vel Mode", 0, 1, 0, STYLE["ArpVelMode"]),
        p1(0x1F, "Change Timing", 0, 1, 0, STYLE["ArpTiming"]),
        p1(0x20, "Quant Value", 0, 6, 2, STYLE["QuantizeValue"]),
        p1(0x21, "Quant Strgth", 0, 100, 100),
        p14(0x22, "Velocity Rate", 0, 200, 100, STYLE["Percent"]),
        p14(0x24, "Gate Rate", 0, 200, 100, STYLE["Percent"]),
        p14(0x26, "Swing", 0, 100, 0),
        p14(0x28, "Tempo", 5, 300, 120, STYLE["Tempo"]),
    ]
    if with_sub_types:
        ps += [p14(0x2A + 2 * i, "Arp SF%d Type" % (i + 1), 0, ARP_NO_TYPE, ARP_NO_TYPE,
                   STYLE["ArpType"]) for i in range(5)]
    return ps


# ---- multi map blocks

def common_block():
    ps = [Param(i, "Name %d" % (i + 1), 1, 0x20, 0x7E, ord(c), 0, STYLE["Character"])
          for i, c in enumerate("Init Multi")]
    ps += [p1(0x11, "Arp MIDI Sw", 0, 1, 0, ONOFF), p1(0x12, "Arp MIDI Ch", 0, 15, 0, STYLE["MidiChannel"])]
    ps += arp_params(True)
    ps += [p1(0x3E, "Knob A", 0, 127, 64, B_MINUS64), p1(0x3F, "Knob B", 0, 127, 64, B_MINUS64)]
    ps += [p1(0x41 + i, n, 52, 76, 64, B_MINUS64) for i, n in
           enumerate(["EQ Low Gain", "EQ LoMid Gain", "EQ HiMid Gain", "EQ High Gain"])]
    ps += [p1(0x45, "Assign 1", 0, 127, 64, B_MINUS64), p1(0x46, "Assign 2", 0, 127, 64, B_MINUS64)]
    ctrl = STYLE["ControlNumber"]
    ps += [p1(0x58, "Asgn1 Ctrl No", 0, 97, 16, ctrl), p1(0x59, "Asgn2 Ctrl No", 0, 97, 17, ctrl),
           p1(0x5A, "BC Ctrl No", 0, 97, 2, ctrl), p1(0x5B, "FC2 Ctrl No", 0, 97, 11, ctrl),
           p1(0x5C, "FC1 Ctrl No", 0, 97, 4, ctrl), p1(0x5E, "RB Ctrl No", 0, 97, 20, ctrl)]
    # One bit per part: parts 0 to 15, the two board parts 16 and 17, 18 and 19 reserved.
    ps.append(Param(0x60, "Insert Parts", 3, 0, 0x0FFFFF, 0, 7, -1))
    return Block("Common", (0x36, 0x00, 0x00), fill(ps, 0x70), 0x70)


def effect_block(name, hi_mid, type_table, assign, link, extra):
    style = {A_REVERB: "ReverbType", A_CHORUS: "ChorusType", A_MASTER: "MasterEffectType"}[assign]
    ps = [Param(0x00, "Type", 2, 0, len(type_table) - 1, 0, assign, STYLE[style], link)]
    ps += [p14(0x02 + 2 * i, "Param %d" % (i + 1), 0, 127, 0, N) for i in range(16)]
    ps += extra
    size = max(p.lo + p.size for p in ps)
    return Block(name, (0x36, hi_mid, 0x00), fill(ps, size), size)


def part_block():
    bip = B_MINUS64
    ps = [
        p1(0x00, "Bank MSB", 0, 127, 0x3F, N, link=3), p1(0x01, "Bank LSB", 0, 127, 0, N),
        p1(0x02, "Program", 0, 127, 0, STYLE["ProgramNumber"]),
        p1(0x03, "Rcv Channel", 0, 16, 0, STYLE["MidiChannel"]),
        p1(0x04, "Part Mode", 0, 1, 0, STYLE["PartMode"]),
        p1(0x05, "Vel Limit Lo", 1, 127, 1, B_PLAIN3), p1(0x06, "Vel Limit Hi", 1, 127, 127, B_PLAIN3),
        p1(0x07, "Note Limit Lo", 0, 127, 0, STYLE["Note"]), p1(0x08, "Note Limit Hi", 0, 127, 127, STYLE["Note"]),
        p1(0x09, "PB Range Up", 0, 24, 2), p1(0x0A, "PB Range Down", 0, 24, 2, B_NEG),
        p1(0x0B, "Vel Sns Depth", 0, 127, 64), p1(0x0C, "Vel Sns Offst", 0, 127, 64),
        p1(0x0D, "Volume", 0, 127, 100), p1(0x0E, "Pan", 0, 127, 64, STYLE["Pan"]),
        Param(0x10, "Detune", 2, 0, 255, 128, A_DETUNE, STYLE["Detune"]),
        p1(0x12, "Reverb Send", 0, 127, 40), p1(0x13, "Chorus Send", 0, 127, 0),
        p1(0x15, "Dry Level", 0, 127, 127), p1(0x16, "Note Shift", 0x28, 0x58, 0x40, bip),
        p1(0x17, "Cutoff", 0, 127, 64, bip), p1(0x18, "Resonance", 0, 127, 64, bip),
        p1(0x1A, "Porta Switch", 0, 1, 0, ONOFF), p1(0x1B, "Porta Time", 0, 127, 0),
        p1(0x1C, "Porta Mode", 0, 1, 0, STYLE["PortamentoMode"]),
        p1(0x1E, "Output Select", 0, 4, 0, STYLE["OutputSelect"]),
        # Receive switches 0 to 22, one bit each, eight per byte.
        p1(0x1F, "Rcv Switch 1", 0, 0x7F, 0x7F, -1), p1(0x20, "Rcv Switch 2", 0, 0x7F, 0x7F, -1),
        p1(0x21, "Rcv Switch 3", 0, 0x7F, 0x7F, -1),
        p1(0x22, "AEG Sus Level", 0, 127, 64, bip), p1(0x23, "AEG Attack", 0, 127, 64, bip),
        p1(0x24, "Voice EL Pan", 0, 1, 1, ONOFF), p1(0x25, "AEG Decay", 0, 127, 64, bip),
        p1(0x26, "AEG Release", 0, 127, 64, bip), p1(0x27, "FEG Sus Level", 0, 127, 64, bip),
        p1(0x28, "FEG Attack", 0, 127, 64, bip), p1(0x2A, "FEG Decay", 0, 127, 64, bip),
        p1(0x2B, "FEG Release", 0, 127, 64, bip), p1(0x2C, "FEG Depth", 0, 127, 64, bip),
        p1(0x2E, "EQ Low Freq", 4, 40, 14, STYLE["EQFrequency"]), p1(0x30, "EQ Low Gain", 52, 76, 64, bip),
        p1(0x32, "EQ Mid Freq", 14, 54, 28, STYLE["EQFrequency"]), p1(0x34, "EQ Mid Gain", 52, 76, 64, bip),
        p1(0x35, "EQ Mid Reso", 1, 120, 7, B_TENTHS),
        p1(0x36, "EQ High Freq", 28, 54, 40, STYLE["EQFrequency"]), p1(0x38, "EQ High Gain", 52, 76, 64, bip),
    ]
    return Block("Part", (0x37, 0x00, 0x00), fill(ps, 0x39), 0x39, index_byte=1, elements=18)


PART_COUNT = 16
BOARD_PARTS = 2


def part_voice_block():
    ps = [p1(0x00, "Voice Cat", 0, 16, 0, STYLE["VoiceCategory"]),
          p1(0x01, "Voice Type", 0, 2, 0, STYLE["VoiceType"])]
    ps += [p1(0x02 + i, "Element %d Sw" % (i + 1), 0, 1, 1, ONOFF) for i in range(4)]
    ps += [p1(0x06, "Edit Element", 0, 3, 0, N), reserved(0x07)]
    return Block("PartVoice", (0x47, 0x00, 0x00), ps, 8, index_byte=1, elements=PART_COUNT)


def part_element_block():
    ps = [p1(i, "Element %d Lvl" % (i + 1), 0, 127, 100) for i in range(4)]
    ps += [p1(4 + i, "Element %d Pan" % (i + 1), 0, 127, 64, STYLE["Pan"]) for i in range(4)]
    return Block("PartElement", (0x4A, 0x00, 0x00), ps, 8, index_byte=1, elements=PART_COUNT)


def system_block():
    ps = [p1(0x00, "Master Volume", 0, 127, 100),
          Param(0x01, "Board 1 Type", 3, 0, BOARD_COUNT, 0, A_BOARD, STYLE["PlugInBoardName"]),
          Param(0x04, "Board 2 Type", 3, 0, BOARD_COUNT, 0, A_BOARD, STYLE["PlugInBoardName"])]
    # The board types' device bytes are MSB, LSB and product number; "no board" is 00 00 00.
    for p in ps[1:]:
        p.device_min, p.device_max, p.device_default = [0, 0, 0], [0x7F, 0x7F, 0x7F], [0, 0, 0]
    return Block("System", (0x00, 0x00, 0x00), ps, 7)


def board_common_block(names=None, disp=N):
    names = names or ["Board Prm %d" % (i + 1) for i in range(16)]
    ps = [p1(i, n, 0, 127, 64, disp) for i, n in enumerate(names)]
    return Block("BoardCommon", (0x4C, 0x00, 0x00), ps, 16)


# ---- voice edit buffers (voice map, and the multi map's copy for the current-voice receive)

def voice_common_block(hi, init_name, voice_type):
    ps = name_params(init_name)
    ps += [p1(0x0A, "Category", 0, 16, 0, STYLE["VoiceCategory"]),
           Param(0x0B, "Voice Type", 1, voice_type, voice_type, voice_type, 0, STYLE["VoiceType"]),
           p1(0x0C, "Voice Volume", 0, 127, 100), p1(0x0D, "Voice Pan", 1, 127, 64, STYLE["Pan"])]
    ps += arp_params(True)
    ps += [p1(0x40 + i, "Ctrl %d Source" % (i + 1), 0, 97, 1 + i, STYLE["ControlNumber"]) for i in range(6)]
    return Block("VoiceCommon", (hi, 0x00, 0x00), fill(ps, 0x60), 0x60)


def generic_block(name, base, size, label, first_named=8, index_byte=None, elements=1):
    ps = [p1(i, "%s %d" % (label, i + 1), 0, 127, 64 if i % 2 else 0) for i in range(min(size, first_named))]
    return Block(name, base, fill(ps, size), size, index_byte, elements)


def extra_block(hi):
    # Four bytes that older voice files lack (the file converters fill them with 0, 0, 64, 64).
    ps = [p1(0, "Mono Prio", 0, 2, 0), p1(1, "Legato", 0, 1, 0, ONOFF),
          p1(2, "Vel Curve Ofs", 0, 127, 64, B_MINUS64), p1(3, "Pitch Curve", 0, 127, 64, B_MINUS64)]
    return Block("VoiceExtra", (hi, 0x03, 0x00), ps, 4)


def element_block():
    # 159 bytes per element in fewer addresses: two-byte values take one address.
    ps = [p1(0x00, "Element Sw", 0, 1, 1, ONOFF),
          p1(0x01, "Wave Bank", 0, 2, 0, STYLE["WaveBank"]),
          p1(0x02, "Elem Group", 0, 7, 0),
          Param(0x03, "Wave Number", 2, 0, WAVE_COUNT - 1, 0, 4, STYLE["Wave"]),
          p1(0x04, "Note Lmt Lo", 0, 127, 0, STYLE["Note"]), p1(0x05, "Note Lmt Hi", 0, 127, 127, STYLE["Note"]),
          p1(0x06, "Vel Lmt Lo", 1, 127, 1, B_PLAIN3), p1(0x07, "Vel Lmt Hi", 1, 127, 127, B_PLAIN3),
          p1(0x08, "Level", 0, 127, 100), p1(0x09, "Pan", 0, 127, 64, STYLE["Pan"]),
          p1(0x0A, "Cutoff", 0, 127, 127), p1(0x0B, "Resonance", 0, 127, 0)]
    offset = sum(p.size for p in ps)
    lo = 0x0C
    while offset < 159:
        size = 2 if 159 - offset >= 2 and lo < 0x0C + 31 else 1
        ps.append(Param(lo, "Elem Prm %d" % (lo - 0x0B), size, 0, 127, 0,
                        4 if size == 2 else 0, N))
        offset += size
        lo += 1
    return Block("VoiceElement", (0x31, 0x00, 0x00), ps, 159, index_byte=1, elements=4)


def drum_key_block():
    ps = [p1(0x00, "Key Switch", 0, 1, 1, ONOFF),
          p1(0x01, "Wave Bank", 0, 2, 0, STYLE["WaveBank"]),
          p1(0x02, "Level", 0, 127, 100), p1(0x03, "Pan", 0, 127, 64, STYLE["Pan"]),
          p1(0x04, "Coarse Tune", 0, 127, 64, B_MINUS64), p1(0x05, "Fine Tune", 0, 127, 64, B_MINUS64),
          Param(0x06, "Wave Number", 2, 0, WAVE_COUNT - 1, 0, 4, STYLE["Wave"]),
          p1(0x08, "Alt Group", 0, 127, 0), p1(0x09, "Output Select", 0, 4, 0, STYLE["OutputSelect"])]
    # lo follows the byte offset; the two-byte wave number leaves lo 0x07 unused.
    offset, lo = 10, 0x0A
    while offset < 50:
        ps.append(p1(lo, "Key Prm %d" % (lo - 0x09), 0, 127, 0))
        offset += 1
        lo += 1
    return Block("DrumKey", (0x41, 0x00, 0x00), ps, 50, index_byte=1, elements=73)


VOICE_TEMPLATES = {
    0: ("Normal", 0x30, "Init Voice", [
        lambda: voice_common_block(0x30, "Init Voice", 0),
        lambda: generic_block("NormalVoiceA", (0x30, 0x01, 0x00), 128, "Voice Prm"),
        lambda: generic_block("NormalVoiceB", (0x30, 0x02, 0x00), 88, "Voice Prm B"),
        lambda: extra_block(0x30),
        element_block]),
    1: ("Drum", 0x40, "Init Kit", [
        lambda: voice_common_block(0x40, "Init Kit", 1),
        lambda: generic_block("DrumVoiceA", (0x40, 0x01, 0x00), 128, "Drum Prm"),
        lambda: generic_block("DrumVoiceB", (0x40, 0x02, 0x00), 41, "Drum Prm B"),
        lambda: extra_block(0x40),
        drum_key_block,
        lambda: generic_block("DrumTailA", (0x40, 0x04, 0x00), 128, "Drum Tail"),
        lambda: generic_block("DrumTailB", (0x40, 0x05, 0x00), 91, "Drum Tail B")]),
    2: ("Board", 0x50, "Init Board", [
        lambda: voice_common_block(0x50, "Init Board", 2),
        lambda: generic_block("BoardVoiceA", (0x50, 0x01, 0x00), 128, "Board Prm"),
        lambda: generic_block("BoardVoiceB", (0x50, 0x02, 0x00), 22, "Board Prm B"),
        lambda: extra_block(0x50),
        lambda: generic_block("BoardVoiceTail", (0x50, 0x04, 0x00), 103, "Board Tail")]),
}


def voice_blocks(template):
    kind, hi, _, makers = VOICE_TEMPLATES[template]
    blocks = [m() for m in makers]
    for b in blocks:
        b.name = kind + b.name if not b.name.startswith(kind) else b.name
    return blocks


def element_addresses(block):
    return [hx(*block.address(block.params[0].lo, e)) for e in range(block.elements)]


def layout_rows(blocks):
    """Block rows of a voice layout (one per block) and the block address list of a record
    (one per element)."""
    layout = ["0," + hx(*b.base) for b in blocks]
    addresses = []
    for b in blocks:
        addresses += ["0," + a for a in element_addresses(b)]
    return layout, addresses


VOICE_RECORD_SIZES = {0: 952, 1: 4138, 2: 353}


# ----------------------------------------------------------------------------------------------
# Message templates, shared by both maps: parameter change, bulk request, bulk dump.

def write_midi_formats(ini):
    ini.size_list("midi_format", ["0,0,1,2"], comment="message set 0: parameter change, unused, bulk request, bulk dump")
    ini.size_list("midi_format_list", ["ParameterChange", "BulkRequest", "BulkDump"])
    common = [("header", 0), ("adrsLen", 3), ("modify_flag", 0)]
    ini.section("ParameterChange", [("midi_type", 0), ("midi_format", "4," + hx(0xF0, MAKER_ID, 0x10, MODEL_BYTE)),
                                    ("device_num_pos", 2), ("byte_count_pos", -1), ("adrs_pos", 4),
                                    ("checksum", "-1,0")] + common,
                comment="F0 7D 1n 5A hh mm ll data F7")
    ini.section("BulkRequest", [("midi_type", 0), ("midi_format", "4," + hx(0xF0, MAKER_ID, 0x20, MODEL_BYTE)),
                                ("device_num_pos", 2), ("byte_count_pos", -1), ("adrs_pos", 4),
                                ("checksum", "-1,0")] + common,
                comment="F0 7D 2n 5A hh mm ll F7 (special form: 12 mm ll xx)")
    ini.section("BulkDump", [("midi_type", 0), ("midi_format", "6," + hx(0xF0, MAKER_ID, 0x00, MODEL_BYTE, 0x00, 0x00)),
                             ("device_num_pos", 2), ("byte_count_pos", 4), ("adrs_pos", 6),
                             ("checksum", "4,0")] + common,
                comment="F0 7D 0n 5A bh bl hh mm ll data sum F7; the template holds the count bytes as 00 00; the sum covers count, address and data")


def write_blocks(ini, blocks):
    ini.size_list("block_list", [b.name for b in blocks])
    for b in blocks:
        b.write(ini)


def header_row(prefix, mid, last, number):
    a_from = adr(prefix, mid, 0x00)
    a_to = adr(prefix, mid, last)
    return "0,%s,%s,%s,2,%d" % (a_from, a_from, a_to, number)


def bulk_item(ini, name, header_mid, last_voice, params, bank=None):
    items = [("header", "0,%s,%s,%s" % (adr(0x0E, header_mid, 0), adr(0x0E, header_mid, 0), adr(0x0E, header_mid, last_voice))),
             ("hooter", "0,%s,%s,%s" % (adr(0x0F, header_mid, 0), adr(0x0F, header_mid, 0), adr(0x0F, header_mid, last_voice))),
             ("blkSize", sum(1 for _ in params))]
    if bank is not None:
        items.append(("LibCateNo", bank))
    items.append(("BulkControlSend", 1))
    items.append(("size", len(params)))
    items += [(str(i), r) for i, r in enumerate(params)]
    ini.section(name, items)


def params_rows(blocks):
    """Dump rows: one row per block, swept over the index byte of a repeated block."""
    rows = []
    for b in blocks:
        a = hx(*b.base)
        if b.elements > 1:
            rows.append("0,%s,%s,%s" % (a, a, hx(*b.address(b.params[0].lo, b.elements - 1))))
        else:
            rows.append("0,%s,%s,%s" % (a, a, a))
    return rows


def data_count(blocks):
    return sum(b.elements for b in blocks)


def write_library_header_templates(ini, templates):
    """templates: list of (section, name address, category address)."""
    ini.size_list("LibHdrTplList", [t[0] for t in templates])
    for name, name_adr, cate_adr in templates:
        ini.size_list(name, [
            "1,3,0,%s,%s,10,-1,Name" % (name_adr, name_adr),
            "0,0,0,00,00,1,%d,Number" % STYLE["ProgramNumber"],
            "0,3,0,%s,%s,1,%d,Category" % (cate_adr, cate_adr, STYLE["VoiceCategory"]),
        ])


def bank_section(ini, name, current, bank_name, name_adr, cate_adr, voices, template, edit, layout,
                 preset=0, bulk_out=-1, name_duplicate=1):
    items = [("current", current), ("name", bank_name),
             ("voice_name_adrs", "0,%s,10,0" % name_adr), ("voice_cate_adrs", "0,%s,1,0" % cate_adr),
             ("voice_num", voices), ("template", template), ("edit", edit),
             ("name_duplicate", name_duplicate), ("preset_voice", preset), ("bulk_out_list", bulk_out),
             ("voice_name_def_len", 10), ("size", len(layout))]
    items += [(str(i), r) for i, r in enumerate(layout)]
    ini.section(name, items)


def request_section(ini, name, title, rows):
    ini.section(name, [("name", title), ("size", len(rows))] + [(str(i), r) for i, r in enumerate(rows)])


def framed_row(prefix_mid, last):
    return "0,%s,%s,%s,1" % (adr(0x0E, prefix_mid, 0), adr(0x0E, prefix_mid, 0), adr(0x0E, prefix_mid, last))


def write_init_links(ini, links, adrs_sections, data_sections, map_sections):
    ini.size_list("InitLinkList", ["%d,%d" % l for l in links])
    ini.size_list("Init adrs", [n for n, _ in adrs_sections])
    for n, rows in adrs_sections:
        ini.size_list(n, rows)
    ini.size_list("Init data", [n for n, _, _, _ in data_sections])
    for n, send, items, _ in data_sections:
        rows = []
        for count, mins, maxs, defs, asgn, disp, name in items:
            rows.append("%X,%02X,%02X,%02X,%d,%d,%s" % (count, mins[0], maxs[0], defs[0], asgn, disp, name))
            for k in range(1, count):
                rows.append("0,%02X,%02X,%02X" % (mins[k], maxs[k], defs[k]))
        ini.section(n, [("prmSize", "%d,%d" % (len(items), send)), ("size", len(rows))]
                    + [(str(i), r) for i, r in enumerate(rows)])
    ini.size_list("InitDataMapList", [n for n, _ in map_sections])
    for n, rows in map_sections:
        ini.size_list(n, rows)


# Effect parameters per type: (name, max, default, display) for the used ones.
def effect_param_set(kind, type_name):
    if type_name in ("No Effect", "Thru"):
        return []
    if kind == "Reverb":
        ps = [("Reverb Time", 69, 20, STYLE["ReverbTime"]), ("Diffusion", 10, 5, N),
              ("Initial Delay", 63, 10, N), ("HPF Cutoff", 52, 4, STYLE["EQFrequency"]),
              ("LPF Cutoff", 54, 50, STYLE["EQFrequency"]), ("Reverb Delay", 63, 20, N),
              ("Density", 4, 3, N), ("ER/Rev Bal", 127, 64, STYLE["Bipolar"]),
              ("High Damp", 10, 8, N), ("Feedback Lvl", 127, 64, STYLE["Bipolar"])]
        if type_name.startswith("Gate") or type_name.startswith("Reverse"):
            ps = ps[:4] + [("Gate Level", 127, 100, N), ("Gate Time", 127, 40, N)]
        return ps
    if kind == "Chorus":
        if type_name.startswith("Delay") or type_name in ("Echo", "Cross Delay"):
            return [("Delay Time L", 127, 60, N), ("Delay Time R", 127, 80, N),
                    ("Feedback Lvl", 127, 64, STYLE["Bipolar"]), ("High Damp", 10, 8, N),
                    ("EQ Low Freq", 40, 14, STYLE["EQFrequency"]), ("EQ Low Gain", 76, 64, B_MINUS64),
                    ("EQ High Freq", 54, 40, STYLE["EQFrequency"]), ("EQ High Gain", 76, 64, B_MINUS64),
                    ("Dry/Wet", 127, 64, N)]
        return [("LFO Freq", 127, 20, N), ("LFO Depth", 127, 50, N), ("Feedback Lvl", 127, 64, STYLE["Bipolar"]),
                ("Delay Offset", 127, 10, N), ("EQ Low Freq", 40, 14, STYLE["EQFrequency"]),
                ("EQ Low Gain", 76, 64, B_MINUS64), ("EQ High Freq", 54, 40, STYLE["EQFrequency"]),
                ("EQ High Gain", 76, 64, B_MINUS64), ("Dry/Wet", 127, 64, N), ("LFO Phase", 127, 64, B_MINUS64)]
    # master effects
    return [("Drive", 127, 20, N), ("Threshold", 127, 90, N), ("Ratio", 15, 4, N),
            ("Attack", 127, 10, N), ("Release", 127, 40, N), ("Out Level", 127, 100, N),
            ("Dry/Wet", 127, 127, N), ("Speed", 127, 64, N)][: 4 + len(type_name) % 5]


def effect_init_data(kind, types):
    """One data entry per type: 16 items for the parameters 1 to 16 of the effect."""
    entries, map_rows = [], []
    for index, (type_bytes, type_name) in enumerate(types):
        used = effect_param_set(kind, type_name)
        items = []
        for k in range(16):
            if k < len(used):
                name, mx, df, disp = used[k]
                items.append((2, [0, 0], [(mx >> 7) & 0x7F, mx & 0x7F], [(df >> 7) & 0x7F, df & 0x7F], 4, disp, name))
            else:
                items.append((2, [0, 0], [0, 0], [0, 0], 4, -1, "-"))
        entries.append(("%s %s" % (kind, type_name), 0, items, index))
        map_rows.append("%s,%d" % (hx(*type_bytes), index))
    return entries, map_rows


PART_LINK_TARGETS = [0x1A, 0x1B, 0x1C, 0x24, 0x27, 0x2A, 0x2B]


def part_voice_init_data():
    """Part parameters that depend on the kind of voice the part's bank selects (bank MSB):
    drum kits have no portamento, no element pan and no filter sustain; "Edit Element" ranges
    over the elements, drum keys or nothing."""
    part = part_block()
    entries = []
    for kind, edit_max, shown in (("Normal", 3, True), ("Drum", 72, False), ("Board", 0, True)):
        items = []
        for lo in PART_LINK_TARGETS:
            _, p = part.param_at(lo)
            items.append((1, [p.min], [p.max], [0xFF], 0, p.disp if shown else -1, p.name))
        items.append((1, [0], [edit_max], [0xFF], 0, N, "Edit Element" if kind != "Drum" else "Edit Key"))
        entries.append(("Part Voice " + kind, 1, items, None))
    return entries


# ----------------------------------------------------------------------------------------------

def write_multi_map(path):
    common, part = common_block(), part_block()
    reverb = effect_block("Reverb", 0x01, REVERB_TYPES, A_REVERB, 0,
                          [p1(0x22, "Reverb Return", 0, 127, 64), p1(0x23, "Reverb Pan", 1, 127, 64, STYLE["Pan"])])
    chorus = effect_block("Chorus", 0x02, CHORUS_TYPES, A_CHORUS, 1,
                          [p1(0x22, "Chorus Return", 0, 127, 64), p1(0x23, "Chorus Pan", 1, 127, 64, STYLE["Pan"]),
                           p1(0x24, "Send Cho>Rev", 0, 127, 0)])
    eq = Block("MasterEQ", (0x36, 0x10, 0x00), fill(
        [p1(4 * i, "EQ Gain %d" % (i + 1), 52, 76, 64, B_MINUS64) for i in range(5)] +
        [p1(0x01 + 4 * i, "EQ Freq %d" % (i + 1), 0, 54, [4, 14, 28, 40, 50][i], STYLE["EQFrequency"]) for i in range(5)] +
        [p1(0x02 + 4 * i, "EQ Q %d" % (i + 1), 1, 120, 7, B_TENTHS) for i in range(5)] +
        [p1(0x03, "EQ Shape 1", 0, 1, 0, STYLE["EQShape"]), p1(0x13, "EQ Shape 5", 0, 1, 0, STYLE["EQShape"])],
        0x14), 0x14)
    master = effect_block("MasterEffect", 0x11, MASTER_TYPES, A_MASTER, 2,
                          [p1(0x22, "Master Eff Sw", 0, 1, 0, ONOFF)])
    pvoice, pelem, system = part_voice_block(), part_element_block(), system_block()
    board = board_common_block()
    image_blocks = [common, reverb, chorus, eq, master, part, pvoice, pelem, system]
    dump_blocks = [common, reverb, chorus, eq, master, part]
    assert data_count(dump_blocks) == 23
    voice_edit = {t: voice_blocks(t) for t in VOICE_TEMPLATES}
    blocks = image_blocks + [board] + [b for t in VOICE_TEMPLATES for b in voice_edit[t]]

    layout, record = layout_rows(image_blocks)
    record_size = sum(b.mem_size() for b in image_blocks)
    assert 512 + record_size <= 2048, record_size

    ini = Ini("Multi map of the VELA ZN: the multi (common settings, 16 parts and the two board parts),\n"
              "the system settings and the voice edit buffers. Generated by data/generate_definitions.py;\n"
              "docs/device-data.md describes the layout.")
    write_library_header_templates(ini, [("MultiHeader", "360000", "360000"),
                                         ("NormalEditHeader", "300000", "30000A"),
                                         ("DrumEditHeader", "400000", "40000A"),
                                         ("BoardEditHeader", "500000", "50000A")])
    write_midi_formats(ini)
    ini.section("common_info", [("edit_mode", 1), ("init_file", ""), ("part_mode", 0), ("lib_mode", "0,0"),
                                ("initial_edit", "-1,-1"), ("store_mode", 0), ("voice_mode", 0), ("preset_mode", 0)])
    ini.section("voice_name_info", [("terminator", 32)])
    write_blocks(ini, blocks)
    ini.section("save_info", [("custom_mode", 0), ("save_mode", 0)])
    ini.section("solo_mute_info", [("solo_mode", 1), ("mute_mode", 1), ("midi_format", 0), ("size", PART_COUNT)]
                + [(str(p), adr(0x37, p, 0x0D)) for p in range(PART_COUNT)])

    # Initial-data links: effect types redefine their 16 parameters; a part's bank MSB redefines
    # the part parameters that depend on the kind of voice.
    adrs_sections, data_sections, map_sections, links = [], [], [], []
    for i, (kind, block, types) in enumerate((("Reverb", reverb, REVERB_TYPES), ("Chorus", chorus, CHORUS_TYPES),
                                              ("Master", master, MASTER_TYPES))):
        adrs_sections.append(("%s Targets" % kind, ["0,%s,000000" % hx(*block.address(0x02 + 2 * k)) for k in range(16)]))
        entries, map_rows = effect_init_data(kind, types)
        base = len(data_sections)
        data_sections += entries
        map_sections.append(("%s Types" % kind, [r.split(",")[0] + ",%d" % (base + int(r.split(",")[1])) for r in map_rows]))
        links.append((i, i))
    adrs_sections.append(("Part Voice Targets", ["0,%s,FFFF00" % adr(0, 0, lo) for lo in PART_LINK_TARGETS]
                          + ["0,%s,00FF00" % adr(0x47, 0, 0x06)]))
    base = len(data_sections)
    data_sections += part_voice_init_data()
    msb_kinds = [(0x00, 0), (0x3F, 0), (0x7F, 1), (0x40, 2), (0x41, 2)]
    map_sections.append(("Part Voice Kinds", ["%02X,%d" % (m, base + k) for m, k in msb_kinds]))
    links.append((3, 3))
    write_init_links(ini, links, adrs_sections, data_sections, map_sections)

    ini.size_list("bank_block_adrs_list", ["MultiAddresses", "NormalEditAddresses", "DrumEditAddresses", "BoardEditAddresses"])
    ini.size_list("MultiAddresses", record)
    for t, section in ((0, "NormalEditAddresses"), (1, "DrumEditAddresses"), (2, "BoardEditAddresses")):
        ini.size_list(section, layout_rows(voice_edit[t])[1])

    ini.size_list("voice_memory_category", ["MultiBank", "NormalEditBank", "DrumEditBank", "BoardEditBank"])
    bank_section(ini, "MultiBank", 0, "Multi", "360000", "360000", 1, 0, 0, layout)
    for t, (sec, title, hi) in enumerate((("NormalEditBank", "Current Normal Voice", 0x30),
                                          ("DrumEditBank", "Current Drum Voice", 0x40),
                                          ("BoardEditBank", "Current Board Voice", 0x50))):
        bank_section(ini, sec, 1, title, adr(hi, 0, 0), adr(hi, 0, 0x0A), 1, t + 1, 0, [])
    ini.size_list("voice_memory_template", ["MultiTemplate"])
    ini.size_list("MultiTemplate", ["0,%s,%s,%s,%s,0" % ("360000", "360000", "36006F", "360000")])

    # Bulk: the multi is one framed request answered by header 0E 7F 00, 23 data messages and
    # footer 0F 7F 00; the current-voice receive takes the edit buffers of the three voice kinds.
    headers = [header_row(0x0E, 0x7F, 0x00, 0), header_row(0x0E, 0x0F, 0x00, 1),
               header_row(0x0E, 0x2F, 0x00, 2), header_row(0x0E, 0x1F, 0x00, 3)]
    ini.size_list("header", headers)
    ini.size_list("hooter", [h.replace(",0E", ",0F") for h in headers])
    ini.size_list("bulk_req_list", ["MultiRequest"], extra=[("time_out", 8000), ("ReqWaitTime", 0)])
    request_section(ini, "MultiRequest", "Multi", ["0,0E7F00,0E7F00,0E7F00,1"])
    ini.size_list("bulk_out_list", [])
    ini.size_list("bulk_out_item_list", [])
    ini.size_list("bulk_out_current_list", ["MultiDump"])
    bulk_item(ini, "MultiDump", 0x7F, 0x00, params_rows(dump_blocks))
    ini.size_list("EditBuffSelPrmChngList", [], extra=[("mode", 0)])

    write_library_settings(ini, multi=True, record_size=record_size)
    write_style_tables(ini)
    write_copy_rules(ini)
    ini.size_list("param_special_func", ["ArpChannelGroup"])
    ini.section("ArpChannelGroup", [("func_type", 100), ("repeat_cnt", PART_COUNT),
                                    ("repeat_address", "000100,000100"), ("param_size", 1),
                                    ("0", "0,37001F,0,370003")],
                comment="the arpeggio receive switch (bit 1 of 37 pp 1F) stays on only for parts on one channel")
    ini.write(path)
    return record_size


def write_library_settings(ini, multi, record_size=0):
    if multi:
        ini.section("libraryfile_Com", [("file_extension", "prx"),
                                        ("file_filter_w", "VELA ZN Multi (*.prx)"),
                                        ("file_filter_r", "VELA ZN Multi (*.prx *.prw *.pry)"),
                                        ("fileSize", 2048)])
        ini.section("libraryfile_Header", [("mem_offset", 0), ("mem_size", 32), ("header", "VELA ZN MULTI Ver1.00")])
        ini.section("libraryfile_VoiceHeader", [("mem_offset", 32), ("mem_size", 32), ("header", "MULTI")])
        ini.section("libraryfile_Directory", [("mem_offset", 64), ("mem_size", 10), ("directorySize", 10),
                                              ("size", 1), ("0", "0,1,0")])
        ini.section("library_Voice_Data", [("mem_offset", 512), ("mem_size", record_size), ("size", 1),
                                           ("0", "0,1,0,%d,0" % record_size)])
        return
    ini.section("libraryfile_Com", [("file_extension", "vcx"),
                                    ("file_filter_w", "VELA ZN Voice Library (*.vcx)"),
                                    ("file_filter_r", "VELA ZN Voice Library (*.vcx *.vcw *.vcv *.vcu)"),
                                    ("fileSize", 551424)])
    ini.section("libraryfile_Header", [("mem_offset", 0), ("mem_size", 32), ("header", "VELA ZN VOICE Ver1.00")])
    ini.section("libraryfile_VoiceHeader", [("mem_offset", 32), ("mem_size", 32), ("header", "VOICE LIBRARY")])
    # Directory: 14 bytes per voice (name and category); banks 0 to 5 in the order of the file.
    counts = [128, 128, 128, 32, 64, 64]
    sizes = [952, 952, 952, 4138, 353, 353]
    lists = [0, 0, 0, 1, 2, 2]
    dir_rows, data_rows, d, v = [], [], 0, 0
    for bank, (c, s, l) in enumerate(zip(counts, sizes, lists)):
        dir_rows.append("%d,%d,%d" % (bank, c, d))
        data_rows.append("%d,%d,%d,%d,%d" % (bank, c, v, s, l))
        d += 14 * c
        v += s * c
    assert 128 + d <= 8192 and 8192 + v <= 551424
    ini.section("libraryfile_Directory", [("mem_offset", 128), ("mem_size", d), ("directorySize", 14),
                                          ("size", len(dir_rows))] + [(str(i), r) for i, r in enumerate(dir_rows)])
    ini.section("library_Voice_Data", [("mem_offset", 8192), ("mem_size", v), ("size", len(data_rows))]
                + [(str(i), r) for i, r in enumerate(data_rows)])


def write_style_tables(ini):
    ini.size_list("DispStyleList", [n for n, _, _ in DISP_TABLES])
    for name, sz, rows in DISP_TABLES:
        width = sz if sz else 1
        for _, text in rows:
            assert "," not in text and "\t" not in text and ";" not in text, text
        ini.section(name, [("szPrm", sz), ("size", len(rows))]
                    + [(str(i), "%0*X,%s" % (2 * width, v, t)) for i, (v, t) in enumerate(rows)])
    ini.size_list("AssignStyleList", ["0,%d,0" % BOARD_COUNT] +
                  ["0,%d,%d" % (len(rows) - 1, i) for i, (_, _, rows) in enumerate(ASSIGN_TABLES) if i > 0])
    ini.size_list("AssignStyleDataList", [n for n, _, _ in ASSIGN_TABLES])
    for name, size, rows in ASSIGN_TABLES:
        ini.section(name, [("prmSize", size), ("size", len(rows))] + [(str(i), r) for i, r in enumerate(rows)])


# Banks of the voice map, in voice-memory order: (section, name, template, voices, current,
# edit, preset, bulk-out entry, parts.ini MSB, LSB, short name). Banks 0 to 5 are the banks of
# the voice library file, in its order. A received frame of a bank numbered 15 or more is loaded
# into the edit buffer at once, so every bank that takes frames is numbered below 15; the
# edit-buffer banks, which take none, come last.
VOICE_BANKS = [
    ("NormalUser1", "Normal User 1", 0, 128, 0, 1, 0, 0, 0x3F, 8, "USR1"),
    ("NormalUser2", "Normal User 2", 0, 128, 0, 1, 0, 1, 0x3F, 9, "USR2"),
    ("NormalUser3", "Normal User 3", 0, 128, 0, 1, 0, 2, 0x3F, 10, "USR3"),
    ("DrumUser", "Drum User", 1, 32, 0, 1, 0, 3, 0x7F, 32, "DRUS"),
    ("BoardUser1", "Board User 1", 2, 64, 0, 1, 0, -1, 0x40, 64, "PB1U"),
    ("BoardUser2", "Board User 2", 2, 64, 0, 1, 0, -1, 0x41, 64, "PB2U"),
] + [("NormalPreset%d" % (i + 1), "Normal Preset %d" % (i + 1), 0, 128, 0, 0, 1, -1, 0x3F, i, "PRE%d" % (i + 1))
     for i in range(6)] + [
    ("GMBank", "GM", 0, 128, 0, 0, 1, -1, 0x00, 0, "GM"),
    ("DrumPreset", "Drum Preset", 1, 64, 0, 0, 1, -1, 0x7F, 0, "PRDR"),
    ("CurrentNormal", "Current Normal Voice", 0, 1, 1, 0, 0, -1, None, None, None),
    ("CurrentDrum", "Current Drum Voice", 1, 1, 1, 0, 0, -1, None, None, None),
    ("CurrentBoard", "Current Board Voice", 2, 1, 1, 0, 0, -1, None, None, None),
]
FIRST_EDIT_BUFFER_BANK = 15
assert all(b[4] or i < FIRST_EDIT_BUFFER_BANK for i, b in enumerate(VOICE_BANKS))
PRESET_HEADER_MID = {"NormalPreset%d" % (i + 1): 0x40 + i for i in range(6)}
PRESET_HEADER_MID.update({"GMBank": 0x46, "DrumPreset": 0x47})
USER_HEADER_MID = {"NormalUser1": 0x00, "NormalUser2": 0x01, "NormalUser3": 0x02, "DrumUser": 0x03}
COPY_RULE = {0: "Normal", 1: "Drum", 2: "Board"}
BOARD_PRESET_BANKS = [("PLG1 Preset", "PB1P", 0x40, 0), ("PLG2 Preset", "PB2P", 0x41, 0)]


PARTS_INI_ORDER = ["NormalPreset%d" % (i + 1) for i in range(6)] + [
    "NormalUser1", "NormalUser2", "NormalUser3", "GMBank", "DrumPreset", "DrumUser"]


def write_copy_rules(ini):
    # Row 0 is the bank a part falls back to when its bank select names no bank: Normal Preset 1.
    index = {b[0]: i for i, b in enumerate(VOICE_BANKS)}
    rows = []
    for sec in PARTS_INI_ORDER + ["BoardUser1", "BoardUser2"]:
        b = VOICE_BANKS[index[sec]]
        rows.append("%02X,%02X,%d,%s" % (b[8], b[9], index[sec], COPY_RULE[b[2]]))
    # Board preset voices live on the board, not in the voice library: their rule copies nothing
    # and their bank value names no bank of the voice memory.
    rows += ["%02X,%02X,99,None" % (msb, lsb) for _, _, msb, lsb in BOARD_PRESET_BANKS]
    ini.section("PrmCopyInfo", [("repeat_cnt", PART_COUNT), ("repeat_address", "0,000100"),
                                ("BankMSB", "0,370000"), ("BankLSB", "0,370001"), ("Trigger", "0,370002"),
                                ("bank_size", len(rows))] + [(str(i), r) for i, r in enumerate(rows)],
                comment="a part's program change copies voice data of the selected bank into the part")
    for rule, hi in (("Normal", 0x30), ("Drum", 0x40), ("Board", 0x50)):
        pairs = ["0,%s,0,%s" % (adr(hi, 0, 0x0A), adr(0x47, 0, 0x00)),
                 "0,%s,0,%s" % (adr(hi, 0, 0x0B), adr(0x47, 0, 0x01))]
        if rule == "Normal":
            element = element_block()
            for e in range(4):
                pairs.append("0,%s,0,%s" % (adr(0x31, e, 0x00), adr(0x47, 0, 0x02 + e)))
                pairs.append("0,%s,0,%s" % (adr(0x31, e, 0x08), adr(0x4A, 0, e)))
                pairs.append("0,%s,0,%s" % (adr(0x31, e, 0x09), adr(0x4A, 0, 4 + e)))
            assert element.param_at(0x08)[1].name == "Level"
        ini.section("Info" + rule, [("repeat_address", "000000,000100"), ("copy_param_size", len(pairs))]
                    + [(str(i), r) for i, r in enumerate(pairs)])
    ini.section("InfoNone", [("repeat_address", "000000,000100"), ("copy_param_size", 0)])


def write_voice_map(path):
    blocks = {t: voice_blocks(t) for t in VOICE_TEMPLATES}
    for t, bs in blocks.items():
        assert sum(b.mem_size() for b in bs) == VOICE_RECORD_SIZES[t], (t, sum(b.mem_size() for b in bs))
    ini = Ini("Voice map of the VELA ZN: the edit buffers of the three voice kinds, the user, board and\n"
              "preset banks and their bulk layouts. Generated by data/generate_definitions.py;\n"
              "docs/device-data.md describes the layout.")
    write_library_header_templates(ini, [("NormalHeader", "300000", "30000A"),
                                         ("DrumHeader", "400000", "40000A"),
                                         ("BoardHeader", "500000", "50000A")])
    write_midi_formats(ini)
    ini.section("common_info", [("edit_mode", 1), ("init_file", ""), ("part_mode", 0), ("lib_mode", "0,0"),
                                ("initial_edit", "-1,-1"), ("store_mode", 0), ("voice_mode", 0), ("preset_mode", 1)])
    ini.section("voice_name_info", [("terminator", 32)])
    write_blocks(ini, [b for t in VOICE_TEMPLATES for b in blocks[t]])
    ini.section("save_info", [("custom_mode", 0), ("save_mode", 0)])
    write_init_links(ini, [], [], [], [])

    ini.size_list("bank_block_adrs_list", ["NormalAddresses", "DrumAddresses", "BoardAddresses"])
    for t, section in ((0, "NormalAddresses"), (1, "DrumAddresses"), (2, "BoardAddresses")):
        ini.size_list(section, layout_rows(blocks[t])[1])

    ini.size_list("voice_memory_category", [b[0] for b in VOICE_BANKS])
    for sec, name, template, voices, current, edit, preset, bulk_out, _, _, _ in VOICE_BANKS:
        hi = VOICE_TEMPLATES[template][1]
        bank_section(ini, sec, current, name, adr(hi, 0, 0), adr(hi, 0, 0x0A), voices, template, edit,
                     layout_rows(blocks[template])[0], preset, bulk_out, 0 if edit else 1)
    ini.size_list("voice_memory_template", ["NormalTemplate", "DrumTemplate", "BoardTemplate"])
    for t, sec in enumerate(("NormalTemplate", "DrumTemplate", "BoardTemplate")):
        hi = VOICE_TEMPLATES[t][1]
        ini.size_list(sec, ["%d,%s,%s,%s,%s,0" % (k, hx(*b.base), hx(*b.base), hx(*b.base), hx(*b.base))
                            for k, b in enumerate(blocks[t])])

    index = {b[0]: i for i, b in enumerate(VOICE_BANKS)}
    headers = []
    for sec, mid in list(USER_HEADER_MID.items()) + list(PRESET_HEADER_MID.items()):
        voices = VOICE_BANKS[index[sec]][3]
        headers.append(header_row(0x0E, mid, voices - 1, index[sec]))
    ini.size_list("header", headers)
    ini.size_list("hooter", [h.replace(",0E", ",0F") for h in headers])
    user_banks = [b for b in VOICE_BANKS if b[7] >= 0]
    ini.size_list("bulk_req_list", ["%sRequest" % b[0] for b in user_banks], extra=[("time_out", 8000), ("ReqWaitTime", 0)])
    for sec, name, _, voices, *_ in user_banks:
        request_section(ini, sec + "Request", name, [framed_row(USER_HEADER_MID[sec], voices - 1)])
    ini.size_list("bulk_out_list", ["%s,1,%d" % (b[1], i) for i, b in enumerate(user_banks)])
    ini.size_list("bulk_out_item_list", ["%sItem" % b[0] for b in user_banks])
    for sec, name, template, voices, *_ in user_banks:
        bulk_item(ini, sec + "Item", USER_HEADER_MID[sec], voices - 1, params_rows(blocks[template]), bank=index[sec])
    ini.size_list("bulk_out_current_list", ["NormalEditDump", "DrumEditDump", "BoardEditDump"])
    for t, (sec, mid) in enumerate((("NormalEditDump", 0x0F), ("DrumEditDump", 0x2F), ("BoardEditDump", 0x1F))):
        bulk_item(ini, sec, mid, 0x00, params_rows(blocks[t]))
    ini.size_list("EditBuffSelPrmChngList", [], extra=[("mode", 0)])
    ini.section("multiple_bulk_control", [("WaitTime", 0)] +
                [(k % i, "0,%s,%s,%s,2" % (a, a, a)) for i in range(len(user_banks))
                 for k, a in (("header%d", "0E7000"), ("footer%d", "0F7000"))])
    ini.section("preset_info", [("preset_file", "CALYX-VELAPRESETS"), ("explanation_no", 0)])
    presets = [b for b in VOICE_BANKS if b[6]]
    ini.size_list("preset_bulk_req_list", ["PresetRequest"], extra=[("time_out", 8000), ("ReqWaitTime", 0)])
    request_section(ini, "PresetRequest", "Preset Voices", [framed_row(PRESET_HEADER_MID[b[0]], b[3] - 1) for b in presets])
    write_library_settings(ini, multi=False)
    ini.write(path)
    return blocks


def write_parts_ini(path):
    ini = Ini("Voice banks and parameter-select categories of the VELA ZN.\n"
              "Generated by data/generate_definitions.py.")
    index = {b[0]: i for i, b in enumerate(VOICE_BANKS)}
    rows = []
    for sec in PARTS_INI_ORDER:
        b = VOICE_BANKS[index[sec]]
        rows.append("1,%s,%s,%d,%d,%d" % (b[1], b[10], index[sec], b[8], b[9]))
    for name, short, msb, lsb in BOARD_PRESET_BANKS:
        rows.append("0,%s,%s,%d,%d,%d" % (name, short, TABLE_INDEX["Number"], msb, lsb))
    for sec in ("BoardUser1", "BoardUser2"):
        b = VOICE_BANKS[index[sec]]
        rows.append("1,%s,%s,%d,%d,%d" % (b[1], b[10], index[sec], b[8], b[9]))
    ini.section("VoiceSelectType0", [("CategoryNum", len(rows))] + [(str(i + 1), r) for i, r in enumerate(rows)])

    arp, value = [], 0
    for (cat, count), (full, _) in zip(ARP_GROUPS, CATEGORIES[1:] + [("Control", "Ct")]):
        arp.append("%s,%s,%d,%d,%d" % (full, cat, value, value + count - 1, TABLE_INDEX["ArpType"]))
        value += count
    arp.append("User,Us,%d,%d,%d" % (ARP_USER_FIRST, ARP_USER_FIRST + ARP_USER_COUNT - 1, TABLE_INDEX["ArpType"]))
    arp.append("No Type,--,%d,%d,%d" % (ARP_NO_TYPE, ARP_NO_TYPE, TABLE_INDEX["ArpType"]))
    waves, value = [], 0
    for cat, count in WAVE_GROUPS:
        waves.append("%s Waves,%s,%d,%d,%d" % (cat, cat, value, value + count - 1, TABLE_INDEX["Wave"]))
        value += count
    types = []
    for kind, table, style in (("Reverb", REVERB_TYPES, "ReverbType"), ("Chorus", CHORUS_TYPES, "ChorusType"),
                               ("Master", MASTER_TYPES, "MasterEffectType")):
        types.append(["%s,%s,0,%d,%d" % (kind, kind[:3], len(table) - 1, TABLE_INDEX[style])])
    lists = [
        arp,
        waves,
        types[0], types[1], types[2],
        ["%s,%s,%d,%d,%d" % (n, c, i, i, TABLE_INDEX["VoiceCategory"]) for i, (n, c) in enumerate(CATEGORIES)],
        ["Octave %d,Oct%d,%d,%d,%d" % (o - 2, o - 2, 12 * o, min(12 * o + 11, 127), TABLE_INDEX["Note"]) for o in range(11)],
        ["Bank %s,%s,%d,%d,%d" % (chr(65 + i), chr(65 + i), 16 * i, 16 * i + 15, TABLE_INDEX["ProgramNumber"]) for i in range(8)],
        ["Off,Off,0,0,%d" % TABLE_INDEX["ControlNumber"], "Control,CC,1,95,%d" % TABLE_INDEX["ControlNumber"],
         "Channel,Ch,96,97,%d" % TABLE_INDEX["ControlNumber"]],
    ]
    assert len(lists) == 9
    for n, rows in enumerate(lists, start=1):
        for r in rows:
            name, short = r.split(",")[:2]
            assert len(name) <= 49 and len(short) <= 29
        ini.section("ParamSelectType%d" % n, [("CategoryNum", len(rows))] + [(str(i + 1), r) for i, r in enumerate(rows)])
    ini.write(path)


# ----------------------------------------------------------------------------------------------
# Plug-in boards: two board types, each with its own common block, display tables and voices.

BOARDS = [
    # file, Name, MSB, LSB, ProductNo, voice file, parameter names, table name, table rows
    ("ZNPB1.tpm", "ZN-PB1 Analog", 0x40, 0x00, 1, "ZNPB1Voices.ini",
     ["Osc1 Shape", "Osc2 Shape", "Osc Mix", "Osc2 Detune", "Sub Osc Lvl", "Noise Lvl", "Filter Type",
      "Filter Env", "Filter Key", "Amp Drive", "LFO Shape", "LFO Rate", "LFO Delay", "LFO Pitch",
      "LFO Filter", "Unison"],
     "AnalogShape", [(0, "Saw"), (1, "Square"), (2, "Pulse"), (3, "Triangle"), (4, "Sine")]),
    ("ZNPB2.tpm", "ZN-PB2 Piano", 0x41, 0x00, 2, "ZNPB2Voices.ini",
     ["Hammer Hard", "String Reso", "Damper Reso", "Key Off Nois", "Lid Position", "Tone Bright",
      "Decay Time", "Touch Curve", "Stretch Tune", "Temperament", "Key Scale", "Cabinet Reso",
      "Pedal Noise", "Half Pedal", "Mic Position", "Room Size"],
     "PianoLid", [(0, "Closed"), (1, "Half"), (2, "Open")]),
]


def write_board(folder, board):
    fname, name, msb, lsb, product, voice_file, names, table, table_rows = board
    ini = Ini("Plug-in board %s of the VELA ZN. Generated by data/generate_definitions.py." % name)
    ini.section("PlugInBorad", [("Name", name), ("MSB", msb), ("LSB", lsb), ("ProductNo", product),
                                ("VoiceFile", voice_file)])
    block = board_common_block(names, disp=N)
    # The board's first parameter shows through the board's own table (style 500 = its table 0).
    block.params[0].disp, block.params[0].max, block.params[0].default = 500, table_rows[-1][0], 0
    write_blocks(ini, [block])
    ini.size_list("DispStyleList", [table])
    ini.section(table, [("szPrm", 1), ("size", len(table_rows))] +
                [(str(i), "%02X,%s" % (v, t)) for i, (v, t) in enumerate(table_rows)])
    ini.size_list("AssignStyleList", [])
    ini.size_list("AssignStyleDataList", [])
    ini.write(os.path.join(folder, fname))

    voices = Ini("Voice list of the plug-in board %s. Generated by data/generate_definitions.py." % name)
    voices.size_list("tmb_list", ["%d,PresetVoices" % msb, "%d,ExtraVoices" % msb])
    voices.section("PresetVoices", [("type", 0), ("size", 2), ("0", "0,63,PresetLow"), ("1", "64,127,PresetHigh")])
    short = name.split()[-1][:5]
    for sec, first in (("PresetLow", 0), ("PresetHigh", 64)):
        voices.section(sec, [("type", 2), ("size", 64)] +
                       [(str(i), "%d,0,%s %03d" % (first + i, short, first + i + 1)) for i in range(64)])
    voices.section("ExtraVoices", [("type", 2), ("size", 16)] +
                   [(str(i), "%d,1,%s Ex %02d" % (i, short, i + 1)) for i in range(16)])
    voices.write(os.path.join(folder, voice_file))


# ----------------------------------------------------------------------------------------------
# Control surface K9V: 61 keys, 8 strip faders and a master fader, 8 encoders with push
# switches, a display of two lines of 55 characters in 8 cells.

SURFACE_STYLE_ROWS = {"OffOn": [(0, "Off"), (1, "On")]}
SURFACE_STYLE = {n: i for i, n in enumerate(SURFACE_STYLE_ROWS)}


def title_name(text):
    return text.title().replace(" ", "").replace("/", "")


def param_line(knob, cell, address, word=0, mask=-1, style=-1, push=0):
    """A parameter row of a parameter window: two cells wide, edited by the encoder under its
    first cell."""
    return "%d,%d,%d,2,%s,%X,%d,%d,0" % (knob, push, cell, address, word, mask, style)


def write_surface(path):
    ini = Ini("Control-surface file of the VELA ZN for the surface K9V.\n"
              "Generated by data/generate_definitions.py; docs/device-data.md describes it.")
    ini.size_list("Support", ["K9V"], size_key="Size")
    line = "63," + hx(0xF0, MAKER_ID, 0x10, *SURFACE_MODEL_ID, 0x60) + "%02X" + "20" * 55 + "F7"
    init = [line % 0x00, line % 0x38, "3,%s" % hx(0x90, 41, 127)]
    ini.section("InitItem", [("Plugin", "InitPlugin"), ("Standalone", "InitStandalone")])
    ini.size_list("InitPlugin", init, size_key="Size", comment="clear both lines, light the ON key")
    ini.size_list("InitStandalone", init, size_key="Size")
    ini.size_list("KeyIDList", ["%X" % i for i in range(61)], size_key="Size", comment="key i sends note i")
    ini.size_list("FaderIDList", ["%X" % i for i in range(9)], size_key="Size")
    ini.size_list("EncoderIDList", ["%X" % i for i in range(8)], size_key="Size")
    ini.section("BankGroup", [("Size", 2)])
    ini.size_list("LcdAddrStruct", ["%02X,%02X" % (7 * i, 0x38 + 7 * i) for i in range(8)], size_key="Size")
    ini.size_list("WindowFormat", ["0", "1", "1"], size_key="Size",
                  comment="row 0 mixer windows, row 1 common windows, row 2 part windows")
    ini.section("FaderMasterValueDisplay", [("MidiFormat", 0), ("Size", 1), ("0", "000000")])

    windows = []          # (format row, name, section items, sub-sections)

    # Mixer: one value per strip, parts 1 to 8 in bank 0 and 9 to 16 in bank 1.
    mixer = []
    labels = ["%d,%d,Part%d" % (bank, s, bank * 8 + s + 1) for bank in (0, 1) for s in range(8)]
    for title, lo, word in (("VOLUME", 0x0D, 0), ("PAN", 0x0E, 0), ("REV SEND", 0x12, 0),
                            ("CHO SEND", 0x13, 0), ("VOICE", 0x00, 33 << 16)):
        name = "Mix" + title_name(title)
        values = ["%d,%d,0,%d,1,%s,%X,-1,-1,%d" % (bank, s, s, adr(0x37, bank * 8 + s, lo), word, 1 if word else 0)
                  for bank in (0, 1) for s in range(8)]
        names = values if not word else [v.replace("%X," % word, "%X," % (34 << 16), 1) for v in values]
        subs = [("DispModeValue", labels, values), ("DispModeName", ["-1,0,%s" % title] + labels[1:8] + labels[9:], names)]
        windows.append((0, name, [("MidiFormat", 0), ("SendMsg1Size", 0), ("SendMsg2Size", 0)], subs))
        mixer.append(name)

    def pages_of(prefix, title, rows, format_row):
        page = []
        for i in range(0, len(rows), 4):
            name = "%s%d" % (prefix, i // 4 + 1)
            lines = [param_line(2 * k, 2 * k, *row) for k, row in enumerate(rows[i:i + 4])]
            windows.append((format_row, name, [("MidiFormat", 0), ("SendMsg1Size", 0), ("SendMsg2Size", 0),
                                               ("ConstantStr", "0,%s" % title), ("ParamSize", len(lines))]
                            + [(str(n), l) for n, l in enumerate(lines)], []))
            page.append(name)
        return page

    effect_params = [0x02 + 2 * k for k in range(16)]
    common_pages = [
        # The arpeggio type shows its category of parts.ini [ParamSelectType1] (kind 17).
        ("ARP", [(adr(0x36, 0, 0x14), 17 << 16)] +
                [(adr(0x36, 0, lo),) for lo in (0x16, 0x28, 0x26, 0x12, 0x11, 0x17, 0x18)]),
        ("REVERB", [(adr(0x36, 1, lo),) for lo in [0x00, 0x22, 0x23] + effect_params]),
        ("CHORUS", [(adr(0x36, 2, lo),) for lo in [0x00, 0x22, 0x23, 0x24] + effect_params]),
        ("MASTER EQ", [(adr(0x36, 0x10, lo),) for lo in range(0x14) if lo not in (0x07, 0x0B, 0x0F)]),
        ("MASTER EFF", [(adr(0x36, 0x11, lo),) for lo in [0x00, 0x22] + effect_params]),
        ("INSERTION", [(adr(0x36, 0, 0x60), (37 << 16) | p) for p in range(PART_COUNT + BOARD_PARTS)]),
        ("CONTROL NO", [(adr(0x36, 0, lo),) for lo in (0x58, 0x59, 0x5C, 0x5B, 0x5A, 0x5E)]),
        ("MULTI NAME", [(adr(0x36, 0, lo),) for lo in range(10)]),
    ]
    common_nodes = []
    for title, rows in common_pages:
        common_nodes.append(("Common" + title_name(title), pages_of("Com" + title_name(title), title, rows, 1)))

    part_pages = [
        ("GENERAL", [0x03, 0x04, 0x1E, 0x24, 0x15]),
        ("NOTE/VEL", [0x07, 0x08, 0x05, 0x06, 0x0B, 0x0C]),
        ("PITCH", [0x10, 0x16, 0x09, 0x0A, 0x1A, 0x1B, 0x1C]),
        ("AEG", [0x23, 0x25, 0x22, 0x26]),
        ("FEG", [0x17, 0x18, 0x2C, 0x28, 0x2A, 0x27, 0x2B]),
        ("PART EQ", [0x2E, 0x30, 0x36, 0x38, 0x32, 0x34, 0x35]),
        ("RCV SW", [(0x1F + n // 8, n % 8) for n in range(1, 23)]),
    ]
    part_nodes = []
    for part in range(PART_COUNT):
        nodes = []
        for title, los in part_pages:
            rows = []
            for lo in los:
                if isinstance(lo, tuple):     # one receive switch: a bit of 37 pp 1F to 21
                    rows.append((adr(0x37, part, lo[0]), 0, lo[1], SURFACE_STYLE["OffOn"], 1))
                elif lo == 0x27:              # hidden with the part's display style (kind 35)
                    rows.append((adr(0x37, part, lo), 35 << 16))
                else:
                    rows.append((adr(0x37, part, lo),))
            prefix = "P%02d%s" % (part + 1, title_name(title))
            nodes.append((prefix, pages_of(prefix, "P%d %s" % (part + 1, title), rows, 2)))
        part_nodes.append(nodes)

    ini.size_list("WindowList", ["%d,%s" % (w[0], w[1]) for w in windows], size_key="Size")

    trees = [("0", "MixerTree", 0, 0, -1, -1), ("17", "CommonTree", 1, 1, 8, -1)]
    trees += [(str(p + 1), "Part%02dTree" % (p + 1), 2, 1, p % 8, p // 8) for p in range(PART_COUNT)]
    ini.size_list("WindowTreeList", ["%s,%s,%d,%d,%d,%d" % t for t in trees], size_key="Size",
                  comment="display id, tree, format row, page condition (LED of key 26), channel, bank")
    # Every route has three entries: tree, page, window.
    ini.size_list("MixerTree", ["MixerPage"], size_key="Size")
    ini.section("MixerPage", [("Size", len(mixer)), ("DispShiftNum", 0)] + [(str(i), n) for i, n in enumerate(mixer)])
    for tree, nodes in [("CommonTree", common_nodes)] + [("Part%02dTree" % (p + 1), n) for p, n in enumerate(part_nodes)]:
        ini.size_list(tree, [n for n, _ in nodes], size_key="Size")
        for node, page in nodes:
            ini.section(node, [("Size", len(page)), ("DispShiftNum", 0)] + [(str(i), w) for i, w in enumerate(page)])

    for _, name, items, subs in windows:
        ini.section(name, items)
        for sub, consts, varias in subs:
            ini.section(sub, [("ConstantSize", len(consts))] + [(str(i), c) for i, c in enumerate(consts)]
                        + [("VariableSize", len(varias))] + [(str(i), v) for i, v in enumerate(varias)])

    ini.section("FaderValueDisplay", [("MidiFormat", 0), ("Size", 8)] +
                [(str(i), "%s,%s" % (adr(0x37, i, 0x0D), adr(0x37, i + 8, 0x0D))) for i in range(8)])
    ini.section("DisplayTime", [("Time", 1500)])
    jumps = ["-1,%d,-1,0-0-%d" % (27 + i, i) for i in range(len(mixer))]
    jumps += ["-1,%d,44,1-%d-0" % (27 + i, i) for i in range(len(common_nodes))]
    ini.size_list("KeyOnJump", jumps, size_key="Size",
                  comment="keys 27 to 31 open the mixer windows; with key 44 held, keys 27 to 34 the common pages")
    ini.size_list("KnobCombination", ["%d,%d" % (18 + i, i) for i in range(8)], size_key="Size")
    ini.size_list("InvalidChar", ["0,-"], size_key="Size")
    ini.size_list("InitDispWindowTree", ["0-0-0"], size_key="Size")
    ini.size_list("DispStyleList", list(SURFACE_STYLE_ROWS), size_key="Size")
    for name, rows in SURFACE_STYLE_ROWS.items():
        ini.section(name, [("ParamSize", 1), ("Size", len(rows))] + [(str(i), "%d,%s" % r) for i, r in enumerate(rows)])
    ini.size_list("BitMaskPattern", ["1,%02X" % (1 << b) for b in range(8)], size_key="Size")
    ini.write(path)


def main():
    record_size = write_multi_map(os.path.join(ROOT, "MECALYX-VELAZN.tpm"))
    write_voice_map(os.path.join(ROOT, "CALYX-VELAZN(Voice)", "VECALYX-VELAZN.tpm"))
    write_parts_ini(os.path.join(ROOT, "parts.ini"))
    for board in BOARDS:
        write_board(os.path.join(ROOT, "PlugIn"), board)
    write_surface(os.path.join(ROOT, "K9V.tpr"))
    print("multi record %d bytes" % record_size)
    return 0


if __name__ == "__main__":
    sys.exit(main())
