// Pictures, glyphs and text, and the isometric drawing of a frame.

#include "graphics/graphics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "game.h"
#include "ghosts/ghosts.h"
#include "harness.h"
#include "maze/maze.h"
#include "pictures.h"
#include "records/glyphs.h"

namespace {

// Fixture pictures.  Each cell image is a solid block of its own colour,
// so a pixel on the screen tells which picture covers it.
void saveimage(const std::string &path, int w, int h, Uint32 (*paint)(int x, int y)) {
  std::ofstream(path, std::ios::binary) << pictures::encode(w, h, paint);
}

// Character c's cell in the strip has a single white pixel, at a place of
// its own: column c % 14, row c % 20.
int strip_rows = 1820;
Uint32 strip(int x, int y) {
  // Cells are 20 rows high and start at the space, code 32. 'A' is 65, so its cell is rows 660 to
  // 679 and its pixel is at column 65 % 14 = 9, row 660 + 5 = 665.
  int c = 32 + y / 20;
  return x == c % 14 && y % 20 == c % 20 ? 0xFFFFFF : 0;
}

class Pictures : public ::testing::Test {
 protected:
  // Runs once per suite. Frame inherits it, so that suite writes a set of its own, and each
  // suite's tear-down deletes and clears dir_ for the next.
  static void SetUpTestSuite() {
    dir_ = new harness::TempDir();
    std::string gfx = dir_->path() + "/gfx/";
    dir_->write("gfx/.keep", "");
    saveimage(gfx + "letters.png", 16, strip_rows, strip);
    saveimage(gfx + "dude.png", 32, 32, [](int, int) -> Uint32 { return 0x00FF00; });
    saveimage(gfx + "ghost.png", 32, 32, [](int, int) -> Uint32 { return 0xFF0000; });
    saveimage(gfx + "dghost.png", 32, 32, [](int, int) -> Uint32 { return 0x0000FF; });
    // Cells: a 32 x 16 block, its left half black so that the colour key
    // shows.
    saveimage(gfx + "1.png", 32, 16,
              [](int x, int) -> Uint32 { return x < 16 ? 0 : 0x101010; });
    // The only cell picture 24 rows high: it shows whether drawing places a picture by its own
    // height instead of a fixed 16.
    saveimage(gfx + "2.png", 32, 24,
              [](int x, int) -> Uint32 { return x < 16 ? 0 : 0x202020; });
    saveimage(gfx + "3.png", 32, 16,
              [](int x, int) -> Uint32 { return x < 16 ? 0 : 0x303030; });
    saveimage(gfx + "4.png", 32, 16,
              [](int x, int) -> Uint32 { return x < 16 ? 0 : 0x404040; });
    saveimage(gfx + "5.png", 32, 16,
              [](int x, int) -> Uint32 { return x < 16 ? 0 : 0x505050; });
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    // The game looks for its pictures under ./gfx, so the directory has to be entered before
    // videoup(), and is left only after videodown().
    in_ = new harness::InDir(dir_->path());
    harness::videoup();
  }
  void TearDown() override {
    harness::videodown();
    delete in_;
  }
  static uint16_t rgb(int r, int g, int b) {
    return (uint16_t)SDL_MapRGB(screen->format, r, g, b);
  }
  static harness::TempDir *dir_;
  harness::InDir *in_ = nullptr;
};
harness::TempDir *Pictures::dir_ = nullptr;

uint16_t surfacepixel(SDL_Surface *s, int x, int y) {
  return ((uint16_t *)((uint8_t *)s->pixels + y * s->pitch))[x];
}

TEST_F(Pictures, ImagesAreKeyedAndInTheScreenFormat) {
  struct Case {
    const char *name;
    SDL_Surface *surface;
    bool alpha;
    int value;
  } cases[] = {{"letters", bletters, false, 0}, {"dude", dude, false, 0},
               {"ghost", ighost, true, 150},    {"dghost", idghost, true, 150},
               {"1", tiles[0], false, 0},       {"2", tiles[1], false, 0},
               {"3", tiles[2], false, 0},       {"4", tiles[3], false, 0},
               {"5", tiles[4], false, 0},       {"glyph A", letters['A'], true, 200}};
  for (const Case &c : cases) {
    ASSERT_NE(c.surface, nullptr) << c.name;
    EXPECT_EQ(c.surface->format->BitsPerPixel, 16) << c.name;
    EXPECT_TRUE(c.surface->flags & SDL_SRCCOLORKEY) << c.name;
    EXPECT_FALSE(c.surface->flags & (SDL_RLEACCELOK | SDL_RLEACCEL))
        << c.name << ": no run-length acceleration";
    EXPECT_EQ(c.surface->format->colorkey, 0u) << c.name;
    EXPECT_EQ((c.surface->flags & SDL_SRCALPHA) != 0, c.alpha) << c.name;
    if (c.alpha) {
      EXPECT_EQ(c.surface->format->alpha, c.value) << c.name;
    }
  }
  EXPECT_EQ(tiles[1]->h, 24);
  // The layers blend their letters over the game's picture as the game
  // does (records/glyphs.h).
  EXPECT_EQ(letters['A']->format->alpha, records::glyph_alpha);
}

TEST_F(Pictures, GlyphsAreCutFromTheStrip) {
  for (int c = 0; c < 200; c++) {
    if (c < 32 || c > 122) {
      EXPECT_EQ(letters[c], nullptr) << c;
      continue;
    }
    SDL_Surface *g = letters[c];
    ASSERT_NE(g, nullptr) << c;
    // The layers cut their letters as the game does (records/glyphs.h).
    ASSERT_EQ(g->w, records::glyph_w);
    ASSERT_EQ(g->h, records::glyph_h);
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 16; x++) {
        bool lit = x == c % 14 && y == c % 20;
        ASSERT_EQ(surfacepixel(g, x, y) != 0, lit)
            << "char " << c << " at " << x << "," << y;
      }
  }
}

