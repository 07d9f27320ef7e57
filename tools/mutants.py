#!/usr/bin/env python3
"""Makes small, plausible faults in the game's code (and in the desktop
program's around it), one at a time, and checks that the test named
beside each fault fails against it.

A test that still passes with the fault in place does not check what it
claims.  The faults are made in a copy of the tree in a temporary folder;
the tree itself is never changed.  One build of the copy, then a run of
the game's tests for each fault: about half an hour on two cores.

    tools/mutants.py            every fault
    tools/mutants.py WORD...    the faults whose name holds one of the words
    tools/mutants.py --list     the faults and their tests

It prints one line a fault and ends with status 1 if any fault was not
caught by its test.
"""

import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# (name, file, text, the text in its place, test that must fail)
# The text must occur exactly once in the file.  The test is a gtest name,
# with * for any parameter.
MUTANTS = [
    # The game flow.
    ("quit ignored in the life-lost and game-over waits", "game/main.cpp",
     "while (!spacebar && !quit) eventdrain();",
     "while (!spacebar) eventdrain();",
     "Game.QuitEndsTheGame"),
    ("a new game keeps the last game's score", "game/main.cpp",
     "      score = 0;\n", "",
     "Game.LivesLostGameOverNewGame"),
    ("start pressed during play skips the next start screen", "game/main.cpp",
     "  SDL_Flip(screen);\n  spacebar = 0;\n  for (;;) {",
     "  SDL_Flip(screen);\n  for (;;) {",
     "Game.StartPressedInPlayIsForgotten"),
    ("start pressed during play ends the life-lost wait", "game/main.cpp",
     "  SDL_Flip(screen);\n  spacebar = 0;\n  while",
     "  SDL_Flip(screen);\n  while",
     "Game.StartPressedInPlayIsForgotten"),
    ("play starts without reading the clock", "game/main.cpp",
     "      sec = SDL_GetTicks();\n", "",
     "Game.WalkAndQuitFromPlay"),
    ("start and quit together start the game", "game/main.cpp",
     "      if (quit) return 0;\n", "",
     "Game.QuitEndsTheGame"),
    ("quit in the life-lost wait resumes play", "game/main.cpp",
     "if (!quit && lives > 0) continue;", "if (lives > 0) continue;",
     "Game.QuitEndsTheGame"),
    ("quit from play hands over without loading a level", "game/main.cpp",
     "      if (end == frame_quit) {\n        GetLevel();",
     "      if (end == frame_quit) {",
     "Game.WalkAndQuitFromPlay"),
    ("the life lost keeps the camera where it was", "game/main.cpp",
     "  lives = lives - 1;\n  offx = camera_start_x;",
     "  lives = lives - 1;\n  offx = camera_start_x - 1;",
     "Game.LivesLostGameOverNewGame"),
    ("the cursor is left on the screen", "game/main.cpp",
     "  SDL_ShowCursor(SDL_DISABLE);\n", "",
     "Startup.CallsAndTheirArguments"),
    ("SDL is started without the joystick", "game/main.cpp",
     "SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK",
     "SDL_INIT_AUDIO | SDL_INIT_VIDEO", "Startup.CallsAndTheirArguments"),
    ("a windowed video mode", "game/main.cpp",
     "SDL_DOUBLEBUF | SDL_FULLSCREEN);\n  if (screen == NULL)",
     "SDL_DOUBLEBUF);\n  if (screen == NULL)", "Startup.CallsAndTheirArguments"),
    ("the second joystick", "game/main.cpp",
     "SDL_JoystickOpen(0)", "SDL_JoystickOpen(1)",
     "Startup.CallsAndTheirArguments"),
    # Frame pacing and the ghosts' rhythm.
    ("the ghosts move every fifth frame", "game/main.cpp",
     "gcount = gcount == 3 ? 0 : gcount + 1;",
     "gcount = gcount == 4 ? 0 : gcount + 1;",
     "GhostPacing.EveryFourthFrameOfPlay"),
    ("the ghosts move on the second frame of four", "game/main.cpp",
     "if (gcount == 0) ghostmove();", "if (gcount == 1) ghostmove();",
     "GhostPacing.EveryFourthFrameOfPlay"),
    ("a caught frame still counts for the ghosts", "game/main.cpp",
     "    if (gcount == 0) ghostmove();\n    gcount = gcount == 3 ? 0 : gcount + 1;\n  }",
     "    if (gcount == 0) ghostmove();\n  }\n  gcount = gcount == 3 ? 0 : gcount + 1;",
     "GhostPacing.EveryFourthFrameOfPlay"),
    ("a caught frame reads the buttons", "game/main.cpp",
     "  ghostpass();\n  if (ded == 0) {\n    eventdrain();",
     "  eventdrain();\n  ghostpass();\n  if (ded == 0) {",
     "FrameSteps.ACaughtFrame"),
    ("a caught frame eats nothing", "game/main.cpp",
     "  pickups();\n  powerpilltimer();", "  if (ded == 0) pickups();\n  powerpilltimer();",
     "FrameSteps.ACaughtFrame"),
    ("the timer counts before the pickups", "game/main.cpp",
     "  pickups();\n  powerpilltimer();", "  powerpilltimer();\n  pickups();",
     "FrameSteps.ACaughtFrame"),
    ("the score and lives drawn under the maze", "game/main.cpp",
     "  drawmaze();\n  drawhud();", "  drawhud();\n  drawmaze();",
     "Game.LivesLostGameOverNewGame"),
    ("frames 79 ms apart", "game/main.cpp",
     "const uint32_t frame_ms = 80;", "const uint32_t frame_ms = 79;",
     "Readings/Pace.WaitsOutTheFrame/*"),
    # Buttons.
    ("a key on the keyboard starts the game", "game/main.cpp",
     "      case SDL_QUIT:\n",
     "      case SDL_KEYDOWN:\n        spacebar = 1;\n        break;\n      case SDL_QUIT:\n",
     "Buttons/Drain.SetsTheFlags/*"),
    ("letting go of start clears it", "game/main.cpp",
     "{button_start, &spacebar, false}", "{button_start, &spacebar, true}",
     "Buttons/Drain.SetsTheFlags/*"),
    # Levels.
    ("the level file is never closed", "game/maze/level.cpp",
     "  fclose(file_ptr);\n", "",
     "Files/LoadLevel.FillsBothGrids/*"),
    ("five level files to draw from", "game/maze/level.cpp",
     "const int level_files = 4;", "const int level_files = 5;",
     "LoadLevelFile.EachNumberHasItsFile"),
    ("power pills not counted", "game/maze/level.cpp",
     "if (code == cell_blob || code == cell_pill) blobs++;",
     "if (code == cell_blob) blobs++;",
     "Files/LoadLevel.FillsBothGrids/*"),
    ("the last column and row are outside the maze", "game/maze/level.cpp",
     "if (x < 1 || x > maze_size || y < 1 || y > maze_size)",
     "if (x < 1 || x >= maze_size || y < 1 || y >= maze_size)",
     "PlayerStepEdge.OpenRingStopsAtTheEdge"),
    ("the first column and row are outside the maze", "game/maze/level.cpp",
     "if (x < 1 || x > maze_size || y < 1 || y > maze_size)",
     "if (x <= 1 || x > maze_size || y <= 1 || y > maze_size)",
     "PlayerStepEdge.OpenRingStopsAtTheEdge"),
    ("a step off the maze's far edge", "game/maze/level.cpp",
     "if (x < 1 || x > maze_size || y < 1 || y > maze_size)",
     "if (x < 1 || x > maze_size + 1 || y < 1 || y > maze_size + 1)",
     "PlayerStepEdge.OpenRingStopsAtTheEdge"),
    # The player and the pickups.
    ("two directions at once: the last one wins", "game/maze/player.cpp",
     "    if (chosen) return;\n", "",
     "Buttons/PlayerStep.MovesTheCameraWithThePlayer/*"),
    ("a pill while the timer runs starts it afresh", "game/maze/player.cpp",
     "powerpill > 0 ? powerpill + pill_extra_frames : pill_frames",
     "pill_frames", "Cells/Pickups.EatAndCount/*"),
    ("the timer halts the sound one frame early", "game/maze/player.cpp",
     "if (powerpill == 0) pillhalt();", "if (powerpill <= 1) pillhalt();",
     "Cells/Pickups.EatAndCount/*"),
    # The ghosts.
    ("the respawn draw is over 1..31", "game/ghosts/ghosts.cpp",
     "const int respawn_odds = 32;", "const int respawn_odds = 31;",
     "Cases/Pass.CatchEatRespawn/*"),
    ("eaten ghosts come back with one frame of pill left", "game/ghosts/ghosts.cpp",
     "if (draw == respawn_draw && powerpill == 0) ghostplace(l);",
     "if (draw == respawn_draw && powerpill <= 1) ghostplace(l);",
     "Cases/Pass.CatchEatRespawn/*"),
    ("a ghost catches with one frame of pill left", "game/ghosts/ghosts.cpp",
     "if (met && powerpill == 0) {", "if (met && powerpill <= 1) {",
     "Cases/Pass.CatchEatRespawn/*"),
    ("ghosts placed on 2..18", "game/ghosts/ghosts.cpp",
     "ghostx[l] = randoon(18) + 1;", "ghostx[l] = randoon(17) + 1;",
     "GhostPlace.ThreeDrawsGiveCellAndDirection"),
    ("ghosts keep out of blob cells", "game/ghosts/ghosts.cpp",
     "return cellcode(x, y) <= cell_blob;", "return cellcode(x, y) < cell_blob;",
     "MoveCells.WhatGhostsMayEnter"),
    ("eaten ghosts stand still", "game/ghosts/ghosts.cpp",
     "for (int l = 1; l <= ghost_count; l++) moveghost(l);",
     "for (int l = 1; l <= ghost_count; l++)\n    if (ghost[l]) moveghost(l);",
     "MoveEaten.EatenGhostsMove"),
    # The pictures.
    ("ghosts drawn blue only from two frames of pill", "game/graphics/render.cpp",
     "imageplot(powerpill > 0 ? idghost : ighost, x, y);",
     "imageplot(powerpill > 1 ? idghost : ighost, x, y);",
     "Frame.GhostsTurnBlueWithThePill"),
    ("the score without its zeros", "game/graphics/render.cpp",
     '"%06d", (int)score', '"%6d", (int)score',
     "Frame.BlitsInOrderAtTheLevelStart"),
    ("the colour key with run-length acceleration", "game/graphics/images.cpp",
     "SDL_SetColorKey(surface, SDL_SRCCOLORKEY, ",
     "SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, ",
     "Pictures.ImagesAreKeyedAndInTheScreenFormat"),
    ("letters 13 pixels apart", "game/graphics/images.cpp",
     "const int glyph_advance = 14;", "const int glyph_advance = 13;",
     "Pictures.TextStandsAtGameCoordinates"),
    # The sounds.
    ("the blob plays the pill's sound", "game/sound/sound.cpp",
     "play(blob_channel, eatblob_sound, play_once);",
     "play(blob_channel, powerpill_sound, play_once);",
     "Cells/Pickups.EatAndCount/*"),
    ("the pill plays the catch's sound", "game/sound/sound.cpp",
     "play(pill_channel, powerpill_sound, play_forever);",
     "play(pill_channel, snuffedit_sound, play_forever);",
     "Cells/Pickups.EatAndCount/*"),
    ("the catch plays the blob's sound", "game/sound/sound.cpp",
     "play(pill_channel, snuffedit_sound, play_once);",
     "play(pill_channel, eatblob_sound, play_once);",
     "Cases/Pass.CatchEatRespawn/*"),
    ("the blob's and the pill's files swapped", "game/sound/sound.cpp",
     'eatblob_sound = loadsound("./sounds/blip.wav");\n'
     '  powerpill_sound = loadsound("./sounds/goopy.wav");',
     'eatblob_sound = loadsound("./sounds/goopy.wav");\n'
     '  powerpill_sound = loadsound("./sounds/blip.wav");',
     "Games/SoundGame.Calls/*"),
    ("audio at 44100 Hz", "game/sound/sound.cpp",
     "const int mixer_rate = 22050;", "const int mixer_rate = 44100;",
     "Games/SoundGame.Calls/*"),
    ("audio in big-endian samples", "game/sound/sound.cpp",
     "Mix_OpenAudio(mixer_rate, AUDIO_S16LSB, mixer_channels, 2048)",
     "Mix_OpenAudio(mixer_rate, AUDIO_S16MSB, mixer_channels, 2048)",
     "Games/SoundGame.Calls/*"),
    ("audio in mono", "game/sound/sound.cpp",
     "const int mixer_channels = 2;", "const int mixer_channels = 1;",
     "Games/SoundGame.Calls/*"),
    ("audio in chunks of 1024", "game/sound/sound.cpp",
     "Mix_OpenAudio(mixer_rate, AUDIO_S16LSB, mixer_channels, 2048)",
     "Mix_OpenAudio(mixer_rate, AUDIO_S16LSB, mixer_channels, 1024)",
     "Games/SoundGame.Calls/*"),
    ("a missing sound never reaches the mixer", "game/sound/sound.cpp",
     "if (trouble == ENOENT) return false;", "if (trouble == ENOENT) return true;",
     "AudioSetup.MissingSoundFileLeavesItsChunkEmpty"),
    ("the mixer's conversion counted without the sound itself", "game/sound/wave.cpp",
     "return length + length * times;", "return length * times;",
     "Headers/WavCheck.TakesOnlyWhatSdlCanPlay/stereo_16_bits_of_8_mib_and_4_bytes"),
    # The looks at data files.
    ("devices read as level files", "game/files.cpp",
     "  else if (!S_ISREG(about.st_mode))\n    trouble = not_regular;\n", "",
     "Cases/DamagedData.Answer/level_is_a_device"),
    ("pictures of 4097 on a side", "game/graphics/pngfile.cpp",
     "if (w > picture_most_side ||", "if (w > picture_most_side + 1 ||",
     "Headers/PngCheck.TakesOnlyPicturesOfASensibleSize/4097_wide"),
    ("a chunk believed to the file's end", "game/graphics/pngfile.cpp",
     "if (stated > chunk_most || (uint64_t)stated + chunk_frame > (uint64_t)(length - at)) {",
     "if (stated > chunk_most) {",
     "Cases/DamagedData.Answer/picture_with_a_text_chunk_of_2_gb"),
    ("chunks the loader does not need let through of any size", "game/graphics/pngfile.cpp",
     "if (extras > png_most_extras) {", "if (extras > 0xFFFFFFFF - 1) {",
     "Headers/PngCheck.TakesOnlyPicturesOfASensibleSize/texts_of_64_kib_and_1_byte"),
    ("a pad byte after an odd chunk taken for the next chunk", "game/sound/wave.cpp",
     "if (last % 2 == 1 && head[0] == 0) {", "if (false) {",
     "Cases/DamagedData.Answer/sound_with_a_padded_odd_chunk"),
    ("the sound files are left open", "game/sound/sound.cpp",
     'Mix_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1)',
     'Mix_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 0)', "Games/SoundGame.Calls/*"),

    # The desktop program around the game, as the damaged-data table runs it.
    ("the desktop says nothing of a mixer without a device", "host/host.cpp",
     'fprintf(stderr, "blobmaze: playing without sound: %s\\n", Mix_GetError());',
     "(void)0;", "Cases/DamagedData.Answer/audio_driver_unknown*"),
    ("the desktop starts SDL and its sound as one", "host/host.cpp",
     "  if (!(flags & SDL_INIT_AUDIO)) return __real_SDL_Init(flags);",
     "  return __real_SDL_Init(flags);",
     "Cases/DamagedData.Answer/audio_driver_unknown_sdl12_compat*"),
]


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def copytree(into):
    """The tree's files as they are now, tracked and new, into a folder."""
    listed = subprocess.run(
        ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        cwd=ROOT, check=True, capture_output=True).stdout
    for name in filter(None, listed.decode().split("\0")):
        source = ROOT / name
        if not source.exists() and not source.is_symlink():
            continue  # deleted in the tree, not yet in git
        target = into / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source, target, follow_symlinks=False)


