// Level files, the maze grids, the player's step, the pickups and the
// power-pill timer.

#include "maze/maze.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game.h"
#include "ghosts/ghosts.h"
#include "graphics/graphics.h"
#include "harness.h"
#include "sound/sound.h"

namespace {

using harness::walled;

// The draws that make GetLevel place every ghost on (2, 2) heading 1 and
// pick the given level file.
std::vector<int> leveldraws(int file) {
  std::vector<int> d(24, 0);
  d.push_back(file - 1);
  return d;
}

struct LoadCase {
  const char *name;
  std::string bytes;
  int blobs;
};
void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }

std::string withblobs(int ones, int fours) {
  std::string level = walled('3');
  for (int o = 0; o < 400 && (ones || fours); o++) {
    if (level[o] != '3') continue;
    if (ones) {
      level[o] = '1';
      ones--;
    } else {
      level[o] = '4';
      fours--;
    }
  }
  return level;
}

// A line end inside the level is a cell of its own and pushes every later
// cell one on; the last wall falls off the end.
std::string linebreakat(int offset) {
  std::string level = walled('1');
  return level.substr(0, offset) + "\n" + level.substr(offset);
}

// The files the program holds open.
int openfiles() {
  int n = 0;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    n++;
  }
  return n;
}

class LoadLevel : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadLevel, FillsBothGrids) {
  const LoadCase &c = GetParam();
  harness::TempDir dir;
  dir.write("levels/level3", c.bytes);
  harness::InDir in(dir.path());
  harness::resetgame();
  score = 77;
  lives = 2;
  harness::Script s;
  s.draws = leveldraws(3);
  int open = openfiles();
  harness::begin(s);
  GetLevel();
  harness::end();
  EXPECT_EQ(openfiles(), open) << "the level file is closed";

  EXPECT_EQ(level, 3);
  EXPECT_EQ(blobs, c.blobs);
  for (int o = 0; o < 400; o++) {
    int x = o % 20 + 1, y = o / 20 + 1;
    int want = o < (int)c.bytes.size() ? (unsigned char)c.bytes[o] : 255;
    ASSERT_EQ(square[x][y], want) << "cell " << x << "," << y;
    ASSERT_EQ(squaren[x][y], want) << "cell " << x << "," << y;
  }
  for (int i = 0; i < 21; i++) {
    EXPECT_EQ(square[0][i] | square[i][0], 0);
    EXPECT_EQ(squaren[0][i] | squaren[i][0], 0);
  }
  // A level start puts everyone back in place and leaves the game's count.
  EXPECT_EQ(dudex, 10);
  EXPECT_EQ(dudey, 17);
  EXPECT_EQ(offx, -80);
  EXPECT_EQ(offy, 150);
  EXPECT_EQ(powerpill, 10);
  EXPECT_EQ(score, 77);
  EXPECT_EQ(lives, 2);
  for (int l = 1; l <= 8; l++) EXPECT_EQ(ghost[l], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadLevel,
    ::testing::Values(LoadCase{"exact", withblobs(10, 0), 10},
                      LoadCase{"line_end_after", withblobs(10, 0) + "\n", 10},
                      LoadCase{"junk_after", withblobs(10, 0) + "1111\n44", 10},
                      LoadCase{"short_by_one", walled('1').substr(0, 399), 324},
                      LoadCase{"empty", "", 0},
                      LoadCase{"line_end_inside", linebreakat(45), 324},
                      LoadCase{"no_blobs", walled('3'), 0},
                      LoadCase{"blobs_and_pills", withblobs(150, 4), 154}),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return info.param.name; });

// The level is drawn as rand() % 4 + 1.
TEST(LoadLevelFile, EachNumberHasItsFile) {
  harness::TempDir dir;
  for (int n = 1; n <= 4; n++)
    dir.write("levels/level" + std::to_string(n), std::string(400, (char)('0' + n)));
  harness::InDir in(dir.path());
  for (int draw : {0, 1, 2, 3, 4, 7, 1001}) {
    int n = draw % 4 + 1;
    harness::resetgame();
    harness::Script s;
    s.draws = leveldraws(draw + 1);
    harness::begin(s);
    EXPECT_EQ(harness::exits([] { GetLevel(); }), -1) << "draw " << draw;
    harness::end();
    EXPECT_EQ(level, n) << "draw " << draw;
    EXPECT_EQ(square[5][5], '0' + n) << "draw " << draw;
    EXPECT_EQ(harness::record().draws, 25);
  }
}

