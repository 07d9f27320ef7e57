#!/usr/bin/env python3
"""Write the fuzz targets' seed inputs into tests/fuzz/seeds/TARGET.

level: each seed is a whole game in level_fuzz's input format (see the top
of level_fuzz.cpp): the clock and time() readings, the four level files,
then a stream of button and random-draw bytes.  The levels are the shipped
ones and damaged kinds of them: short, long, a byte that is no cell code,
an open outer wall, nothing to eat, empty, line ends only, missing, no
regular file, failing to read.

wav and png: the game's own sounds and pictures, and a few small files of
other shapes.

settings: a byte that picks one of the pad settings, then a value.
settingsfile: settings files, empty and full, with every kind of line end.

recording: the whole-game tests' recording, and small ones of every kind
of line.  scores: tables of best scores, full, empty and of one.

Deterministic, so an unchanged script writes the same files.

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


# What can be wrong with a level file, in bits 14..15 of its length.
MISSING, NO_FILE, UNREADABLE = 1, 2, 3


def game(levels, seed, when=1700000000, clock=1000, nosound=False, trouble=(0, 0, 0, 0)):
    head = struct.pack("<iIB", when, clock, 1 if nosound else 0)
    body = b"".join(
        struct.pack("<H", len(l) | t << 14) + l for l, t in zip(levels, trouble)
    )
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
    yield "in_trouble", game(
        [one] * 4, 11, trouble=(MISSING, NO_FILE, UNREADABLE, 0)
    )


def chunk(name, body):
    return name + struct.pack("<I", len(body)) + body


def wav(channels=1, rate=22050, bits=16, sound=b"\0" * 64, fmt_extra=b""):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits) + fmt_extra
    body = b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"data", sound)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wavs():
    for name in ("blip", "goopy", "cyber"):
        yield name, (ROOT / "sounds" / f"{name}.wav").read_bytes()[:4096]
    yield "stereo_8_bits_at_1000_hz", wav(channels=2, rate=1000, bits=8)
    yield "six_channels_at_44100_hz", wav(channels=6, rate=44100)
    yield "format_chunk_of_18", wav(fmt_extra=b"\0\0")


def pngs():
    for path in sorted((ROOT / "gfx").glob("*.png")):
        yield path.stem, path.read_bytes()
    # The dude with a chunk of text before his pixels, as a start for the
    # chunks past the header.
    dude = (ROOT / "gfx" / "dude.png").read_bytes()
    text = b"Comment\0made by hand"
    yield "dude_with_text", (
        dude[:33] + struct.pack(">I", len(text)) + b"tEXt" + text + b"\0" * 4 + dude[33:]
    )


def recordings():
    yield "arena", (ROOT / "tests" / "fixtures" / "arena.rec").read_bytes()
    head = b"blobmaze recording 1\ngame 1.0\ntime 1700000000\n"
    yield "header_alone", head
    yield "every_line", head.replace(b"time", b"options -n -f\ndraws 0 10 15\ntime") + (
        b"12 +8\n40 -8 +113 q\nend 30 12\n"
    )
    yield "last_drain", head + b"16777215 +8\n"


def tables():
    head = b"blobmaze scores 1\n"
    yield "empty", head
    yield "one", head + b"120 2026-12-16\n"
    yield "full", head + b"".join(
        b"%d 2024-02-%02d\n" % (1000 - 10 * i, 20 + i) for i in range(10)
    )


def settings():
    """The pad setting's number, then the value."""
    for n, value in enumerate(
        [b"1", b" yes ", b"Off", b"3", b"7,0", b"none", b" 255 , 0 ", b"+2", b"x" * 300]
    ):
        yield f"value{n}", bytes([n % 8]) + value


def settingsfiles():
    head = b"blobmaze settings 1\n"
    yield "empty", head
    yield "everything", head + (
        b"sound off\nwindow 768 384\nfullscreen on\npad start 7,0\npad pause none\n"
        b"key up 119,273\nkey quit none\n"
    )
    yield "crlf", head.replace(b"\n", b"\r\n") + b"sound on\r\npad up 1\r\n\r\n"
    yield "cr_alone", head.replace(b"\n", b"\r") + b"fullscreen off\rkey left 97\r"


def main():
    made_by = (
        ("level", seeds()), ("wav", wavs()), ("png", pngs()), ("settings", settings()),
        ("settingsfile", settingsfiles()), ("recording", recordings()), ("scores", tables()),
    )
    for target, made in made_by:
        folder = SEEDS / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in made:
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
