// Whole games, played from main() with scripted buttons, a virtual clock
// and a fixture maze.

#include "game.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>

#include "harness.h"
#include "maze/maze.h"
#include "pictures.h"
#include "records/picturename.h"
#include "records/recording.h"

namespace {

// The maze of whole-game runs (tests/fixtures/arena.level, which the web
// page's test plays too).  The player starts in a floor corridor along row
// 17 (x 5..16) that is walled above and below, so no wandering ghost can
// come in; ghost 1 is put on (12, 17) by the start's draws and is stuck
// there, since ghosts never enter floor cells.  Blobs fill the rest of the
// maze, with a pill in each corner.
std::string arena() { return harness::fixture("arena.level"); }

// Every random draw of the games played here: start-up's, which set the
// ghosts aside, and those of the whole-game test after them.
std::vector<int> arenadraws() {
  std::vector<int> draws = harness::startdraws();
  for (int d : harness::fixturedraws("arena.draws")) draws.push_back(d);
  return draws;
}

// The arena with one thing changed on row 17.
std::string arenawith(int x, char code) {
  std::string level = arena();
  level[harness::cellat(x, 17)] = code;
  return level;
}

// Two blobs, (10, 17) and (11, 17), in a floor room.
std::string twoblobs() {
  std::string level = harness::walled('3');
  level[harness::cellat(10, 17)] = '1';
  level[harness::cellat(11, 17)] = '1';
  return level;
}

// Presses or lets go of a direction so that it is held just while want is.
void hold(int button, bool want) {
  int32_t held = button == button_up     ? o_down
                 : button == button_left ? e_down
                 : button == button_down ? k_down
                                         : d_down;
  if (want && !held) harness::press(button);
  if (!want && held) harness::release(button);
}

// Once the pill of a level start or a lost life has run out, walks from the
// start onto ghost 1, which catches the player in the 13th frame of play.
void walkontoghost() { hold(button_right, ded == 0 && powerpill == 0 && dudex < 12); }

// Where the game is, as the last flip shows it.
enum Place { start_screen, play_frame, life_lost, game_over };
Place placeof(const harness::Record &r) {
  const harness::Frame &f = r.frames.back();
  if (f.play) return play_frame;
  if (f.ded == 0) return start_screen;
  return f.lives > 0 ? life_lost : game_over;
}

// A script that presses start whenever the game waits.
harness::Script autostart() {
  harness::Script s;
  s.autostart = true;
  return s;
}

// A whole game in the working folder (a harness::GameDir) with the ghosts
// set aside by the start's draws, and every draw scripted; buttons() is
// called at every drain with what the game did so far.
harness::Record play(const std::function<void(const harness::Record &)> &buttons,
                     harness::Script s = autostart()) {
  s.draws = arenadraws();
  s.ondrain = [&buttons](int) { buttons(harness::record()); };
  harness::Record r = harness::run(s);
  EXPECT_FALSE(r.draws_ran_out) << "the game drew more than the scripted draws";
  return r;
}

const std::vector<std::string> handover = {"joystick", "audio", "chdir /usr/gp2x",
                                           "execl /usr/gp2x/gp2xmenu /usr/gp2x/gp2xmenu"};

// Quitting ends the game wherever it is: on the start screen by returning,
// anywhere else by handing over to the menu, after the end-of-game resets.
// Nothing more is drawn after the quit, apart from the rest of a frame of
// play.
TEST(Game, QuitEndsTheGame) {
  harness::GameDir dir(arena());
  struct Case {
    const char *name;
    Place place;
    bool request;    // the window's quit rather than the quit button
    bool start_too;  // start pressed in the same drain
    bool menu;       // hands over to the menu
  } cases[] = {
      {"start screen", start_screen, false, false, false},
      {"start screen, the window's quit", start_screen, true, false, false},
      {"start screen, start and quit together", start_screen, false, true, false},
      {"play", play_frame, false, false, true},
      {"play, the window's quit", play_frame, true, false, true},
      {"life-lost wait", life_lost, false, false, true},
      {"life-lost wait, the window's quit", life_lost, true, false, true},
      {"life-lost wait, start and quit together", life_lost, false, true, true},
      {"game-over wait", game_over, false, false, true},
      {"game-over wait, the window's quit", game_over, true, false, true}};
  for (const Case &c : cases) {
    harness::Script s;  // start only where the case says
    s.max_drains = 5000;
    harness::Record r = play(
        [&c](const harness::Record &r) {
          Place now = placeof(r);
          bool at = now == c.place && (now != play_frame || r.frames.size() == 4);
          if (!at) {
            if (now == start_screen) harness::press(button_start);
            if (now == life_lost) harness::press(button_start);
            walkontoghost();
            return;
          }
          if (c.start_too) harness::press(button_start);
          if (c.request)
            harness::quitevent();
          else
            harness::press(button_quit);
        },
        s);
    ASSERT_FALSE(r.ran_out || r.stuck) << c.name << ": the quit was not seen";
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_FALSE(r.exited) << c.name;
    EXPECT_TRUE(r.atexit_sdlquit) << c.name;
    EXPECT_EQ(placeof(r), c.place) << c.name << ": drawn after the quit";
    if (c.place == start_screen) {
      EXPECT_EQ(r.frames.size(), 1u) << c.name << ": the start screen alone";
    }
    EXPECT_EQ(r.handover, c.menu ? handover : std::vector<std::string>()) << c.name;
    if (c.menu) {
      EXPECT_EQ(lives, 3) << c.name;
      EXPECT_EQ(score, 0) << c.name;
      EXPECT_EQ(ded, 0) << c.name;
    }
  }
}

TEST(Game, WalkAndQuitFromPlay) {
  harness::GameDir dir(arena());
  int quit_at = 5;
  harness::Record r = play([&](const harness::Record &r) {
    size_t frames = r.frames.size();
    if (frames == 1 && !e_down) harness::press(button_left);
    if (frames == 3) harness::release(button_left);
    if (frames == (size_t)quit_at) harness::press(button_quit);
  });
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
  uint32_t started = r.frames[0].clock;
  for (int i = 1; i <= 5; i++) EXPECT_EQ(r.frames[i].clock, started + 80 * (uint32_t)i);
  EXPECT_EQ(r.delays, std::vector<uint32_t>(5, 80));
  // The quit frame is drawn whole, then a level is loaded and the menu
  // takes over.
  EXPECT_EQ(r.handover, handover);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(lives, 3);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(dudex, 10) << "a new level was loaded";
}

// Three lives lost on ghost 1, game over, and the start screen of a new
// game, on which the player quits; in the working folder's maze.
harness::Record livesandgameover(bool pictures) {
  harness::Script s = autostart();
  s.pixels = pictures;
  s.max_drains = 5000;
  s.max_frames = 500;
  return play(
      [](const harness::Record &r) {
        walkontoghost();
        // Quit on the start screen of the next game.
        const harness::Frame &last = r.frames.back();
        if (r.frames.size() > 1 && placeof(r) == start_screen && last.lives == 3)
          harness::press(button_quit);
      },
      s);
}

// Three lives lost on ghost 1, game over, and the start screen of a new
// game; on the arena as it is, with its pictures, and with a blob on the
// start cell for the score a game keeps until it ends.
TEST(Game, LivesLostGameOverNewGame) {
  struct Case {
    const char *name;
    std::string level;
    int32_t points;  // scored in the first frame
    bool pictures;
  } cases[] = {{"arena", arena(), 0, true},
               {"a blob on the start", arenawith(10, '1'), 1, false}};
  for (const Case &c : cases) {
    harness::GameDir dir(c.level);
    harness::Record r = livesandgameover(c.pictures);
    ASSERT_FALSE(r.ran_out || r.stuck) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_TRUE(r.handover.empty()) << c.name;
    // The game the web page's test plays too: every scripted draw, no more.
    EXPECT_EQ(r.draws, (int)arenadraws().size()) << c.name;

    // Each life: 10 frames of pill, then two steps right, then caught at
    // the start of the next frame.
    std::vector<int> caught_frames;
    for (size_t i = 0; i < r.frames.size(); i++) {
      if (r.frames[i].ded == 1) caught_frames.push_back((int)i);
    }
    // Per life: the caught frame and the life-lost flip both hold ded 1.
    ASSERT_EQ(caught_frames.size(), 6u) << c.name;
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
      // The score stays through the lost lives and game over.
      EXPECT_EQ(caught.score, c.points) << c.name;
      EXPECT_EQ(banner.score, c.points) << c.name;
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
    EXPECT_EQ(r.frames[1].score, c.points) << c.name;
    // After game over, the start screen of a new game, from nothing.
    const harness::Frame &last = r.frames.back();
    EXPECT_EQ(placeof(r), start_screen) << c.name;
    EXPECT_EQ(last.lives, 3) << c.name;
    EXPECT_EQ(last.score, 0) << c.name;
    EXPECT_EQ(last.ded, 0) << c.name;
    if (!c.pictures) continue;

    // Pictures of the start screen, a frame of play, a lost life and game
    // over, compared pixel for pixel.
    struct Picture {
      const char *name;
      size_t frame;
    } shown[] = {{"start", 0},
                 {"play", 5},
                 {"lifelost", (size_t)caught_frames[1]},
                 {"gameover", (size_t)caught_frames[5]}};
    for (const Picture &p : shown) {
      const harness::Frame &frame = r.frames[p.frame];
      std::string reference = pictures::reference(p.name);
      EXPECT_TRUE(pictures::matches(frame.pixels, reference, dir.path(), frame.blended));
      // The same picture one pixel to the right is never taken for it.
      pictures::Pixels want, shifted(frame.pixels.size());
      pictures::Blends blends(frame.blended.size());
      ASSERT_TRUE(pictures::load(reference, want)) << reference;
      for (size_t i = 1; i < shifted.size(); i++) {
        if (i % pictures::width == 0) continue;
        shifted[i] = frame.pixels[i - 1];
        blends[i] = frame.blended[i - 1];
      }
      EXPECT_GT(pictures::differing(want, shifted, blends), 0)
          << p.name << " one pixel to the right";
    }
  }
}

// The game of lives lost and game over, as a recording of it holds it
// (tests/fixtures/arena.rec): its clock, every draw, and what the game was
// handed drain by drain.  The desktop program plays the recording, as
// fast as it goes, to the same end: as many pictures, the same score and
// the same last picture.
TEST(Game, TheArenaGameRecorded) {
  harness::GameDir dir(arena());
  harness::Record r = livesandgameover(true);
  ASSERT_FALSE(r.ran_out || r.stuck);
  records::Recording made;
  made.game = BLOBMAZE_VERSION;
  made.time = harness::Script().time;
  made.draws = arenadraws();
  std::string text = records::header(made);
  for (const records::Drain &d : r.given) text += records::drainline(d) + "\n";
  const harness::Frame &last = r.frames.back();
  text += records::endline(r.frames.size(), last.score) + "\n";

  std::string fixture = std::string(BLOBMAZE_SOURCE_DIR) + "/tests/fixtures/arena.rec";
  if (getenv("BLOBMAZE_UPDATE_REFERENCE"))
    std::ofstream(fixture, std::ios::binary) << text;
  EXPECT_EQ(harness::fixture("arena.rec"), text)
      << "the game's recording is not tests/fixtures/arena.rec: "
         "BLOBMAZE_UPDATE_REFERENCE=1 "
         "writes it anew";

  SKIP_UNLESS_PROGRAMS_RUN();
  harness::Launch launch;
  launch.program = BLOBMAZE_PROGRAM;
  launch.dir = dir.path();
  launch.args = {"--timedemo", fixture};
  launch.env = {"BLOBMAZE_REPORT=" + dir.path() + "/report",
                "XDG_DATA_HOME=" + dir.path()};
  harness::Outcome o = harness::runprogram(launch);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  unsigned long long frames = 0;
  int score = -1;
  std::string line = o.out.substr(o.out.rfind('\n', o.out.size() - 2) + 1);
  EXPECT_EQ(sscanf(line.c_str(), "%llu frames in %*f s, %*f frames/s, final score %d",
                   &frames, &score),
            2)
      << line;
  EXPECT_EQ(frames, r.frames.size());
  EXPECT_EQ(score, last.score);
  std::ifstream report(dir.path() + "/report");
  std::string picture;
  for (std::string l; std::getline(report, l);)
    if (l.rfind("picture ", 0) == 0) picture = l.substr(8);
  EXPECT_EQ(picture, records::picturename(last.pixels.data(), 2 * pictures::width,
                                          2 * pictures::width, pictures::height))
      << "the last picture";
}

// The same game as the web page offers it once "Game Over!" shows: its
// drains up to the wait after game over, the window closed in that wait's
// first drain (drain 43, where the recording above reads start), and the
// end line.  The desktop plays it to the game-over picture, and no further.
TEST(Game, TheArenaGameClosedAtGameOver) {
  harness::GameDir dir(arena());
  std::string whole = harness::fixture("arena.rec");
  size_t wait = whole.find("\n43 ");
  ASSERT_NE(wait, std::string::npos);
  std::string text = whole.substr(0, wait + 1) + "43 q\nend 43 0\n";
  std::string file = dir.path() + "/over.rec";
  std::ofstream(file, std::ios::binary) << text;

  SKIP_UNLESS_PROGRAMS_RUN();
  harness::Launch launch;
  launch.program = BLOBMAZE_PROGRAM;
  launch.dir = dir.path();
  launch.args = {"--timedemo", file};
  launch.env = {"XDG_DATA_HOME=" + dir.path(), "XDG_CONFIG_HOME=" + dir.path()};
  harness::Outcome o = harness::runprogram(launch);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_NE(o.out.find("\n43 frames in "), std::string::npos) << o.out;
}

// Start pressed during play does nothing: each wait forgets it as it
// begins, and waits for a press of its own.
TEST(Game, StartPressedInPlayIsForgotten) {
  struct Case {
    const char *name;
    std::string level;
    Place wait;  // where the game must wait for start
  } cases[] = {{"the next level's start screen", twoblobs(), start_screen},
               {"the life-lost wait", arena(), life_lost}};
  for (const Case &c : cases) {
    harness::GameDir dir(c.level);
    harness::Script s;
    s.max_drains = 5000;
    harness::Record r = play(
        [&c](const harness::Record &r) {
          Place now = placeof(r);
          if (r.frames.size() == 1) harness::press(button_start);
          if (now == play_frame) {
            if (r.frames.size() == 2) harness::press(button_start);
            if (c.wait == start_screen)
              hold(button_right, dudex < 11);
            else
              walkontoghost();
          }
          if (r.frames.size() > 1 && now == c.wait) harness::press(button_quit);
        },
        s);
    ASSERT_FALSE(r.ran_out || r.stuck) << c.name;
    EXPECT_EQ(placeof(r), c.wait) << c.name << ": play went on without a start press";
    EXPECT_EQ(r.frames.size(), c.wait == start_screen ? 4u : 15u) << c.name;
  }
}

TEST(Game, ClearedMazeBringsTheNextLevel) {
  harness::GameDir dir(twoblobs());
  harness::Record r = play([](const harness::Record &r) {
    size_t frames = r.frames.size();
    // Stand still in frame 1, step right in frame 2.
    if (frames == 2 && !d_down) harness::press(button_right);
    if (frames == 3 && d_down) harness::release(button_right);
    if (frames > 1 && !r.frames.back().play) harness::press(button_quit);
  });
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

// A pill next to the start, and ghost 1 stuck on the floor cell after it.
TEST(Game, PillThenGhostForFifty) {
  harness::GameDir dir(arenawith(11, '4'));
  harness::Record r = play([](const harness::Record &r) {
    size_t frames = r.frames.size();
    if (frames == 1 && !d_down) harness::press(button_right);
    if (frames == 3 && d_down) harness::release(button_right);
    if (frames == 6) harness::press(button_quit);
  });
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
