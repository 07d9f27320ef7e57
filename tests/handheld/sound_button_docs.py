#!/usr/bin/env python3
"""The physical button that switches the sound, as the player reads it and
as the program reads it: handheld/static/controls.h says which of the
device's bits is the sound switch (HANDHELD_SOUND_BIT, one of the bits the
key driver names X and Y); docs/HANDHELD.md ("the sound switch is the
button marked X") and the card's README.txt (the sound line of its
controls: "(the button marked X; ...") must name that button.

    sound_button_docs.py TOP_DIR
"""

import os
import re
import sys

TOP = sys.argv[1]


def read(*path):
    with open(os.path.join(TOP, *path), encoding="utf-8") as f:
        return f.read()


def main():
    failures = []
    header = read("handheld", "static", "controls.h")
    bits = dict(re.findall(r"#define HANDHELD_BIT_([A-Z]) (\d+)", header))
    sound = re.search(r"#define HANDHELD_SOUND_BIT HANDHELD_BIT_([A-Z])\b", header)
    # The driver's names: bit 14 X, bit 15 Y.
    if bits != {"X": "14", "Y": "15"}:
        failures.append("controls.h names the bits %s, not X 14 and Y 15 as the driver" % bits)
    if not sound:
        failures.append("controls.h: no HANDHELD_SOUND_BIT as one of the HANDHELD_BIT_ names")
        button = None
    else:
        button = sound.group(1)
    texts = {
        "docs/HANDHELD.md": (read("docs", "HANDHELD.md"),
                             r"the sound\s+switch is the button marked ([A-Z])\b"),
        "handheld/README.txt": (read("handheld", "README.txt"),
                                r"\n  Sound on / off +button 113 \(the button marked ([A-Z])[;)]"),
    }
    for name, (text, pattern) in texts.items():
        named = re.findall(pattern, text)
        if len(named) != 1:
            failures.append("%s names the sound switch's button %d times, not once (%s)"
                            % (name, len(named), pattern))
        elif button and named[0] != button:
            failures.append("%s says the sound switch is the button marked %s; the program "
                            "reads it from the bit of %s" % (name, named[0], button))
        else:
            print("PASS: %s: the sound switch is the button marked %s" % (name, named[0]))
    for failure in failures:
        print("FAIL: " + failure)
    sys.exit(1 if failures else 0)


main()
