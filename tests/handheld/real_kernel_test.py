#!/usr/bin/env python3
"""The handheld's own program on a real ARM Linux kernel, under
qemu-system-arm's Versatile PB board: the kernel of tools/kernel.sh, with
the handheld's screen and buttons as its own kernel's drivers show them
(handheld/kernel/drivers/), OSS sound and a 100 Hz clock; an initramfs
standing for the firmware and the card (busybox, the card's folder from
the package, a stand-in menu, tests/handheld/guest/).

A scripted game, driven and checked from outside the guest:

- the start screen's pixels, the whole screen read from the board with
  qemu's monitor (screendump) after the firmware painted it white: the
  game's picture in its middle against tests/reference/start.png, every
  other pixel black;
- the start screen's share of the CPU over a few seconds (goal: under 5%);
- start, then each direction in turn, as the buttons device answers,
  with start again between them to go on after a life lost;
  screendumps at random moments of play, each of them a frame the
  program finished (the dude's own colours there: never the floor without
  what stands on it), with every pixel around the picture black;
  the frames' times (80 ms apart: median within 2 ms, none under 80 to
  the game's clock of whole milliseconds), as the program notes its
  frames' starts when BLOBMAZE_FRAME_TIMES names a file, or else from
  the times it read its buttons;
- the blob sound in the sound that the board played (captured by qemu);
- quit: one menu starts, in /usr/gp2x with no descriptor of the game's
  devices open; no process has its folder or a file open on the card
  (every /proc/*/cwd and /proc/*/fd); blobmaze.log holds the game's
  messages and not the menu's; with a menu that stays, and (on the
  board of the frames) with a menu script that starts the real menu in
  the background and ends;
- the button device then answers as the handheld's does;
- on a board of its own (kill), the program's main thread killed in
  play: each of its threads a process of its own, as 2.4's threads
  library made them; none of them left a second later; /dev/dsp opens.

    real_kernel_test.py TOP_DIR HANDHELD_ZIP [ASPECT...]

ASPECT names the checks that decide the status (all when none is named):
picture, sound, handover, log, devices, frames, rest; kill, only when
named, plays on a board of its own up to the kill.  The others are
measured and reported; with none of sound, handover, log, devices and
frames there is no game, only the start screen.  Exits 77 (skipped)
when the kernel is not built (tools/kernel.sh builds it; tools/handheld.sh
runs that).
"""

import gzip
import io
import os
import random
import shutil
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

from blobsound import blob_sound

TOP, ZIP = sys.argv[1:3]
ASPECTS = set(sys.argv[3:]) or {"picture", "sound", "handover", "log", "devices", "frames",
                                 "rest"}
GUEST = os.path.join(TOP, "tests", "handheld", "guest")

# The device's word: the bits of the buttons (mmsp2-key.c's numbering).
UP, LEFT, DOWN, RIGHT, START, SELECT = 0, 2, 4, 6, 8, 9
# Where the game's 256 x 128 picture shows on the 320 x 240 screen: in its
# middle, whatever mode SDL gave the framebuffer.
SCREEN_W, SCREEN_H, GAME_W, GAME_H = 320, 240, 256, 128
GAME_X, GAME_Y = (SCREEN_W - GAME_W) // 2, (SCREEN_H - GAME_H) // 2
FRAME_MS = 80
# The program as the firmware starts it from the card.
PROGRAM = "/mnt/sd/blobmaze/blobmaze"
# Colours of the dude's picture (gfx/dude.png) that no other picture of
# the game has, as RGB565; and how many of its pixels a frame shows at
# the least.
DUDE_COLOURS = {0xc262, 0xa203, 0xdb65, 0x78c2, 0xfb6b, 0xfdea}
DUDE_LEAST = 20

failures = []


def check(aspect, ok, what):
    decides = aspect in ASPECTS
    if ok:
        print("PASS: " + what)
    else:
        print(("FAIL: " if decides else "KNOWN (not checked here): ") + what)
        if decides:
            failures.append(what)


# --------------------------------------------------------------------------
# The guest's files.

