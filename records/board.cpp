// The table of best scores over the game's picture.

#include "records/board.h"

#include <stdio.h>
#include <string.h>

#include "records/glyphs.h"
#include "records/pixels.h"
#include "state.h"

namespace records {

namespace {

// The game's letters (records/glyphs.h), drawn here from every other row
// and column, at half their size and half as far apart, and with the
// game's own alpha.
const int letter_w = glyph_w / 2, letter_h = glyph_h / 2, advance = glyph_advance / 2;
// Two columns of five.
const int column_x[2] = {8, 136};
const int columns = 2, per_column = 5;

// Where each place puts its rows: the start screen has a title and room
// above "Press Space!" (rows 84 to 103); the game-over screen has room
// below " Game Over!" (rows 60 to 79), the rows closer together.
struct Layout {
  int top, bottom;  // the panel's rows, bottom excluded
  int title_y;      // -1 for no title
  int first_y, pitch;
};
const Layout start_layout = {0, 82, 4, 18, 12};
const Layout over_layout = {80, 128, -1, 82, 9};
// A card over the whole picture: twelve rows fit the handheld's 128.
const int card_first_y = 3, card_pitch = 10;
// A note's strip at the foot of the picture, below the start screen's
// "Press Space!".
const int note_height = 14;

Uint32 getpixel(const SDL_Surface *s, int x, int y) {
  int bytes = s->format->BytesPerPixel;
  return readpixel((const Uint8 *)s->pixels + y * s->pitch + x * bytes, bytes);
}

void putpixel(SDL_Surface *s, int x, int y, Uint32 pixel) {
  int bytes = s->format->BytesPerPixel;
  writepixel((Uint8 *)s->pixels + y * s->pitch + x * bytes, bytes, pixel);
}

#if SDL_VERSION_ATLEAST(1, 3, 0)
// The web page's SDL keeps no colour key in the format: its layer makes the
// key's pixels of a letter see-through instead.
bool ink(const SDL_Surface *g, Uint32 pixel) {
  Uint8 r, gr, b, a;
  SDL_GetRGBA(pixel, g->format, &r, &gr, &b, &a);
  return a != 0;
}
#else
bool ink(const SDL_Surface *g, Uint32 pixel) {
  return pixel != ((g->flags & SDL_SRCCOLORKEY) ? g->format->colorkey : 0);
}
#endif

// Draws one letter with its top left corner at (x, y): a pixel of it is ink
// where any of the four of the game's letter it stands for is, in the
// brightest of their colours.
void letter(SDL_Surface *onto, unsigned char c, int x, int y) {
  if (c >= 200 || letters[c] == NULL) return;
  SDL_Surface *g = letters[c];
  if (SDL_MUSTLOCK(g) && SDL_LockSurface(g) < 0) return;
  for (int gy = 0; gy < letter_h; gy++) {
    for (int gx = 0; gx < letter_w; gx++) {
      int tx = x + gx, ty = y + gy;
      if (tx < 0 || ty < 0 || tx >= onto->w || ty >= onto->h) continue;
      int best = -1;
      Uint8 r = 0, gr = 0, b = 0;
      for (int d = 0; d < 4; d++) {
        int sx = 2 * gx + (d & 1), sy = 2 * gy + (d >> 1);
        if (sx >= g->w || sy >= g->h) continue;
        Uint32 p = getpixel(g, sx, sy);
        if (!ink(g, p)) continue;
        Uint8 pr, pg, pb;
        SDL_GetRGB(p, g->format, &pr, &pg, &pb);
        if (pr + pg + pb > best) best = pr + pg + pb, r = pr, gr = pg, b = pb;
      }
      if (best < 0) continue;
      Uint8 dr, dg, db;
      SDL_GetRGB(getpixel(onto, tx, ty), onto->format, &dr, &dg, &db);
      auto blend = [](int over, int under) {
        return (Uint8)((over * glyph_alpha + under * (255 - glyph_alpha)) / 255);
      };
      putpixel(onto, tx, ty,
               SDL_MapRGB(onto->format, blend(r, dr), blend(gr, dg), blend(b, db)));
    }
  }
  if (SDL_MUSTLOCK(g)) SDL_UnlockSurface(g);
}

void text(SDL_Surface *onto, const std::string &t, int x, int y) {
  for (size_t i = 0; i < t.size(); i++)
    letter(onto, (unsigned char)t[i], x + advance * (int)i, y);
}

}  // namespace

std::vector<std::string> Board::lines(const Table &table, int marked) {
  std::vector<std::string> out;
  const std::vector<Score> &scores = table.scores();
  for (size_t i = 0; i < scores.size(); i++) {
    char line[32];
    // The month and the day: the year is in the file.
    snprintf(line, sizeof line, "%2d%c%6d %s", (int)i + 1, (int)i == marked ? '*' : ' ',
             (int)scores[i].points, scores[i].date.substr(5).c_str());
    out.push_back(line);
  }
  return out;
}

bool Board::cover(SDL_Surface *picture, int top, int bottom) {
  restore(picture);
  if (picture == NULL || letters[(unsigned char)'0'] == NULL) return false;
  if (bottom > picture->h) bottom = picture->h;
  if (bottom <= top) return false;
  if (SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) < 0) return false;

  // What it covers, kept whole, rows top to bottom.
  covered_on_ = picture;
  top_ = top;
  rows_ = bottom - top;
  covered_.resize((size_t)rows_ * picture->pitch);
  memcpy(covered_.data(), (Uint8 *)picture->pixels + top * picture->pitch,
         covered_.size());

  Uint32 black = SDL_MapRGB(picture->format, 0, 0, 0);
  for (int y = top; y < bottom; y++)
    for (int x = 0; x < picture->w; x++) putpixel(picture, x, y, black);
  return true;
}

void Board::drawcard(SDL_Surface *picture, const std::string &card) {
  if (picture == NULL || !cover(picture, 0, picture->h)) return;
  int y = card_first_y;
  for (size_t at = 0, end; y < picture->h && at < card.size();
       at = end + 1, y += card_pitch) {
    end = card.find('\n', at);
    if (end == std::string::npos) end = card.size();
    text(picture, card.substr(at, end - at), column_x[0], y);
  }
  if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
}

void Board::drawnote(SDL_Surface *picture, const std::string &note) {
  if (picture == NULL || !cover(picture, picture->h - note_height, picture->h)) return;
  text(picture, note, column_x[0], picture->h - note_height + 2);
  if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
}

void Board::draw(SDL_Surface *picture, const Table &table, int marked, Place where) {
  const Layout &at = where == Place::start_screen ? start_layout : over_layout;
  if (!cover(picture, at.top, at.bottom)) return;
  if (at.title_y >= 0)
    text(picture, table.scores().empty() ? "No best scores yet" : "Best scores",
         column_x[0], at.title_y);
  std::vector<std::string> l = lines(table, marked);
  for (size_t i = 0; i < l.size() && i < (size_t)(columns * per_column); i++)
    text(picture, l[i], column_x[i / per_column],
         at.first_y + at.pitch * (int)(i % per_column));
  if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
}

void Board::restore(SDL_Surface *picture) {
  if (covered_on_ == NULL || covered_on_ != picture) {
    covered_on_ = NULL;
    return;
  }
  if (SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) < 0) return;
  memcpy((Uint8 *)picture->pixels + top_ * picture->pitch, covered_.data(),
         covered_.size());
  if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
  covered_on_ = NULL;
}

}  // namespace records
