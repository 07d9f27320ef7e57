// Ghost placement, the collision and respawn pass, and the ghosts' moves.

#include "ghosts/ghosts.h"

#include <gtest/gtest.h>

#include "game.h"
#include "harness.h"
#include "maze/maze.h"
#include "sound/sound.h"

namespace {

void fill(int32_t code) {
  for (int a = 1; a <= 20; a++)
    for (int b = 1; b <= 20; b++) squaren[a][b] = code;
}

// Every ghost alive in a corner, away from the player, so that a test can
// bring in the ones it needs.
void ghostsaside() {
  for (int l = 1; l <= 8; l++) {
    ghost[l] = 1;
    ghostx[l] = ghosty[l] = 2;
    ghostd[l] = 1;
  }
}

TEST(GhostPlace, ThreeDrawsGiveCellAndDirection) {
  struct Case {
    int x, y, d;  // rand results
    int gx, gy, gd;
  } cases[] = {{0, 0, 0, 2, 2, 1}, {17, 17, 3, 19, 19, 4}, {18, 35, 5, 2, 19, 2}};
  for (const Case &c : cases) {
    harness::resetgame();
    harness::Script s;
    s.draws = {c.x, c.y, c.d};
    harness::begin(s);
    ghost[3] = 0;
    ghostplace(3);
    harness::end();
    EXPECT_EQ(ghost[3], 1);
    EXPECT_EQ(ghostx[3], c.gx);
    EXPECT_EQ(ghosty[3], c.gy);
    EXPECT_EQ(ghostd[3], c.gd);
    EXPECT_EQ(harness::record().draws, 3);
  }
}

struct PassCase {
  const char *name;
  std::vector<int> on_player;  // ghosts (alive) on the player's cell
  std::vector<int> eaten;      // ghosts eaten before this frame
  int32_t timer;
  std::vector<int> draws;  // scripted draws
  int32_t ded;
  int32_t points;
  std::vector<int> alive_after;  // ghosts alive after the pass
  int draws_made;
  int catches;  // catch effects started
};
void PrintTo(const PassCase &c, std::ostream *os) { *os << c.name; }

class Pass : public ::testing::TestWithParam<PassCase> {};

TEST_P(Pass, CatchEatRespawn) {
  const PassCase &c = GetParam();
  harness::resetgame();
  harness::Script s;
  s.draws = c.draws;
  harness::begin(s);
  harness::fakesounds();
  ghostsaside();
  dudex = 9;
  dudey = 9;
  for (int l : c.on_player) ghostx[l] = ghosty[l] = 9;
  for (int l : c.eaten) ghost[l] = 0;
  powerpill = c.timer;
  score = 0;
  sound_on = 1;
  ghostpass();
  harness::end();
  EXPECT_EQ(ded, c.ded);
  EXPECT_EQ(score, c.points);
  EXPECT_EQ(powerpill, c.timer) << "the pass never changes the timer";
  std::vector<int> alive;
  for (int l = 1; l <= 8; l++)
    if (ghost[l]) alive.push_back(l);
  EXPECT_EQ(alive, c.alive_after);
  EXPECT_EQ(harness::record().draws, c.draws_made);
  // The catch effect, once on channel 1, for each ghost that catches.
  EXPECT_EQ(harness::record().sound,
            std::vector<std::string>(c.catches, "play 1 cyber.wav 0 -1"));
}

const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8};

