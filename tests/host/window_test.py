#!/usr/bin/env python3
"""Plays blobmaze in a window on a private X server with a small window
manager, as a player would: the start screen, full screen and back, a few
steps, taps of the sound key, pause by key and by the window's focus, a
resized window (also far larger than the screen), and closing the window
while paused; then a second game started full screen with too large a
scale; games ended by signals on the start screen; a game recorded with real
keys (--record), quick taps among them whose presses and releases the game
must read in drains of their own, and played again headless (--timedemo), which must end
with as many pictures, the same score and the same last picture; the
sound switch and full screen kept for the next runs (a variable winning
for one run, a damaged file set aside); and last a game whose X server
goes away during play.

    window_test.py BLOBMAZE REPOSITORY OUTPUT_DIR

The game runs from REPOSITORY with its report on (BLOBMAZE_REPORT): the
desktop layer writes what the game has shown and read, a line for each
change, so every key is held until the report says that the game has read
it, and every picture is looked at once the report says that it is there.
Every wait has a limit past which the test fails; the lengths of the
sound key's taps are the one thing timed, as they are what is tried.
What the window shows is taken from the X server (ImageMagick's import)
and looked at with Pillow; the shots are kept in OUTPUT_DIR when the test
fails.

Exits 77 (skipped) when a tool is missing, except in CI.
"""

import io
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time

SCREEN = (1024, 768)
PICTURE = (256, 128)
# Where the host's signs sit, in the picture's pixels: the sound switch's
# top right, "Paused" in the middle.
SOUND_SIGN = (197, 2, 57, 11)
PAUSE_SIGN = (89, 53, 78, 22)
# What the game itself says on its way to the start screen.
PROGRESS = "Iniciada la SDL, Intentando poner el modo de Video...Modo de video puesto"
SOUND_BUTTON = "113"

TOOLS = ["Xvfb", "evilwm", "xdotool", "xwininfo", "xprop", "import"]


class Failed(Exception):
    pass


def missing():
    """What the test needs and this machine lacks, or None."""
    for tool in TOOLS:
        if shutil.which(tool) is None:
            return tool
    try:
        import PIL  # noqa: F401
    except ImportError:
        return "python3-pil"
    return None


def command(*args, check=True):
    """Runs a command and gives its output."""
    done = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if check and done.returncode != 0:
        raise Failed("%s failed: %s" % (" ".join(args), done.stderr.strip()))
    return done.stdout


def xdotool(*args):
    command("xdotool", *args)


def waitfor(what, check, limit=30, alive=None):
    """Waits until check() gives something true, and gives it back: at most
    limit seconds (a loaded machine is slow, not wrong)."""
    until = time.monotonic() + limit
    while True:
        got = check()
        if got:
            return got
        if alive is not None and not alive():
            raise Failed("the game ended while waiting until " + what)
        if time.monotonic() > until:
            raise Failed("timed out waiting until " + what)
        time.sleep(0.02)


# ---- Pictures ------------------------------------------------------------


