#!/usr/bin/env python3
"""Checks on the generated game assets and on the level checker.

Run from anywhere:  python3 tools/test_assets.py
"""

import io
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
sys.path.insert(0, str(TOOLS))

import PIL.Image  # noqa: E402

import mkgfx  # noqa: E402
import mkicons  # noqa: E402
import mklevels  # noqa: E402
import mksounds  # noqa: E402

ROOT = TOOLS.parent
BLACK = (0, 0, 0)
LEVELS = [ROOT / "levels" / ("level%d" % n) for n in range(1, 5)]


def decode(data):
    """PNG bytes as (mode, rows of (r, g, b))."""
    with PIL.Image.open(io.BytesIO(data)) as picture:
        mode = picture.mode
        width, height = picture.size
        pixels = list(picture.convert("RGB").getdata())
    return mode, [pixels[y * width:(y + 1) * width] for y in range(height)]


def load_png(rel):
    return decode((ROOT / rel).read_bytes())[1]


def visible(rows):
    return {(x, y) for y, row in enumerate(rows)
            for x, c in enumerate(row) if c != BLACK}


def diamond(dy=0):
    """The ground diamond's pixels, moved down by dy rows."""
    return {(x, y + dy) for y in range(16) for x in range(32)
            if mkgfx.in_diamond(x, y)}


