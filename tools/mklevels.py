#!/usr/bin/env python3
"""Build the blobmaze level files from their text sources, and check them.

A level source is tools/levels/levelN.txt: 20 lines of 20 characters, the
top line is row y=1, the first character of a line is column x=1.  Either
the friendly characters or the raw digit codes may be used:

    char  code  cell
    .     1     blob: eaten by the player; ghosts walk on blob cells
    #     2     wall: nobody passes
    _     3     floor: the player walks here, ghosts do not
    O     4     power pill: ghosts are kept out until it is eaten
    +     5     plain paved tile: like floor, drawn as a decorative tile

The game reads levels/levelN: exactly 400 bytes of the codes '1'..'5', no
line ends, cell (x, y) at offset (y - 1) * 20 + (x - 1).

Every level must keep these rules, or the game misbehaves:
  * only the codes 1..5;
  * the outer ring (x or y equal to 1 or 20) is all wall;
  * exactly four power pills;
  * at least one blob;
  * the player starts at (10, 17), which must not be a wall, and every
    blob and pill can be reached from there by steps to a 4-neighbour that
    is not a wall (otherwise the level can never be cleared).

Usage:
    tools/mklevels.py                   validate the sources, write levels/
    tools/mklevels.py --check FILE...   validate built 400-byte level files
    tools/mklevels.py --show FILE...    print built level files as text

Any rule violation is printed as FILE: row Y, column X: message, and the
script exits with status 1.
"""

import sys
from collections import deque
from pathlib import Path

SIZE = 20
START = (10, 17)
PILLS = 4
LEVELS = 4

BLOB, WALL, FLOOR, PILL, PLAIN = "1", "2", "3", "4", "5"
CODES = BLOB + WALL + FLOOR + PILL + PLAIN

# Friendly source characters; the digit codes stand for themselves.
FRIENDLY = {".": BLOB, "#": WALL, "_": FLOOR, "O": PILL, "+": PLAIN}
TO_FRIENDLY = {code: ch for ch, code in FRIENDLY.items()}

ROOT = Path(__file__).resolve().parent.parent
SOURCE_DIR = ROOT / "tools" / "levels"


class LevelError(Exception):
    """A broken level; the message names the file and, if known, the cell."""


def where(name, x=None, y=None):
    if x is None:
        return name
    return "%s: row %d, column %d" % (name, y, x)


def parse_source(text, name):
    """Turn a 20x20 text source into 400 code characters."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) != SIZE:
        raise LevelError("%s: expected %d lines, found %d"
                         % (name, SIZE, len(lines)))
    cells = []
    for y, line in enumerate(lines, start=1):
        line = line.rstrip("\r")
        if len(line) != SIZE:
            raise LevelError("%s: row %d has %d characters, expected %d"
                             % (name, y, len(line), SIZE))
        for x, ch in enumerate(line, start=1):
            code = FRIENDLY.get(ch, ch)
            if code not in CODES:
                raise LevelError("%s: unknown character %r"
                                 % (where(name, x, y), ch))
            cells.append(code)
    return "".join(cells)


def cell(cells, x, y):
    return cells[(y - 1) * SIZE + (x - 1)]


def reachable(cells, start=START):
    """Cells the player can reach from start through non-wall cells."""
    seen = {start}
    todo = deque([start])
    while todo:
        x, y = todo.popleft()
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if (1 <= nx <= SIZE and 1 <= ny <= SIZE
                    and (nx, ny) not in seen
                    and cell(cells, nx, ny) != WALL):
                seen.add((nx, ny))
                todo.append((nx, ny))
    return seen


def validate(cells, name):
    """Return a list of problems with a level given as 400 code characters."""
    if len(cells) != SIZE * SIZE:
        return ["%s: %d bytes, expected exactly %d"
                % (name, len(cells), SIZE * SIZE)]
    problems = []
    coords = [(x, y) for y in range(1, SIZE + 1) for x in range(1, SIZE + 1)]
    for x, y in coords:
        code = cell(cells, x, y)
        if code not in CODES:
            problems.append("%s: bad cell code %r"
                            % (where(name, x, y), code))
        elif x in (1, SIZE) or y in (1, SIZE):
            if code != WALL:
                problems.append("%s: outer ring must be wall"
                                % where(name, x, y))
    if problems:
        return problems

    pills = [(x, y) for x, y in coords if cell(cells, x, y) == PILL]
    if len(pills) != PILLS:
        problems.append("%s: %d power pills, expected %d"
                        % (name, len(pills), PILLS))
    if BLOB not in cells:
        problems.append("%s: no blob cells" % name)
    if cell(cells, *START) == WALL:
        problems.append("%s: player start is a wall" % where(name, *START))
        return problems
    seen = reachable(cells)
    for x, y in coords:
        if cell(cells, x, y) in (BLOB, PILL) and (x, y) not in seen:
            problems.append("%s: unreachable from the start (%d, %d)"
                            % (where(name, x, y), START[0], START[1]))
    return problems


def as_text(cells):
    return "\n".join(
        "".join(TO_FRIENDLY.get(c, "?") for c in cells[i:i + SIZE])
        for i in range(0, len(cells), SIZE))


def summary(cells, name):
    counts = {code: cells.count(code) for code in CODES}
    return ("%s: %3d blobs, %3d walls, %2d floor, %d pills, %2d plain"
            % (name, counts[BLOB], counts[WALL], counts[FLOOR],
               counts[PILL], counts[PLAIN]))


def read_built(path):
    data = Path(path).read_bytes()
    return data.decode("latin-1")


def report(problems):
    for problem in problems:
        print("error: " + problem, file=sys.stderr)
    return 1 if problems else 0


def check_files(paths):
    problems = []
    for path in paths:
        try:
            cells = read_built(path)
        except OSError as err:
            problems.append("%s: cannot read: %s" % (path, err.strerror))
            continue
        found = validate(cells, str(path))
        if not found:
            print("ok " + summary(cells, str(path)))
        problems += found
    return report(problems)


def build():
    """Validate every source; return ({relative path: bytes}, problems)."""
    problems = []
    files = {}
    for n in range(1, LEVELS + 1):
        src = SOURCE_DIR / ("level%d.txt" % n)
        name = str(src.relative_to(ROOT))
        try:
            cells = parse_source(src.read_text(encoding="ascii"), name)
        except (LevelError, OSError, UnicodeDecodeError) as err:
            problems.append(str(err))
            continue
        found = validate(cells, name)
        problems += found
        if not found:
            files["levels/level%d" % n] = cells.encode("ascii")
    return files, problems


def write_levels():
    files, problems = build()
    if problems:
        return report(problems)
    for rel, data in sorted(files.items()):
        path = ROOT / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print("wrote " + summary(data.decode("ascii"), rel))
    return 0


def main(argv):
    if not argv:
        return write_levels()
    if argv[0] in ("--check", "--show") and len(argv) > 1:
        if argv[0] == "--check":
            return check_files(argv[1:])
        for path in argv[1:]:
            print("%s:\n%s\n" % (path, as_text(read_built(path))))
        return 0
    print("usage: tools/mklevels.py [--check FILE... | --show FILE...]",
          file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
