"""The game's blob sound as the handheld's programs play it, for the tests
that look for it in what the program played."""

import os
import wave


def blob_sound(top):
    """sounds/blip.wav under top as SDL_mixer plays it: 16-bit mono at
    22050 Hz, each sample twice for the two channels."""
    with wave.open(os.path.join(top, "sounds", "blip.wav")) as w:
        assert (w.getsampwidth(), w.getnchannels(), w.getframerate()) == (2, 1, 22050)
        mono = w.readframes(w.getnframes())
    return b"".join(mono[i:i + 2] * 2 for i in range(0, len(mono), 2))