std::vector<int> allbut(std::vector<int> out) {
  std::vector<int> v;
  for (int l : all)
    if (std::find(out.begin(), out.end(), l) == out.end()) v.push_back(l);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pass,
    ::testing::Values(
        PassCase{"nobody_near", {}, {}, 0, {}, 0, 0, all, 0, 0},
        PassCase{"caught", {4}, {}, 0, {}, 1, 0, all, 0, 1},
        // Both catch: the effect starts twice.
        PassCase{"caught_by_two", {2, 7}, {}, 0, {}, 1, 0, all, 0, 2},
        // While the timer runs both are eaten, and each draws for a respawn
        // that cannot come yet.
        PassCase{"two_eaten", {2, 7}, {}, 5, {2, 2}, 0, 100, allbut({2, 7}), 2, 0},
        PassCase{"eaten_ghost_draws_while_timer_runs",
                 {},
                 {5},
                 5,
                 {2},
                 0,
                 0,
                 allbut({5}),
                 1,
                 0},
        // A draw of 3 with the timer out brings the ghost back: three more
        // draws place it.
        PassCase{"respawn", {}, {5}, 0, {2, 0, 0, 0}, 0, 0, all, 4, 0},
        PassCase{"no_respawn", {}, {5}, 0, {3}, 0, 0, allbut({5}), 1, 0},
        // The roll is rand() % 32 + 1: 34 gives 3, 33 gives 2.
        PassCase{"respawn_roll_of_32",
                 {},
                 {5, 6},
                 0,
                 {34, 0, 0, 0, 33},
                 0,
                 0,
                 allbut({6}),
                 5,
                 0},
        // The last frame of a pill still eats, and still keeps the eaten
        // away.
        PassCase{
            "eaten_on_the_pills_last_frame", {4}, {}, 1, {2}, 0, 50, allbut({4}), 1, 0},
        PassCase{"no_respawn_on_the_pills_last_frame",
                 {},
                 {5},
                 1,
                 {2},
                 0,
                 0,
                 allbut({5}),
                 1,
                 0},
        PassCase{"eaten_ghost_on_player_is_harmless",
                 {5},
                 {5},
                 0,
                 {7},
                 0,
                 0,
                 allbut({5}),
                 1,
                 0},
        // The pass goes on after a catch: a later eaten ghost still draws.
        PassCase{"catch_then_roll", {1}, {8}, 0, {7}, 1, 0, allbut({8}), 1, 1}),
    [](const ::testing::TestParamInfo<PassCase> &info) { return info.param.name; });

// Respawn onto the player's cell: alive there, caught in the next pass.
TEST(PassRespawn, RespawnOnThePlayerCatchesNextFrame) {
  harness::resetgame();
  harness::Script s;
  s.draws = {2, 7, 7, 0};  // respawn, then (9, 9)
  harness::begin(s);
  ghostsaside();
  dudex = dudey = 9;
  ghost[6] = 0;
  ghostpass();
  EXPECT_EQ(ded, 0);
  EXPECT_EQ(ghostx[6], 9);
  EXPECT_EQ(ghosty[6], 9);
  ghostpass();
  harness::end();
  EXPECT_EQ(ded, 1);
}

struct MoveCase {
  const char *name;
  int d;
  bool target_open;
  bool side1_open, side2_open;
  int draw;  // scripted rand result, if one is made
  int x, y;  // where the ghost ends, from (10, 10)
  int d_after;
  int draws;
};
void PrintTo(const MoveCase &c, std::ostream *os) { *os << c.name; }

class Move : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Move, WalksTheCorridors) {
  const MoveCase &c = GetParam();
  const int dx[] = {0, 1, 0, -1, 0}, dy[] = {0, 0, 1, 0, -1};
  harness::resetgame();
  harness::Script s;
  s.draws = {c.draw};
  harness::begin(s);
  fill('3');  // floor: closed to ghosts
  ghostsaside();
  ghostx[1] = ghosty[1] = 10;
  ghostd[1] = c.d;
  for (int l = 2; l <= 8; l++) ghostd[l] = 0;  // stand still
  int d = c.d >= 1 && c.d <= 4 ? c.d : 1;
  int tx = 10 + dx[d], ty = 10 + dy[d];
  // Sides: the target's neighbours across the way of travel, in order.
  int s1x = tx + (dx[d] ? 0 : 1), s1y = ty + (dx[d] ? -1 : 0);
  int s2x = tx + (dx[d] ? 0 : -1), s2y = ty + (dx[d] ? 1 : 0);
  if (c.target_open) squaren[tx][ty] = '1';
  if (c.side1_open) squaren[s1x][s1y] = 0;  // eaten: open
  if (c.side2_open) squaren[s2x][s2y] = '1';
  ghostmove();
  harness::end();
  EXPECT_EQ(ghostx[1], c.x);
  EXPECT_EQ(ghosty[1], c.y);
  EXPECT_EQ(ghostd[1], c.d_after);
  EXPECT_EQ(harness::record().draws, c.draws);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, Move,
    ::testing::Values(MoveCase{"x_up_corridor", 1, true, false, false, 0, 11, 10, 1, 0},
                      MoveCase{"y_up_corridor", 2, true, false, false, 0, 10, 11, 2, 0},
                      MoveCase{"x_down_corridor", 3, true, false, false, 0, 9, 10, 3, 0},
                      MoveCase{"y_down_corridor", 4, true, false, false, 0, 10, 9, 4, 0},
                      MoveCase{"x_up_blocked", 1, false, true, true, 2, 10, 10, 3, 1},
                      MoveCase{"y_up_blocked", 2, false, false, false, 0, 10, 10, 1, 1},
                      MoveCase{"x_down_blocked", 3, false, false, false, 3, 10, 10, 4, 1},
                      MoveCase{"y_down_blocked", 4, false, false, false, 5, 10, 10, 2, 1},
                      MoveCase{"x_up_side1", 1, true, true, false, 1, 11, 10, 2, 1},
                      MoveCase{"x_up_side2", 1, true, false, true, 1, 11, 10, 2, 1},
                      MoveCase{"y_up_side1", 2, true, true, false, 3, 10, 11, 4, 1},
                      MoveCase{"y_down_side2", 4, true, false, true, 0, 10, 9, 1, 1},
                      MoveCase{"x_down_both_sides", 3, true, true, true, 2, 9, 10, 3, 1},
                      // A direction the game never makes leaves the ghost be.
                      MoveCase{"bad_direction", 7, true, true, true, 0, 10, 10, 7, 0}),
    [](const ::testing::TestParamInfo<MoveCase> &info) { return info.param.name; });

