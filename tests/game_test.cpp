// Whole games, played from main() with scripted buttons, a virtual clock
// and a fixture maze.

#include "game.h"

#include <gtest/gtest.h>

#include "harness.h"
#include "maze/maze.h"

namespace {

// A maze for whole-game runs.  The player starts in a floor corridor along
// row 17 (x 5..16) that is walled above and below, so no wandering ghost
// can come in; ghost 1 is put on (12, 17) by the script and is stuck there,
// since ghosts never enter floor cells.  Blobs fill the rest of the maze,
// with a pill in each corner.
std::string arena() {
  char cell[21][21];
  for (int y = 1; y <= 20; y++)
    for (int x = 1; x <= 20; x++)
      cell[x][y] = (x == 1 || x == 20 || y == 1 || y == 20) ? '2' : '1';
  for (int x = 5; x <= 16; x++) {
    cell[x][16] = cell[x][18] = '2';
    cell[x][17] = '3';
  }
  for (int x = 14; x <= 16; x++) cell[x][17] = '5';
  for (int y = 4; y <= 12; y += 4)
    for (int x = 3; x <= 18; x++)
      if (x % 5 != 0) cell[x][y] = '2';
  cell[2][2] = cell[19][2] = cell[2][19] = cell[19][19] = '4';
  std::string level;
  for (int y = 1; y <= 20; y++)
    for (int x = 1; x <= 20; x++) level += cell[x][y];
  return level;
}

// Two blobs, (10, 17) and (11, 17), in a floor room.
std::string twoblobs() {
  std::string level = harness::walled('3');
  level[harness::cellat(10, 17)] = '1';
  level[harness::cellat(11, 17)] = '1';
  return level;
}

TEST(Game, QuitOnTheStartScreen) {
  harness::GameDir dir(arena());
  struct Case {
    const char *name;
    bool start_too;
  } cases[] = {{"quit", false}, {"start and quit together", true}};
  for (const Case &c : cases) {
    harness::Script s;
    bool start_too = c.start_too;
    s.ondrain = [start_too](int drain) {
      if (drain != 3) return;
      if (start_too) harness::press(button_start);
      harness::press(button_quit);
    };
    harness::Record r = harness::run(s);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_FALSE(r.exited) << c.name;
    EXPECT_EQ(r.frames.size(), 1u) << c.name << ": the start screen alone";
    EXPECT_TRUE(r.handover.empty()) << c.name << ": the menu is not started";
    EXPECT_TRUE(r.atexit_sdlquit) << c.name;
  }
}

TEST(Game, WalkAndQuitFromPlay) {
  harness::GameDir dir(arena());
  harness::Script s;
  s.draws = harness::startdraws();
  s.autostart = true;
  int quit_at = 5;
  s.ondrain = [&](int) {
    size_t frames = harness::record().frames.size();
    if (frames == 1 && !e_down) harness::press(button_left);
    if (frames == 3) harness::release(button_left);
    if (frames == (size_t)quit_at) harness::press(button_quit);
  };
  harness::Record r = harness::run(s);
  ASSERT_EQ(r.frames.size(), 6u);  // the start screen and five frames
  // Held from the start screen on, the button steps in the first frame;
  // two steps, then standing still.
  int xs[] = {9, 8, 8, 8, 8};
  for (int i = 0; i < 5; i++) {
    const harness::Frame &f = r.frames[1 + i];
    EXPECT_EQ(f.dudex, xs[i]) << "frame " << i + 1;
    EXPECT_EQ(f.offx, 16 * (f.dudey - f.dudex) - 192);
    EXPECT_EQ(f.offy, 8 * (f.dudex + f.dudey) - 66);
  }
  // Frames 80 ms apart from the moment play started.
  uint32_t started = r.frames[0].sec;
  for (int i = 1; i <= 5; i++) EXPECT_EQ(r.frames[i].sec, started + 80 * (uint32_t)i);
  EXPECT_EQ(r.delays, std::vector<uint32_t>(5, 80));
  // The quit frame is drawn whole, then a level is loaded and the menu
  // takes over.
  std::vector<std::string> handover = {"joystick", "audio", "chdir /usr/gp2x",
                                       "execl /usr/gp2x/gp2xmenu /usr/gp2x/gp2xmenu"};
  EXPECT_EQ(r.handover, handover);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(lives, 3);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(dudex, 10) << "a new level was loaded";
}

TEST(Game, LivesLostGameOverNewGame) {
  harness::GameDir dir(arena());
  harness::Script s;
  s.draws = harness::startdraws();
  s.autostart = true;
  s.pixels = true;
  bool gameover = false;
  s.onflip = [&](const harness::Frame &f) {
    if (!f.play && f.lives == 0) gameover = true;
  };
  s.ondrain = [&](int) {
    const harness::Record &r = harness::record();
    // Once the pill of the level start has run out, walk onto ghost 1.
    bool walk = ded == 0 && powerpill == 0 && dudex < 12;
    if (walk && !d_down) harness::press(button_right);
    if (!walk && d_down) harness::release(button_right);
    // Quit on the start screen of the next game.
    if (gameover && !r.frames.back().play && r.frames.back().lives == 3)
      harness::press(button_quit);
  };
  s.max_drains = 5000;
  harness::Record r = harness::run(s);
  ASSERT_FALSE(r.ran_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.handover.empty());

  // Each life: 10 frames of pill, then two steps right, then caught at the
  // start of the next frame.
  std::vector<int> caught_frames;
  for (size_t i = 0; i < r.frames.size(); i++) {
    if (r.frames[i].ded == 1) caught_frames.push_back((int)i);
  }
  // Per life: the caught frame and the life-lost flip both hold ded 1.
  ASSERT_EQ(caught_frames.size(), 6u);
  for (int life = 0; life < 3; life++) {
    const harness::Frame &caught = r.frames[caught_frames[2 * life]];
    const harness::Frame &banner = r.frames[caught_frames[2 * life + 1]];
    EXPECT_TRUE(caught.play);
    EXPECT_FALSE(banner.play);
    EXPECT_EQ(caught.lives, 3 - life) << "the HUD of the caught frame";
    EXPECT_EQ(caught.dudex, 12);
    EXPECT_EQ(banner.lives, 2 - life);
    EXPECT_EQ(banner.dudex, 10);
    EXPECT_EQ(banner.powerpill, 10);
    EXPECT_EQ(banner.offx, -80);
    EXPECT_EQ(banner.offy, 150);
    if (life < 2) {
      // Play resumes at once, with the ghost still where it was.
      const harness::Frame &resumed = r.frames[caught_frames[2 * life + 1] + 1];
      EXPECT_EQ(resumed.ded, 0);
      EXPECT_EQ(resumed.ghostx[1], 12);
      EXPECT_EQ(resumed.ghosty[1], 17);
      EXPECT_EQ(resumed.powerpill, 9);
      EXPECT_EQ(resumed.dudex, 10);
      // Caught in the 13th frame of every life.
      EXPECT_EQ(caught_frames[2 * life + 2] - caught_frames[2 * life + 1], 13);
    }
  }
  EXPECT_EQ(caught_frames[0], 13);
  // After game over, the start screen of a new game.
  const harness::Frame &last = r.frames.back();
  EXPECT_FALSE(last.play);
  EXPECT_EQ(last.lives, 3);
  EXPECT_EQ(last.score, 0);
  EXPECT_EQ(last.ded, 0);

  // Pictures of the start screen, a frame of play, a lost life and game
  // over, compared pixel for pixel.
  struct Picture {
    const char *name;
    size_t frame;
  } pictures[] = {{"start", 0},
                  {"play", 5},
                  {"lifelost", (size_t)caught_frames[1]},
                  {"gameover", (size_t)caught_frames[5]}};
  for (const Picture &p : pictures) {
    std::string path = std::string(BLOBMAZE_REFERENCE_DIR) + "/" + p.name + ".png";
    const std::vector<uint16_t> &got = r.frames[p.frame].pixels;
    if (getenv("BLOBMAZE_UPDATE_REFERENCE")) {
      ASSERT_TRUE(harness::savepng(got, path));
      continue;
    }
    std::vector<uint16_t> want;
    ASSERT_TRUE(harness::loadpng(path, want)) << path;
    const harness::Frame &frame = r.frames[p.frame];
    int differ = harness::differing(want, frame);
    if (differ) harness::savepng(got, std::string("/tmp/blobmaze-") + p.name + ".png");
    EXPECT_EQ(differ, 0) << p.name << ": pixels differ; see /tmp/blobmaze-" << p.name
                         << ".png";
    // The same picture one pixel to the right is never taken for it.
    harness::Frame shifted = frame;
    for (int i = 0; i < 256 * 128; i++) {
      shifted.pixels[i] = i % 256 ? frame.pixels[i - 1] : 0;
      shifted.blended[i] = i % 256 ? frame.blended[i - 1] : 0;
    }
    EXPECT_GT(harness::differing(want, shifted), 0)
        << p.name << " one pixel to the right";
  }
}

// What a reference picture allows besides the exact pixel: on sdl12-compat,
// a blended pixel (a glyph or a ghost over what was there) one RGB565 step
// off in each channel, as that library rounds; nothing else, anywhere.
TEST(References, AllowOnlyTheBlendRoundingOfSdl12Compat) {
  struct Case {
    const char *name;
    uint16_t reference, pixel;
    bool blended, compat, allowed;
  } cases[] = {
      {"exact", 0xCE59, 0xCE59, false, false, true},
      {"a blend rounded down, classic SDL", 0xCE59, 0xC638, true, false, false},
      {"a blend rounded down", 0xCE59, 0xC638, true, true, true},
      {"a blend rounded up in red only", 0xC638, 0xCE38, true, true, true},
      {"a step where no blend drew", 0xCE59, 0xC638, false, true, false},
      {"two steps of green", 0xCE59, 0xCE19, true, true, false},
      {"two steps of red", 0xCE59, 0xBE59, true, true, false},
      {"another colour", 0xCE59, 0x2945, true, true, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(harness::allowed(c.reference, c.pixel, c.blended, c.compat), c.allowed)
        << c.name;
}

TEST(Game, ClearedMazeBringsTheNextLevel) {
  harness::GameDir dir(twoblobs());
  harness::Script s;
  s.draws = harness::startdraws();
  s.autostart = true;
  s.ondrain = [&](int) {
    const harness::Record &r = harness::record();
    size_t frames = r.frames.size();
    // Stand still in frame 1, step right in frame 2.
    if (frames == 2 && !d_down) harness::press(button_right);
    if (frames == 3 && d_down) harness::release(button_right);
    if (frames > 1 && !r.frames.back().play) harness::press(button_quit);
  };
  harness::Record r = harness::run(s);
  // Start screen, two frames, then the next level's start screen.
  ASSERT_EQ(r.frames.size(), 4u);
  EXPECT_EQ(r.frames[1].blobs, 1);
  EXPECT_EQ(r.frames[2].blobs, 0);
  EXPECT_EQ(r.frames[2].score, 2);
  EXPECT_EQ(r.frames[2].dudex, 11) << "the last frame is drawn before the new level";
  const harness::Frame &next = r.frames[3];
  EXPECT_EQ(next.blobs, 2) << "the new level is loaded before its start screen";
  EXPECT_EQ(next.dudex, 10);
  EXPECT_EQ(next.score, 2);
  EXPECT_EQ(next.lives, 3);
  EXPECT_EQ(next.powerpill, 10);
  EXPECT_EQ(r.status, 0) << "quit on the start screen";
  EXPECT_TRUE(r.handover.empty());
}

}  // namespace

namespace {

// A pill next to the start, and ghost 1 stuck on the floor cell after it.
std::string pillthenghost() {
  std::string level = arena();
  level[harness::cellat(11, 17)] = '4';
  return level;
}

TEST(Game, PillThenGhostForFifty) {
  harness::GameDir dir(pillthenghost());
  harness::Script s;
  s.draws = harness::startdraws();
  s.autostart = true;
  s.ondrain = [](int) {
    size_t frames = harness::record().frames.size();
    if (frames == 1 && !d_down) harness::press(button_right);
    if (frames == 3 && d_down) harness::release(button_right);
    if (frames == 6) harness::press(button_quit);
  };
  harness::Record r = harness::run(s);
  ASSERT_EQ(r.frames.size(), 7u);
  // Frame 1: the pill, on top of the level's 10 frames.
  EXPECT_EQ(r.frames[1].dudex, 11);
  EXPECT_EQ(r.frames[1].score, 10);
  EXPECT_EQ(r.frames[1].powerpill, 10 + 50 - 1);
  // Frame 2 ends on the ghost; frame 3's pass eats it.
  EXPECT_EQ(r.frames[2].dudex, 12);
  EXPECT_EQ(r.frames[2].ghost[1], 1);
  EXPECT_EQ(r.frames[3].ghost[1], 0);
  EXPECT_EQ(r.frames[3].score, 60);
  EXPECT_EQ(r.frames[3].ded, 0);
  // Eaten, it keeps its cell but catches nobody.
  EXPECT_EQ(r.frames[5].ghost[1], 0);
  EXPECT_EQ(r.frames[5].ded, 0);
}

}  // namespace

namespace {

// Levels that break every rule a level should keep: games on them go on
// without the player or a ghost ever leaving the maze, and (under the
// sanitizers) without a read or write outside the grids.
TEST(Game, BadLevelsStayInside) {
  std::string noise;
  for (int i = 0; i < 400; i++) noise += (char)((i * 97 + 13) % 256);
  struct Case {
    const char *name;
    std::string level;
  } cases[] = {{"open_ring", std::string(400, '1')},
               {"pills_everywhere", std::string(400, '4')},
               {"line_ends", std::string(400, '\n')},
               {"zero_bytes", std::string(400, '\0')},
               {"noise", noise},
               {"short", std::string(150, '1')},
               {"empty", ""}};
  for (const Case &c : cases) {
    harness::GameDir dir(c.level);
    harness::Script s;
    s.autostart = true;
    s.max_drains = 20000;
    // Wander: a new direction every few frames, held for a while.
    s.ondrain = [](int) {
      const harness::Record &r = harness::record();
      size_t frames = r.frames.size();
      if (frames >= 400) harness::press(button_quit);
      if (frames % 7 != 0 || r.drains_since_flip > 0) return;
      const int buttons[] = {button_up, button_left, button_down, button_right};
      for (int b : buttons) harness::release(b);
      harness::press(buttons[(frames / 7 * 5) % 4]);
    };
    harness::Record r = harness::run(s);
    EXPECT_FALSE(r.ran_out) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
    int at_edge = 0;
    for (const harness::Frame &f : r.frames) {
      for (int l = 1; l <= 8; l++) at_edge += f.ghostx[l] == 1 || f.ghostx[l] == 20;
      at_edge += f.dudex == 1 || f.dudex == 20 || f.dudey == 1 || f.dudey == 20;
      ASSERT_TRUE(f.dudex >= 1 && f.dudex <= 20 && f.dudey >= 1 && f.dudey <= 20)
          << c.name << ": player on " << f.dudex << "," << f.dudey;
      for (int l = 1; l <= 8; l++)
        ASSERT_TRUE(f.ghostx[l] >= 1 && f.ghostx[l] <= 20 && f.ghosty[l] >= 1 &&
                    f.ghosty[l] <= 20)
            << c.name << ": ghost " << l;
    }
    if (std::string(c.name) == "open_ring") {
      EXPECT_GT(at_edge, 0) << "nobody tried the edge";
    }
  }
}

}  // namespace