def layout(w, h):
    """The factor and the offsets of the game's picture in a w x h window,
    as the host lays it out."""
    f = min(w // PICTURE[0], h // PICTURE[1])
    return f, (w - PICTURE[0] * f) // 2, (h - PICTURE[1] * f) // 2


def laidout(image):
    w, h = image.size
    f, x, y = layout(w, h)
    return "%dx%d, the picture %dx at %d,%d" % (w, h, f, x, y)


def wrongwith(image):
    """What is wrong with a shot that should hold the game's picture blown
    up by the largest whole factor that fits, centred, every pixel a block
    of one colour, and black round it; None when nothing is."""
    from PIL import Image, ImageChops

    w, h = image.size
    f, x, y = layout(w, h)
    if f < 1:
        return "smaller than the picture (%s)" % laidout(image)
    box = (x, y, x + PICTURE[0] * f, y + PICTURE[1] * f)
    inner = image.crop(box)
    if inner.getcolors(8) is not None:
        return "nothing drawn? (%s)" % laidout(image)
    blocks = inner.resize(PICTURE, Image.NEAREST).resize(inner.size, Image.NEAREST)
    differ = ImageChops.difference(inner, blocks).convert("L")
    if differ.getbbox() is not None:
        count = sum(1 for p in differ.getdata() if p)
        return "%d pixels are not in %dx%d blocks (%s)" % (count, f, f, laidout(image))
    round_it = image.copy()
    round_it.paste((0, 0, 0), box)
    if any(high for _, high in round_it.getextrema()):
        return "not black round the picture (%s)" % laidout(image)
    return None


def sign(image, where):
    """The box (in the picture's pixels) of the shot when it holds one of
    the host's signs, white on black; else None."""
    f, x0, y0 = layout(*image.size)
    x, y, w, h = where
    part = image.crop((x0 + x * f, y0 + y * f, x0 + (x + w) * f, y0 + (y + h) * f))
    colours = part.getcolors(2)
    if colours is None or len(colours) != 2 or not any(c != (0, 0, 0) for _, c in colours):
        return None
    return part


def same(a, b):
    from PIL import ImageChops

    return a.size == b.size and ImageChops.difference(a, b).getbbox() is None


# ---- The X server and the window manager ---------------------------------


class Desktop:
    """Xvfb with evilwm on it."""

    def __init__(self, out):
        self.out = out
        self.server = None
        self.wm = None
        self.logs = []

    def start(self):
        # Xvfb picks a free display number itself and writes it when ready.
        ready, told = os.pipe()
        log = open(os.path.join(self.out, "xvfb.log"), "wb")
        self.logs.append(log)
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(told), "-screen", "0", "%dx%dx24" % SCREEN,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[told], stdout=log, stderr=subprocess.STDOUT)
        os.close(told)
        number = b""
        until = time.monotonic() + 30
        while not number.endswith(b"\n"):
            left = until - time.monotonic()
            if left <= 0 or not select.select([ready], [], [], left)[0]:
                raise Failed("Xvfb gave no display number")
            got = os.read(ready, 16)
            if not got:
                raise Failed("Xvfb did not start: " + self.said("xvfb.log"))
            number += got
        os.close(ready)
        os.environ["DISPLAY"] = ":" + number.decode().strip()
        print("X server on", os.environ["DISPLAY"])
        self.root = command("xwininfo", "-root").split("Window id:")[1].split()[0]

        # A desktop has a window manager: full screen on sdl12-compat goes
        # through it.
        log = open(os.path.join(self.out, "wm.log"), "wb")
        self.logs.append(log)
        self.wm = subprocess.Popen(["evilwm"], stdout=log, stderr=subprocess.STDOUT)
        waitfor("the window manager runs",
                lambda: "window id" in command("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                               check=False))

    def said(self, name):
        with open(os.path.join(self.out, name), errors="replace") as f:
            return f.read()

    def stopserver(self):
        self.server.terminate()

    def stop(self):
        for p in (self.wm, self.server):
            if p is not None and p.poll() is None:
                p.terminate()
                p.wait()
        for log in self.logs:
            log.close()


# ---- The game and what it shows -------------------------------------------


class Game:
    """The program from the repository with these settings, and its report."""

    def __init__(self, run, settings=None, window=True, args=()):
        self.run = run
        self.report = os.path.join(run.out, "report.txt")
        if os.path.exists(self.report):
            os.remove(self.report)
        env = dict(os.environ)
        for name in ("SDL_VIDEODRIVER", "BLOBMAZE_FULLSCREEN", "BLOBMAZE_SCALE"):
            env.pop(name, None)
        env.update(SDL_AUDIODRIVER="dummy", BLOBMAZE_REPORT=self.report)
        # Settings kept by no run before, unless the case gives its own.
        config = os.path.join(run.out, "config")
        shutil.rmtree(config, ignore_errors=True)
        env.update(XDG_CONFIG_HOME=config)
        env.update(settings or {})
        self.logfile = os.path.join(run.out, "game.log")
        self.log = open(self.logfile, "wb")
        self.process = subprocess.Popen([run.program, *args], cwd=run.repo, env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        run.game = self
        self.reader = None
        self.rest = b""
        self.now = {}
        self.history = []  # every (name, value) line, in order
        self.window = None
        if window:
            self.openwindow()

    # The report.

    def read(self):
        if self.reader is None:
            if not os.path.exists(self.report):
                return
            self.reader = open(self.report, "rb")
        self.rest += self.reader.read()
        *lines, self.rest = self.rest.split(b"\n")
        for line in lines:
            name, _, value = line.decode().partition(" ")
            self.now[name] = value
            self.history.append((name, value))

    def value(self, name):
        self.read()
        return self.now.get(name)

    def frames(self):
        return int(self.value("frames") or 0)

    def held(self):
        return (self.value("held") or "").split()

    def changes(self, name, since):
        self.read()
        return [v for n, v in self.history[since:] if n == name]

    def alive(self):
        return self.process.poll() is None

    def until(self, what, check, limit=30):
        return waitfor(what, check, limit, self.alive)

    def within(self, seconds, check):
        """Whether check() comes true within that time."""
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            if check():
                return True
            time.sleep(0.02)
        return check()

    # The window.

    def openwindow(self):
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--name", "^blobmaze$"],
                                   capture_output=True, text=True, timeout=20).stdout.split()
        except subprocess.TimeoutExpired:
            found = []
        if not found:
            raise Failed("no window named blobmaze appeared")
        self.window = found[0]
        xdotool("mousemove", "--window", self.window, "10", "10")
        # The window has the dude for its icon: a picture and its mask in
        # the window manager's hints (SDL 1.2), or _NET_WM_ICON (SDL 2
        # beneath).
        hints = command("xprop", "-id", self.window, "WM_HINTS", "_NET_WM_ICON", check=False)
        classic = ("bitmap id # to use for icon" in hints and
                   "bitmap id # of mask for icon" in hints)
        ewmh = "_NET_WM_ICON(CARDINAL)" in hints and "Icon (32 x 32)" in hints
        if not (classic or ewmh):
            raise Failed("the window has no icon: " + hints[:400])
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], capture_output=True,
                       timeout=20)

    def shot(self, name, root=False):
        """A picture of the game's window, or of the whole screen."""
        from PIL import Image

        data = subprocess.run(
            ["import", "-window", "root" if root else self.window, "-depth", "8", "ppm:-"],
            capture_output=True, timeout=60).stdout
        try:
            image = Image.open(io.BytesIO(data)).convert("RGB")
        except Exception:
            # A window going away or changing size at that moment.
            image = Image.new("RGB", PICTURE)
        self.run.shots[name] = image
        return image

    def shows(self, name, root=False):
        """The shot, when it holds the game's picture as it should."""
        image = self.shot(name, root)
        return None if wrongwith(image) else image

    def check(self, name, root=False):
        """Waits until the window (or the screen) shows the picture right,
        and says how it is laid out."""
        image = self.until("the %s shows right" % name, lambda: self.shows(name, root))
        print("  " + laidout(image))
        return image

    def soundsign(self, name):
        return sign(self.shot(name), SOUND_SIGN)

    def pausesign(self, name):
        return sign(self.shot(name), PAUSE_SIGN)

    # Keys, as a player presses them.

    def hold(self, key, button):
        """Holds the key until the game has read the button, then lets go
        until it has read the release."""
        xdotool("keydown", key)
        self.until("the game reads %s pressed" % key, lambda: button in self.held())
        xdotool("keyup", key)
        self.until("the game reads %s let go" % key, lambda: button not in self.held())

    def press(self, key, until_what, check):
        """Holds the key until check() comes true."""
        xdotool("keydown", key)
        try:
            self.until(until_what, check)
        finally:
            xdotool("keyup", key)

    def play_on(self):
        """Gets the game to play and waits for a frame of it: the ghosts
        catch the player now and then, and a lost life or game over waits
        for start."""
        for _ in range(3):
            if self.value("waiting") == "1":
                shown = self.frames()
                self.press("space", "the game goes on from its wait",
                           lambda: self.frames() > shown)
            shown = self.frames()
            if self.within(3, lambda: self.frames() > shown + 1 and
                           self.value("waiting") == "0"):
                return
        raise Failed("the game does not play")

    def tap(self, seconds, place):
        """Holds Q that long: the sound switch changes once, and its sign
        shows the new state, the same each time for the same state."""
        self.read()
        mark = len(self.history)
        xdotool("keydown", "q")
        time.sleep(seconds)
        xdotool("keyup", "q")
        self.until("the sound switch changes", lambda: self.changes("sound", mark))
        seen_at = time.monotonic()
        caught = None
        while caught is None and time.monotonic() - seen_at < 0.7:
            caught = self.soundsign("tap")
        state = self.changes("sound", mark)[-1]
        if caught is not None:
            kept = self.run.signs.setdefault(state, caught)
            if not same(kept, caught):
                raise Failed("the sign for the sound %s is not the same each time" %
                             ("on" if state == "1" else "off"))
        self.until("the game reads the sound button let go",
                   lambda: SOUND_BUTTON not in self.held())
        # The sign shows for a second from the change; by the time it has
        # gone, a second change would have come.
        self.until("the sound sign goes", lambda: self.soundsign("after-tap") is None)
        changes = len(self.changes("sound", mark))
        print("  Q held %s s %s: the sound switch changed %d time(s)" % (seconds, place, changes))
        if changes != 1:
            raise Failed("a tap of %s s %s changed the sound %d times" % (seconds, place, changes))

    def cpu(self, seconds):
        """The share of one core the game used over that time, in percent."""
        def ticks():
            with open("/proc/%d/stat" % self.process.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])  # utime, stime
        before = ticks()
        time.sleep(seconds)
        return (ticks() - before) * 100.0 / os.sysconf("SC_CLK_TCK") / seconds

    def said(self):
        with open(self.logfile, errors="replace") as f:
            return f.read()

    def ends(self, limit=30):
        """Waits for the game to end; gives its status and how long it took."""
        started = time.monotonic()
        try:
            status = self.process.wait(limit)
        except subprocess.TimeoutExpired:
            raise Failed("the game still runs %d s later" % limit)
        took = time.monotonic() - started
        self.log.close()
        self.run.game = None
        return status, took

    def endswith0(self):
        status, _ = self.ends()
        if status != 0:
            raise Failed("the game ended with status %d" % status)

    def stop(self):
        if self.alive():
            self.process.kill()
            self.process.wait()
        self.log.close()