TEST(MoveCells, WhatGhostsMayEnter) {
  struct Case {
    int32_t code;
    bool open;
  } cases[] = {{'1', true},  {0, true},    {'\n', true}, {'2', false},
               {'3', false}, {'4', false}, {'5', false}, {255, false}};
  for (const Case &c : cases) {
    harness::resetgame();
    harness::Script s;
    s.draws = {0};
    harness::begin(s);
    fill('2');
    ghostsaside();
    for (int l = 2; l <= 8; l++) ghostd[l] = 0;
    ghostx[1] = ghosty[1] = 10;
    ghostd[1] = 1;
    squaren[11][10] = c.code;
    ghostmove();
    harness::end();
    EXPECT_EQ(ghostx[1], c.open ? 11 : 10) << "code " << c.code;
  }
}

// Eaten ghosts walk too.
TEST(MoveEaten, EatenGhostsMove) {
  harness::resetgame();
  harness::begin(harness::Script());
  fill('1');
  ghostsaside();
  for (int l = 1; l <= 8; l++) {
    ghost[l] = 0;
    ghostx[l] = ghosty[l] = 10;
    ghostd[l] = 1;
  }
  ghostmove();
  harness::end();
  for (int l = 1; l <= 8; l++) EXPECT_EQ(ghostx[l], 11);
}

// A level whose outer ring is open: ghosts walk onto the ring, treat the
// edge of the maze as a wall, and look at nothing outside it.
TEST(MoveEdge, OpenRingKeepsGhostsInside) {
  harness::resetgame();
  harness::begin(harness::Script());
  fill('1');
  ghostsaside();
  // One cell inside the ring, heading out.
  struct Start {
    int x, y, d;
  } starts[] = {{19, 5, 1},  {5, 19, 2}, {2, 5, 3},  {5, 2, 4},
                {19, 19, 1}, {2, 2, 4},  {19, 2, 1}, {2, 19, 3}};
  const int dx[] = {0, 1, 0, -1, 0}, dy[] = {0, 0, 1, 0, -1};
  for (int l = 1; l <= 8; l++) {
    ghostx[l] = starts[l - 1].x;
    ghosty[l] = starts[l - 1].y;
    ghostd[l] = starts[l - 1].d;
  }
  ghostmove();
  for (int l = 1; l <= 8; l++) {
    const Start &s = starts[l - 1];
    EXPECT_EQ(ghostx[l], s.x + dx[s.d]) << "ghost " << l;
    EXPECT_EQ(ghosty[l], s.y + dy[s.d]) << "ghost " << l;
  }
  for (int move = 0; move < 500; move++) {
    ghostmove();
    for (int l = 1; l <= 8; l++) {
      ASSERT_GE(ghostx[l], 1);
      ASSERT_LE(ghostx[l], 20);
      ASSERT_GE(ghosty[l], 1);
      ASSERT_LE(ghosty[l], 20);
    }
  }
  harness::end();
}

// Whole frames of play (framesteps(), which draws too: the tests run in a
// harness::GameDir).  A walled maze with a corridor along x on row 5
// (x 2..19), the player on a floor cell at (15, 15), the timer out, and
// every ghost alive on (2, 2), walled in and standing still (direction 0).
void framesup(const harness::Script &s = harness::Script()) {
  harness::videoup();
  harness::begin(s);
  fill('2');
  for (int x = 2; x <= 19; x++) squaren[x][5] = '1';
  for (int l = 1; l <= 8; l++) {
    ghost[l] = 1;
    ghostx[l] = ghosty[l] = 2;
    ghostd[l] = 0;
  }
  dudex = dudey = 15;
  squaren[15][15] = '3';
  powerpill = 0;
  lives = 3;
  ded = 0;
}