TEST_F(Pictures, TextStandsAtGameCoordinates) {
  struct Case {
    const char *text;
    int x, y;
  } cases[] = {{"Press Space!", 50, 376}, {" life lost!", 50, 430},
               {" Game Over!", 50, 400},  {"000123", 8, 458},
               {"3", 230, 358},           {"0123456789zZ ", -20, 470}};
  for (const Case &c : cases) {
    harness::fillscreen(0);
    stringplot(c.text, c.x, c.y);
    // Expected pixels, one per character. Game y counts up from the bottom of a 480-row picture
    // and names the text's lower edge: 'P' at (50, 376) has its cell's top at 480 - 376 - 20 = 84
    // and its pixel at column 50 + 10 = 60, row 84 + 0.
    std::set<std::pair<int, int>> want;
    for (int i = 0; c.text[i]; i++) {
      int ch = (unsigned char)c.text[i];
      // The layers set their letters as far apart (records/glyphs.h).
      int col = c.x + records::glyph_advance * i + ch % 14,
          row = 480 - c.y - 20 + ch % 20;
      // The screen shows just 256 x 128 of the picture. The '0' of the last case falls at column
      // -20 + 6 = -14, row -10 + 8 = -2, and has to be clipped.
      if (col >= 0 && col < 256 && row >= 0 && row < 128) want.insert({col, row});
    }
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < 128; y++)
      for (int x = 0; x < 256; x++)
        if (harness::pixel(x, y)) lit.insert({x, y});
    EXPECT_EQ(lit, want) << c.text;
  }
}

TEST_F(Pictures, TextWithoutGlyphsDrawsNothing) {
  harness::fillscreen(0);
  stringplot("", 10, 400);
  // Codes outside 32 to 122. Where char is signed, \xc8 and \xff are negative, so they must be
  // made unsigned before they index the glyph table.
  stringplot("\x01\x1f{~\x7f\xc8\xff", 10, 400);
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 256; x++) ASSERT_EQ(harness::pixel(x, y), 0);
  // A character without a glyph keeps its place.
  stringplot(
      "\x01"
      "A",
      10, 400);
  // The literal above is split because \x01A would be read as one hex escape. The A is the second
  // character, so its pixel is at column 10 + 14 + 9 = 33, row 60 + 5 = 65.
  int col = 10 + 14 + 'A' % 14, row = 480 - 400 - 20 + 'A' % 20;
  EXPECT_NE(harness::pixel(col, row), 0);
}

