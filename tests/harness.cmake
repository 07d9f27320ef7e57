# The game's test program, for every build that makes one (tests/ for the
# desktop and ARM Linux, handheld/static/ for the handheld's own C
# library): its sources, and the calls of main.o that the harness takes
# over (ld --wrap; harness.h says why).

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
  damaged_test.cpp)

set(TEST_WRAPPED SDL_PollEvent SDL_GetTicks SDL_Delay SDL_Flip SDL_UpperBlit rand srand time
    chdir execl atexit exit Mix_PlayChannelTimed Mix_HaltChannel Mix_OpenAudio
    Mix_CloseAudio SDL_JoystickClose SDL_SetVideoMode SDL_ShowCursor SDL_Init
    SDL_JoystickOpen SDL_RWFromFile Mix_LoadWAV_RW)
