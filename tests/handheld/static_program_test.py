#!/usr/bin/env python3
"""The handheld's own program on qemu's ARMv4T model (-cpu ti925t), as the
handheld runs it, with SDL's dummy video and disk sound drivers:

- it reaches the start screen: it has read its pictures, sounds and a
  level, and polls for buttons;
- a scripted game through a stand-in for the handheld's button device
  (BLOBMAZE_BUTTON_DEVICE): start, then each direction in turn until
  the dude has eaten blobs, then quit; the sound it wrote holds the blob
  sound, sample for sample, only after start was pressed;
- SIGTERM on the start screen ends it, cleanly, every time of 50;
- and so does a SIGTERM that comes at either moment when SDL's event
  queue lock is taken but has no owner's name on it (just taken, or
  just being given back).  Sent at random, a SIGTERM almost never comes
  then: the program is stopped there under qemu's debugger stub
  (gdb-multiarch), found by the program's own symbols, and the signal
  sent while it waits.  SDL 1.2's own handler would push the quit event
  from there, wait for the lock forever, and never end.

    static_program_test.py QEMU PROGRAM TOP_DIR
"""

import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from blobsound import blob_sound

QEMU, PROGRAM, TOP = sys.argv[1:4]
failures = []

# The game's buttons, as bits of the device's word.
UP, LEFT, DOWN, RIGHT, START, QUIT = 0, 2, 4, 6, 8, 9


def fail(what):
    print("FAIL: " + what)
    failures.append(what)