TEST(LoadLevelFile, GhostsArePlacedBeforeTheLevelIsDrawn) {
  harness::TempDir dir;
  dir.write("levels/level2", walled('1'));
  harness::InDir in(dir.path());
  harness::resetgame();
  harness::Script s;
  // Ghost l: x draw l, y draw 10 + l, direction draw l; then level 2.
  for (int l = 1; l <= 8; l++) {
    s.draws.push_back(l);
    s.draws.push_back(10 + l);
    s.draws.push_back(l);
  }
  s.draws.push_back(1);
  harness::begin(s);
  GetLevel();
  harness::end();
  EXPECT_EQ(level, 2);
  for (int l = 1; l <= 8; l++) {
    EXPECT_EQ(ghostx[l], l % 18 + 2);
    EXPECT_EQ(ghosty[l], (10 + l) % 18 + 2);
    EXPECT_EQ(ghostd[l], l % 4 + 1);
  }
}

// Player's step: a 3 x 3 neighbourhood around the start cell.
struct StepCase {
  const char *name;
  int e, d, o, k;
  char target;  // code of the cell the step leads to
  int x, y;     // where the player ends
};
void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

class PlayerStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(PlayerStep, MovesTheCameraWithThePlayer) {
  const StepCase &c = GetParam();
  harness::resetgame();
  for (int a = 1; a <= 20; a++)
    for (int b = 1; b <= 20; b++) squaren[a][b] = c.target;
  squaren[10][17] = '3';
  dudex = 10;
  dudey = 17;
  e_down = c.e;
  d_down = c.d;
  o_down = c.o;
  k_down = c.k;
  playerstep();
  EXPECT_EQ(dudex, c.x);
  EXPECT_EQ(dudey, c.y);
  // The player's cell always projects onto the same spot.
  EXPECT_EQ(offx, 16 * (dudey - dudex) - 192);
  EXPECT_EQ(offy, 8 * (dudex + dudey) - 66);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PlayerStep,
    ::testing::Values(StepCase{"none", 0, 0, 0, 0, '1', 10, 17},
                      StepCase{"left", 1, 0, 0, 0, '1', 9, 17},
                      StepCase{"right", 0, 1, 0, 0, '1', 11, 17},
                      StepCase{"up", 0, 0, 1, 0, '1', 10, 16},
                      StepCase{"down", 0, 0, 0, 1, '1', 10, 18},
                      StepCase{"two_at_once", 1, 0, 1, 0, '1', 10, 17},
                      StepCase{"all_four", 1, 1, 1, 1, '1', 10, 17},
                      StepCase{"wall", 1, 0, 0, 0, '2', 10, 17},
                      StepCase{"floor", 0, 0, 0, 1, '3', 10, 18},
                      StepCase{"pill", 0, 0, 1, 0, '4', 10, 16},
                      StepCase{"plain_tile", 0, 1, 0, 0, '5', 11, 17},
                      StepCase{"eaten", 0, 1, 0, 0, 0, 11, 17},
                      StepCase{"odd_byte", 0, 1, 0, 0, '\n', 11, 17},
                      StepCase{"past_the_end", 0, 1, 0, 0, (char)255, 11, 17}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return info.param.name; });

// A level whose outer ring is open: the player walks onto the ring, then
// stops at the edge of the maze as at a wall, and nothing outside the
// grids is read or written.
TEST(PlayerStepEdge, OpenRingStopsAtTheEdge) {
  struct Case {
    int x, y;  // one cell inside the ring
    int32_t *flag;
    int edgex, edgey;
  } cases[] = {{2, 5, &e_down, 1, 5},
               {19, 5, &d_down, 20, 5},
               {5, 2, &o_down, 5, 1},
               {5, 19, &k_down, 5, 20}};
  for (const Case &c : cases) {
    harness::resetgame();
    for (int a = 1; a <= 20; a++)
      for (int b = 1; b <= 20; b++) squaren[a][b] = '1';
    dudex = c.x;
    dudey = c.y;
    offx = 16 * (c.y - c.x) - 192;
    offy = 8 * (c.x + c.y) - 66;
    *c.flag = 1;
    for (int frame = 0; frame < 3; frame++) {
      playerstep();
      pickups();
    }
    EXPECT_EQ(dudex, c.edgex);
    EXPECT_EQ(dudey, c.edgey);
    EXPECT_EQ(offx, 16 * (dudey - dudex) - 192);
    EXPECT_EQ(offy, 8 * (dudex + dudey) - 66);
    EXPECT_EQ(squaren[c.edgex][c.edgey], 0) << "eaten";
    for (int i = 0; i < 21; i++) EXPECT_EQ(squaren[0][i] | squaren[i][0], 0);
  }
}

