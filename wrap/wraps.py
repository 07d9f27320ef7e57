#!/usr/bin/env python3
"""Writes a layer's --wrap options, one a line, for a link to read.

Usage: wraps.py ld|driver OUTPUT FILE

FILE names each call the layer takes over on a line of its own, as
WRAP(X); WRAP_NORETURN(X); or WRAP_AS(X, type); (wrap/wrap.h).  OUTPUT
gets --wrap=X for each, as ld itself reads it (ld @OUTPUT) or, as
-Wl,--wrap=X, as the compiler's driver does (cc @OUTPUT).  OUTPUT is
written only when it changes, so that nothing is linked again for an
edit elsewhere in FILE.
"""

import re
import sys

WRAP_LINE = re.compile(r"^WRAP(?:_NORETURN|_AS)?\(([A-Za-z_][A-Za-z0-9_]*)")


def main(reader, output, source):
    prefix = {"ld": "", "driver": "-Wl,"}[reader]
    with open(source, encoding="utf-8") as f:
        calls = [m.group(1) for m in map(WRAP_LINE.match, f) if m]
    if not calls:
        sys.exit(f"{source} names no call to take over (WRAP(call); lines)")
    text = "".join(f"{prefix}--wrap={call}\n" for call in calls)
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
