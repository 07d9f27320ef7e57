#!/usr/bin/env python3
"""The game's controls, from input/controls.txt into code and texts.

    mkcontrols.py TABLE --out DIR
        writes DIR/input/: controls.h and controls.cpp (the key table, the
        pad's defaults, the layers' commands and the pad's settings), and
        controlscard.h (the card F1 shows) and controlshelp.h (--help's
        table), each only when it changes
    mkcontrols.py TABLE --man IN OUT
        writes the manual page IN to OUT with its controls in place of
        @BLOBMAZE_CONTROLS@
    mkcontrols.py TABLE --check FILE...
        fails, showing what to change, when a text about the controls that
        is kept in the source tree (README.md, web/shell.html,
        handheld/README.txt) does not say what the table says
    mkcontrols.py TABLE --write FILE...
        puts the table's lines into those texts

Every mode first checks the table itself: a key or pad button given to two
controls, a pad button out of range, a control with no key, a line of the
card too long for the game's letters, and the keys the player reads that
are not the keys the code is given, all stop it with the line at fault.
"""

import argparse
import html
import os
import re
import sys

COLUMNS = ["name", "button", "control", "keyboard", "gamepad", "touch", "keys", "pad", "webpad"]

# The card is drawn in the layers' letters (records/letters.h), 42 of them
# to a line.
CARD_WIDTH = 42
# SDL 1.2 numbers a joystick's buttons in a byte; the settings read below
# this.
PAD_BUTTONS = 256
# The pad buttons of the layers' own commands are numbered past the
# handheld's, so that a pad map can hold both.
COMMAND_BUTTONS = 1000

# The commands of the window itself, after the table's.
WINDOW_COMMANDS = [
    ("away", "the window lost the keyboard, or was minimised"),
    ("back", "the window has the keyboard again"),
]

# What the player reads for a key that SDL names otherwise.
KEY_WORDS = {
    "UP": "Up arrow",
    "LEFT": "Left arrow",
    "DOWN": "Down arrow",
    "RIGHT": "Right arrow",
    "RETURN": "Enter",
    "KP_ENTER": "Enter",
}
MODIFIERS = {"Alt": "KMOD_ALT"}


class TableError(Exception):
    pass


class Control:
    def __init__(self, line_number, fields):
        self.line = line_number
        for column, value in zip(COLUMNS, fields):
            setattr(self, column, value)
        self.handheld = None if self.button == "-" else int(self.button)
        # (SDL name, modifier or None) for each key.
        self.keycodes = []
        for word in self.keys.split():
            modifier, _, key = word.rpartition("+")
            self.keycodes.append((key, modifier or None))
        self.pads = [int(n) for n in self.pad.split()]
        self.webpads = [int(n) for n in self.webpad.split()]

    @property
    def is_command(self):
        return self.handheld is None

    @property
    def on_pad(self):
        return self.gamepad != "" or bool(self.pads or self.webpads)


def fail(control, why):
    raise TableError("controls.txt:%d: %s: %s" % (control.line, control.name, why))


def keyword(key, modifier):
    """The name the player reads for an SDL key."""
    if key in KEY_WORDS:
        word = KEY_WORDS[key]
    elif len(key) == 1:
        word = key.upper()
    elif re.fullmatch(r"F[0-9]+", key):
        word = key
    else:
        word = key.replace("_", " ").capitalize()
    return modifier + "+" + word if modifier else word


def readtable(text):
    controls = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = [f.strip() for f in line.split("|")]
        if len(fields) != len(COLUMNS):
            raise TableError(
                "controls.txt:%d: %d fields, not %d: %s" % (number, len(fields), len(COLUMNS), line)
            )
        name, button = fields[0], fields[1]
        if not re.fullmatch(r"[a-z][a-z0-9]*", name):
            raise TableError(
                "controls.txt:%d: the name %r is not a lower-case word" % (number, name)
            )
        if button != "-" and not re.fullmatch(r"[0-9]+", button):
            raise TableError(
                "controls.txt:%d: %s: the button %r is not a number or -" % (number, name, button)
            )
        for column in ("pad", "webpad"):
            value = fields[COLUMNS.index(column)]
            if not re.fullmatch(r"[0-9 ]*", value):
                raise TableError(
                    "controls.txt:%d: %s: %s %r is not pad button numbers"
                    % (number, name, column, value)
                )
        controls.append(Control(number, fields))
    if not controls:
        raise TableError("controls.txt: no controls")
    check(controls)
    return controls


