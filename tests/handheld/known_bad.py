#!/usr/bin/env python3
"""Shows that the object check catches what the handheld cannot run or link.

Each case spoils the real main.o in one way and runs tests/check_object.sh
on it, which must fail and name the fault:

- main.cpp compiled with the build's own command and one setting more
  (Debian's armel CPU, _FORTIFY_SOURCE, the stack protector, ...), linked
  with the rest of the game as built;
- one instruction that the handheld's CPU lacks, assembled and linked
  into main.o;
- an object of one ABI checked as the other.

Unspoiled, main.o, main-apcs.o, main.o with ARMv4T-only code added, and
the game with a distribution's hardening flags ahead of its own pass.

    known_bad.py TRIPLET SYSROOT BUILD_DIR
"""

import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "check_object.sh")

# What is added to the command that compiles main.cpp, and what the check
# must say.
COMPILED = [
    ("for Debian's armel CPU", ["-march=armv5te"], "beyond ARMv4T: clz (ARMv5T)"),
    ("fortified", ["-D_FORTIFY_SOURCE=2"], "fortified (build with -U_FORTIFY_SOURCE): __"),
    ("with the stack protector", ["-fstack-protector-strong"], "stack protector"),
    ("position-independent", ["-fpie"], "position-independent code"),
    ("in Thumb-2", ["-march=armv7-a", "-mthumb"], "beyond ARMv4T: Thumb-2"),
    ("with VFP", ["-mfloat-abi=softfp", "-mfpu=vfp"], "not soft float"),
]

# What some distributions' compilers do by default, which the game's own
# flags must undo.
HARDENING = ["-O2", "-D_FORTIFY_SOURCE=2", "-fstack-protector-strong"]

# One instruction each, assembled for a later CPU, and what the check must
# say.
ASSEMBLED = [
    ("blx r3", "blx (ARMv5T)"),
    ("clzne r0, r1", "clz (ARMv5T)"),
    ("ldrd r2, r3, [r0]", "ldrd (ARMv5TE)"),
    ("strd r2, r3, [r0]", "strd (ARMv5TE)"),
    ("pld [r0]", "pld (ARMv5TE)"),
    ("smulbb r0, r1, r2", "smulbb (ARMv5TE)"),
    ("smlatb r0, r1, r2, r3", "smlatb (ARMv5TE)"),
    ("smlalbb r0, r1, r2, r3", "smlalbb (ARMv5TE)"),
    ("smulwt r0, r1, r2", "smulwt (ARMv5TE)"),
    ("qadd r0, r1, r2", "qadd (ARMv5TE)"),
    ("ldrex r0, [r1]", "ldrex (ARMv6)"),
    ("strex r0, r1, [r2]", "strex (ARMv6)"),
    ("uxtb r0, r1", "uxtb (ARMv6)"),
    ("movw r0, #4660", "movw (ARMv6T2/ARMv7)"),
    ("movt r0, #4660", "movt (ARMv6T2/ARMv7)"),
    (".thumb\n ldr.w r0, [r1, #4000]", "Thumb-2"),
    ("vadd.f32 s0, s1, s2", "vadd (VFP/NEON)"),
    ("vld1.8 {d0}, [r0]", "vld1 (VFP/NEON)"),
]

# Some of what the handheld's CPU has, in ARM and Thumb state.
ARMV4T = """
 bx lr
 mul r0, r1, r2
 umull r0, r1, r2, r3
 smlal r0, r1, r2, r3
 ldrh r0, [r1]
 ldrsb r0, [r1]
 strh r0, [r1]
 swp r0, r1, [r2]
 mrs r0, cpsr
 ldmia sp!, {r4, pc}
 bl armv4t_thumb
.thumb
.thumb_func
armv4t_thumb:
 movs r0, #1
 bl armv4t_thumb
 bx lr
"""


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def must(command, **kwargs):
    done = run(command, **kwargs)
    if done.returncode != 0:
        sys.exit(f"failed: {shlex.join(command)}\n{done.stdout}{done.stderr}")
    return done


def output(entry):
    """The object file that an entry of compile_commands.json makes."""
    command = shlex.split(entry["command"])
    return command[command.index("-o") + 1]


