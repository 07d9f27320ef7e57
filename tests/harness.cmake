# The game's test program, for every build that makes one (tests/ for the
# desktop and ARM Linux, handheld/static/ for the handheld's own C
# library): its sources.  The calls of main.o that the harness takes over
# are its WRAP lines in harness.cpp (wrap/wraps.py reads them).

set(TEST_SOURCES
  harness.cpp
  gamestate.cpp
  pictures.cpp
  pictures_test.cpp
  shell_test.cpp
  maze_test.cpp
  ghosts_test.cpp
  graphics_test.cpp
  sound_test.cpp
  game_test.cpp
  startup_test.cpp
  random_games_test.cpp
  damaged_test.cpp
  ../records/draws.cpp
  ../records/recording.cpp
  ../records/picturename.cpp)