class Run:
    def __init__(self, program, repo, out):
        self.program = program
        self.repo = repo
        self.out = out
        self.game = None
        self.shots = {}
        self.signs = {}  # the sound sign seen for each state


# ---- What is tried -------------------------------------------------------


def in_a_window(run, desktop):
    print("A game in a window:")
    game = Game(run)
    start = game.check("start")
    # 1024 x 768 takes 4 times the picture; 3 is the most unless asked.
    if start.size != (768, 384):
        raise Failed("the window is %dx%d, not 768x384" % start.size)

    game.tap(0.1, "on the start screen")
    game.tap(0.5, "on the start screen")

    # Alt+Enter and F11: full screen and back, on the start screen, which
    # they must not leave.
    xdotool("key", "alt+Return")
    game.until("the game says it fills the screen", lambda: game.value("fullscreen") == "1")
    game.check("fullscreen", root=True)
    if game.value("window") != "%d %d" % SCREEN:
        raise Failed("full screen is %s, not the screen's size" % game.value("window"))
    xdotool("key", "F11")
    game.until("the game says it is back in a window", lambda: game.value("fullscreen") == "0")
    window = game.check("window")
    if window.size != (768, 384) or game.value("window") != "768 384":
        raise Failed("the window came back %dx%d (%s), not 768x384" %
                     (window.size + (game.value("window"),)))
    if game.frames() != 1:
        raise Failed("Alt+Enter or F11 started the game")

    # F1: the controls over the start screen, and gone again.
    xdotool("key", "F1")
    game.until("the controls show", lambda: not same(game.shot("controls"), window))
    xdotool("key", "F1")
    game.until("the controls go", lambda: same(game.shot("start-again"), window))
    if game.frames() != 1:
        raise Failed("F1 started the game")

    game.press("space", "play starts", lambda: game.frames() > 1)
    game.play_on()
    play = game.check("play")
    for key, button in [("Right", "6"), ("Down", "4"), ("e", "2"), ("k", "4"), ("Left", "2"),
                        ("o", "0"), ("d", "6"), ("Up", "0")]:
        game.hold(key, button)
    game.play_on()
    moved = game.check("moved")
    if same(play, moved):
        raise Failed("the picture did not change while playing")

    # The sound key, tapped for as long as players do: once each, and the
    # sign shows the new state for about a second.
    before = game.value("sound")
    for seconds in (0.02, 0.1, 0.25, 0.6, 1.2):
        game.tap(seconds, "in play")
    if game.value("sound") == before:
        raise Failed("five taps left the sound as it was")
    for state in ("0", "1"):
        if state not in run.signs:
            raise Failed("no shot caught the sign for the sound %s" %
                         ("on" if state == "1" else "off"))
    if same(run.signs["0"], run.signs["1"]):
        raise Failed("the sign is the same for sound on and off")

    # P pauses: no frame passes, "Paused" shows, and the machine rests.
    game.play_on()
    xdotool("key", "p")
    game.until('"Paused" shows', lambda: game.value("paused") == "1" and game.pausesign("paused"))
    game.check("paused")
    shown = game.frames()
    used = game.cpu(3)
    if game.frames() != shown:
        raise Failed("frames went on while paused")
    print("  paused for 3 s: no frame, CPU %.1f %% of a core" % used)
    if used > 3:
        raise Failed("the paused game used %.1f %% of a core" % used)
    xdotool("key", "p")
    game.until("play goes on", lambda: game.frames() > shown)
    game.until('"Paused" goes', lambda: game.pausesign("resumed") is None)

    # The window in the background pauses too, until it is back.
    game.play_on()
    xdotool("windowfocus", desktop.root)
    game.until("the game pauses in the background",
               lambda: game.value("paused") == "1" and game.pausesign("away"))
    shown = game.frames()
    xdotool("windowfocus", game.window)
    game.until("play goes on with the focus back", lambda: game.frames() > shown)
    print("  paused while in the background, going on after")

    # Resized: the largest whole factor that fits, centred on black.  Into
    # the corner first, so that the larger sizes stay on the screen.
    xdotool("windowmove", "--sync", game.window, "0", "0")
    was = game.value("window")
    for w, h in ((900, 500), (600, 400), (1000, 300), (32767, 32767)):
        xdotool("windowsize", game.window, str(w), str(h))
        now = game.until("the game says its window is resized to about %dx%d" % (w, h),
                         lambda: game.value("window") != was and game.value("window"))
        size = tuple(int(n) for n in now.split())

        def resized():
            image = game.shot("resized")
            return image if image.size == size and wrongwith(image) is None else None
        print("  " + laidout(game.until("the window is %dx%d and shows the picture right" % size,
                                        resized)))
        was = now
    # Far larger than the screen: no larger than the screen.
    if was != "%d %d" % SCREEN:
        raise Failed("asked for 32767 x 32767, the window is %s, not the screen's size" % was)

    # Closed while paused, by the window manager (its Ctrl+Alt+Escape asks
    # the window to close, as a close button does): the game ends as from
    # the quit button.
    xdotool("key", "p")
    game.until('"Paused" shows', lambda: game.pausesign("paused"))
    xdotool("key", "ctrl+alt+Escape")
    game.endswith0()
    print("  closed while paused: status 0")