TEST_F(Pictures, ImagesStandOnTheirBottomLeftCorner) {
  // top is 480 - y - 32, the picture's height: y 352 gives 96. With y 480 the picture lies wholly
  // above the screen, so no pixel may be green.
  struct Case {
    int x, y;
    int left, top;  // screen place of the image's top-left pixel
  } cases[] = {{8, 458, 8, 480 - 458 - 32},
               {100, 352, 100, 96},
               {-16, 400, -16, 48},
               {240, 380, 240, 68},
               {0, 480, 0, -32}};
  for (const Case &c : cases) {
    harness::fillscreen(0);
    imageplot(dude, c.x, c.y);
    for (int y = 0; y < 128; y++)
      for (int x = 0; x < 256; x++) {
        bool inside = x >= c.left && x < c.left + 32 && y >= c.top && y < c.top + 32;
        ASSERT_EQ(harness::pixel(x, y) == rgb(0, 255, 0), inside)
            << c.x << "," << c.y << " pixel " << x << "," << y;
      }
  }
  // The ghosts are see-through: a ghost over the dude blends the two.
  harness::fillscreen(0);
  imageplot(dude, 100, 400);
  imageplot(ighost, 100, 400);
  uint16_t p = harness::pixel(110, 60);
  EXPECT_NE(p, rgb(0, 255, 0));
  EXPECT_NE(p, rgb(255, 0, 0));
}

// The frame drawing: a level start, then one step each way.
class Frame : public Pictures {
 protected:
  void SetUp() override {
    Pictures::SetUp();
    // Neighbouring cells get different pictures and all five appear, so a cell drawn out of turn
    // shows up in the blit list.
    for (int a = 1; a <= 20; a++)
      for (int b = 1; b <= 20; b++) square[a][b] = (unsigned char)('1' + (a + b) % 5);
    dudex = 10;
    dudey = 17;
    // With these offsets cell (10, 17) lands at x 192 - 80 = 112, y 250 + 150 = 400, where the
    // player is drawn. The offsets and the player's cell must be changed together.
    offx = -80;
    offy = 150;
    score = 123;
    lives = 3;
    powerpill = 10;
    for (int l = 1; l <= 8; l++) {
      ghost[l] = 1;
      ghostx[l] = l + 2;
      ghosty[l] = 15;
    }
  }
  // Records the blits of one frame. The list is returned by value, so a test can hold an earlier
  // frame while it draws another.
  std::vector<harness::Blit> draw() {
    harness::Script s;
    s.blits = true;
    harness::begin(s);
    drawmaze();
    drawhud();
    harness::end();
    return harness::record().blits;
  }
};

TEST_F(Frame, ProjectionTables) {
  // The entries fit x = 304 + 16 * (a - b) and y = 450 - 8 * (a + b - 2): cell (10, 17) gives 304
  // - 112 = 192 and 450 - 200 = 250.
  EXPECT_EQ(secx[1][1], 304);
  EXPECT_EQ(secy[1][1], 450);
  EXPECT_EQ(secx[1][20], 0);
  EXPECT_EQ(secx[20][1], 608);
  EXPECT_EQ(secy[20][20], 146);
  EXPECT_EQ(secx[10][17], 192);
  EXPECT_EQ(secy[10][17], 250);
  for (int i = 0; i < 21; i++)
    EXPECT_EQ(secx[0][i] | secy[0][i] | secx[i][0] | secy[i][0], 0);
}