def check(controls):
    names, handhelds, keys = {}, {}, {}
    pads = {"pad": {}, "webpad": {}}
    for c in controls:
        if c.name in names:
            fail(c, "named already on line %d" % names[c.name])
        names[c.name] = c.line
        if c.handheld is not None:
            if c.handheld in handhelds:
                fail(c, "button %d is already %s's" % (c.handheld, handhelds[c.handheld]))
            handhelds[c.handheld] = c.name
        if not c.keycodes:
            fail(c, "no key")
        for key, modifier in c.keycodes:
            if not re.fullmatch(r"[A-Za-z0-9_]+", key):
                fail(c, "%r is not an SDL key name (SDLK_ without its prefix)" % key)
            if modifier is not None and (modifier not in MODIFIERS or not c.is_command):
                fail(
                    c,
                    "%s: only a command's key may need %s held"
                    % (keyword(key, modifier), " or ".join(MODIFIERS)),
                )
            for other, by, by_command in keys.get(key, []):
                if not sharable((modifier, c.is_command), (other, by_command)):
                    fail(c, "the key %s is already %s's" % (keyword(key, other), by))
            keys.setdefault(key, []).append((modifier, c.name, c.is_command))
        read = set(c.keyboard.split(" or "))
        given = {keyword(k, m) for k, m in c.keycodes}
        if read != given:
            fail(c, 'keyboard says "%s", keys give "%s"' % (c.keyboard, " or ".join(sorted(given))))
        bracketed = sorted(int(n) for n in re.findall(r"\(([0-9]+)\)", c.gamepad))
        if bracketed != sorted(c.pads):
            fail(c, "gamepad says buttons %s, pad gives %s" % (bracketed, sorted(c.pads)))
        if c.is_command and c.gamepad == "" and (c.pads or c.webpads):
            fail(c, "pad buttons, but nothing in gamepad for the player")
        for column in ("pad", "webpad"):
            for raw in getattr(c, column + "s"):
                if raw >= PAD_BUTTONS:
                    fail(
                        c,
                        "%s button %d is past the pad's last, %d" % (column, raw, PAD_BUTTONS - 1),
                    )
                if raw in pads[column]:
                    fail(c, "%s button %d is already %s's" % (column, raw, pads[column][raw]))
                pads[column][raw] = c.name
        line = cardline(c)
        if len(line) > CARD_WIDTH:
            fail(c, "the card's line %r is %d letters, past %d" % (line, len(line), CARD_WIDTH))


def sharable(one, other):
    """Whether two controls' keys (modifier, whether a command's) may be the
    same key: a command's key is the command whatever else is held, so only
    a button's key alone and a command's with a modifier held."""
    for (modifier, command), (other_modifier, _) in ((one, other), (other, one)):
        if modifier is None and not command and other_modifier is not None:
            return True
    return False


# The texts.


def cardline(c):
    return c.name.ljust(18) + c.keyboard


def card(controls):
    return "Controls          keyboard\n" + "".join(cardline(c) + "\n" for c in controls)


def helptext(controls):
    text = "Controls:                          keyboard          gamepad\n"
    for c in controls:
        text += "  " + (c.control.ljust(33) + c.keyboard.ljust(18) + c.gamepad).strip() + "\n"
    return text


def mantext(controls):
    text = ""
    for c in controls:
        text += ".TP\n.B %s\n%s" % (c.control, c.keyboard)
        text += "; on a gamepad, %s.\n" % c.gamepad if c.gamepad else ".\n"
    return text.strip()


def readmelines(controls):
    # Blank lines round the table, so that Markdown reads it as a table
    # between its marks.
    lines = [
        "",
        "| Control | Keyboard | Gamepad (default) | Handheld button |",
        "|---|---|---|---|",
    ]
    for c in controls:
        line = "|"
        for cell in (
            c.control,
            c.keyboard,
            c.gamepad,
            "(desktop and web page only)" if c.is_command else c.button,
        ):
            line += " " + cell + " |" if cell else " |"
        lines.append(line)
    return lines + [""]


def pagelines(controls):
    lines = ['<table id="controls">', "  <tr><th>Control</th><th>Keyboard</th><th>Touch</th></tr>"]
    for c in controls:
        cells = "".join(
            "<td>%s</td>" % html.escape(cell, quote=False)
            for cell in (c.control, c.keyboard, c.touch)
        )
        lines.append("  <tr>%s</tr>" % cells)
    lines.append("</table>")
    return lines


def handheldlines(controls):
    # The handheld has only its own buttons.
    return ["  %sbutton %s" % (c.control.ljust(33), c.button) for c in controls if not c.is_command]


# The code.