def samples(data):
    with wave.open(io.BytesIO(data)) as w:
        frames = w.readframes(w.getnframes())
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate())
    return params, struct.unpack("<%dh" % (len(frames) // 2), frames)


class CommittedFilesAreUpToDate(unittest.TestCase):
    """The files in the tree are what the generators make now.

    Fails when a level, glyph, picture or sound was edited without
    rerunning tools/mkassets.sh, or when a file was changed by hand.
    """

    def test_levels(self):
        files, problems = mklevels.build()
        self.assertEqual(problems, [])
        for rel, data in files.items():
            with self.subTest(rel):
                self.assertEqual((ROOT / rel).read_bytes(), data)

    def test_pictures(self):
        # compare pixels rather than bytes: zlib builds may pack differently
        for rel, data in mkgfx.build().items():
            with self.subTest(rel):
                self.assertEqual(decode((ROOT / rel).read_bytes()), decode(data))

    def test_sounds(self):
        # allow one step of rounding between maths libraries
        for rel, data in mksounds.build().items():
            with self.subTest(rel):
                want_params, want = samples(data)
                got_params, got = samples((ROOT / rel).read_bytes())
                self.assertEqual(got_params, want_params)
                self.assertEqual(len(got), len(want))
                worst = max(abs(a - b) for a, b in zip(got, want))
                self.assertLessEqual(worst, 1)


class ShippedLevels(unittest.TestCase):
    """The level files the game reads keep every rule it relies on."""

    def test_every_rule(self):
        for path in LEVELS:
            with self.subTest(path.name):
                cells = mklevels.read_built(path)
                self.assertEqual(mklevels.validate(cells, path.name), [])

    def test_four_different_mazes(self):
        self.assertEqual(len({path.read_bytes() for path in LEVELS}), 4)


class LevelChecker(unittest.TestCase):
    """A broken level source is reported at the right place."""

    GOOD = (ROOT / "tools" / "levels" / "level1.txt").read_text()

    def edited(self, *changes):
        """GOOD with (x, y, character) changes applied."""
        lines = self.GOOD.split("\n")
        for x, y, ch in changes:
            row = lines[y - 1]
            lines[y - 1] = row[:x - 1] + ch + row[x:]
        return "\n".join(lines)

    def problems(self, text):
        try:
            cells = mklevels.parse_source(text, "lvl.txt")
        except mklevels.LevelError as err:
            return [str(err)]
        return mklevels.validate(cells, "lvl.txt")

    def test_good_source_passes(self):
        self.assertEqual(self.problems(self.GOOD), [])

    def test_faults_are_located(self):
        lines = self.GOOD.split("\n")
        cases = [
            ("unknown character", self.edited((5, 3, "x")),
             "lvl.txt: row 3, column 5: unknown character 'x'"),
            ("short row", "\n".join(lines[:3] + [lines[3][:19]]
                                    + lines[4:]),
             "lvl.txt: row 4 has 19 characters, expected 20"),
            ("missing row", "\n".join(lines[:19]),
             "lvl.txt: expected 20 lines, found 19"),
            ("hole in the outer wall", self.edited((20, 9, "_")),
             "lvl.txt: row 9, column 20: outer ring must be wall"),
            ("fifth pill", self.edited((5, 5, "O")),
             "lvl.txt: 5 power pills, expected 4"),
            ("start on a wall", self.edited((10, 17, "#")),
             "lvl.txt: row 17, column 10: player start is a wall"),
            # the pill at (2, 2) joins two corridors; wall both off
            ("pill walled off", self.edited((3, 2, "#"), (2, 3, "#")),
             "lvl.txt: row 2, column 2: unreachable from the start (10, 17)"),
        ]
        for what, text, expected in cases:
            with self.subTest(what):
                self.assertIn(expected, self.problems(text))

    def test_faults_of_a_built_file_are_located(self):
        good = mklevels.read_built(LEVELS[0])

        def changed(*cells):
            level = list(good)
            for x, y, code in cells:
                level[(y - 1) * 20 + (x - 1)] = code
            return "".join(level)

        cases = [
            ("one byte short", good[:-1], "lvl: 399 bytes, expected exactly 400"),
            ("a line end after", good + "\n",
             "lvl: 401 bytes, expected exactly 400"),
            ("code 0", changed((5, 5, "0")),
             "lvl: row 5, column 5: bad cell code '0'"),
            ("code 6", changed((10, 3, "6")),
             "lvl: row 3, column 10: bad cell code '6'"),
            ("a line end inside", changed((20, 7, "\n")),
             "lvl: row 7, column 20: bad cell code '\\n'"),
            ("hole in the top wall", changed((7, 1, "3")),
             "lvl: row 1, column 7: outer ring must be wall"),
            ("a pill walled over", changed((2, 2, "2")),
             "lvl: 3 power pills, expected 4"),
            ("no blobs", good.replace("1", "3"), "lvl: no blob cells"),
            # (2, 5) is left with walls all round
            ("a blob walled in", changed((3, 5, "2"), (2, 4, "2"), (2, 6, "2")),
             "lvl: row 5, column 2: unreachable from the start (10, 17)"),
        ]
        for what, cells, expected in cases:
            with self.subTest(what):
                self.assertIn(expected, mklevels.validate(cells, "lvl"))

    def test_digit_codes_mean_the_same_as_friendly_characters(self):
        table = str.maketrans(".#_O+", "12345")
        digits = self.GOOD.translate(table)
        self.assertEqual(mklevels.parse_source(digits, "a"),
                         mklevels.parse_source(self.GOOD, "b"))

    def test_check_mode_fails_on_a_bad_file(self):
        good = (ROOT / "levels" / "level1").read_bytes()
        with tempfile.TemporaryDirectory() as tmp:
            bad = os.path.join(tmp, "level9")
            with open(bad, "wb") as out:
                out.write(good + b"\n")
            run = subprocess.run(
                [sys.executable, str(TOOLS / "mklevels.py"), "--check",
                 str(ROOT / "levels" / "level1"), bad],
                capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("level9: 401 bytes, expected exactly 400", run.stderr)
        self.assertNotIn("level1:", run.stderr)


class Pictures(unittest.TestCase):
    """Sizes, colour key safety and ground geometry of gfx/*.png."""

    SIZES = {
        "1.png": (32, 16), "2.png": (32, 24), "3.png": (32, 16),
        "4.png": (32, 24), "5.png": (32, 16),
        "dude.png": (32, 32), "ghost.png": (32, 32), "dghost.png": (32, 32),
        "letters.png": (16, 20 * 91),
    }

    @classmethod
    def setUpClass(cls):
        cls.images = {name: load_png("gfx/" + name) for name in cls.SIZES}

    def test_plain_rgb_files(self):
        # the display has no alpha channel: black is the only way to hide
        for name in self.SIZES:
            with self.subTest(name):
                mode, _ = decode((ROOT / "gfx" / name).read_bytes())
                self.assertEqual(mode, "RGB")

    def test_sizes(self):
        for name, (w, h) in self.SIZES.items():
            with self.subTest(name):
                rows = self.images[name]
                self.assertEqual((len(rows[0]), len(rows)), (w, h))

    def test_nothing_visible_turns_black_in_rgb565(self):
        for name, rows in self.images.items():
            with self.subTest(name):
                lost = [(x, y) for y, row in enumerate(rows)
                        for x, (r, g, b) in enumerate(row)
                        if (r, g, b) != BLACK
                        and r >> 3 == 0 and g >> 2 == 0 and b >> 3 == 0]
                self.assertEqual(lost, [])

    def test_floor_tiles_fill_the_plane_exactly_once(self):
        # Stamp the floor on the cell lattice over a window; a hole or an
        # overlap anywhere shows as a count other than one.
        tile = visible(self.images["3.png"])
        count = {}
        for a in range(-6, 7):
            for b in range(-6, 7):
                ox, oy = 16 * (a - b), 8 * (a + b)
                for x, y in tile:
                    count[ox + x, oy + y] = count.get((ox + x, oy + y), 0) + 1
        window = [(x, y) for x in range(-30, 30) for y in range(-20, 20)]
        self.assertEqual({count.get(p, 0) for p in window}, {1})

    def test_ground_cells_cover_their_whole_diamond(self):
        # An uncovered ground pixel would show the colour key as a hole.
        for name in ("1.png", "2.png", "3.png", "4.png", "5.png"):
            with self.subTest(name):
                rows = self.images[name]
                ground = diamond(len(rows) - 16)
                self.assertLessEqual(ground, visible(rows))

    def test_flat_cells_stay_inside_their_diamond(self):
        for name in ("1.png", "3.png", "5.png"):
            with self.subTest(name):
                self.assertEqual(visible(self.images[name]), diamond())

    def test_wall_rises_above_its_cell(self):
        shown = visible(self.images["2.png"])
        self.assertLessEqual(diamond(0), shown)          # its top face
        self.assertTrue(all(y < 24 for _, y in shown))

    def test_sprites_stand_on_the_cell(self):
        for name in ("dude.png", "ghost.png", "dghost.png"):
            with self.subTest(name):
                shown = visible(self.images[name])
                low = max(y for _, y in shown)
                high = min(y for _, y in shown)
                mid = sum(x for x, _ in shown) / len(shown)
                self.assertTrue(24 <= low <= 31, low)
                self.assertLess(high, 8)
                self.assertAlmostEqual(mid, 15.5, delta=1.5)

    def test_both_ghosts_have_one_shape(self):
        self.assertEqual(visible(self.images["ghost.png"]),
                         visible(self.images["dghost.png"]))

    def test_ghost_colours_tell_danger_from_fright(self):
        def mean(name):
            px = [self.images[name][y][x] for x, y in
                  visible(self.images[name]) if 8 <= y < 22]
            return [sum(c[i] for c in px) / len(px) for i in range(3)]
        red = mean("ghost.png")
        blue = mean("dghost.png")
        self.assertGreater(red[0], 1.5 * red[2])
        self.assertGreater(blue[2], 1.5 * blue[0])


class Letters(unittest.TestCase):
    """The font strip: one 16x20 box per character from ' ' to 'z'."""

    @classmethod
    def setUpClass(cls):
        rows = load_png("gfx/letters.png")
        cls.glyphs = {}
        for code in range(32, 123):
            box = rows[20 * (code - 32):20 * (code - 31)]
            cls.glyphs[chr(code)] = frozenset(visible(box))

    def test_space_is_blank_and_every_other_glyph_has_ink(self):
        self.assertEqual(self.glyphs[" "], frozenset())
        empty = [ch for ch, ink in self.glyphs.items() if ch != " " and
                 not ink]
        self.assertEqual(empty, [])

    def test_ink_stays_clear_of_the_next_character(self):
        # characters are drawn 14 pixels apart
        wide = [ch for ch, ink in self.glyphs.items()
                if any(x > 13 for x, _ in ink)]
        self.assertEqual(wide, [])

    def test_no_two_characters_look_the_same(self):
        seen = {}
        for ch, ink in self.glyphs.items():
            self.assertNotIn(ink, seen, "%r looks like %r"
                             % (ch, seen.get(ink)))
            seen[ink] = ch

    def test_ink_is_light(self):
        rows = load_png("gfx/letters.png")
        dim = {c for row in rows for c in row
               if c != BLACK and min(c[:2]) < 200}
        self.assertEqual(dim, set())

    def test_game_messages_use_only_drawn_characters(self):
        for text in ("Press Space!", " life lost!", " Game Over!",
                     "0123456789"):
            with self.subTest(text):
                blank = [ch for ch in text
                         if ch != " " and not self.glyphs[ch]]
                self.assertEqual(blank, [])


class Sounds(unittest.TestCase):
    """Format, length, loudness and click-free edges of sounds/*.wav."""

    CASES = {
        # name: (shortest, longest) in seconds
        "blip.wav": (0.05, 0.1),
        "goopy.wav": (0.5, 1.0),
        "cyber.wav": (0.6, 1.0),
    }

    def load(self, name):
        return samples((ROOT / "sounds" / name).read_bytes())

    def test_format_length_and_volume(self):
        for name, (shortest, longest) in self.CASES.items():
            with self.subTest(name):
                (channels, width, rate), s = self.load(name)
                self.assertEqual((width, rate), (2, 22050))
                self.assertIn(channels, (1, 2))
                self.assertTrue(shortest <= len(s) / channels / rate
                                <= longest)
                peak = max(abs(v) for v in s) / 32768.0
                self.assertTrue(0.2 <= peak <= 0.8, peak)

    def test_one_shots_start_and_end_in_silence(self):
        for name in ("blip.wav", "cyber.wav"):
            with self.subTest(name):
                _, s = self.load(name)
                self.assertLess(max(abs(v) for v in s[:8]), 600)
                self.assertLess(max(abs(v) for v in s[-8:]), 600)

    def test_goopy_loops_without_a_jump(self):
        # Played back to back, the step from the last sample to the first
        # must look like any other step in the sound.
        _, s = self.load("goopy.wav")
        steepest = max(abs(b - a) for a, b in zip(s, s[1:]))
        self.assertLessEqual(abs(s[0] - s[-1]), steepest)
        self.assertLess(abs(s[0]), 600)     # and the first play is clean


class Icons(unittest.TestCase):
    """The desktop icons in dist/icons/, made from the dude's sprite."""

    def test_committed_icons_are_what_mkicons_makes_now(self):
        for size, fresh in mkicons.icons().items():
            with self.subTest(size):
                icon = PIL.Image.open(ROOT / mkicons.path(size))
                self.assertEqual((icon.mode, icon.size), ("RGBA", (size, size)))
                self.assertEqual(icon.tobytes(), fresh.tobytes())

    def test_committed_web_icons_are_what_mkicons_makes_now(self):
        for name, fresh in mkicons.webicons().items():
            with self.subTest(name):
                icon = PIL.Image.open(ROOT / name)
                self.assertEqual(icon.tobytes(), fresh.convert(icon.mode).tobytes())
        # The maskable one is opaque to its edges: a phone's mask shows no hole.
        mask = PIL.Image.open(ROOT / mkicons.MASKABLE).convert("RGBA")
        self.assertEqual(mask.getextrema()[3], (255, 255))

    def test_the_sprite_size_is_the_sprite_with_black_see_through(self):
        sprite = load_png("gfx/dude.png")
        icon = PIL.Image.open(ROOT / mkicons.path(32))
        for y, row in enumerate(sprite):
            for x, colour in enumerate(row):
                want = (0, 0, 0, 0) if colour == BLACK else colour + (255,)
                self.assertEqual(icon.getpixel((x, y)), want, (x, y))


if __name__ == "__main__":
    unittest.main()
