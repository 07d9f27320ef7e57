#!/usr/bin/env python3
"""Writes records/letters.h, the layers' letters, from misc-fixed PCF fonts
of X11 (public domain): the printable ASCII letters of each, a byte of bits
per pixel row, the leftmost pixel the highest bit.

    tools/mkletters.py card=/usr/share/fonts/X11/misc/6x10.pcf.gz \
        row=/usr/share/fonts/X11/misc/5x8.pcf.gz > records/letters.h

(xfonts-base has the font.)  Run once; the header is kept in the
repository, so that no build needs the font."""
import gzip
import struct
import sys

METRICS, BITMAPS, ENCODINGS = 4, 8, 32
COMPRESSED_METRICS = 0x100
MSB_BYTE, MSB_BIT = 4, 8


def tables(data):
    if data[:4] != b"\x01fcp":
        sys.exit("not a PCF font")
    (count,) = struct.unpack_from("<i", data, 4)
    found = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
        found[kind] = offset
    return found


class Reader:
    def __init__(self, data, offset):
        self.data = data
        (self.format,) = struct.unpack_from("<i", data, offset)
        self.at = offset + 4
        self.order = ">" if self.format & MSB_BYTE else "<"

    def read(self, kind):
        (v,) = struct.unpack_from(self.order + kind, self.data, self.at)
        self.at += struct.calcsize(kind)
        return v


def font(data):
    t = tables(data)
    m = Reader(data, t[METRICS])
    metrics = []
    if m.format & COMPRESSED_METRICS:
        for _ in range(m.read("h")):
            b = data[m.at : m.at + 5]
            m.at += 5
            metrics.append(tuple(x - 0x80 for x in b))
    else:
        for _ in range(m.read("i")):
            metrics.append(tuple(m.read("h") for _ in range(5)))
            m.read("H")
    b = Reader(data, t[BITMAPS])
    n = b.read("i")
    offsets = [b.read("i") for _ in range(n)]
    sizes = [b.read("i") for _ in range(4)]
    start = b.at
    pad = 1 << (b.format & 3)
    e = Reader(data, t[ENCODINGS])
    first, last, byte1, lastbyte1, _default = (e.read("h") for _ in range(5))
    index = [e.read("H") for _ in range((last - first + 1) * (lastbyte1 - byte1 + 1))]
    glyphs = {}
    for c in range(32, 127):
        g = index[c - first]
        left, right, width, ascent, descent = metrics[g]
        stride = ((right - left + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for y in range(ascent + descent):
            at = start + offsets[g] + y * stride
            bits = int.from_bytes(data[at : at + stride], "big")
            if not b.format & MSB_BIT:
                raw = data[at : at + stride]
                bits = int.from_bytes(bytes(int("{:08b}".format(x)[::-1], 2) for x in raw), "big")
            row = bits >> (stride * 8 - (right - left))  # the glyph's own columns
            rows.append((row << max(left, 0), ascent - y))
        glyphs[c] = (width, ascent, descent, left, right, rows)
    return glyphs


def letters(name, path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    glyphs = font(data)
    width = glyphs[ord("M")][0]
    ascent = max(g[1] for g in glyphs.values())
    height = ascent + max(g[2] for g in glyphs.values())
    out = [
        "// %s: misc-fixed %s." % (name, path.rsplit("/", 1)[-1].split(".")[0]),
        "const int %s_w = %d, %s_h = %d;" % (name, width, name, height),
        "const unsigned char %s_letters[95][%d] = {" % (name, height),
    ]
    for c in range(32, 127):
        w, a, d, left, right, rows = glyphs[c]
        full = [0] * height
        for bits, above in rows:
            y = ascent - above
            if 0 <= y < height:
                full[y] = (bits << (8 - width)) & 0xFF
        text = "'\\\\'" if chr(c) == "\\" else ("'\\''" if chr(c) == "'" else "'%s'" % chr(c))
        out.append("    {%s},  // %s" % (", ".join("0x%02X" % r for r in full), text))
    out += ["};", ""]
    return out


def main():
    out = [
        "// Made by tools/mkletters.py from X11's misc-fixed fonts (public domain):",
        "// run that, do not change this.",
        "//",
        "// The layers' letters, printable ASCII from ' ', each a byte of bits per",
        "// pixel row, the leftmost pixel the highest bit.",
        "#pragma once",
        "",
        "namespace records {",
        "",
    ]
    for arg in sys.argv[1:]:
        name, path = arg.split("=", 1)
        out += letters(name, path)
    out += ["}  // namespace records", ""]
    sys.stdout.write("\n".join(out))


main()