TEST_F(Frame, BlitsInOrderAtTheLevelStart) {
  std::vector<harness::Blit> blits = draw();
  // 180 background tiles, 400 cells, the dude, 8 ghosts, 6 + 1 digits.
  ASSERT_EQ(blits.size(), 180u + 400 + 1 + 8 + 7);
  size_t i = 0;
  // 9 columns by 10 rows of tile pairs make the 180. The second tile of a pair sits 16 right and 8
  // up, halfway between tiles of the first grid.
  for (int x = -32; x <= 224; x += 32)
    for (int y = 480; y >= 336; y -= 16) {
      EXPECT_EQ(blits[i].image, tiles[2]);
      EXPECT_EQ(blits[i].x, x);
      EXPECT_EQ(blits[i].y, 480 - y - 16);
      EXPECT_EQ(blits[i + 1].x, x + 16);
      EXPECT_EQ(blits[i + 1].y, 480 - y - 8 - 16);
      i += 2;
    }
  for (int b = 1; b <= 20; b++)
    for (int a = 1; a <= 20; a++) {
      // A step along a moves 16 right and 8 down the screen, a step along b 16 left and 8 down,
      // measured from the player's cell at (112, 400).
      int x = 112 + 16 * ((a - 10) - (b - 17)), y = 400 - 8 * ((a - 10) + (b - 17));
      SDL_Surface *tile = tiles[(a + b) % 5];
      ASSERT_EQ(blits[i].image, tile) << a << "," << b;
      EXPECT_EQ(blits[i].x, x);
      EXPECT_EQ(blits[i].y, 480 - y - tile->h);
      EXPECT_TRUE(blits[i].whole);
      i++;
      // Sprites follow their own cell's tile at once, before the next cell, so tiles drawn later
      // can cover them. Ghost l stands at a = l + 2, hence a from 3 to 10 below.
      if (a == 10 && b == 17) {
        EXPECT_EQ(blits[i].image, dude);
        EXPECT_EQ(blits[i].x, 112);
        EXPECT_EQ(blits[i].y, 80 - 32);
        i++;
      }
      if (b == 15 && a >= 3 && a <= 10) {
        EXPECT_EQ(blits[i].image, idghost) << "the timer is running";
        EXPECT_EQ(blits[i].x, x);
        i++;
      }
    }
  // Six score digits 14 apart from column 8, then the lives digit at 230. Their rows come from 480
  // - 458 - 20 = 2 and 480 - 358 - 20 = 102.
  int columns[] = {8, 22, 36, 50, 64, 78, 230};
  SDL_Surface *glyphs[] = {letters['0'], letters['0'], letters['0'], letters['1'],
                           letters['2'], letters['3'], letters['3']};
  for (int k = 0; k < 7; k++, i++) {
    EXPECT_EQ(blits[i].image, glyphs[k]);
    EXPECT_EQ(blits[i].x, columns[k]);
    EXPECT_EQ(blits[i].y, k < 6 ? 2 : 102);
  }
}

TEST_F(Frame, CornersOfTheMazeAtTheLevelStart) {
  std::vector<harness::Blit> blits = draw();
  // Cell (1, 1) is the first cell drawn, (20, 20) the last.
  EXPECT_EQ(blits[180].x, 224);
  EXPECT_EQ(blits[180].y, 480 - 600 - blits[180].image->h);
  EXPECT_EQ(blits[180 + 400 + 8].x, 224);
  EXPECT_EQ(blits[180 + 400 + 8].y, 480 - 296 - blits[180 + 400 + 8].image->h);
}

TEST_F(Frame, OneStepMovesTheMazeNotThePlayer) {
  std::vector<harness::Blit> before = draw();
  // d_down and e_down change the player's x, k_down and o_down the y. The cells move the opposite
  // way: one more in x takes each cell 16 left and 8 up.
  struct Case {
    int32_t *flag;
    int dx, dy;  // how every cell moves on the screen
  } cases[] = {
      {&d_down, -16, -8}, {&k_down, 16, -8}, {&e_down, 16, 8}, {&o_down, -16, 8}};
  for (const Case &c : cases) {
    // Only squaren is opened, so that the player can step each way; square keeps its mix of
    // pictures for the comparison by image.
    for (int a = 1; a <= 20; a++)
      for (int b = 1; b <= 20; b++) squaren[a][b] = '1';
    dudex = 10;
    dudey = 17;
    offx = -80;
    offy = 150;
    *c.flag = 1;
    playerstep();
    *c.flag = 0;
    std::vector<harness::Blit> after = draw();
    ASSERT_EQ(after.size(), before.size());
    // The background stands still.
    for (size_t i = 0; i < 180; i++) {
      EXPECT_EQ(after[i].x, before[i].x);
      EXPECT_EQ(after[i].y, before[i].y);
    }
    for (size_t i = 180; i < after.size() - 7; i++) {
      if (after[i].image == dude) {
        EXPECT_EQ(after[i].x, 112);
        EXPECT_EQ(after[i].y, 48);
        continue;
      }
      // Where the dude's move shifts the order, or a ghost stands, the
      // pictures at i are not the same cell's.
      if (before[i].image != after[i].image || before[i].image == idghost) continue;
      EXPECT_EQ(after[i].x - before[i].x, c.dx);
      EXPECT_EQ(after[i].y - before[i].y, c.dy);
    }
  }
}