class Cases:
    """Makes the spoiled objects, each in a folder of its own."""

    def __init__(self, triplet, build, tmp):
        self.triplet, self.tmp = triplet, tmp
        self.main = os.path.join(build, "main.o")
        self.legacy = os.path.join(build, "main-apcs.o")
        # How main.cpp of the game (not of the legacy build) was compiled,
        # and the game's other objects.
        with open(os.path.join(build, "compile_commands.json")) as f:
            commands = [c for c in json.load(f) if "/game.dir/" in output(c)]
        maincpp = [c for c in commands if output(c).endswith("/main.cpp.o")]
        if len(maincpp) != 1 or len(commands) < 2:
            sys.exit("compile_commands.json does not show how the game was built")
        self.maincpp = maincpp[0]
        self.others = [os.path.join(c["directory"], output(c)) for c in commands
                       if c is not self.maincpp]

    def folder(self):
        return tempfile.mkdtemp(dir=self.tmp)

    def compiled(self, flags, first=False):
        """main.cpp built with flags after the build's own, or before them
        (where a distribution's default flags would come)."""
        here = self.folder()
        out = os.path.join(here, "main.cpp.o")
        command = shlex.split(self.maincpp["command"])
        command[command.index("-o") + 1] = out
        command = command[:1] + flags + command[1:] if first else command + flags
        must(command, cwd=self.maincpp["directory"])
        spoiled = os.path.join(here, "main.o")
        must([f"{self.triplet}-ld", "-r", "-o", spoiled, out] + self.others)
        return spoiled

    def withcode(self, source, arch):
        here = self.folder()
        asm = os.path.join(here, "extra.s")
        with open(asm, "w") as f:
            f.write(f".arch {arch}\n.fpu {'softvfp' if arch == 'armv4t' else 'neon'}\n"
                    '.section .note.GNU-stack,"",%progbits\n'
                    ".syntax unified\n.text\n.arm\nspoiled:\n" + source + "\n")
        extra = os.path.join(here, "extra.o")
        must([f"{self.triplet}-as", "-o", extra, asm])
        spoiled = os.path.join(here, "main.o")
        must([f"{self.triplet}-ld", "-r", "-o", spoiled, self.main, extra])
        return spoiled


def main():
    triplet, sysroot, build = sys.argv[1:4]
    check = ["bash", CHECK, "--cross", triplet, sysroot]

    def expect(what, make, flags, says):
        """Runs the check on what make() gives; returns (good, report)."""
        done = run(check + flags + [make()])
        out = done.stdout + done.stderr
        if says is None and done.returncode == 0:
            return True, f"ok: {what}: passes"
        lines = [l for l in out.splitlines() if l.startswith("FAIL:") and says and says in l]
        if says is not None and done.returncode != 0 and lines:
            return True, f"ok: {what}: {lines[0]}"
        want = "to pass" if says is None else f'to fail with "{says}"'
        return False, (f"FAILED: {what}: the check was expected {want}; it said:\n  " +
                       out.replace("\n", "\n  "))

    with tempfile.TemporaryDirectory() as tmp:
        c = Cases(triplet, build, tmp)
        cases = [
            ("main.o as built", lambda: c.main, ["--handheld"], None),
            ("main-apcs.o as built", lambda: c.legacy, ["--legacy-abi"], None),
            ("main.o with ARMv4T code added", lambda: c.withcode(ARMV4T, "armv4t"),
             ["--handheld"], None),
            ("main.o checked as the legacy ABI", lambda: c.main, ["--legacy-abi"],
             "not the legacy ABI"),
            ("main-apcs.o checked as EABI", lambda: c.legacy, ["--handheld"],
             "EABI version 0"),
            ("main.cpp built with a distribution's hardening flags before the game's own",
             lambda: c.compiled(HARDENING, first=True), ["--handheld"], None),
        ]
        for what, flags, says in COMPILED:
            cases.append((f"main.cpp built {what} ({' '.join(flags)})",
                          lambda flags=flags: c.compiled(flags), ["--handheld"], says))
        for source, says in ASSEMBLED:
            cases.append((f"main.o with {source.splitlines()[-1].strip()}",
                          lambda source=source: c.withcode(source, "armv7-a"), ["--handheld"],
                          "beyond ARMv4T: " + says))
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
            results = list(pool.map(lambda case: expect(*case), cases))

    for good, report in results:
        print(report)
    bad = sum(1 for good, _ in results if not good)
    if bad:
        sys.exit(f"{bad} of the {len(results)} cases went wrong")
    print(f"all {len(results)} cases as expected")


if __name__ == "__main__":
    main()