void framesdown() {
  harness::end();
  harness::videodown();
}

// The random draws of whole frames decide every later ghost and level, so
// their number is part of the game.
TEST(FrameDraws, CountPerFrame) {
  struct Case {
    const char *name;
    int32_t gcount;
    int eaten;  // ghosts eaten before the frame
    int32_t timer;
    int blocked;  // live ghosts walled in (the rest walk the corridor)
    int draws;
  } cases[] = {
      {"still_frame", 1, 0, 0, 8, 0},
      {"moving_frame_all_blocked", 0, 0, 0, 8, 8},
      {"moving_frame_corridors", 0, 0, 0, 0, 0},
      {"eaten_roll_each_frame", 2, 3, 5, 8, 3},
      {"eaten_walk_and_roll", 0, 3, 5, 8, 3 + 8},
  };
  harness::GameDir dir(std::string(400, '2'));
  for (const Case &c : cases) {
    harness::Script s;
    s.draws = std::vector<int>(40, 1);  // never a respawn
    framesup(s);
    for (int l = 1; l <= 8; l++) {
      ghost[l] = l > c.eaten;
      bool walled = l <= c.blocked;
      ghostx[l] = walled ? 10 : 3;
      ghosty[l] = walled ? 10 : 5;
      ghostd[l] = 1;
    }
    powerpill = c.timer;
    gcount = c.gcount;
    framesteps();
    framesdown();
    EXPECT_EQ(harness::record().draws, c.draws) << c.name;
  }
}

// The ghosts move in the first of every four frames of play in which
// nobody is caught: gcount goes round 0..3, and a frame with a catch
// neither moves them nor counts.
TEST(GhostPacing, EveryFourthFrameOfPlay) {
  struct Case {
    const char *name;
    int32_t gcount;
    int caught;  // the frame in which a ghost catches the player, or 0
    std::vector<int> moves;
  } cases[] = {{"from 0", 0, 0, {1, 5, 9}},
               {"from 2", 2, 0, {3, 7, 11}},
               {"a catch in frame 6", 0, 6, {1, 5, 10}}};
  harness::GameDir dir(std::string(400, '2'));
  for (const Case &c : cases) {
    framesup();
    // Ghost 1 walks the corridor, closed on both sides.
    ghostx[1] = 2;
    ghosty[1] = 5;
    ghostd[1] = 1;
    gcount = c.gcount;
    std::vector<int> moves;
    for (int frame = 1; frame <= 12; frame++) {
      if (frame == c.caught) ghostx[2] = ghosty[2] = 15;
      int x = ghostx[1];
      framesteps();
      EXPECT_EQ(ded, frame == c.caught ? 1 : 0) << c.name << " frame " << frame;
      if (ghostx[1] != x) moves.push_back(frame);
      ghostx[2] = ghosty[2] = 2;
      ded = 0;
    }
    framesdown();
    EXPECT_EQ(moves, c.moves) << c.name;
    EXPECT_EQ(harness::record().draws, 0) << c.name;
  }
}

// In the frame in which a ghost catches the player, the buttons are not
// read and neither the player nor the ghosts move; what lies under the
// player is still eaten, the timer counts and the frame is drawn.
TEST(FrameSteps, ACaughtFrame) {
  harness::GameDir dir(std::string(400, '2'));
  framesup();
  harness::fakesounds();
  squaren[15][15] = '4';
  square[15][15] = '4';
  squaren[16][15] = '3';
  blobs = 5;
  score = 0;
  ghostx[3] = ghosty[3] = 15;  // on the player
  ghostx[1] = 2;
  ghosty[1] = 5;
  ghostd[1] = 1;  // would walk the corridor
  gcount = 0;
  d_down = 1;
  harness::release(button_right);
  framesteps();
  framesdown();
  const harness::Record &r = harness::record();
  EXPECT_EQ(ded, 1);
  EXPECT_EQ(r.drains, 0);
  EXPECT_EQ(d_down, 1) << "the release waits for the next drain";
  EXPECT_EQ(dudex, 15);
  EXPECT_EQ(ghostx[1], 2);
  EXPECT_EQ(gcount, 0);
  EXPECT_EQ(score, 10);
  EXPECT_EQ(blobs, 4);
  EXPECT_EQ(squaren[15][15], 0);
  EXPECT_EQ(powerpill, 99);
  EXPECT_EQ(r.sound, (std::vector<std::string>{"play 1 cyber.wav 0 -1",
                                               "play 1 goopy.wav -1 -1"}));
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0].ded, 1);
}

}  // namespace
