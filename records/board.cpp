// The table of best scores over the game's picture.

#include "records/board.h"

#include <stdio.h>
#include <string.h>

#include "records/letters.h"
#include "records/pixels.h"

namespace records {

namespace {

// The layers' own letters (records/letters.h), white on the black panel:
// the cards' and the titles' six pixels wide, the board's rows' five, so
// that a row with its year fits a half of the picture's width.
struct Font {
  int w, h;
  const unsigned char *rows;  // h bytes a letter, from ' '
};
const Font card_font = {card_w, card_h, &card_letters[0][0]};
const Font row_font = {row_w, row_h, &row_letters[0][0]};

// Where a row's name begins: after the rank, the mark and the points.
const int name_column = 10;
// Two columns of five, each half the picture's width.
const int column_x[2] = {3, 131};
const int columns = 2, per_column = 5;

// Where each place puts its rows: the start screen has a title and room
// above "Press Space!" (rows 84 to 103); the game-over screen has room
// below " Game Over!" (rows 60 to 79), the rows closer together.
struct Layout {
  int top, bottom;  // the panel's rows, bottom excluded
  int title_y;      // -1 for no title
  int first_y, pitch;
};
const Layout start_layout = {0, 82, 3, 18, 12};
const Layout over_layout = {80, 128, -1, 83, 9};
// A card over the whole picture: twelve rows fit the handheld's 128.
const int card_x = 2, card_first_y = 3, card_pitch = 10;
// A note's strip at the foot of the picture, below the start screen's
// "Press Space!".
const int note_height = card_h + 3;

void putpixel(SDL_Surface *s, int x, int y, Uint32 pixel) {
  int bytes = s->format->BytesPerPixel;
  writepixel((Uint8 *)s->pixels + y * s->pitch + x * bytes, bytes, pixel);
}

// Draws one letter with its top left corner at (x, y); what is off the
// picture is left out.
void letter(SDL_Surface *onto, const Font &font, unsigned char c, int x, int y,
            Uint32 ink) {
  if (c < ' ' || c > '~') c = '?';
  const unsigned char *rows = font.rows + (c - ' ') * font.h;
  for (int gy = 0; gy < font.h; gy++)
    for (int gx = 0; gx < font.w; gx++) {
      int tx = x + gx, ty = y + gy;
      if ((rows[gy] & (0x80 >> gx)) && tx >= 0 && ty >= 0 && tx < onto->w && ty < onto->h)
        putpixel(onto, tx, ty, ink);
    }
}

void text(SDL_Surface *onto, const Font &font, const std::string &t, int x, int y) {
  Uint32 ink = SDL_MapRGB(onto->format, 255, 255, 255);
  for (size_t i = 0; i < t.size(); i++)
    letter(onto, font, (unsigned char)t[i], x + font.w * (int)i, y, ink);
}

}  // namespace

std::vector<std::string> Board::lines(const Table &table, int marked, bool naming) {
  std::vector<std::string> out;
  const std::vector<Score> &scores = table.scores();
  for (size_t i = 0; i < scores.size(); i++) {
    char line[64];
    char mark = (int)i != marked ? ' ' : naming ? '>' : '*';
    snprintf(line, sizeof line, "%2d%c%6d %-3s %s", (int)i + 1, mark,
             (int)scores[i].points, scores[i].name.c_str(), scores[i].date.c_str());
    out.push_back(line);
  }
  return out;
}

bool Board::cover(SDL_Surface *picture, int top, int bottom) {
  restore(picture);
  if (picture == NULL) return false;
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
    text(picture, card_font, card.substr(at, end - at), card_x, y);
  }
  if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
}

void Board::drawnote(SDL_Surface *picture, const std::string &note) {
  if (picture == NULL || !cover(picture, picture->h - note_height, picture->h)) return;
  text(picture, card_font, note, card_x, picture->h - note_height + 2);
  if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
}

void Board::draw(SDL_Surface *picture, const Table &table, int marked, Place where,
                 int cursor) {
  const Layout &at = where == Place::start_screen ? start_layout : over_layout;
  if (!cover(picture, at.top, at.bottom)) return;
  if (at.title_y >= 0)
    text(picture, card_font,
         table.scores().empty() ? "No best scores yet" : "Best scores", column_x[0],
         at.title_y);
  std::vector<std::string> l = lines(table, marked, cursor >= 0);
  for (size_t i = 0; i < l.size() && i < (size_t)(columns * per_column); i++) {
    int x = column_x[i / per_column], y = at.first_y + at.pitch * (int)(i % per_column);
    text(picture, row_font, l[i], x, y);
    if ((int)i == marked && cursor >= 0) {
      // The letter being set, underlined: the name begins after the
      // rank, the mark and the points.
      Uint32 ink = SDL_MapRGB(picture->format, 255, 255, 0);
      int at_x = x + (name_column + cursor) * row_w;
      for (int dx = 0; dx < row_w - 1; dx++)
        if (at_x + dx < picture->w && y + row_h < picture->h)
          putpixel(picture, at_x + dx, y + row_h, ink);
    }
  }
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