def failed_tests(copy, build):
    """Runs the game's tests in the copy; the names of those that failed,
    or a word saying why there are none to name."""
    # The folders that failed tests keep go with the copy.
    env = dict(os.environ, TMPDIR=str(build))
    try:
        result = subprocess.run(
            [str(build / "tests" / "blobmaze_tests"), "--gtest_brief=1"],
            cwd=copy, env=env, capture_output=True, text=True, errors="replace",
            timeout=600)
    except subprocess.TimeoutExpired:
        return None, "timed out"
    # The game's messages have no line ends: a result may follow one on
    # its line.
    failed = sorted(set(re.findall(r"\[  FAILED  \] ([A-Za-z_][^\s,]*)", result.stdout)))
    if result.returncode != 0 and not failed:
        return None, "crashed (status %d)" % result.returncode
    return failed, ""


def main(argv):
    if argv[:1] == ["--list"]:
        for name, path, _, _, test in MUTANTS:
            print("%-55s %-18s %s" % (name, path, test))
        return 0
    chosen = [m for m in MUTANTS
              if not argv or any(word in m[0] for word in argv)]
    if not chosen:
        print("no fault's name holds any of: %s" % " ".join(argv), file=sys.stderr)
        return 2
    jobs = str(os.cpu_count() or 2)
    with tempfile.TemporaryDirectory(prefix="blobmaze-mutants-") as tmp:
        copy = Path(tmp) / "src"
        build = Path(tmp) / "build"
        copytree(copy)
        print("building the tree's copy in %s" % tmp, flush=True)
        run(["cmake", "-S", str(copy), "-B", str(build),
             "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], stdout=subprocess.DEVNULL)
        target = ["cmake", "--build", str(build), "-j", jobs,
                  "--target", "blobmaze_tests"]
        run(target, stdout=subprocess.DEVNULL)
        failed, why = failed_tests(copy, build)
        if failed or why:
            print("the tests fail without any fault: %s" % (failed or why))
            return 1

        missed = 0
        for name, path, text, fault, test in chosen:
            file = copy / path
            original = file.read_text()
            if original.count(text) != 1:
                print("%-55s NOT MADE: the text is not in %s once" % (name, path))
                missed += 1
                continue
            file.write_text(original.replace(text, fault))
            try:
                built = subprocess.run(target, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL).returncode == 0
                failed, why = failed_tests(copy, build) if built else (None, "")
            finally:
                file.write_text(original)
            if not built:
                verdict = "NOT MADE: does not build"
            elif failed is None:
                verdict = "NOT CAUGHT BY A TEST: the tests %s" % why
            elif any(fnmatch.fnmatchcase(f, test) for f in failed):
                others = len(failed) - 1
                verdict = "caught by %s%s" % (
                    test, " and %d more" % others if others > 0 else "")
            elif failed:
                verdict = "MISSED by %s, caught by %s" % (test, ", ".join(failed))
            else:
                verdict = "MISSED: every test passes"
            if not verdict.startswith("caught"):
                missed += 1
            print("%-55s %s" % (name, verdict), flush=True)
    print("%d of %d faults caught by their tests" % (len(chosen) - missed, len(chosen)))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
