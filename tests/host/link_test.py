#!/usr/bin/env python3
"""blobmaze is the game's main.o as the build made it, with the host around
it: every function and table of main.o is in the program, byte for byte,
apart from the places the linker fills in.

    link_test.py MAIN_O PROGRAM

Both files are read through binutils' readelf (sections, symbols and
relocations); x86-64 only, as the bytes a relocation may change are the
machine's.
"""

import re
import subprocess
import sys
import unittest

GAME, PROGRAM = None, None

# The relocations that fill eight bytes; every other fills four.  A load
# through the GOT may also have the instruction bytes in front of its field
# rewritten into a direct load.
EIGHT_BYTES = {"R_X86_64_64", "R_X86_64_PC64"}
GOT_LOADS = {"R_X86_64_GOTPCRELX", "R_X86_64_REX_GOTPCRELX"}

SECTION = re.compile(r"^\s*\[\s*(\d+)\]\s+(\S*)\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+"
                     r"([0-9a-f]+)\s+[0-9a-f]+\s+([A-Za-z]*)\s+\d+\s+(\d+)\s+\d+\s*$")
RELOCATIONS = re.compile(r"^Relocation section '.*' at offset 0x([0-9a-f]+) contains")


def readelf(path, *options):
    return subprocess.run(["readelf", "-W", *options, path], check=True, capture_output=True,
                          text=True).stdout


class Elf:
    """What readelf says of a file, and its bytes."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.bytes = f.read()
        header = readelf(path, "-h")
        self.x86_64 = "ELF64" in header and "X86-64" in header
        self.sections = {}
        for line in readelf(path, "-S").splitlines():
            m = SECTION.match(line)
            if m:
                index, name, kind, address, offset, size, flags, info = m.groups()
                self.sections[int(index)] = dict(name=name, type=kind, address=int(address, 16),
                                                 offset=int(offset, 16), size=int(size, 16),
                                                 flags=flags, info=int(info))
        self.path = path

    def symbols(self):
        """(name, section, value, size) of each function and table with a
        size, from the symbol table (not the dynamic one)."""
        found = []
        table = None
        for line in readelf(self.path, "-s").splitlines():
            if line.startswith("Symbol table"):
                table = "'.symtab'" in line
                continue
            fields = line.split()
            if not table or len(fields) < 8 or not fields[0].rstrip(":").isdigit():
                continue
            value, size, kind, ndx, name = fields[1], fields[2], fields[3], fields[6], fields[7]
            size = int(size, 0)
            if kind in ("FUNC", "OBJECT") and size and ndx.isdigit():
                found.append((name, int(ndx), int(value, 16), size))
        return found

    def relocations(self):
        """(section, offset, type) of each relocation."""
        at = {s["offset"]: s["info"] for s in self.sections.values()
              if s["type"] in ("RELA", "REL")}
        found = []
        target = None
        for line in readelf(self.path, "-r").splitlines():
            m = RELOCATIONS.match(line)
            if m:
                target = at[int(m.group(1), 16)]
                continue
            fields = line.split()
            if target is not None and len(fields) >= 3 and re.fullmatch("[0-9a-f]+", fields[0]):
                found.append((target, int(fields[0], 16), fields[2]))
        return found

    def fileoffset(self, address):
        """Where in the file the program's byte at this address is, or None."""
        for s in self.sections.values():
            if (s["type"] == "PROGBITS" and "A" in s["flags"] and
                    s["address"] <= address < s["address"] + s["size"]):
                return s["offset"] + address - s["address"]
        return None


class Piece:
    """A function or table of main.o: its bytes, and which of them the
    linker fills in."""

    def __init__(self, name, section, start, data):
        self.name, self.section, self.start = name, section, start
        self.bytes = bytearray(data)
        self.filled = [False] * len(data)

    def fill(self, at, kind):
        begin, end = at, at + (8 if kind in EIGHT_BYTES else 4)
        if kind in GOT_LOADS:
            begin = at - 3
        for i in range(max(begin, 0), min(end, len(self.filled))):
            self.filled[i] = True


def pieces(game):
    found = []
    for name, section, value, size in game.symbols():
        s = game.sections[section]
        if s["type"] != "PROGBITS":  # zeroed data has no bytes
            continue
        start = s["offset"] + value
        found.append(Piece(name, section, value, game.bytes[start:start + size]))
    for section, offset, kind in game.relocations():
        for p in found:
            at = offset - p.start
            if p.section == section and -8 < at < len(p.bytes):
                p.fill(at, kind)
    return found


def missing(game, program):
    """The names of the pieces of main.o that are not in the program as they
    are.  A name may be had by more than one local symbol; any will do."""
    offsets = {}
    for name, _, value, _ in program.symbols():
        offsets.setdefault(name, []).append(program.fileoffset(value))
    absent = set()
    for p in game:
        def holds(offset):
            if offset is None or offset + len(p.bytes) > len(program.bytes):
                return False
            theirs = program.bytes[offset:offset + len(p.bytes)]
            return all(f or a == b for a, b, f in zip(p.bytes, theirs, p.filled))
        if not any(holds(o) for o in offsets.get(p.name, [])):
            absent.add(p.name)
    return absent


class Program(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.game, cls.program = Elf(GAME), Elf(PROGRAM)
        if not (cls.game.x86_64 and cls.program.x86_64):
            raise unittest.SkipTest("reads x86-64 ELF files only")
        cls.parts = pieces(cls.game)

    def test_holds_every_function_and_table_of_the_game(self):
        names = {p.name for p in self.parts}
        for name in ("main", "eventdrain", "playframe", "drawmaze", "ghostmove"):
            self.assertIn(name, names, "not among main.o's functions")
        self.assertEqual(missing(self.parts, self.program), set())

    # The comparison has teeth: one byte of code changed, or a function of
    # the game missing, shows.
    def test_any_change_in_the_games_code_shows(self):
        playframe = [p for p in self.parts if p.name == "playframe"]
        self.assertEqual(len(playframe), 1, "no playframe in main.o")
        p = playframe[0]
        i = p.filled.index(False)
        changed = Piece(p.name, p.section, p.start, p.bytes)
        changed.filled = list(p.filled)
        changed.bytes[i] ^= 0x40
        self.assertEqual(missing([changed], self.program), {"playframe"})
        renamed = Piece("playframe_renamed", p.section, p.start, p.bytes)
        renamed.filled = list(p.filled)
        self.assertEqual(missing([renamed], self.program), {"playframe_renamed"})


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    GAME, PROGRAM = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