TEST_F(Frame, SpritesOnTheirCells) {
  // Two ghosts on the dude's cell, one eaten; the timer out.
  powerpill = 0;
  ghostx[2] = 10;
  ghosty[2] = 17;
  ghostx[5] = 10;
  ghosty[5] = 17;
  ghostx[7] = 10;
  ghosty[7] = 17;
  ghost[5] = 0;
  square[10][17] = '\n';  // a code with no picture: nothing under the dude
  std::vector<harness::Blit> blits = draw();
  size_t i = 0;
  while (blits[i].image != dude) i++;
  EXPECT_NE(blits[i - 1].image, tiles[0]);
  EXPECT_EQ(blits[i + 1].image, ighost);
  EXPECT_EQ(blits[i + 2].image, ighost);
  EXPECT_EQ(blits[i + 1].x, 112);
  // The cell without a picture leaves 399 tiles, and the eaten ghost leaves 7 ghosts; the final 7
  // are the digits.
  EXPECT_EQ(blits.size(), 180u + 399 + 1 + 7 + 7);
}

// Live ghosts are blue from the first frame of a pill to its last.
TEST_F(Frame, GhostsTurnBlueWithThePill) {
  struct Case {
    int32_t timer;
    SDL_Surface *image;
  } cases[] = {{0, ighost}, {1, idghost}, {2, idghost}, {100, idghost}};
  for (const Case &c : cases) {
    powerpill = c.timer;
    int blue = 0, red = 0;
    for (const harness::Blit &b : draw()) {
      blue += b.image == idghost;
      red += b.image == ighost;
    }
    EXPECT_EQ(c.image == idghost ? blue : red, 8) << "timer " << c.timer;
    EXPECT_EQ(c.image == idghost ? red : blue, 0) << "timer " << c.timer;
  }
}

TEST_F(Frame, BackgroundLooksTheSameWherever) {
  for (int a = 1; a <= 20; a++)
    for (int b = 1; b <= 20; b++) square[a][b] = 0;  // nothing but the background
  // Cell (0, 0) lies outside the maze, so the dude is not drawn, and with no live ghosts just the
  // background is left.
  dudex = dudey = 0;
  for (int l = 1; l <= 8; l++) ghost[l] = 0;
  harness::fillscreen(0xFFFF);
  drawmaze();
  std::vector<uint16_t> first;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 256; x++) first.push_back(harness::pixel(x, y));
  offx += 100;
  offy -= 40;
  harness::fillscreen(0xFFFF);
  drawmaze();
  size_t k = 0;
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 256; x++, k++) ASSERT_EQ(harness::pixel(x, y), first[k]);
}

TEST(LoadImage, LongNamesAndMissingFiles) {
  harness::resetgame();
  SDL_Init(SDL_INIT_VIDEO);
  screen = SDL_SetVideoMode(256, 128, 16, 0);
  // The path is 6 characters of ./gfx/, the name and 4 of .png. 245 letters make 255, still whole
  // in the message; 300 go past that, and the message keeps 255 characters, 255 - 6 = 249 of them
  // letters.
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {"nothere",
       "warning: ./gfx/nothere.png: No such file or directory\n"
       "Could not load ./gfx/nothere.png"},
      {std::string(245, 'a'),
       "warning: ./gfx/" + std::string(245, 'a') +
           ".png: No such file or directory\nCould not load ./gfx/" +
           std::string(245, 'a') + ".png"},
      // Too long for the path: refused, with the path cut short.
      {std::string(300, 'b'), "Could not load ./gfx/" + std::string(255 - 6, 'b')}};
  for (const Case &c : cases) {
    harness::begin(harness::Script());
    ::testing::internal::CaptureStderr();
    // A failed load ends the program; exits() hands back the status, so the loop goes on to the
    // next case.
    int status = harness::exits([&] { loadimage(c.name.c_str()); });
    std::string err = ::testing::internal::GetCapturedStderr();
    harness::end();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, c.message);
  }
  SDL_Quit();
  // SDL_Quit frees the screen surface, so the pointer must not outlive it.
  screen = NULL;
}

}  // namespace
