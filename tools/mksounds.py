#!/usr/bin/env python3
"""Synthesise the blobmaze sound effects into sounds/*.wav.

All sounds are 16-bit mono PCM at 22050 Hz, written with the standard
wave module.  Nothing random is used, so the files come out identical on
every run.

  blip.wav   a blob is eaten: a 70 ms bright rising chirp
  goopy.wav  a power pill is running: a wobbling bubbly tone that the game
             repeats for as long as the pill lasts, so it loops seamlessly
  cyber.wav  the player is caught: a 0.8 s falling electronic sweep

To change a sound, edit its function below and rerun this script (or
tools/mkassets.sh).  Keep every edge faded (see fade()) so no sound
starts or stops with a click; goopy() instead must stay periodic.
"""

import io
import math
import struct
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import assetfiles  # noqa: E402

RATE = 22050
TWO_PI = 2.0 * math.pi


def seconds(n):
    return int(round(n * RATE))


def fade(samples, fade_in, fade_out):
    """Raised-cosine fade over the first/last given number of seconds."""
    out = list(samples)
    n_in, n_out = seconds(fade_in), seconds(fade_out)
    for i in range(min(n_in, len(out))):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(min(n_out, len(out))):
        out[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    return out


def wav_bytes(samples):
    """16-bit mono WAV from floats in -1..1."""
    frames = b"".join(
        struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
        for s in samples)
    buf = io.BytesIO()
    with wave.open(buf, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    return buf.getvalue()


def blip():
    """A short bright chirp rising an octave, with a fast decay."""
    n = seconds(0.07)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / n
        freq = 1100.0 * 2.0 ** t
        phase += TWO_PI * freq / RATE
        tone = (math.sin(phase) + 0.3 * math.sin(2.0 * phase)
                + 0.12 * math.sin(3.0 * phase))
        out.append(0.46 * tone * math.exp(-3.0 * t))
    return fade(out, 0.003, 0.012)


# goopy.wav repeats every LOOP seconds.  Every frequency in it is a whole
# number of cycles per loop, so the last sample runs straight into the
# first one when the game plays it again.
LOOP = 0.6
GOOP_BASE = 150.0       # 90 cycles per loop
GOOP_WOBBLE = 5.0       # 3 bloops per loop
GOOP_DEPTH = 70.0       # how far the pitch swings, in Hz


def goopy():
    """A bubbly tone whose pitch and loudness bloop up and down."""
    n = seconds(LOOP)
    out = []
    for i in range(n):
        t = i / RATE
        w = TWO_PI * GOOP_WOBBLE * t
        # phase of GOOP_BASE + GOOP_DEPTH * sin(w), integrated from zero
        phase = (TWO_PI * GOOP_BASE * t
                 + GOOP_DEPTH / GOOP_WOBBLE * (1.0 - math.cos(w)))
        tone = (math.sin(phase) + 0.45 * math.sin(2.0 * phase)
                + 0.2 * math.sin(3.0 * phase + 0.5 * math.sin(2.0 * w)))
        swell = 0.55 + 0.45 * math.sin(w - 0.6) ** 2
        out.append(0.32 * tone * swell)
    return out


CYBER_CUTOFF = 8000.0    # Hz; harmonics above this are left out


def cyber():
    """A buzzy square-ish sweep falling from high to low with a stutter."""
    n = seconds(0.8)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / n
        freq = 1400.0 * (70.0 / 1400.0) ** t
        phase += TWO_PI * freq / RATE
        tone = 0.0
        for k in (1, 3, 5, 7, 9):
            # odd harmonics, each faded in gently as it drops below the
            # cutoff; switching one on at once would click
            room = (CYBER_CUTOFF - k * freq) / 1500.0
            tone += max(0.0, min(1.0, room)) * math.sin(k * phase) / k
        stutter = 0.65 + 0.35 * math.cos(TWO_PI * 28.0 * i / RATE)
        out.append(0.45 * tone * stutter * (1.0 - 0.5 * t))
    return fade(out, 0.004, 0.06)


def build():
    """All output files as {path relative to the repository: bytes}."""
    return {
        "sounds/blip.wav": wav_bytes(blip()),
        "sounds/goopy.wav": wav_bytes(goopy()),
        "sounds/cyber.wav": wav_bytes(cyber()),
    }


def main():
    return assetfiles.write_files(build())


if __name__ == "__main__":
    sys.exit(main())
