// Level files, the maze grids, the player's step, the pickups and the
// power-pill timer.

#include "maze/maze.h"

#include <gtest/gtest.h>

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
  harness::begin(s);
  GetLevel();
  harness::end();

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

TEST(LoadLevelFile, EachNumberHasItsFile) {
  harness::TempDir dir;
  for (int n = 1; n <= 4; n++)
    dir.write("levels/level" + std::to_string(n), std::string(400, (char)('0' + n)));
  harness::InDir in(dir.path());
  for (int n = 1; n <= 4; n++) {
    harness::resetgame();
    harness::Script s;
    s.draws = leveldraws(n);
    harness::begin(s);
    GetLevel();
    harness::end();
    EXPECT_EQ(level, n);
    EXPECT_EQ(square[5][5], '0' + n);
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

TEST(PlayerStepCamera, OneStepFromTheStart) {
  struct Case {
    int32_t *flag;
    int x, y, offx, offy;
  } cases[] = {{&e_down, 9, 17, -64, 142},
               {&k_down, 10, 18, -64, 158},
               {&d_down, 11, 17, -96, 158},
               {&o_down, 10, 16, -96, 142}};
  for (const Case &c : cases) {
    harness::resetgame();
    for (int a = 1; a <= 20; a++)
      for (int b = 1; b <= 20; b++) squaren[a][b] = '3';
    dudex = 10;
    dudey = 17;
    *c.flag = 1;
    playerstep();
    EXPECT_EQ(dudex, c.x);
    EXPECT_EQ(dudey, c.y);
    EXPECT_EQ(offx, c.offx);
    EXPECT_EQ(offy, c.offy);
  }
}

// A level whose outer ring is open: the player stops at the edge of the
// maze as at a wall, and nothing outside the grids is read or written.
TEST(PlayerStepEdge, OpenRingStopsAtTheEdge) {
  struct Case {
    int x, y;
    int32_t *flag;
  } cases[] = {{1, 5, &e_down}, {20, 5, &d_down}, {5, 1, &o_down}, {5, 20, &k_down}};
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
    EXPECT_EQ(dudex, c.x);
    EXPECT_EQ(dudey, c.y);
    EXPECT_EQ(squaren[0][c.y] | squaren[c.x][0], 0);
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
  std::vector<harness::MixCall::Kind> calls;
  std::vector<int> channels;
};
void PrintTo(const PickupCase &c, std::ostream *os) { *os << c.name; }

class Pickups : public ::testing::TestWithParam<PickupCase> {};

TEST_P(Pickups, EatAndCount) {
  const PickupCase &c = GetParam();
  harness::resetgame();
  harness::begin(harness::Script());
  dudex = 4;
  dudey = 6;
  squaren[4][6] = c.code;
  square[4][6] = (unsigned char)c.code;
  blobs = 20;
  score = 100;
  powerpill = c.timer;
  sound_on = c.sound;
  audio_open = 1;
  pickups();
  powerpilltimer();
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
  const std::vector<harness::MixCall> &mix = harness::record().mix;
  ASSERT_EQ(mix.size(), c.calls.size());
  for (size_t i = 0; i < mix.size(); i++) {
    EXPECT_EQ(mix[i].kind, c.calls[i]);
    EXPECT_EQ(mix[i].channel, c.channels[i]);
  }
}

using K = harness::MixCall;
INSTANTIATE_TEST_SUITE_P(
    Cells, Pickups,
    ::testing::Values(PickupCase{"blob", '1', 0, 1, 1, 1, 0, {K::play}, {0}},
                      PickupCase{"blob_silent", '1', 0, 0, 1, 1, 0, {}, {}},
                      PickupCase{"pill", '4', 0, 1, 10, 1, 99, {K::play}, {1}},
                      PickupCase{
                          "pill_while_running", '4', 30, 1, 10, 1, 79, {K::play}, {1}},
                      PickupCase{"pill_silent", '4', 0, 0, 10, 1, 99, {}, {}},
                      PickupCase{"floor", '3', 0, 1, 0, 0, 0, {}, {}},
                      PickupCase{"tile", '5', 5, 1, 0, 0, 4, {}, {}},
                      PickupCase{"eaten", 0, 0, 1, 0, 0, 0, {}, {}},
                      // The timer running out stops the pill's loop on channel 1.
                      PickupCase{"timer_runs_out", '3', 1, 1, 0, 0, 0, {K::halt}, {1}},
                      PickupCase{"timer_runs_out_silent", '3', 1, 0, 0, 0, 0, {}, {}},
                      PickupCase{"timer_runs", '3', 2, 1, 0, 0, 1, {}, {}}),
    [](const ::testing::TestParamInfo<PickupCase> &info) { return info.param.name; });

TEST(PickupSounds, RepeatCounts) {
  harness::resetgame();
  harness::begin(harness::Script());
  dudex = dudey = 5;
  squaren[5][5] = '1';
  pickups();
  squaren[5][5] = '4';
  pickups();
  harness::end();
  const std::vector<harness::MixCall> &mix = harness::record().mix;
  ASSERT_EQ(mix.size(), 2u);
  EXPECT_EQ(mix[0].channel, 0);
  EXPECT_EQ(mix[0].loops, 0);
  EXPECT_EQ(mix[1].channel, 1);
  EXPECT_EQ(mix[1].loops, -1);
}

// A pill eaten with the timer out runs for 99 more frames.
TEST(PowerPillTimer, RunsOutInThe99thFrame) {
  harness::resetgame();
  harness::begin(harness::Script());
  audio_open = 1;
  dudex = dudey = 5;
  squaren[5][5] = '4';
  pickups();
  powerpilltimer();
  EXPECT_EQ(powerpill, 99);
  int frames = 0;
  while (powerpill > 0) {
    pickups();
    powerpilltimer();
    frames++;
  }
  harness::end();
  EXPECT_EQ(frames, 99);
  const std::vector<harness::MixCall> &mix = harness::record().mix;
  ASSERT_EQ(mix.size(), 2u);
  EXPECT_EQ(mix[1].kind, harness::MixCall::halt);
  audio_open = 0;
}

}  // namespace
