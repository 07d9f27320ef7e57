#!/usr/bin/env python3
"""Reads the game's own variables from a running blobmaze, as they are.

    gamevars.py PID PROGRAM read NAME...     prints NAME=VALUE ... on one line
    gamevars.py PID PROGRAM serve            reads a name a line, answers its
                                             value a line, until its input ends
    gamevars.py PID PROGRAM watch NAME       prints the value, then each change
                                             with its time, until killed

The variables are the game's 32-bit state (sound_on, sec, dudex, ...):
their addresses come from the program's symbol table, and their values
from the process's memory (as a debugger would read them).
"""
import os
import struct
import subprocess
import sys
import time


def addresses(program):
    """The address of each variable in the program."""
    table = {}
    out = subprocess.run(["nm", "-P", program], check=True, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 3 and fields[1] in "BbDd":
            table[fields[0]] = int(fields[2], 16)
    return table


def loadbase(pid, program):
    """Where a position-independent program was loaded; 0 for one that was not."""
    with open(program, "rb") as f:
        header = f.read(18)
    if struct.unpack_from("<H", header, 16)[0] != 3:  # ET_DYN
        return 0
    real = os.path.realpath(program)
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            fields = line.split()
            if len(fields) >= 6 and fields[5] == real and int(fields[2], 16) == 0:
                return int(fields[0].split("-")[0], 16)
    sys.exit("gamevars: %s is not mapped in process %d" % (program, pid))


def main():
    pid, program, command, names = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
    table = addresses(program)
    base = loadbase(pid, program)
    mem = open("/proc/%d/mem" % pid, "rb", buffering=0)

    def value(name):
        if name not in table:
            sys.exit("gamevars: no variable %s in %s" % (name, program))
        mem.seek(base + table[name])
        return struct.unpack("<i", mem.read(4))[0]

    if command == "read":
        print(" ".join("%s=%d" % (n, value(n)) for n in names))
    elif command == "serve":
        for line in sys.stdin:
            print(value(line.strip()), flush=True)
    elif command == "watch":
        name = names[0]
        last = value(name)
        start = time.monotonic()
        print("0.000 %d" % last, flush=True)
        while True:
            time.sleep(0.002)
            now = value(name)
            if now != last:
                print("%.3f %d" % (time.monotonic() - start, now), flush=True)
                last = now
    else:
        sys.exit("gamevars: read or watch, not " + command)


if __name__ == "__main__":
    try:
        main()
    except (BrokenPipeError, KeyboardInterrupt):
        pass
