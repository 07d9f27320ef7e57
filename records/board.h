// The table of best scores over the game's picture, for the start screen
// and the game-over screen, and the layers' cards and notes, in the
// layers' own letters (records/letters.h): crisp at the handheld's own
// size, whatever the game's letters are.
//
// The layer draws it over the picture it is about to show and puts back
// what it covered right after, as it does its signs: the game draws every
// frame over the last one, and must find its screen as it left it.  The
// picture is read and written pixel by pixel through its own format, so it
// may be any depth, and nothing here blits: the web page's SDL blits
// otherwise than the handheld's.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "records/scores.h"

namespace records {

// Where the board goes: above "Press Space!", or below " Game Over!".
enum class Place { start_screen, game_over };

class Board {
 public:
  // Draws the table over the picture, the score at marked (from 0; -1
  // for none) marked as new, and keeps what it covered.
  // While the player names it, cursor is the name's letter being set,
  // underlined.
  void draw(SDL_Surface *picture, const Table &table, int marked, Place where,
            int cursor = -1);

  // Draws the text over the whole picture, its lines one under another
  // from the top, and keeps what it covered: a card, such as the
  // controls: 42 letters to a line, 12 lines.
  void drawcard(SDL_Surface *picture, const std::string &text);

  // Draws one line on a strip across the foot of the picture, and keeps
  // what it covered: a word for the player, such as "Settings kept".
  void drawnote(SDL_Surface *picture, const std::string &text);

  // Puts back what the last draw covered.
  void restore(SDL_Surface *picture);

  // The lines as drawn, for a look without pixels.
  static std::vector<std::string> lines(const Table &table, int marked,
                                        bool naming = false);

 private:
  SDL_Surface *covered_on_ = NULL;
  int top_ = 0, rows_ = 0;
  std::vector<Uint8> covered_;

  // Blacks out the rows from top to bottom (excluded), keeping them first.
  bool cover(SDL_Surface *picture, int top, int bottom);
};

}  // namespace records