def full_screen_too_large(run):
    print("A game full screen, BLOBMAZE_SCALE=8:")
    game = Game(run, {"BLOBMAZE_FULLSCREEN": "1", "BLOBMAZE_SCALE": "8"})
    game.until("the game says it fills the screen", lambda: game.value("fullscreen") == "1")
    game.check("fullscreen8", root=True)
    xdotool("key", "F11")
    game.until("the game says it is in a window", lambda: game.value("fullscreen") == "0")
    window = game.check("window8")
    if window.size != (1024, 512):
        raise Failed("the window is %dx%d, not 1024x512" % window.size)
    cut = ("blobmaze: BLOBMAZE_SCALE=8 makes a 2048 x 1024 window, larger than the 1024 x 768 "
           "screen; using 4")
    if cut not in game.said().splitlines():
        raise Failed("no word of the scale cut to the screen")
    xdotool("key", "p")
    game.until('"Paused" shows', lambda: game.pausesign("paused8"))
    xdotool("key", "Escape")
    game.endswith0()
    print("  quit with Escape while paused: status 0")


def signals(run):
    """Each signal, once or many times at once: the game ends within 2 s,
    status 0, having said nothing of it."""
    print("Signals on the start screen:")
    for name, count in (("TERM", 1), ("TERM", 20), ("INT", 1), ("HUP", 1), ("TERM", 1),
                        ("TERM", 20), ("INT", 20), ("HUP", 20)):
        game = Game(run, window=False)
        game.until("the start screen waits for a button", lambda: game.value("waiting") == "1")
        for _ in range(count):
            game.process.send_signal(getattr(signal, "SIG" + name))
        try:
            status, _ = game.ends(2)
        except Failed:
            raise Failed("SIG%s x %d: the game still runs after 2 s" % (name, count))
        if status != 0:
            raise Failed("SIG%s x %d: the game ended with status %d" % (name, count, status))
        if game.said() != PROGRESS:
            raise Failed("SIG%s x %d: the game said more: %r" % (name, count, game.said()))
        print("  SIG%s x %d: status 0" % (name, count))


