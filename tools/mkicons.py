#!/usr/bin/env python3
"""Make blobmaze's desktop icons from the game's own dude sprite.

Writes dist/icons/SIZExSIZE/apps/blobmaze.png in the usual hicolor sizes,
laid out as they are installed under share/icons/hicolor, and the web
page's own (web/icons/): 192 and 512 pixels, which phones ask for, and a
maskable one, the dude inside the middle 80 percent that a phone's mask
always keeps, on the page's background.  The sprite's
pure black, the game's see-through colour, becomes transparent.  Sizes
that are whole multiples of the sprite's 32 pixels keep its pixels sharp;
the others are averaged over the area each pixel covers.

Run it from anywhere, after tools/mkgfx.py (tools/mkassets.sh does both).
"""

import io
import sys
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))
import assetfiles  # noqa: E402

SPRITE = "gfx/dude.png"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
WEB_SIZES = (192, 512)
# The maskable icon: 512 pixels, the dude 320 of them (ten times the
# sprite) in the middle, on the page's background colour.
MASKABLE = "web/icons/maskable-512x512.png"
BACKGROUND = (0x15, 0x17, 0x1C, 255)


def path(size):
    return "dist/icons/%dx%d/apps/blobmaze.png" % (size, size)


def sprite():
    """The dude as RGBA, black made transparent."""
    img = Image.open(assetfiles.ROOT / SPRITE).convert("RGBA")
    img.putdata([(0, 0, 0, 0) if p[:3] == (0, 0, 0) else p
                 for p in img.getdata()])
    return img


def icons():
    """{size: RGBA image} for every icon size."""
    dude = sprite()
    made = {}
    for size in SIZES:
        sharp = size % dude.width == 0
        made[size] = dude.resize((size, size),
                                 Image.NEAREST if sharp else Image.BOX)
    return made


def webicons():
    """{path: RGBA image} for the web page's own icons."""
    dude = sprite()
    made = {}
    for size in WEB_SIZES:
        made["web/icons/%dx%d.png" % (size, size)] = dude.resize((size, size), Image.NEAREST)
    mask = Image.new("RGBA", (512, 512), BACKGROUND)
    big = dude.resize((320, 320), Image.NEAREST)
    mask.alpha_composite(big, (96, 96))
    made[MASKABLE] = mask
    return made


def build():
    """All output files as {path relative to the repository: bytes}."""
    files = {}
    every = {path(size): img for size, img in icons().items()}
    every.update(webicons())
    for name, img in every.items():
        out = io.BytesIO()
        img.save(out, "PNG")
        files[name] = out.getvalue()
    return files


def main():
    return assetfiles.write_files(build())


if __name__ == "__main__":
    sys.exit(main())