struct PickupCase {
  const char *name;
  int32_t code;         // logic code under the player
  int32_t timer;        // powerpill before
  int32_t sound;        // the sound switch
  int32_t score;        // points gained
  int32_t blobs;        // blobs lost
  int32_t timer_after;  // after the pickups and the timer step
  std::vector<std::string> mixer;
  int frames = 1;  // of pickups and timer steps
};
void PrintTo(const PickupCase &c, std::ostream *os) { *os << c.name; }

class Pickups : public ::testing::TestWithParam<PickupCase> {};

TEST_P(Pickups, EatAndCount) {
  const PickupCase &c = GetParam();
  harness::resetgame();
  harness::begin(harness::Script());
  harness::fakesounds();
  dudex = 4;
  dudey = 6;
  squaren[4][6] = c.code;
  square[4][6] = (unsigned char)c.code;
  blobs = 20;
  score = 100;
  powerpill = c.timer;
  sound_on = c.sound;
  audio_open = 1;
  for (int frame = 0; frame < c.frames; frame++) {
    pickups();
    powerpilltimer();
  }
  harness::end();
  EXPECT_EQ(score, 100 + c.score);
  EXPECT_EQ(blobs, 20 - c.blobs);
  EXPECT_EQ(powerpill, c.timer_after);
  if (c.blobs) {
    EXPECT_EQ(square[4][6], '3');
    EXPECT_EQ(squaren[4][6], 0);
  } else {
    EXPECT_EQ(squaren[4][6], c.code);
  }
  EXPECT_EQ(harness::record().sound, c.mixer);
}

// Channel 0 plays the blob once; channel 1 loops the pill until the timer
// runs out and halts it.
const std::string blob_sound = "play 0 blip.wav 0 -1";
const std::string pill_sound = "play 1 goopy.wav -1 -1";
const std::string halt = "halt 1";

INSTANTIATE_TEST_SUITE_P(
    Cells, Pickups,
    ::testing::Values(
        PickupCase{"blob", '1', 0, 1, 1, 1, 0, {blob_sound}},
        PickupCase{"blob_silent", '1', 0, 0, 1, 1, 0, {}},
        PickupCase{"pill", '4', 0, 1, 10, 1, 99, {pill_sound}},
        PickupCase{"pill_while_running", '4', 30, 1, 10, 1, 79, {pill_sound}},
        PickupCase{"pill_silent", '4', 0, 0, 10, 1, 99, {}},
        PickupCase{"floor", '3', 0, 1, 0, 0, 0, {}},
        PickupCase{"tile", '5', 5, 1, 0, 0, 4, {}},
        PickupCase{"eaten", 0, 0, 1, 0, 0, 0, {}},
        // The timer running out stops the pill's loop on channel 1.
        PickupCase{"timer_runs_out", '3', 1, 1, 0, 0, 0, {halt}},
        PickupCase{"timer_runs_out_silent", '3', 1, 0, 0, 0, 0, {}},
        PickupCase{"timer_runs", '3', 2, 1, 0, 0, 1, {}},
        PickupCase{"blob_as_the_timer_runs_out", '1', 1, 1, 1, 1, 0, {blob_sound, halt}},
        // A pill eaten with the timer out runs for 99 more frames.
        PickupCase{"pill_and_98_frames", '4', 0, 1, 10, 1, 1, {pill_sound}, 99},
        PickupCase{"pill_and_99_frames", '4', 0, 1, 10, 1, 0, {pill_sound, halt}, 100}),
    [](const ::testing::TestParamInfo<PickupCase> &info) { return info.param.name; });

}  // namespace