class Game:
    """The program in a folder of its own with the game's data, its
    system calls logged by qemu, its sound written to a file."""

    def __init__(self, work, audio="disk", debugger=None):
        self.work = work
        for data in ("levels", "gfx", "sounds"):
            link = os.path.join(work, data)
            if not os.path.exists(link):
                os.symlink(os.path.join(TOP, data), link)
        self.buttons = os.path.join(work, "buttons")
        self.sound = os.path.join(work, "sound.raw")
        self.log = os.path.join(work, "qemu.log")
        self.frames = os.path.join(work, "frames")
        self.press()
        for f in (self.sound, self.log, self.frames):
            if os.path.exists(f):
                os.remove(f)
        env = {
            "PATH": "/usr/bin:/bin",
            "SDL_VIDEODRIVER": "dummy",
            "SDL_AUDIODRIVER": audio,
            "SDL_DISKAUDIOFILE": self.sound,
            "SDL_DISKAUDIODELAY": "20",
            "BLOBMAZE_BUTTON_DEVICE": self.buttons,
            "BLOBMAZE_FRAME_TIMES": self.frames,
        }
        # With a debugger, qemu waits for it at the first instruction.
        stub = ["-g", debugger] if debugger else []
        self.process = subprocess.Popen(
            [QEMU, "-cpu", "ti925t", "-d", "strace", "-D", self.log] + stub + [PROGRAM],
            cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def press(self, *bits):
        """The buttons held from now on, written in place as the device
        would answer its next read."""
        word = 0
        for bit in bits:
            word |= 1 << bit
        mode = "r+b" if os.path.exists(self.buttons) else "wb"
        with open(self.buttons, mode) as f:
            f.write(struct.pack("<I", word))

    def startscreen(self, within=60):
        """Waits until it has read a level, its last file at start-up."""
        end = time.time() + within
        while time.time() < end:
            if self.process.poll() is not None:
                return False
            try:
                with open(self.log, errors="replace") as f:
                    if '"./levels/level' in f.read():
                        return True
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        return False

    def end(self, within=20):
        try:
            status = self.process.wait(within)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None
        return status

    def output(self):
        out, err = self.process.communicate()
        return out.decode(errors="replace") + err.decode(errors="replace")


def scripted_game(work):
    game = Game(work)
    if not game.startscreen():
        fail("the start screen was not reached: " + game.output()[-2000:])
        return
    time.sleep(1)
    # Resting while it waits: a look at the buttons (one lseek on the
    # stand-in each) every 10 ms or so, not as fast as it can.
    with open(game.log, errors="replace") as f:
        f.seek(0, os.SEEK_END)
        looked = time.time()
        time.sleep(1)
        looks = f.read().count("lseek(")
        looked = time.time() - looked
    if not 0 < looks <= 110 * looked:
        fail("%d looks at the buttons in %.1f s on the start screen" % (looks, looked))
    before_start = os.path.getsize(game.sound) if os.path.exists(game.sound) else 0
    game.press(START)
    time.sleep(0.5)
    game.press()
    wanted = blob_sound(TOP)
    eaten = False
    for direction in (UP, LEFT, DOWN, RIGHT) * 3:
        game.press(direction)
        time.sleep(1.5)
        game.press()
        with open(game.sound, "rb") as f:
            sound = f.read()
        where = sound.find(wanted[:4096], before_start)
        if where >= 0:
            eaten = True
            break
    game.press(QUIT)
    status = game.end()
    if status is None:
        fail("the game did not end within 20 s of quit")
    elif status != 0:
        fail("the game ended with status %d: %s" % (status, game.output()[-2000:]))
    if not eaten:
        fail("no blob sound in the %d bytes of sound written" % len(sound))
        return
    if sound.find(wanted[:4096], 0, before_start + 4096) >= 0:
        fail("the blob sound came before start was pressed")
    handover(game)
    scores(work)
    pace = frame_pace(game)
    print("PASS: a scripted game through the stand-in buttons: start, walk, eat a blob"
          " (its sound at byte %d of %d written), quit; on the start screen %d looks at"
          " the buttons in %.1f s; frames %s; the score in the table; the devices closed"
          " on exec and the card synced before the menu"
          % (where, len(sound), looks, looked, pace))


def quick_taps(work):
    """Taps that begin and end between two frames of play, each one shorter
    than a third of a frame: the game must see every one of them, as a
    press in one drain and its release in a later one, so the dude walks
    and eats.  Timed from the frames' starts, which the program notes."""
    game = Game(work)
    if not game.startscreen():
        fail("taps: the start screen was not reached: " + game.output()[-2000:])
        return
    game.press(START)
    time.sleep(0.5)
    game.press()
    time.sleep(0.5)
    taps = 0
    for direction in (RIGHT, LEFT, UP, DOWN) * 6:
        for _ in range(3):
            with open(game.frames) as f:
                starts = [int(line) for line in f]
            # Well after a frame's drain, released before the next.
            last = starts[-1] / 1e6 if starts else time.time()
            wait = last + 0.045 - time.time()
            if wait < 0:
                wait += 0.08 * (int(-wait / 0.08) + 1)
            time.sleep(wait)
            game.press(direction)
            time.sleep(0.025)
            game.press()
            taps += 1
            time.sleep(0.1)
    game.press(QUIT)
    status = game.end()
    if status != 0:
        fail("taps: the game ended with status %s: %s" % (status, game.output()[-2000:]))
        return
    path = os.path.join(work, "scores")
    try:
        with open(path) as f:
            lines = f.read().split("\n")
        os.remove(path)
    except FileNotFoundError:
        lines = []
    points = int(lines[1].split()[0]) if len(lines) > 2 and lines[1][:1].isdigit() else 0
    if points <= 0:
        fail("taps: %d quick taps of the directions between frames, and the dude ate"
             " nothing: taps shorter than a frame are lost" % taps)
    else:
        print("PASS: %d quick taps between frames walked the dude to %d points"
              % (taps, points))


def frame_pace(game):
    """The frames' starts in play, as the program notes them: never less
    than 80 ms apart (79, for the game's clock in whole milliseconds),
    however busy the machine."""
    with open(game.frames) as f:
        starts = [int(line) for line in f]
    gaps = sorted((b - a) / 1000 for a, b in zip(starts, starts[1:]))
    if len(gaps) < 10:
        fail("only %d frames noted in play" % len(starts))
        return "none"
    if gaps[0] < 79:
        fail("frames %.1f ms apart in play" % gaps[0])
    return "%.1f to %.1f ms apart, %.1f in the middle, of %d" % (
        gaps[0], gaps[-1], gaps[len(gaps) // 2], len(starts))


def handover(game):
    """Quit in play starts the menu (which is not there): first the game's
    devices closed on exec, then the card synced."""
    with open(game.log, errors="replace") as f:
        log = f.read()
    execve = log.find('execve("/usr/gp2x/gp2xmenu"')
    if execve < 0:
        fail("no execve of the menu after quit")
        return
    before = log[:execve]
    last_setfd = before.rfind("fcntl")
    if before.rfind("sync(") < 0 or last_setfd < 0 or before.rfind("sync(") < last_setfd:
        fail("the menu was started without descriptors closed on exec and a sync before")


def scores(work):
    """The game's score, entered in the table beside it, whole."""
    path = os.path.join(work, "scores")
    try:
        with open(path) as f:
            lines = f.read().split("\n")
    except FileNotFoundError:
        fail("no table of best scores in the game's folder after a game with a score")
        return
    if lines[0] != "blobmaze scores 1" or len(lines) != 3 or lines[2] != "":
        fail("the table of best scores is not one score: %r" % lines)
        return
    points, _, date = lines[1].partition(" ")
    if not points.isdigit() or int(points) <= 0 or len(date) != 10:
        fail("the table's score is no score: %r" % lines[1])
    folder, name = os.path.split(path)
    if any(f.startswith(name + ".new") for f in os.listdir(folder)):
        fail("the table's new file was left behind")
    os.remove(path)


def sigterms(work, times):
    slowest = 0.0
    for i in range(times):
        game = Game(work)
        if not game.startscreen():
            fail("run %d: the start screen was not reached: %s" % (i, game.output()[-2000:]))
            return
        # Somewhere in its polling.
        time.sleep(random.uniform(0, 0.3))
        sent = time.time()
        game.process.send_signal(signal.SIGTERM)
        status = game.end()
        if status is None:
            fail("run %d: still running 20 s after SIGTERM" % i)
            return
        if status != 0:
            fail("run %d: SIGTERM ended it with status %d" % (i, status))
            return
        slowest = max(slowest, time.time() - sent)
    print("PASS: SIGTERM on the start screen ended the game %d times of %d, status 0,"
          " within %.1f s" % (times, times, slowest))


def symbols():
    """The program's symbols: name -> (address, size)."""
    out = subprocess.run(["arm-none-eabi-nm", "-S", PROGRAM], capture_output=True,
                         text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 4:
            found[fields[3]] = (int(fields[0], 16), int(fields[1], 16))
    return found


def calls(function, callee, table):
    """The addresses of function's calls of callee, each with the address
    of the instruction after it."""
    start, size = table[function]
    out = subprocess.run(["arm-none-eabi-objdump", "-d", "--no-show-raw-insn",
                          "--start-address=%#x" % start, "--stop-address=%#x" % (start + size),
                          PROGRAM], capture_output=True, text=True, check=True).stdout
    return [(int(line.split(":")[0], 16), int(line.split(":")[0], 16) + 4)
            for line in out.splitlines() if "<%s>" % callee in line]


def sigterm_inside_the_event_lock(work):
    """A SIGTERM at each moment that SDL's event queue lock is taken with
    no owner noted on it, timed there with the debugger."""
    table = symbols()
    wanted = ("SDL_EventQ", "eventdrain", "SDL_mutexP", "SDL_mutexV")
    missing = [name for name in wanted if name not in table]
    waits = calls("SDL_mutexP", "SDL_SemWait", table) if not missing else []
    posts = calls("SDL_mutexV", "SDL_SemPost", table) if not missing else []
    if missing or len(waits) != 1 or len(posts) != 1:
        fail("cannot find SDL's event queue lock in the program: symbols %s missing, "
             "%d semaphore waits in SDL_mutexP, %d posts in SDL_mutexV"
             % (missing, len(waits), len(posts)))
        return
    debugger = shutil.which("gdb-multiarch")
    if not debugger:
        fail("no gdb-multiarch (Debian: gdb-multiarch)")
        return
    # SDL's mutex: recursion count, owner, semaphore; the semaphore (ours,
    # SDL_syssem.c): its lock's three words, then the count.  Taken with
    # no owner: the owner is 0 and the count 0.
    lock = "*(int *)%#x" % table["SDL_EventQ"][0]
    unowned = "*(int *)(%s + 4) == 0 && *(int *)(*(int *)(%s + 8) + 12) == 0" % (lock, lock)
    moments = [("just taken", waits[0][1]), ("being given back", posts[0][0])]
    for moment, address in moments:
        stub = os.path.join(work, "debugger")
        if os.path.exists(stub):
            os.remove(stub)
        # An audio driver that SDL has not got: the game goes on without
        # sound, on one thread, since qemu's debugger stub does not follow
        # a second one well.
        game = Game(work, audio="none", debugger=stub)
        # From the start screen's event pump on, stop there and go on
        # with a SIGTERM, as if it had come that moment.
        commands = ["set pagination off", "target remote " + stub,
                    "break *%#x" % table["eventdrain"][0], "continue", "delete",
                    "break *%#x if %s" % (address, unowned), "continue", "delete",
                    "signal SIGTERM"]
        for _ in range(200):
            if os.path.exists(stub):
                break
            time.sleep(0.05)
        with tempfile.TemporaryFile("w+") as log:
            session = subprocess.Popen(
                [debugger, "-batch", "-nx"] + [a for c in commands for a in ("-ex", c)],
                stdout=log, stderr=subprocess.STDOUT)
            try:
                session.wait(60)
            except subprocess.TimeoutExpired:
                session.kill()
                session.wait()
            log.seek(0)
            said = log.read()
        status = game.end(1)
        if "Breakpoint 2," not in said:
            fail("SDL's event queue lock %s was never reached: %s" % (moment, said[-1500:]))
        elif status is None:
            fail("still running 60 s after a SIGTERM that came with the event queue lock "
                 "%s: the signal handler waits for the lock" % moment)
        elif status != 0:
            fail("a SIGTERM with the event queue lock %s ended it with status %d: %s"
                 % (moment, status, game.output()[-2000:]))
        else:
            print("PASS: a SIGTERM with SDL's event queue lock %s ended the game, status 0"
                  % moment)


work = tempfile.mkdtemp(prefix="blobmaze-static-")
try:
    scripted_game(work)
    quick_taps(work)
    sigterms(work, 50)
    sigterm_inside_the_event_lock(work)
finally:
    shutil.rmtree(work, ignore_errors=True)
sys.exit(1 if failures else 0)