def cstring(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def commands(controls):
    """(name, comment) of each command, in the enum's order after no_command."""
    return [(c.name, c.control) for c in controls if c.is_command] + WINDOW_COMMANDS


def padbuttons(controls):
    """A pad map's number for each control on the pad, in C++: its handheld
    button, or for a command, NAME_button, numbered past the handheld's."""
    on_pad = [c for c in controls if c.on_pad]
    return {c.name: "%s_button" % c.name if c.is_command else str(c.handheld) for c in on_pad}


def tables(controls):
    """(type, name, rows, what it is) of each table, its rows written in
    C++; an empty table holds one row that nothing matches."""
    pad = padbuttons(controls)
    buttons = [c for c in controls if not c.is_command]
    cmds = [c for c in controls if c.is_command]
    key_buttons = ["{SDLK_%s, %d}" % (k, c.handheld) for c in buttons for k, _ in c.keycodes]
    key_commands = [
        "{SDLK_%s, %s, %s_command}" % (k, MODIFIERS[m] if m else "0", c.name)
        for c in cmds
        for k, m in c.keycodes
    ]
    pad_buttons = ["{%d, %s}" % (raw, pad[c.name]) for c in controls for raw in c.pads]
    web_buttons = ["{%d, %s}" % (raw, pad[c.name]) for c in controls for raw in c.webpads]
    pad_commands = ["{%s_button, %s_command}" % (c.name, c.name) for c in cmds if c.name in pad]
    return [
        ("char *const", "command_names", ['""'] + [cstring(n) for n, _ in commands(controls)]),
        ("KeyButton", "key_buttons", key_buttons or ["{SDLK_UNKNOWN, -1}"]),
        ("KeyCommand", "key_commands", key_commands or ["{SDLK_UNKNOWN, 0, no_command}"]),
        ("PadButton", "pad_buttons", pad_buttons or ["{-1, -1}"]),
        ("PadButton", "standard_pad_buttons", web_buttons or ["{-1, -1}"]),
        ("PadCommand", "pad_commands", pad_commands or ["{-1, no_command}"]),
        (
            "PadSetting",
            "pad_settings",
            ['{"BLOBMAZE_PAD_%s", %s}' % (name.upper(), number) for name, number in pad.items()],
        ),
        (
            "HandheldControl",
            "handheld_controls",
            ["{%s, %d}" % (cstring(c.name), c.handheld) for c in buttons],
        ),
    ]


HEADER = """\
// Made by input/mkcontrols.py from input/controls.txt: change those, not this.
#pragma once

#include <SDL.h>

namespace input {

// What the layer does itself, for a key, a pad button or the window: the
// table's controls that are no button of the handheld's, then the window's.
enum Command {
  no_command,
%(commands)s
};
const int command_count = %(command_count)d;

// A pad map's number for a command's pad buttons, past the handheld's.
%(command_buttons)s

// Each command's name in the table, "" for no_command.
extern const char *const command_names[command_count];

// The keys that stand for the handheld's buttons by default.
struct KeyButton {
  SDLKey key;
  int button;
};
extern const KeyButton key_buttons[%(key_buttons)d];

// The keys of the layers' commands: with any modifiers held, or only with
// one of mod's held where mod is not 0.
struct KeyCommand {
  SDLKey key;
  int mod;
  Command command;
};
extern const KeyCommand key_commands[%(key_commands)d];

// The pad's buttons by default, each a handheld button or a command's
// NAME_button: the usual desktop pad's, and the same pad's in the
// browser's standard layout (the Gamepad API's).
struct PadButton {
  int raw;
  int button;
};
extern const PadButton pad_buttons[%(pad_buttons)d];
extern const PadButton standard_pad_buttons[%(standard_pad_buttons)d];

// The commands that a pad map's buttons stand for.
struct PadCommand {
  int button;
  Command command;
};
extern const PadCommand pad_commands[%(pad_commands)d];

// The settings that change the pad map, one per control on the pad, in the
// table's order.
struct PadSetting {
  const char *name;
  int handheld;
};
extern const PadSetting pad_settings[%(pad_settings)d];

// The handheld's buttons by name, in the table's order.
struct HandheldControl {
  const char *name;
  int button;
};
extern const HandheldControl handheld_controls[%(handheld_controls)d];

}  // namespace input
"""


def header(controls):
    cmds = commands(controls)
    numbers = [name for name in padbuttons(controls).values() if name.endswith("_button")]
    values = {name: len(rows) for _, name, rows in tables(controls)}
    values.update(
        commands="\n".join("  %s_command,  // %s" % command for command in cmds),
        command_count=len(cmds) + 1,
        command_buttons="\n".join(
            "const int %s = %d;" % (name, COMMAND_BUTTONS + i) for i, name in enumerate(numbers)
        ),
    )
    return HEADER % values


def source(controls):
    out = [
        "// Made by input/mkcontrols.py from input/controls.txt: change those, not this.",
        "",
        '#include "input/controls.h"',
        "",
        "namespace input {",
        "",
    ]
    for kind, name, rows in tables(controls):
        size = "command_count" if name == "command_names" else str(len(rows))
        out += (
            ["const %s %s[%s] = {" % (kind, name, size)]
            + ["    %s," % r for r in rows]
            + ["};", ""]
        )
    out += ["}  // namespace input", ""]
    return "\n".join(out)


def textheader(comment, name, text):
    return (
        '// Made by the build from input/controls.txt: %s.\n#pragma once\nconst char %s[] = R"(%s)";\n'
        % (
            comment,
            name,
            text,
        )
    )


def write(path, text):
    """Writes the file only when it changes, so that what includes it is
    not built again for nothing."""
    try:
        with open(path, encoding="utf-8", newline="") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path + ".new", "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(path + ".new", path)


# The texts kept in the source tree, and where in each the table's lines go.

MARKS = (
    "<!-- The controls: input/mkcontrols.py writes them from input/controls.txt. -->",
    "<!-- The end of the controls. -->",
)


def marked(lines):
    """Between the two marks, each a line of its own."""
    if MARKS[0] not in lines:
        return None
    first = lines.index(MARKS[0]) + 1
    return (first, lines.index(MARKS[1], first)) if MARKS[1] in lines[first:] else None


def underheading(lines):
    """Under the heading and a blank line, up to the next blank line.

    The handheld's card is for the player alone: no marks there."""
    heading = "Controls (the buttons as the game reads them):"
    if heading not in lines:
        return None
    first = lines.index(heading) + 2
    return first, lines.index("", first) if "" in lines[first:] else len(lines)


# The file's name: its lines, where they go, and whether a line may add a
# note in brackets after the table's.
KEPT = {
    "README.md": (readmelines, marked, False),
    "shell.html": (pagelines, marked, False),
    "README.txt": (handheldlines, underheading, True),
}


def keep(paths, controls, fix, table):
    stale = 0
    for path in paths:
        name = os.path.basename(path)
        if name not in KEPT:
            raise TableError(
                "%s: not a text that holds the controls (%s)" % (path, ", ".join(KEPT))
            )
        make, where, notes = KEPT[name]
        with open(path, encoding="utf-8", newline="") as f:
            lines = f.read().split("\n")
        found = where(lines)
        if found is None:
            print("%s: no place for the controls: %s" % (path, where.__doc__.split("\n")[0]))
            stale += 1
            continue
        first, last = found
        have, want = lines[first:last], make(controls)
        if notes:
            noted = {w: h for w in want for h in have if h.startswith(w + " (")}
            want = [noted.get(w, w) for w in want]
        if have == want:
            continue
        if fix:
            write(path, "\n".join(lines[:first] + want + lines[last:]))
            print("%s: the controls written" % path)
            continue
        stale += 1
        print("%s, line %d: the controls are not %s's; they are:" % (path, first + 1, table))
        print("\n".join(want))
        print("(%s %s --write %s puts them there)\n" % (sys.argv[0], table, path))
    return stale == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("table")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--out", metavar="DIR")
    mode.add_argument("--man", nargs=2, metavar=("IN", "OUT"))
    mode.add_argument("--check", nargs="+", metavar="FILE")
    mode.add_argument("--write", nargs="+", metavar="FILE")
    args = parser.parse_args()
    try:
        with open(args.table, encoding="utf-8") as f:
            controls = readtable(f.read())
        if args.out:
            where = os.path.join(args.out, "input")
            write(os.path.join(where, "controls.h"), header(controls))
            write(os.path.join(where, "controls.cpp"), source(controls))
            write(
                os.path.join(where, "controlscard.h"),
                textheader("the card F1 shows", "controls_card", card(controls)),
            )
            write(
                os.path.join(where, "controlshelp.h"),
                textheader("the controls for --help", "controls_help", helptext(controls)),
            )
        elif args.man:
            with open(args.man[0], encoding="utf-8") as f:
                page = f.read()
            if "@BLOBMAZE_CONTROLS@" not in page:
                raise TableError("%s: no @BLOBMAZE_CONTROLS@ for the controls" % args.man[0])
            write(args.man[1], page.replace("@BLOBMAZE_CONTROLS@", mantext(controls)))
        else:
            return (
                0 if keep(args.check or args.write, controls, bool(args.write), args.table) else 1
            )
    except (TableError, OSError) as e:
        print("mkcontrols.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
