#!/usr/bin/env python3
"""The maker of the controls (input/mkcontrols.py): the tables it refuses,
what a new command is made into, and the texts in the source tree that it
checks and writes.

    mkcontrols_test.py SOURCE_DIR
"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

SOURCE = (
    sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
)
sys.path.insert(0, os.path.join(SOURCE, "input"))
# The test writes nothing into the source tree, compiled Python included.
sys.dont_write_bytecode = True
import mkcontrols  # noqa: E402

# A table as input/controls.txt writes it, with fewer controls: the
# game's own table may gain rows without these cases changing.
TABLE = """\
# name     | button | control                        | keyboard         | gamepad                  | touch | keys                        | pad | webpad
up         | 0      | Up, towards the upper right    | Up arrow or O    | d-pad or left stick up   | ↗     | UP o                        |     | 12
left       | 2      | Left, towards the upper left   | Left arrow or E  | d-pad or left stick left | ↖     | LEFT e                      |     | 14
start      | 8      | Start                          | Space or Enter   | Start (7) or A (0)       | Start | SPACE RETURN KP_ENTER       | 7 0 | 9 0
quit       | 9      | Quit                           | Escape           | Back (6)                 | Quit  | ESCAPE                      | 6   | 8
sound      | 113    | Sound on / off                 | Q                | Y (3)                    | Sound | q                           | 3   | 3
pause      | -      | Pause, and go on               | P                | Guide (8)                | Pause | p                           | 8   | 16
fullscreen | -      | Full screen, and back          | F11 or Alt+Enter |                          |       | F11 Alt+RETURN Alt+KP_ENTER |     |
controls   | -      | The controls, shown and hidden | F1               |                          |       | F1                          |     |
settings   | -      | Settings: keys and pad buttons | F2               |                          |       | F2                          |     |
"""


def changed(control, **cells):
    """The table with some of one control's cells changed."""
    lines = []
    for line in TABLE.splitlines():
        fields = [f.strip() for f in line.split("|")]
        if not line.startswith("#") and fields[0] == control:
            for column, value in cells.items():
                fields[mkcontrols.COLUMNS.index(column)] = value
            line = " | ".join(fields)
        lines.append(line)
    return "\n".join(lines) + "\n"


class Table(unittest.TestCase):
    def test_refuses_a_table_at_fault(self):
        cases = [
            (
                "a key for two controls",
                changed("sound", keys="o", keyboard="O"),
                "the key O is already up's",
            ),
            (
                "a button's key as a command's",
                changed("pause", keys="SPACE", keyboard="Space"),
                "already start's",
            ),
            (
                "a command's key with and without Alt",
                changed("controls", keys="F11 Alt+F11", keyboard="F11 or Alt+F11"),
                "the key F11 is already fullscreen's",
            ),
            (
                "a button's key that needs Alt",
                changed("start", keys="Alt+SPACE", keyboard="Alt+Space"),
                "only a command's key",
            ),
            (
                "a control with no key",
                changed("settings", keys="", keyboard=""),
                "settings: no key",
            ),
            (
                "a key the player does not read",
                changed("up", keyboard="Up arrow or W"),
                "keyboard says",
            ),
            ("a key the code is not given", changed("up", keys="UP"), "keyboard says"),
            ("a pad button the player does not read", changed("start", pad="7 1"), "gamepad says"),
            (
                "a pad button past the pad's",
                changed("quit", pad="256", gamepad="Back (256)"),
                "past the pad's last",
            ),
            (
                "a pad button for two controls",
                changed("sound", pad="6", gamepad="Y (6)"),
                "pad button 6 is already",
            ),
            (
                "a browser's pad button for two",
                changed("left", webpad="12"),
                "webpad button 12 is already up's",
            ),
            ("a command's pad buttons unsaid", changed("controls", pad="9"), "gamepad says"),
            (
                "two controls on one handheld button",
                changed("left", button="0"),
                "button 0 is already up's",
            ),
            ("a name twice", changed("left", name="up"), "named already"),
            (
                "a name that is no word of C",
                changed("left", name="left-ish"),
                "not a lower-case word",
            ),
            ("a field too few", TABLE.replace("| F2 ", "", 1), "fields, not 9"),
            (
                "a line of the card past 42 letters",
                changed(
                    "fullscreen",
                    keys="F11 F12 F10 Alt+RETURN",
                    keyboard="F11 or F12 or F10 or Alt+Enter",
                ),
                "past 42",
            ),
        ]
        for what, table, why in cases:
            with self.subTest(what):
                with self.assertRaises(mkcontrols.TableError) as refused:
                    mkcontrols.readtable(table)
                self.assertIn(why, str(refused.exception))

    def test_a_new_command_is_its_row(self):
        table = TABLE + "shot | - | A picture of the screen | F12 | Start (12) | | F12 | 12 | 17\n"
        controls = mkcontrols.readtable(table)
        header, source = mkcontrols.header(controls), mkcontrols.source(controls)
        self.assertIn("  shot_command,", header)
        self.assertIn("const int shot_button = 1001;", header)
        self.assertIn("{SDLK_F12, 0, shot_command}", source)
        self.assertIn("{12, shot_button}", source)
        self.assertIn("{17, shot_button}", source)
        self.assertIn('{"BLOBMAZE_PAD_SHOT", shot_button}', source)
        self.assertIn("{shot_button, shot_command}", source)
        # The window's commands stay last.
        self.assertLess(header.index("shot_command"), header.index("away_command"))


