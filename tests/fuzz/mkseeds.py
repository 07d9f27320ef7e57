#!/usr/bin/env python3
"""Write the fuzz target's seed inputs into tests/fuzz/seeds.

Each seed is a whole game in the target's input format (see the top of
level_fuzz.cpp): the clock and time() readings, the four level files, then
a stream of button and random-draw bytes.  The levels are the shipped ones
and damaged kinds of them: short, long, a byte that is no cell code, an
open outer wall, nothing to eat, empty, line ends only.  Deterministic, so
an unchanged script writes the same files.

    tests/fuzz/mkseeds.py
"""

import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SEEDS = Path(__file__).resolve().parent / "seeds"


def shipped(n):
    return (ROOT / "levels" / f"level{n}").read_bytes()


def cell(x, y):
    return 20 * (y - 1) + (x - 1)


def changed(level, x, y, code):
    b = bytearray(level)
    b[cell(x, y)] = code
    return bytes(b)


def play(seed, length=700):
    """Start, then a steady walk mixed with random bytes (a small LCG)."""
    out = bytearray([4])  # press start
    state = seed
    for i in range(length):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((state >> 16) & 0xFF if i % 3 else 3)  # 3: press right
    return bytes(out)


def game(levels, seed, when=1700000000, clock=1000, nosound=False):
    head = struct.pack("<iIB", when, clock, 1 if nosound else 0)
    body = b"".join(struct.pack("<H", len(l)) + l for l in levels)
    return head + body + play(seed)


def seeds():
    one = shipped(1)
    yield "shipped", game([shipped(n) for n in range(1, 5)], 1)
    yield "shipped_clock_wraps", game(
        [shipped(n) for n in range(1, 5)], 2, when=0, clock=0xFFFFFF00
    )
    yield "shipped_odd_time", game(
        [shipped(n) for n in range(1, 5)], 3, when=-(2**31), nosound=True
    )
    yield "short", game([one[:399], one[:150], one[:1], one[:20]], 4)
    yield "long", game([one + b"\n", one + one[:100], one, one], 5)
    yield "empty", game([b"", b"", b"", b""], 6)
    yield "bad_byte", game([changed(one, 5, 5, ord("0"))] * 4, 7)
    yield "open_wall", game([changed(one, 7, 1, ord("1"))] * 4, 8)
    yield "nothing_to_eat", game([bytes(400 * b"2")] * 4, 9)
    yield "line_ends", game([bytes(400 * b"\n")] * 4, 10)


def main():
    SEEDS.mkdir(exist_ok=True)
    for name, data in seeds():
        (SEEDS / name).write_bytes(data)


if __name__ == "__main__":
    main()