def cpio(entries):
    """A newc archive of (name, mode, data or (major, minor)) entries."""
    out = io.BytesIO()
    for ino, (name, mode, data) in enumerate(entries + [("TRAILER!!!", 0, b"")], 1):
        major = minor = 0
        if stat.S_ISCHR(mode):
            major, minor = data
            data = b""
        fields = (ino, mode, 0, 0, 1, 0, len(data), 0, 0, major, minor, len(name) + 1, 0)
        out.write(b"070701" + b"".join(b"%08X" % f for f in fields))
        out.write(name.encode() + b"\0")
        out.write(b"\0" * (-out.tell() % 4))
        out.write(data)
        out.write(b"\0" * (-out.tell() % 4))
    return out.getvalue()


def initramfs(busybox, path):
    entries = []
    dirs = set()

    def folder(name):
        parts = name.split("/")
        for i in range(1, len(parts)):
            d = "/".join(parts[:i])
            if d not in dirs:
                dirs.add(d)
                entries.append((d, stat.S_IFDIR | 0o755, b""))

    def add(name, data, mode=0o644):
        folder(name)
        entries.append((name, stat.S_IFREG | mode, data))

    def read(p):
        with open(p, "rb") as f:
            return f.read()

    folder("dev/x")
    entries.append(("dev/console", stat.S_IFCHR | 0o600, (5, 1)))
    add("bin/busybox", read(busybox), 0o755)
    add("init", read(os.path.join(GUEST, "init")), 0o755)
    # The board of the start screen's rest plays where there is no console.
    if "rest" in ASPECTS and "picture" not in ASPECTS:
        add("etc/no-console", b"")
    # The menu: one that stays, or (on the board of the frames) a script
    # that starts the real one in the background and ends.
    if "frames" in ASPECTS:
        add("usr/gp2x/gp2xmenu", read(os.path.join(GUEST, "gp2xmenu-script")), 0o755)
        add("usr/gp2x/gp2xmenu-real", read(os.path.join(GUEST, "gp2xmenu")), 0o755)
    else:
        add("usr/gp2x/gp2xmenu", read(os.path.join(GUEST, "gp2xmenu")), 0o755)
    # The card, as a player unzips the package onto it.
    with zipfile.ZipFile(ZIP) as z:
        for info in z.infolist():
            if info.is_dir():
                continue
            mode = (info.external_attr >> 16) & 0o777 or 0o644
            add("mnt/sd/" + info.filename, z.read(info), mode)
    with open(path, "wb") as f:
        f.write(gzip.compress(cpio(entries), 6))


# --------------------------------------------------------------------------
# The board.

