#!/usr/bin/env python3
"""Draw every picture of blobmaze: the maze cells, the sprites and the font.

Writes gfx/*.png and the preview sheet docs/assets.png.  Run it from
anywhere; it finds the repository from its own location.  The output is
deterministic: every random texture uses a fixed seed.

How the game uses the pictures
------------------------------
* Each picture is drawn with its bottom-left corner at its cell's position.
  Cell (a, b) sits at x = 16 * (a - b), y = 8 * (a + b) on screen, so the
  ground of every cell is a 32x16 diamond and taller pictures rise above
  it.  Cells are drawn back to front (growing a + b).
* Pure black (0, 0, 0) is the transparent colour key.  Every pixel meant to
  be seen is kept away from black even after the display drops to 16-bit
  RGB565 (see safe()).  Files are plain 8-bit RGB; no alpha channel.

The floor diamond
-----------------
Row r (0..15) of the ground diamond covers columns 15 - 2k .. 16 + 2k with
k = r for the upper half and k = 15 - r for the lower half.  That shape
tiles the plane exactly (no gap, no overlap) when repeated at steps of
(16, 8), (32, 0) and (0, 16); columns 0 and 31 stay transparent.

The font
--------
letters.png holds characters 32 (space) to 122 ('z'), each in a 16x20
box, stacked top to bottom.  The glyphs are drawn on a 5x9 grid (capitals
use the top 7 rows, descenders the last 2) and doubled, so strokes sit in
columns 2..11 and rows 1..18; the game advances 14 pixels per character.
To change a glyph, edit its picture in FONT below ('X' = ink) and rerun.
"""

import io
import math
import random
import sys
from pathlib import Path

import PIL.Image

sys.path.insert(0, str(Path(__file__).resolve().parent))
import assetfiles  # noqa: E402
import mklevels  # noqa: E402


TILE_W, TILE_H = 32, 16     # ground diamond of one cell
WALL_RISE = 8               # how far a wall's top sits above the ground
SPRITE = 32                 # dude and ghosts are 32x32

BLACK = (0, 0, 0)
DARK = (16, 16, 24)         # the darkest colour that still shows


# ---------------------------------------------------------------------------
# Small colour and canvas helpers

def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(c1, c2, t):
    """Blend from c1 (t = 0) to c2 (t = 1)."""
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def scale(c, f):
    return tuple(v * f for v in c)


def safe(c):
    """Return c as ints, nudged so it does not turn black in RGB565."""
    r, g, b = (clamp(v) for v in c)
    if r < 8 and g < 4 and b < 8:
        return DARK
    return (r, g, b)