def recorded(run):
    print("A game recorded with real keys, and played again:")
    scores = os.path.join(run.out, "data")
    shutil.rmtree(scores, ignore_errors=True)
    recording = os.path.join(run.out, "game.rec")
    game = Game(run, {"XDG_DATA_HOME": scores}, args=("--record", recording))
    game.press("space", "play starts", lambda: game.frames() > 1)
    for key, button in [("Right", "6"), ("Down", "4"), ("Left", "2"), ("Up", "0"),
                        ("Right", "6"), ("Right", "6")]:
        game.hold(key, button)
    # Quick taps, each key let go at once: the game must read every press
    # in one drain and its release in a later one, or the dude never steps.
    taps = ["Right", "Down", "Right", "Up", "Left", "Left"]
    xdotool("key", "--delay", "20", *taps)
    shown = game.frames()
    game.until("the game reads the taps", lambda: game.frames() > shown + 3 and
               not game.held())
    game.tap(0.1, "in play")
    game.play_on()
    # Quit from play: the game enters the table as it ends.
    game.press("Escape", "the game quits", lambda: not game.alive())
    game.endswith0()
    frames, picture = game.value("frames"), game.value("picture")
    with open(recording) as f:
        text = f.read()
    end = text.splitlines()[-1].split()
    if end[0] != "end" or end[1] != frames:
        raise Failed("the recording ends %r, not after %s pictures" % (end, frames))
    score = end[2]
    print("  recorded: %d lines, %s pictures, score %s" % (len(text.splitlines()), frames, score))
    presses = 0
    for line in text.splitlines():
        drain, *changes = line.split()
        if not drain.isdigit():
            continue
        presses += sum(c in ("+0", "+2", "+4", "+6") for c in changes)
        for at, c in enumerate(changes):
            if c.startswith("+") and "-" + c[1:] in changes[at:]:
                raise Failed("drain %s read a press and its release together: %r" % (drain, line))
    if presses != 6 + len(taps):
        raise Failed("the game read %d presses of the arrows, not %d" % (presses, 6 + len(taps)))
    print("  %d quick taps: each press and its release read in drains of their own" % len(taps))

    # Played again, headless and as fast as it goes: the same game.
    report = os.path.join(run.out, "replay.txt")
    env = dict(os.environ, XDG_DATA_HOME=scores, BLOBMAZE_REPORT=report)
    done = subprocess.run([run.program, "--timedemo", recording], cwd=run.repo, env=env,
                          capture_output=True, text=True, timeout=60)
    line = done.stdout.splitlines()[-1] if done.stdout else ""
    words = line.split()
    if done.returncode != 0 or len(words) < 10 or words[0] != frames or words[-1] != score:
        raise Failed("the timedemo of the recording said %r (status %d, %r), not %s frames "
                     "and score %s" % (line, done.returncode, done.stderr, frames, score))
    last = None
    with open(report) as f:
        for entry in f:
            if entry.startswith("picture "):
                last = entry.split()[1]
    if last != picture:
        raise Failed("the timedemo's last picture is %s, the game's %s" % (last, picture))
    print("  timedemo: " + line)

    # Watched in a window and stopped with Escape: the player's doing, said
    # so with the pictures watched, and no failure.
    game = Game(run, {"XDG_DATA_HOME": scores}, args=("--replay", recording))
    game.until("the replay plays", lambda: game.frames() > 3)
    game.press("Escape", "the replay stops", lambda: not game.alive())
    status, _ = game.ends()
    stopped = [l for l in game.said().splitlines() if "stopped" in l]
    if status != 0 or len(stopped) != 1 or not re.fullmatch(
            r"blobmaze: the replay was stopped by the player after \d+ pictures", stopped[0]):
        raise Failed("the replay stopped with Escape ended with status %d, saying %r" %
                     (status, game.said()))
    print("  replay stopped with Escape: " + stopped[0])

    # The game entered the table once; the replays not at all.
    listed = subprocess.run([run.program, "--scores"], env=env, capture_output=True,
                            text=True, timeout=30).stdout
    entries = [l.split() for l in listed.splitlines()[1:]]
    want = [[score]] if int(score) > 0 else []
    if [e[1:2] for e in entries] != want:
        raise Failed("the table after the game and its replay is %r, not the score %s once" %
                     (listed, score))
    print("  the table holds the game's score once: %r" % listed.splitlines())