class Board:
    def __init__(self, work, kernel, initrd):
        self.work = work
        self.console = os.path.join(work, "console.log")
        self.sound = os.path.join(work, "sound.wav")
        monitor = os.path.join(work, "monitor.sock")
        control = os.path.join(work, "control.sock")
        self.qemu = subprocess.Popen(
            ["qemu-system-arm", "-M", "versatilepb", "-m", "128",
             "-kernel", os.path.join(kernel, "zImage"),
             "-dtb", os.path.join(kernel, "versatile-pb.dtb"),
             "-initrd", initrd, "-append", "console=ttyAMA0 rdinit=/init loglevel=4",
             "-display", "none", "-nodefaults", "-no-reboot",
             "-audiodev", "wav,id=sound,path=%s,out.frequency=22050,out.channels=2,"
             "out.format=s16" % self.sound,
             "-serial", "file:" + self.console,
             "-serial", "unix:%s,server=on,wait=off" % control,
             "-monitor", "unix:%s,server=on,wait=off" % monitor],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.monitor = self.connect(monitor)
        self.control = self.connect(control)
        self.pending = b""

    def connect(self, path):
        for _ in range(200):
            if self.qemu.poll() is not None:
                said = self.qemu.stdout.read().decode(errors="replace")
                raise RuntimeError("qemu ended: " + said)
            try:
                s = socket.socket(socket.AF_UNIX)
                s.connect(path)
                return s
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("no socket " + path)

    def said(self):
        try:
            with open(self.console, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def wait_console(self, line, within):
        end = time.time() + within
        while time.time() < end:
            if line in self.said().splitlines():
                return True
            if self.qemu.poll() is not None:
                return False
            time.sleep(0.1)
        return False

    def run(self, command, within=30):
        """Runs a shell line in the guest; its output."""
        self.control.sendall(command.encode() + b"\n")
        self.control.settimeout(within)
        while b"@@done " not in self.pending or not self.pending.endswith(b"\n"):
            chunk = self.control.recv(65536)
            if not chunk:
                raise RuntimeError("the guest's control port closed")
            self.pending += chunk
        out, _, rest = self.pending.partition(b"@@done ")
        status, _, self.pending = rest.partition(b"\n")
        return out.decode(errors="replace")

    def press(self, *bits):
        word = 0
        for bit in bits:
            word |= 1 << bit
        self.run("printf '%s' >/dev/GPIO" % "".join("\\%03o" % b for b in struct.pack("<I", word)))

    def screen(self):
        """The board's screen as RGB565 values, row by row."""
        path = os.path.join(self.work, "screen-%f.ppm" % time.time())
        self.monitor.sendall(b"screendump " + path.encode() + b"\n")
        for _ in range(100):
            time.sleep(0.05)
            if os.path.exists(path):
                try:
                    pixels = ppm565(path)
                    os.remove(path)
                    return pixels
                except ValueError:
                    pass
        raise RuntimeError("no screendump")

    def close(self):
        try:
            self.monitor.sendall(b"quit\n")
            self.qemu.wait(20)
        except (OSError, subprocess.TimeoutExpired):
            self.qemu.kill()
            self.qemu.wait()


# --------------------------------------------------------------------------
# Pictures: RGB565, as tests/pictures.cpp compares them.

def ppm565(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    if len(parts) < 5 or parts[0] != b"P6":
        raise ValueError("not a whole PPM")
    w, h = int(parts[1]), int(parts[2])
    rgb = parts[4]
    if len(rgb) < w * h * 3:
        raise ValueError("not a whole PPM")
    return w, h, [(rgb[i] >> 3) << 11 | (rgb[i + 1] >> 2) << 5 | rgb[i + 2] >> 3
                  for i in range(0, w * h * 3, 3)]


def png565(path):
    """An 8-bit RGB or RGBA PNG, not interlaced, as RGB565 values."""
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: not 8-bit RGB" % path)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        row = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, line = row[0], bytearray(row[1:])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, [(r[i] >> 3) << 11 | (r[i + 1] >> 2) << 5 | r[i + 2] >> 3
                  for r in rows for i in range(0, stride, bpp)]


def text_top(reference):
    """The first row of the reference with anything on it: the start
    screen's "Press Space!".  The handheld program shows its table of best
    scores above it while it waits, over rows that are black here."""
    w, h, want = reference
    return next(y for y in range(h) if any(want[y * w:(y + 1) * w]))


def differing(screen, reference, top):
    """The pixels of the game's picture from row top down that are not the
    reference's, with those around the picture that are not black; and
    the pixels above row top that are not the reference's."""
    sw, sh, pixels = screen
    rw, rh, want = reference
    if (sw, sh) != (SCREEN_W, SCREEN_H):
        return rw * rh, 0
    diff = [pixels[(GAME_Y + y) * sw + GAME_X + x] != want[y * rw + x]
            for y in range(rh) for x in range(rw)]
    # Around the picture the screen stays black.
    around = sum(1 for y in range(sh) for x in range(sw) if pixels[y * sw + x] and not (
        GAME_X <= x < GAME_X + rw and GAME_Y <= y < GAME_Y + rh))
    return sum(diff[top * rw:]) + around, sum(diff[:top * rw])


def save_ppm(screen, path):
    w, h, pixels = screen
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (w, h))
        f.write(bytes(c for p in pixels
                      for c in ((p >> 11) << 3, (p >> 5 & 63) << 2, (p & 31) << 3)))


# --------------------------------------------------------------------------
# Sound.

def captured(path):
    """The samples of qemu's capture (its header is written at the end)."""
    with open(path, "rb") as f:
        data = f.read()
    return data[44:] if data[:4] == b"RIFF" else data


# --------------------------------------------------------------------------

def cpu_times(board):
    """busy, total: the jiffies of the guest's CPU."""
    fields = [int(v) for v in board.run("head -1 /proc/stat").split()[1:]]
    idle = fields[3] + (fields[4] if len(fields) > 4 else 0)
    return sum(fields) - idle, sum(fields)


def frame_runs(reads):
    """The frames' lengths in ms, in runs of frames of play one after
    another, and how many waits there were: the program reads its buttons
    in a burst at the start of each frame of play and sleeps till the next
    one; on a screen that waits for a button (a life lost) it reads them
    again and again, and the frames around it are not paced."""
    bursts = []
    for t in reads:
        if bursts and t - bursts[-1][1] <= 30000:
            bursts[-1][1] = t
        else:
            bursts.append([t, t])
    runs, run = [], []
    for a, b in zip(bursts, bursts[1:]):
        if a[1] - a[0] < 20000 and b[1] - b[0] < 20000:
            run.append((b[0] - a[0]) / 1000)
        elif run:
            # The last frame before a wait is the one that lost the life.
            runs.append(run[:-1])
            run = []
    runs.append(run)
    return [r for r in runs if r], sum(1 for b in bursts if b[1] - b[0] >= 20000)


def frames_of_play(reads, noted):
    """Judges the frames' pace: on the times the program noted as its
    frames began, when it notes them (BLOBMAZE_FRAME_TIMES), or else on
    the times it read its buttons."""
    runs, waits = frame_runs(reads)
    frames = [f for run in runs for f in run]
    print("%d reads of the buttons in %.1f s of play, %d waits for a button among them"
          % (len(reads), (reads[-1] - reads[0]) / 1e6 if reads else 0, waits))
    if frames:
        ordered = sorted(frames)
        print("frames by the reads of the buttons: %d, median %.1f ms, shortest %.1f, longest %.1f"
              % (len(frames), ordered[len(ordered) // 2], ordered[0], ordered[-1]))
    if len(noted) > 20:
        frames = [(b - a) / 1000 for a, b in zip(noted, noted[1:])]
        runs, how = [frames], "as the program noted their starts"
    else:
        how = "by the reads of the buttons"
    if len(frames) < 20:
        check("frames", False, "only %d frames in 12 s of play (%d reads of the buttons)"
              % (len(frames), len(reads)))
        return
    # The game paces itself on a clock of whole milliseconds: a frame that
    # its clock makes 80 ms may take 79.something.  And a frame's start is
    # seen when the game gets the processor after its sleep: on a kernel
    # of 100 ticks a second up to a tick later, when the sound thread has
    # it then, which makes that frame look longer and the next one shorter
    # by as much.  So a frame shorter than 79 ms must come right after one
    # longer by at least as much; one that does not was made short.
    least = FRAME_MS - 1
    late, short = 0, []
    for run in runs:
        for i, f in enumerate(run):
            if f >= least:
                continue
            if i > 0 and run[i - 1] + f >= 2 * least:
                late += 1
            else:
                short.append(f)
    ordered = sorted(frames)
    median = ordered[len(ordered) // 2]
    check("frames", abs(median - FRAME_MS) <= 2 and not short,
          "%d frames of play %s: median %.1f ms (within 2 of %d), mean %.1f, shortest %.1f, "
          "longest %.1f; %d under 80, %d under %d after a start seen late, %d under %d "
          "otherwise%s" % (len(frames), how, median, FRAME_MS, sum(frames) / len(frames),
                           ordered[0], ordered[-1], sum(1 for f in frames if f < FRAME_MS),
                           late, least, len(short), least,
                           " (%s)" % ", ".join("%.1f" % f for f in short) if short else ""))


def scripted_game(work, kernel, busybox):
    initrd = os.path.join(work, "initramfs.cpio.gz")
    initramfs(busybox, initrd)
    board = Board(work, kernel, initrd)
    try:
        play(board, work)
    finally:
        board.close()
    console = board.said()
    if "sound" not in ASPECTS:
        if failures:
            print("the console:\n" + console[-3000:])
        return
    sound = captured(board.sound)
    wanted = blob_sound(TOP)
    where = sound.find(wanted)
    check("sound", where >= 0,
          "the blob sound, all %d samples of it unbroken, in the %d bytes of sound the board "
          "played (%s)" % (len(wanted) // 4, len(sound),
                           "at %.2f s" % (where / 4 / 22050) if where >= 0 else "not found"))
    if failures:
        print("the console:\n" + console[-3000:])


def play(board, work):
    booted = time.time()
    if not board.wait_console("@@booted", 60):
        check("picture", False, "the guest did not boot: " + board.said()[-3000:])
        return
    print("booted in %.1f s" % (time.time() - booted))
    for line in board.said().splitlines():
        if line.startswith("@@missing"):
            print("the guest has no " + line.split()[1])

    # The start screen.
    reference = png565(os.path.join(TOP, "tests", "reference", "start.png"))
    top = text_top(reference)
    end, count, above, screen = time.time() + 60, None, 0, None
    while time.time() < end:
        screen = board.screen()
        count, above = differing(screen, reference, top)
        if count == 0 or board.qemu.poll() is not None or "@@menu" in board.said():
            break
        time.sleep(0.5)
    if count:
        save_ppm(screen, os.path.join(os.getcwd(), "real_kernel-start.ppm"))
    check("picture", count == 0,
          "the start screen on the whole of the board's screen, painted white before: at (%d, %d)"
          " against tests/reference/start.png from its row %d down (%d pixels above it are the"
          " table of best scores), black around it%s"
          % (GAME_X, GAME_Y, top, above, "" if count == 0 else
             ": %d pixels differ (the screen: real_kernel-start.ppm)" % count))
    if "@@menu" in board.said():
        check("log", False, "the game ended at once; blobmaze.log:\n"
              + board.run("cat /mnt/sd/blobmaze/blobmaze.log"))
        handover(board)
        return

    if "kill" in ASPECTS:
        kill_main_thread(board)
        return

    # Resting on the start screen.
    time.sleep(1)
    busy0, total0 = cpu_times(board)
    time.sleep(4)
    busy1, total1 = cpu_times(board)
    share = 100.0 * (busy1 - busy0) / max(total1 - total0, 1)
    check("rest", share < 5, "the start screen's share of the CPU: %.1f%% over %.1f s (goal: "
          "under 5%%)" % (share, (total1 - total0) / 100))

    if not ASPECTS & {"frames", "sound", "handover", "log", "devices"}:
        return

    # A game.
    board.press(START)
    time.sleep(0.5)
    board.press()
    board.run("cat /proc/handheld-key-reads >/dev/null")
    before = len(board.run("cat /tmp/frames 2>/dev/null").split())
    dumps = []
    for direction in (UP, LEFT, DOWN, RIGHT) * 2:
        board.press(direction)
        started = time.time()
        if "picture" in ASPECTS:
            # A look at the screen at a moment of play.
            wait = random.uniform(0.2, 1.2)
            time.sleep(wait)
            # In play if frames went on around it (not on a screen that
            # waits for a button after a life or a game lost).
            counted = "wc -l </tmp/frames 2>/dev/null || echo 0"
            before = int(board.run(counted).split()[0])
            # The console written to meanwhile, where there is one: in
            # graphics mode it draws nothing.
            board.run("for t in /dev/tty0 /dev/tty1; do [ -e $t ] && echo console text >$t; done; true")
            screen = board.screen()
            if int(board.run(counted).split()[0]) > before:
                dumps.append(screen)
            time.sleep(max(0, 1.5 - (time.time() - started)))
        else:
            time.sleep(1.5)
        # Play goes on after a life lost (or a new game after the last)
        # at a press of start.
        board.press(START)
        time.sleep(0.1)
    board.press()
    reads = [int(t) for t in board.run("cat /proc/handheld-key-reads").split()]
    noted = [int(t) for t in board.run("cat /tmp/frames 2>/dev/null").split()[before:]]
    frames_of_play(reads, noted)
    if "picture" in ASPECTS:
        frames_shown(dumps)

    # Quit, to the menu.
    board.press(SELECT)
    if not board.wait_console("@@menu", 30):
        check("handover", False, "the menu did not start within 30 s of quit")
        return
    handover(board)


def frames_shown(dumps):
    """Each look at the screen in play shows a frame the program finished
    (or, caught during its copy to the screen, the rows of two): the dude
    is there, drawn after the floor and the maze; and nothing but black
    around the picture."""
    bad = []
    for i, (w, h, pixels) in enumerate(dumps):
        dude = sum(1 for y in range(GAME_Y, GAME_Y + GAME_H)
                   for p in pixels[y * w + GAME_X:y * w + GAME_X + GAME_W] if p in DUDE_COLOURS)
        around = sum(1 for y in range(h) for x in range(w) if pixels[y * w + x] and not (
            GAME_X <= x < GAME_X + GAME_W and GAME_Y <= y < GAME_Y + GAME_H))
        if dude < DUDE_LEAST or around:
            bad.append("look %d: %d of the dude's pixels, %d not black around the picture"
                       % (i, dude, around))
            save_ppm((w, h, pixels), os.path.join(os.getcwd(), "real_kernel-play-%d.ppm" % i))
    check("picture", len(dumps) >= 4 and not bad,
          "%d looks at the screen at random moments of play, each a finished frame (at least %d "
          "of the dude's pixels) with black around it%s"
          % (len(dumps), DUDE_LEAST, "" if not bad else ": " + "; ".join(bad)
             + " (the screens: real_kernel-play-N.ppm)"))


def program_tasks(board):
    """The program's tasks: (pid, state, parent's pid, tasks in its
    thread group), the program's first thread first."""
    listed = board.run(
        "for d in /proc/[0-9]*; do [ \"$(readlink $d/exe)\" = %s ] || continue; "
        "set -- $(cat $d/stat); echo ${d#/proc/} $3 $4 $(ls $d/task | wc -l); done" % PROGRAM)
    tasks = [tuple(line.split()) for line in listed.splitlines() if len(line.split()) == 4]
    pids = {t[0] for t in tasks}
    return sorted(tasks, key=lambda t: (t[2] in pids, int(t[0])))


def kill_main_thread(board):
    """Kills the program's first thread in play, as a crash would end it:
    the sound thread must not live on with /dev/dsp open."""
    board.press(START)
    time.sleep(0.5)
    board.press()
    time.sleep(1.5)
    tasks = program_tasks(board)
    alone = [t for t in tasks if t[3] == "1"]
    check("kill", len(tasks) >= 2 and len(alone) == len(tasks),
          "the program's threads in play, each a process of its own as 2.4's threads library "
          "made them (pid, state, parent, tasks of its group): %s" % (tasks,))
    if not tasks:
        return
    main = tasks[0][0]
    board.run("kill -KILL %s" % main)
    killed = time.time()
    left = tasks
    while time.time() < killed + 1:
        left = [t for t in program_tasks(board) if t[1] != "Z"]
        if not left:
            break
        time.sleep(0.1)
    check("kill", not left,
          "the main thread (%s) killed in play: %s within a second"
          % (main, "none of the program's threads left" if not left else "left: %s" % (left,)))
    opened = board.run("sh -c 'exec 3>/dev/dsp' && echo opened").strip()
    check("kill", opened == "opened", "/dev/dsp opens once the program is gone: %r" % opened)


def handover(board):
    menu = board.run("cat /tmp/menu")
    lines = menu.splitlines()
    cwd = [line[4:] for line in lines if line.startswith("cwd ")]
    devices = ("/dev/fb", "/dev/GPIO", "/dev/dsp", "/dev/mixer", "/dev/tty", "/dev/snd")
    held = [line for line in lines if line.startswith("fd ") and
            any(line.split(" ", 2)[2].startswith(d) for d in devices)]
    check("handover", cwd == ["/usr/gp2x"] and not held,
          "the menu started in /usr/gp2x with no descriptor of the game's devices: %s"
          % menu.strip().replace("\n", "; "))
    # Time for a second menu, if one were to come.
    time.sleep(2)
    menus = board.run("cat /tmp/menus").split("\n")
    menus = [m for m in menus if m.startswith("menu ")]
    check("handover", len(menus) == 1, "one menu started: %s" % (menus,))
    on_card = board.run(
        "for l in /proc/[0-9]*/cwd /proc/[0-9]*/fd/*; do t=$(readlink $l) || continue; "
        "case $t in /mnt/sd|/mnt/sd/*) echo \"$l $t\";; esac; done").split("\n")
    on_card = [line for line in on_card if line.strip()]
    check("handover", not on_card,
          "no process has its folder or a file open on the card after the hand-over%s"
          % ("" if not on_card else ": " + "; ".join(on_card)))
    console_after(board)
    button_device(board)
    # The measure of the start screen's rest, on the board with the menu
    # sleeping: next to nothing.
    busy0, total0 = cpu_times(board)
    time.sleep(2)
    busy1, total1 = cpu_times(board)
    print("the board's CPU with the menu's stand-in sleeping: %.1f%% over %.1f s"
          % (100.0 * (busy1 - busy0) / max(total1 - total0, 1), (total1 - total0) / 100))
    log = board.run("cat /mnt/sd/blobmaze/blobmaze.log")
    check("log", "Iniciada la SDL" in log and "Modo de video puesto" in log
          and "the menu's own message" not in log,
          "blobmaze.log holds the game's start-up messages and not the menu's: %r" % log[-500:])


def console_after(board):
    """After the hand-over, the console as it was: the framebuffer's mode
    the console had, and text mode: what is written to the console shows
    on the screen."""
    before = board.run("cat /tmp/mode-before").strip()
    after = board.run("cat /sys/class/graphics/fb0/virtual_size").strip()
    if board.run("[ -e /dev/tty1 ] && echo yes").strip() != "yes":
        print("no console: the framebuffer's mode %s before the game, %s after" % (before, after))
        return
    board.run("echo; echo console text >/dev/tty1")
    time.sleep(0.5)
    w, h, pixels = board.screen()
    lit = sum(1 for p in pixels[:w * 32] if p)
    check("handover", after == before and lit > 0,
          "after the hand-over the console is back: the framebuffer's mode %s (%s before the "
          "game), its text on the screen (%d pixels lit in the top rows)" % (after, before, lit))


def button_device(board):
    """The button device as the handheld's answers, with the game gone:
    four bytes a read, the stray bits 19-31 set, a held button's bit."""
    def word(*bits):
        board.press(*bits)
        return board.run("dd if=/dev/GPIO bs=4 count=1 2>/dev/null | od -An -tx1").split()

    idle, held = word(), word(10, 18)
    board.press()
    check("devices", idle == ["00", "00", "f8", "ff"] and held == ["00", "04", "fc", "ff"],
          "/dev/GPIO answers %s with nothing held, %s with L and the "
          "stick's push (bits 10, 18) held" % (" ".join(idle), " ".join(held)))


def main():
    found = subprocess.run(["bash", os.path.join(TOP, "tools", "kernel.sh"), "--find"],
                           capture_output=True, text=True)
    if found.returncode != 0:
        print("SKIP: no kernel built (tools/kernel.sh builds it)")
        sys.exit(77)
    kernel, busybox = found.stdout.split("\n")[:2]
    if not shutil.which("qemu-system-arm"):
        print("FAIL: no qemu-system-arm (Debian: qemu-system-arm)")
        sys.exit(1)
    work = tempfile.mkdtemp(prefix="blobmaze-kernel-")
    try:
        scripted_game(work, kernel, busybox)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failures else 0)


main()