class Texts(unittest.TestCase):
    """The texts in the source tree: a stale one fails the check and is
    written right; a line's note in brackets stays."""

    def keep(self, name, text, fix):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        with contextlib.redirect_stdout(io.StringIO()) as said:
            kept = mkcontrols.keep([path], mkcontrols.readtable(TABLE), fix, "controls.txt")
        with open(path, encoding="utf-8") as f:
            return kept, f.read(), said.getvalue()

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def test_stale_texts_fail_and_are_written(self):
        begin, end = mkcontrols.MARKS
        readme = "Before.\n\n%s\n\n| old | table |\n\n%s\n\nAfter.\n" % (begin, end)
        page = "<div>\n%s\n<table>\n</table>\n%s\n</div>\n" % (begin, end)
        card = (
            "Intro.\n\nControls (the buttons as the game reads them):\n\n"
            "  Up, towards the upper right      button 0 (the d-pad)\n  Start  button 9\n\nAfter.\n"
        )
        for name, text in [("README.md", readme), ("shell.html", page), ("README.txt", card)]:
            with self.subTest(name):
                kept, after, said = self.keep(name, text, fix=False)
                self.assertFalse(kept)
                self.assertEqual(after, text)
                self.assertIn("--write", said)
                kept, after, _ = self.keep(name, text, fix=True)
                self.assertTrue(kept)
                kept, again, said = self.keep(name, after, fix=False)
                self.assertTrue(kept, said)
                self.assertEqual(again, after)
                # Only the controls change.
                self.assertEqual(after.split("\n")[:2], text.split("\n")[:2])
                self.assertEqual(after.split("\n")[-3:], text.split("\n")[-3:])
        self.assertIn(
            "| Sound on / off | Q | Y (3) | 113 |\n", self.keep("README.md", readme, True)[1]
        )
        self.assertIn(
            "<td>Sound on / off</td><td>Q</td><td>Sound</td>",
            self.keep("shell.html", page, True)[1],
        )
        written = self.keep("README.txt", card, True)[1]
        self.assertIn("  Up, towards the upper right      button 0 (the d-pad)\n", written)
        self.assertIn("  Sound on / off                   button 113\n", written)

    def test_a_text_without_its_marks_fails(self):
        for name, text in [
            ("README.md", "| Control |\n"),
            ("README.txt", "Controls:\n\n  Start\n"),
        ]:
            with self.subTest(name):
                kept, after, said = self.keep(name, text, fix=True)
                self.assertFalse(kept)
                self.assertEqual(after, text)
                self.assertIn("no place for the controls", said)


if __name__ == "__main__":
    unittest.main()