class Image:
    """A picture whose unset pixels (None) are transparent."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.px = [[None] * width for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def put(self, x, y, colour):
        if self.inside(x, y):
            self.px[y][x] = tuple(colour)

    def get(self, x, y):
        return self.px[y][x] if self.inside(x, y) else None

    def paste(self, other, x0, y0, alpha=1.0):
        """Draw other with its top-left at (x0, y0); alpha < 1 blends."""
        for y in range(other.height):
            for x in range(other.width):
                c = other.px[y][x]
                if c is None:
                    continue
                if alpha < 1.0:
                    under = self.get(x0 + x, y0 + y) or BLACK
                    c = mix(under, c, alpha)
                self.put(x0 + x, y0 + y, c)

    def rgb_rows(self):
        return [[BLACK if c is None else safe(c) for c in row]
                for row in self.px]

    def scaled(self, k):
        big = Image(self.width * k, self.height * k)
        for y in range(big.height):
            big.px[y] = [self.px[y // k][x // k] for x in range(big.width)]
        return big

    def png(self):
        """The picture as PNG bytes: 8-bit RGB, black where nothing is."""
        picture = PIL.Image.new("RGB", (self.width, self.height))
        picture.putdata([c for row in self.rgb_rows() for c in row])
        out = io.BytesIO()
        picture.save(out, format="PNG", compress_level=9)
        return out.getvalue()


def sphere(img, cx, cy, radius, dark, base, light, shine=(255, 255, 255)):
    """Shade a ball lit from the upper left, centred at (cx, cy)."""
    lx, ly, lz = -0.45, -0.6, 0.66
    for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
        for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
            dx = (x + 0.5 - cx) / radius
            dy = (y + 0.5 - cy) / radius
            d2 = dx * dx + dy * dy
            if d2 > 1.0:
                continue
            dz = math.sqrt(1.0 - d2)
            lit = max(0.0, dx * lx + dy * ly + dz * lz)
            colour = mix(dark, base, min(1.0, lit * 1.6))
            colour = mix(colour, light, max(0.0, lit - 0.55) * 2.0)
            spec = max(0.0, lit - 0.9) * 10.0
            img.put(x, y, mix(colour, shine, spec))


def in_ellipse(x, y, cx, cy, rx, ry):
    dx = (x + 0.5 - cx) / rx
    dy = (y + 0.5 - cy) / ry
    return dx * dx + dy * dy <= 1.0


def ellipse_dist(x, y, cx, cy, rx, ry):
    dx = (x + 0.5 - cx) / rx
    dy = (y + 0.5 - cy) / ry
    return math.sqrt(dx * dx + dy * dy)


# ---------------------------------------------------------------------------
# The ground diamond

def diamond_span(row):
    """First and last column of a ground diamond row (0..15)."""
    k = row if row < TILE_H // 2 else TILE_H - 1 - row
    return 15 - 2 * k, 16 + 2 * k


def in_diamond(x, y):
    if not 0 <= y < TILE_H:
        return False
    left, right = diamond_span(y)
    return left <= x <= right


def edge_of(x, y):
    """Which diamond edge (x, y) lies on, if any: 'ul', 'ur', 'll', 'lr'."""
    left, right = diamond_span(y)
    upper = y < TILE_H // 2
    if x - left < 2:
        return "ul" if upper else "ll"
    if right - x < 2:
        return "ur" if upper else "lr"
    return None


FLOOR = (44, 50, 68)
FLOOR_LIGHT = (66, 74, 96)
FLOOR_SHADE = (30, 34, 48)


def floor_tile():
    """The calm slate floor, also the background behind the maze."""
    rng = random.Random(3)
    img = Image(TILE_W, TILE_H)
    for y in range(TILE_H):
        for x in range(TILE_W):
            if not in_diamond(x, y):
                continue
            n = rng.uniform(-3.0, 3.0)
            colour = tuple(v + n for v in FLOOR)
            edge = edge_of(x, y)
            if edge == "ul":
                colour = FLOOR_LIGHT
            elif edge == "ur":
                colour = mix(FLOOR, FLOOR_LIGHT, 0.5)
            elif edge == "lr":
                colour = FLOOR_SHADE
            elif edge == "ll":
                colour = mix(FLOOR, FLOOR_SHADE, 0.5)
            img.put(x, y, colour)
    return img


def blob_cell():
    """Floor with a small bright golden blob to eat."""
    img = floor_tile()
    for y in range(TILE_H):
        for x in range(TILE_W):
            if img.get(x, y) and in_ellipse(x, y, 16.5, 9.0, 5.0, 2.2):
                img.put(x, y, mix(img.get(x, y), (14, 16, 24), 0.6))
    sphere(img, 16.0, 6.5, 3.6, (190, 120, 20), (255, 208, 60),
           (255, 244, 170))
    return img


def pill_cell():
    """Floor with a big glowing pink orb hovering over a pool of light."""
    height = TILE_H + 8
    img = Image(TILE_W, height)
    img.paste(floor_tile(), 0, height - TILE_H)
    glow = (255, 80, 200)
    for y in range(height):
        for x in range(TILE_W):
            under = img.get(x, y)
            if under is None:
                continue
            d = ellipse_dist(x, y, 16.0, 16.0, 13.0, 6.5)
            if d < 1.0:
                img.put(x, y, mix(under, glow, 0.55 * (1.0 - d) ** 1.5))
    for y in range(height):
        for x in range(TILE_W):
            if img.get(x, y) and in_ellipse(x, y, 16.0, 17.0, 5.5, 2.4):
                img.put(x, y, mix(img.get(x, y), (60, 10, 50), 0.6))
    # a faint halo ring, then the orb itself
    for y in range(height):
        for x in range(TILE_W):
            d = ellipse_dist(x, y, 16.0, 9.0, 7.4, 7.4)
            if 0.86 <= d < 1.0:
                under = img.get(x, y) or (70, 20, 70)
                img.put(x, y, mix(under, glow, 0.5))
    sphere(img, 16.0, 9.0, 6.4, (140, 20, 120), (255, 80, 205),
           (255, 200, 245))
    return img


def plain_tile():
    """A warm sandstone paving slab cut into four smaller diamonds."""
    rng = random.Random(5)
    img = Image(TILE_W, TILE_H)
    stones = [(150, 118, 78), (162, 128, 84), (140, 108, 72), (156, 124, 86)]
    grout = (92, 70, 48)
    for y in range(TILE_H):
        for x in range(TILE_W):
            if not in_diamond(x, y):
                continue
            # iso coordinates: a runs top -> right corner, b top -> left
            px, py = x + 0.5, y + 0.5
            a = px / 32.0 + py / 16.0 - 0.5
            b = -px / 32.0 + py / 16.0 + 0.5
            stone = stones[(a >= 0.5) * 2 + (b >= 0.5)]
            colour = tuple(v + rng.uniform(-5.0, 5.0) for v in stone)
            if abs(a - 0.5) < 0.045 or abs(b - 0.5) < 0.045:
                colour = grout
            edge = edge_of(x, y)
            if edge in ("ul", "ur"):
                colour = mix(colour, (235, 205, 150), 0.55)
            elif edge in ("ll", "lr"):
                colour = grout
            img.put(x, y, colour)
    return img


# ---------------------------------------------------------------------------
# The wall block

WALL_TOP = (86, 142, 176)
WALL_LEFT = (58, 98, 132)
WALL_RIGHT = (36, 64, 92)
WALL_HIGHLIGHT = (170, 214, 236)
WALL_MORTAR = (24, 36, 54)


def wall_block():
    """A stone block: a raised diamond top and two shaded side faces."""
    rng = random.Random(2)
    height = TILE_H + WALL_RISE
    img = Image(TILE_W, height)
    for y in range(height):
        for x in range(TILE_W):
            on_top = in_diamond(x, y)
            covered = any(in_diamond(x, y - s) for s in range(WALL_RISE + 1))
            if not covered:
                continue
            n = rng.uniform(-4.0, 4.0)
            if on_top:
                colour = tuple(v + n for v in WALL_TOP)
                left, right = diamond_span(y)
                inset = min(x - left, right - x)
                edge = edge_of(x, y)
                if edge in ("ul", "ur"):
                    colour = WALL_HIGHLIGHT
                elif edge in ("ll", "lr"):
                    colour = mix(WALL_TOP, WALL_HIGHLIGHT, 0.7)
                elif 4 <= inset < 6 and 2 < y < 13:
                    colour = mix(WALL_TOP, WALL_HIGHLIGHT, 0.25)
                img.put(x, y, colour)
                continue
            # Side faces: depth below the top face's lower edge at this column
            top_edge = max(yy for yy in range(TILE_H) if in_diamond(x, yy))
            depth = y - top_edge            # 1 .. WALL_RISE
            face = WALL_LEFT if x < TILE_W // 2 else WALL_RIGHT
            colour = tuple(v + n for v in face)
            colour = mix(colour, scale(face, 0.7), depth / WALL_RISE * 0.5)
            course = 1 if depth > WALL_RISE // 2 else 0
            joint = (x + 4 * course) % 8 == (0 if x < 16 else 7)
            if depth == WALL_RISE // 2 + 1 or joint:
                colour = WALL_MORTAR
            if x in (15, 16):
                colour = mix(face, WALL_HIGHLIGHT, 0.35)
            if not covered_below(x, y):
                colour = WALL_MORTAR
            img.put(x, y, colour)
    return img


def covered_below(x, y):
    """Whether the wall silhouette continues below (x, y)."""
    return any(in_diamond(x, y + 1 - s) for s in range(WALL_RISE + 1))


# ---------------------------------------------------------------------------
# Sprites: each stands on the ground diamond in its lowest 16 rows

def shadow(img, cx, cy, rx, ry):
    for y in range(SPRITE):
        for x in range(SPRITE):
            if in_ellipse(x, y, cx, cy, rx, ry):
                img.put(x, y, (20, 22, 32))


def dude():
    """The player: a cheerful round orange fellow with a leaf on top."""
    img = Image(SPRITE, SPRITE)
    shadow(img, 16.0, 26.5, 8.5, 3.0)
    for fx in (11.5, 20.5):
        for y in range(SPRITE):
            for x in range(SPRITE):
                if in_ellipse(x, y, fx, 26.0, 3.4, 2.1):
                    top = in_ellipse(x, y, fx - 0.5, 25.2, 2.6, 1.3)
                    img.put(x, y, (220, 110, 40) if top else (160, 66, 24))
    sphere(img, 16.0, 15.5, 9.6, (196, 78, 18), (255, 158, 36),
           (255, 222, 130))
    # leaf sprout
    for y, xs in ((3, (17, 18, 19)), (4, (16, 17, 18, 19, 20)),
                  (5, (16, 17, 18)), (6, (16,))):
        for x in xs:
            img.put(x, y, (90, 200, 70) if y < 5 else (50, 150, 50))
    # eyes
    for ex in (12.5, 19.5):
        for y in range(SPRITE):
            for x in range(SPRITE):
                if in_ellipse(x, y, ex, 13.0, 2.5, 3.3):
                    img.put(x, y, (250, 250, 250))
                if in_ellipse(x, y, ex + 0.7, 13.9, 1.4, 1.9):
                    img.put(x, y, (28, 24, 40))
        img.put(int(ex), 12, (255, 255, 255))
    # rosy cheeks
    for cx in (9.5, 22.5):
        for y in range(SPRITE):
            for x in range(SPRITE):
                if in_ellipse(x, y, cx, 18.0, 1.8, 1.1):
                    img.put(x, y, (250, 110, 90))
    # a wide smile
    for y in range(SPRITE):
        for x in range(SPRITE):
            d = ellipse_dist(x, y, 16.0, 15.5, 5.6, 5.6)
            if 0.78 <= d <= 1.0 and y >= 18 and 10 <= x <= 21:
                img.put(x, y, (120, 24, 20))
    return img


def ghost_outline(x, y):
    """True inside the ghost silhouette: a dome with a ragged hem."""
    px, py = x + 0.5, y + 0.5
    if py < 13.0:
        return (px - 16.0) ** 2 + (py - 13.0) ** 2 <= 10.0 ** 2
    if not 6.0 <= px <= 26.0:
        return False
    # four ragged points along the hem
    phase = ((px - 6.0) / 5.0) % 1.0
    hem = 24.0 + 4.0 * (1.0 - abs(2.0 * phase - 1.0))
    return py <= hem


def ghost_body(img, dark, base, light):
    for y in range(SPRITE):
        for x in range(SPRITE):
            if not ghost_outline(x, y):
                continue
            # round shading across, lighter towards the top left
            across = (x + 0.5 - 16.0) / 10.0
            lit = 1.0 - abs(across + 0.3) * 0.9 - max(0.0, y - 14) / 30.0
            colour = mix(dark, base, lit * 1.3)
            if y < 13 and (x + 0.5 - 12.5) ** 2 + (y + 0.5 - 7.0) ** 2 < 9:
                colour = mix(colour, light, 0.7)
            # rim darkening keeps the shape readable on any floor
            if not all(ghost_outline(x + dx, y + dy)
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                colour = mix(colour, dark, 0.6)
            img.put(x, y, colour)


def ghost():
    """A red spectre with slanted eyes and a jagged grin."""
    img = Image(SPRITE, SPRITE)
    shadow(img, 16.0, 29.0, 7.5, 1.9)
    ghost_body(img, (110, 10, 20), (230, 40, 46), (255, 150, 140))
    for side in (-1, 1):
        ex = 16.0 + side * 4.2
        for y in range(SPRITE):
            for x in range(SPRITE):
                if not in_ellipse(x, y, ex, 12.5, 3.0, 2.6):
                    continue
                # the brow slopes down towards the nose
                brow = 10.6 - side * (x + 0.5 - ex) * 0.55
                if y + 0.5 < brow + 1.2:
                    continue
                glow = in_ellipse(x, y, ex - side * 0.8, 13.2, 1.5, 1.5)
                img.put(x, y, (255, 230, 40) if glow else (255, 250, 230))
        for x in range(int(ex) - 3, int(ex) + 4):
            y = int(10.2 - side * (x + 0.5 - ex) * 0.55)
            img.put(x, y, (60, 4, 12))
    # jagged grin: dark mouth with pale teeth
    for x in range(10, 22):
        for y in range(17, 21):
            img.put(x, y, (50, 6, 14))
        tooth = (x - 10) % 3
        img.put(x, 17, (250, 240, 220))
        if tooth == 1:
            img.put(x, 18, (250, 240, 220))
        img.put(x, 20, (250, 240, 220))
        if tooth == 2:
            img.put(x, 19, (250, 240, 220))
    return img


def scared_ghost():
    """The same spectre turned pale blue and frightened."""
    img = Image(SPRITE, SPRITE)
    shadow(img, 16.0, 29.0, 7.5, 1.9)
    ghost_body(img, (40, 60, 170), (110, 150, 255), (220, 235, 255))
    for side in (-1, 1):
        ex = 16.0 + side * 4.2
        for y in range(SPRITE):
            for x in range(SPRITE):
                if in_ellipse(x, y, ex, 12.5, 2.4, 2.8):
                    img.put(x, y, (245, 248, 255))
                if in_ellipse(x, y, ex, 13.2, 1.0, 1.2):
                    img.put(x, y, (30, 30, 70))
        # worried brows rise towards the middle
        for x in range(int(ex) - 2, int(ex) + 3):
            y = int(8.6 + side * (x + 0.5 - ex) * 0.5)
            img.put(x, y, (30, 40, 110))
    # a wobbly mouth
    for x in range(10, 22):
        y = 19 + (1 if (x // 2) % 2 else 0)
        img.put(x, y, (240, 244, 255))
    return img


# ---------------------------------------------------------------------------
# The font: 5 columns x 9 rows per glyph, 'X' is ink

FONT = {
    " ": [],
    "!": ["..X..", "..X..", "..X..", "..X..", "..X..", ".....", "..X.."],
    '"': [".X.X.", ".X.X.", ".X.X."],
    "#": [".X.X.", ".X.X.", "XXXXX", ".X.X.", "XXXXX", ".X.X.", ".X.X."],
    "$": ["..X..", ".XXXX", "X.X..", ".XXX.", "..X.X", "XXXX.", "..X.."],
    "%": ["XX...", "XX..X", "...X.", "..X..", ".X...", "X..XX", "...XX"],
    "&": [".XX..", "X..X.", "X.X..", ".X...", "X.X.X", "X..X.", ".XX.X"],
    "'": ["..X..", "..X..", ".X..."],
    "(": ["...X.", "..X..", ".X...", ".X...", ".X...", "..X..", "...X."],
    ")": [".X...", "..X..", "...X.", "...X.", "...X.", "..X..", ".X..."],
    "*": [".....", "..X..", "X.X.X", ".XXX.", "X.X.X", "..X.."],
    "+": [".....", "..X..", "..X..", "XXXXX", "..X..", "..X.."],
    ",": [".....", ".....", ".....", ".....", ".....", ".XX..", "..X..",
          ".X..."],
    "-": [".....", ".....", ".....", ".XXX."],
    ".": [".....", ".....", ".....", ".....", ".....", ".XX..", ".XX.."],
    "/": ["....X", "...X.", "...X.", "..X..", ".X...", ".X...", "X...."],
    "0": [".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."],
    "1": ["..X..", ".XX..", "X.X..", "..X..", "..X..", "..X..", "XXXXX"],
    "2": [".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"],
    "3": ["XXXXX", "...X.", "..X..", "...X.", "....X", "X...X", ".XXX."],
    "4": ["...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."],
    "5": ["XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."],
    "6": ["..XX.", ".X...", "X....", "XXXX.", "X...X", "X...X", ".XXX."],
    "7": ["XXXXX", "....X", "...X.", "..X..", ".X...", ".X...", ".X..."],
    "8": [".XXX.", "X...X", "X...X", ".XXX.", "X...X", "X...X", ".XXX."],
    "9": [".XXX.", "X...X", "X...X", ".XXXX", "....X", "...X.", ".XX.."],
    ":": [".....", ".XX..", ".XX..", ".....", ".XX..", ".XX.."],
    ";": [".....", ".XX..", ".XX..", ".....", ".XX..", "..X..", ".X..."],
    "<": ["...X.", "..X..", ".X...", "X....", ".X...", "..X..", "...X."],
    "=": [".....", ".....", "XXXXX", ".....", "XXXXX"],
    ">": [".X...", "..X..", "...X.", "....X", "...X.", "..X..", ".X..."],
    "?": [".XXX.", "X...X", "....X", "...X.", "..X..", ".....", "..X.."],
    "@": [".XXX.", "X...X", "X.XXX", "X.X.X", "X.XXX", "X....", ".XXXX"],
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "B": ["XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."],
    "C": [".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."],
    "D": ["XXX..", "X..X.", "X...X", "X...X", "X...X", "X..X.", "XXX.."],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "F": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."],
    "G": [".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXXX"],
    "H": ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "I": [".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "J": ["..XXX", "...X.", "...X.", "...X.", "...X.", "X..X.", ".XX.."],
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    "N": ["X...X", "X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "P": ["XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."],
    "Q": [".XXX.", "X...X", "X...X", "X...X", "X.X.X", "X..X.", ".XX.X"],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "U": ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "V": ["X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."],
    "W": ["X...X", "X...X", "X...X", "X.X.X", "X.X.X", "X.X.X", ".X.X."],
    "X": ["X...X", "X...X", ".X.X.", "..X..", ".X.X.", "X...X", "X...X"],
    "Y": ["X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."],
    "Z": ["XXXXX", "....X", "...X.", "..X..", ".X...", "X....", "XXXXX"],
    "[": [".XXX.", ".X...", ".X...", ".X...", ".X...", ".X...", ".XXX."],
    "\\": ["X....", ".X...", ".X...", "..X..", "...X.", "...X.", "....X"],
    "]": [".XXX.", "...X.", "...X.", "...X.", "...X.", "...X.", ".XXX."],
    "^": ["..X..", ".X.X.", "X...X"],
    "_": [".....", ".....", ".....", ".....", ".....", ".....", ".....",
          "XXXXX"],
    "`": [".X...", "..X..", "...X."],
    "a": [".....", ".....", ".XXX.", "....X", ".XXXX", "X...X", ".XXXX"],
    "b": ["X....", "X....", "X.XX.", "XX..X", "X...X", "X...X", "XXXX."],
    "c": [".....", ".....", ".XXX.", "X....", "X....", "X...X", ".XXX."],
    "d": ["....X", "....X", ".XX.X", "X..XX", "X...X", "X...X", ".XXXX"],
    "e": [".....", ".....", ".XXX.", "X...X", "XXXXX", "X....", ".XXX."],
    "f": ["..XX.", ".X..X", ".X...", "XXX..", ".X...", ".X...", ".X..."],
    "g": [".....", ".....", ".XXXX", "X...X", "X...X", "X...X", ".XXXX",
          "....X", ".XXX."],
    "h": ["X....", "X....", "X.XX.", "XX..X", "X...X", "X...X", "X...X"],
    "i": ["..X..", ".....", ".XX..", "..X..", "..X..", "..X..", ".XXX."],
    "j": ["...X.", ".....", "..XX.", "...X.", "...X.", "...X.", "...X.",
          "X..X.", ".XX.."],
    "k": ["X....", "X....", "X..X.", "X.X..", "XX...", "X.X..", "X..X."],
    "l": [".XX..", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "m": [".....", ".....", "XX.X.", "X.X.X", "X.X.X", "X...X", "X...X"],
    "n": [".....", ".....", "X.XX.", "XX..X", "X...X", "X...X", "X...X"],
    "o": [".....", ".....", ".XXX.", "X...X", "X...X", "X...X", ".XXX."],
    "p": [".....", ".....", "X.XX.", "XX..X", "X...X", "X...X", "XXXX.",
          "X....", "X...."],
    "q": [".....", ".....", ".XX.X", "X..XX", "X...X", "X...X", ".XXXX",
          "....X", "....X"],
    "r": [".....", ".....", "X.XX.", "XX..X", "X....", "X....", "X...."],
    "s": [".....", ".....", ".XXXX", "X....", ".XXX.", "....X", "XXXX."],
    "t": [".X...", ".X...", "XXXX.", ".X...", ".X...", ".X..X", "..XX."],
    "u": [".....", ".....", "X...X", "X...X", "X...X", "X..XX", ".XX.X"],
    "v": [".....", ".....", "X...X", "X...X", "X...X", ".X.X.", "..X.."],
    "w": [".....", ".....", "X...X", "X...X", "X.X.X", "X.X.X", ".X.X."],
    "x": [".....", ".....", "X...X", ".X.X.", "..X..", ".X.X.", "X...X"],
    "y": [".....", ".....", "X...X", "X...X", "X...X", "X...X", ".XXXX",
          "....X", ".XXX."],
    "z": [".....", ".....", "XXXXX", "...X.", "..X..", ".X...", "XXXXX"],
}

FIRST_CHAR, LAST_CHAR = 32, 122
GLYPH_W, GLYPH_H = 16, 20
ADVANCE = 14
FONT_SCALE = 2
FONT_X, FONT_Y = 2, 1       # where the doubled 5x9 grid sits in its box
INK_TOP = (255, 255, 250)
INK_BOTTOM = (255, 224, 120)


def glyph(ch):
    """One character as a 16x20 image: pale ink, transparent elsewhere."""
    img = Image(GLYPH_W, GLYPH_H)
    for gy, line in enumerate(FONT[ch]):
        for gx, bit in enumerate(line):
            if bit != "X":
                continue
            for sy in range(FONT_SCALE):
                for sx in range(FONT_SCALE):
                    y = FONT_Y + gy * FONT_SCALE + sy
                    ink = mix(INK_TOP, INK_BOTTOM, (y - FONT_Y) / 17.0)
                    img.put(FONT_X + gx * FONT_SCALE + sx, y, ink)
    return img


def letters():
    count = LAST_CHAR - FIRST_CHAR + 1
    strip = Image(GLYPH_W, GLYPH_H * count)
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        strip.paste(glyph(chr(code)), 0, (code - FIRST_CHAR) * GLYPH_H)
    return strip


# ---------------------------------------------------------------------------
# Preview sheet

def draw_text(sheet, strip, text, x, y):
    for i, ch in enumerate(text):
        code = ord(ch)
        if not FIRST_CHAR <= code <= LAST_CHAR:
            continue
        top = (code - FIRST_CHAR) * GLYPH_H
        for gy in range(GLYPH_H):
            for gx in range(GLYPH_W):
                c = strip.px[top + gy][gx]
                if c is not None:
                    sheet.put(x + i * ADVANCE + gx, y + gy, c)


def maze_patch(cells, sprites, level, x0, y0, size, sheet):
    """Draw cells (a, b) of a level, 1 <= a, b <= size, like the game.

    (x0, y0) is the screen position of cell (0, 0); each picture's
    bottom-left corner goes to its cell's position.
    """
    floor = cells["3"]
    for s in range(2, 2 * size + 1):
        for a in range(1, size + 1):
            b = s - a
            if not 1 <= b <= size:
                continue
            x = x0 + 16 * (a - b)
            y = y0 + 8 * (a + b)
            code = level[(b - 1) * 20 + (a - 1)]
            sheet.paste(floor, x, y - floor.height)
            img = cells[code]
            sheet.paste(img, x, y - img.height)
            if (a, b) in sprites:
                sprite, alpha = sprites[a, b]
                sheet.paste(sprite, x, y - sprite.height, alpha)


def preview(images, level):
    width, height = 480, 410
    sheet = Image(width, height)
    for y in range(height):
        for x in range(width):
            sheet.put(x, y, (64, 64, 70))
    order = ["1.png", "2.png", "3.png", "4.png", "5.png",
             "dude.png", "ghost.png", "dghost.png"]
    for i, name in enumerate(order):
        img = images[name]
        sheet.paste(img, 8 + i * 44, 42 - img.height)
    cells = {str(n): images["%d.png" % n] for n in range(1, 6)}
    sprites = {(5, 3): (images["dude.png"], 1.0),
               (2, 6): (images["ghost.png"], 150 / 255.0),
               (7, 8): (images["dghost.png"], 150 / 255.0)}
    maze_patch(cells, sprites, level, 230, 40, 10, sheet)
    strip = images["letters.png"]
    lines = ["Press Space! 0123456789",
             "life lost  Game Over",
             " !\"#$%&'()*+,-./:;<=>?@",
             "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
             "[\\]^_` abcdefghijklmnopqrstuvwxyz"]
    for i, text in enumerate(lines):
        draw_text(sheet, strip, text, 8, 234 + i * 34)
    return sheet


# ---------------------------------------------------------------------------

def pictures():
    """Every game picture, by file name in gfx/."""
    return {
        "1.png": blob_cell(),
        "2.png": wall_block(),
        "3.png": floor_tile(),
        "4.png": pill_cell(),
        "5.png": plain_tile(),
        "dude.png": dude(),
        "ghost.png": ghost(),
        "dghost.png": scared_ghost(),
        "letters.png": letters(),
    }


def build():
    """All output files as {path relative to the repository: bytes}."""
    images = pictures()
    files = {"gfx/" + name: img.png() for name, img in images.items()}
    source = mklevels.SOURCE_DIR / "level1.txt"
    level = mklevels.parse_source(source.read_text(encoding="ascii"),
                                  source.name)
    files["docs/assets.png"] = preview(images, level).scaled(3).png()
    return files


def main():
    return assetfiles.write_files(build())


if __name__ == "__main__":
    sys.exit(main())