def kept_settings(run):
    print("Settings kept between runs:")
    config = os.path.join(run.out, "kept")
    shutil.rmtree(config, ignore_errors=True)
    path = os.path.join(config, "blobmaze", "settings")
    kept = {"XDG_CONFIG_HOME": config}

    # The sound switched off, the window resized, and full screen: all kept.
    game = Game(run, kept)
    game.until("the start screen waits", lambda: game.value("waiting") == "1")
    game.tap(0.1, "on the start screen")
    was = game.value("window")
    xdotool("windowsize", game.window, "900", "500")
    size = game.until("the game says its window is resized",
                      lambda: game.value("window") != was and game.value("window"))
    xdotool("key", "F11")
    game.until("the game says it fills the screen", lambda: game.value("fullscreen") == "1")
    game.press("Escape", "the game quits", lambda: not game.alive())
    game.endswith0()
    with open(path) as f:
        text = f.read()
    if text != "blobmaze settings 1\nsound off\nwindow %s\nfullscreen on\n" % size:
        raise Failed("the settings kept are %r" % text)

    # The next run starts so, and a variable wins for one run only.
    for settings, full in (({}, "1"), ({"BLOBMAZE_FULLSCREEN": "0"}, "0"), ({}, "1")):
        game = Game(run, dict(kept, **settings))
        game.until("the start screen waits", lambda: game.value("waiting") == "1")
        game.until("the sound is off and full screen %s" % full,
                   lambda: game.value("sound") == "0" and game.value("fullscreen") == full)
        if full == "0" and game.value("window") != size:
            raise Failed("the window kept as %s opened %s" % (size, game.value("window")))
        game.press("Escape", "the game quits", lambda: not game.alive())
        game.endswith0()
        with open(path) as f:
            if f.read() != text:
                raise Failed("a run with %r changed the settings kept" % settings)
    print("  sound off, a %s window and full screen kept; BLOBMAZE_FULLSCREEN=0 wins for "
          "one run" % size)

    # A damaged file: set aside, one line, the defaults.
    with open(path, "w") as f:
        f.write("sound off\n")
    game = Game(run, kept)
    game.until("the start screen waits", lambda: game.value("waiting") == "1")
    if game.value("sound") != "1" or game.value("fullscreen") != "0":
        raise Failed("a damaged settings file was used")
    game.press("Escape", "the game quits", lambda: not game.alive())
    game.endswith0()
    said = ("blobmaze: the settings in %s could not be read (not blobmaze settings): set aside "
            "as %s.damaged, and the defaults used" % (path, path))
    if said not in game.said().splitlines():
        raise Failed("the damaged settings were not told of: %r" % game.said())
    print("  a damaged file set aside with one line")


def display_lost(run, desktop):
    print("The X server goes away during play:")
    game = Game(run)
    game.press("space", "play starts", lambda: game.frames() > 1)
    game.play_on()
    display = os.environ["DISPLAY"]
    desktop.stopserver()
    status, took = game.ends(5)
    if status != 1:
        raise Failed("without its display the game ended with status %d" % status)
    if game.said() != (PROGRESS + "blobmaze: lost the display %s (its X server has gone away)\n"
                       % display):
        raise Failed("without its display the game said other than one line: %r" % game.said())
    print("  ended %d ms after the X server, status 1, one line" % (took * 1000))
    if took > 2:
        raise Failed("the game took %d ms to end without its display" % (took * 1000))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("\n\n")[1])
    program, repo, out = sys.argv[1:]
    lacking = missing()
    if lacking:
        # In CI a missing tool is a missing install step, not a reason to
        # skip.
        if os.environ.get("CI"):
            print("FAIL: %s is not installed" % lacking)
            return 1
        print("skipped: %s is not installed" % lacking)
        return 77

    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith((".png", ".log", ".txt")):
            os.remove(os.path.join(out, name))
    # Every program the test starts has a home, data and settings of the
    # test's own: no game of the test lands in the tester's best scores.
    for name, folder in (("HOME", "home"), ("XDG_DATA_HOME", "data-home"),
                         ("XDG_CONFIG_HOME", "config-home")):
        path = os.path.join(os.path.abspath(out), folder)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        os.environ[name] = path
    run = Run(os.path.abspath(program), repo, out)
    desktop = Desktop(out)
    started = time.monotonic()
    try:
        desktop.start()
        in_a_window(run, desktop)
        full_screen_too_large(run)
        signals(run)
        recorded(run)
        kept_settings(run)
        display_lost(run, desktop)
    except Failed as e:
        print("FAIL: %s" % e)
        if run.game is not None:
            print("".join("  game: " + line + "\n" for line in run.game.said().splitlines()))
        for name, image in run.shots.items():
            image.save(os.path.join(out, name + ".png"))
        print("the last shots of each kind are in %s" % out)
        return 1
    finally:
        if run.game is not None:
            run.game.stop()
        desktop.stop()
    print("PASS in %.0f s: windows with their icon and full screen fit, keys read, one change "
          "a tap, pause, quit, signals quit, a recorded game replays the same, settings "
          "kept, a lost display ends the game" %
          (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
