// The host's own signs over the game's picture.

#include "host/signs.h"

namespace host {

namespace {

// Turns short texts into boxes in the picture's pixels: a panel and the ink that lies on it.
// Characters are looked up in a small bitmap font, and lettering cuts their rows into runs of set
// pixels. The sign functions measure their text with textwidth first, place the panel from that
// width, and let panelled build both parts. Nothing is kept between calls, so a sign depends on
// its arguments alone. A new sign text needs a glyph for each of its characters, or it shows gaps.
struct Glyph {
  char c;
  // Rows run from the top down; 0x1E, binary 11110, sets the four leftmost pixels.
  unsigned char rows[glyph_h];  // the leftmost pixel is bit 4
};

// Just the letters the signs use.
const Glyph glyphs[] = {
    {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
};

// The font's entry for c, or nullptr, which printable reports and lettering skips.
const Glyph *glyph(char c) {
  for (const Glyph &g : glyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// Room between a panel's edge and its letters, in the letters' pixels.
const int padding = 2;

Sign panelled(const std::string &text, int x, int y, int size) {
  Sign sign;
  sign.panel = {x, y, textwidth(text, size) + 2 * padding * size,
                glyph_h * size + 2 * padding * size};
  lettering(text, x + padding * size, y + padding * size, size, &sign.ink);
  return sign;
}

}  // namespace

bool printable(const std::string &text) {
  for (char c : text)
    if (glyph(c) == nullptr) return false;
  return true;
}

int textwidth(const std::string &text, int size) {
  if (text.empty()) return 0;
  // The last letter has no gap after it: "Paused" is 6 * 6 - 1 = 35 pixels wide at size 1, and 70
  // at size 2.
  return ((int)text.size() * glyph_advance - (glyph_advance - glyph_w)) * size;
}

void lettering(const std::string &text, int x, int y, int size, std::vector<Box> *ink) {
  for (size_t i = 0; i < text.size(); i++, x += glyph_advance * size) {
    const Glyph *g = glyph(text[i]);
    // A character without a glyph draws nothing but still takes its place, since the loop moves x
    // on, in keeping with textwidth.
    if (g == nullptr) continue;
    for (int row = 0; row < glyph_h; row++) {
      for (int col = 0; col < glyph_w;) {
        if (!(g->rows[row] & (0x10 >> col))) {
          col++;
          continue;
        }
        // A run ends at the first clear pixel or the glyph's edge. A row of 0x11 gives two boxes,
        // at columns 0 and 4, and one of 0x1F a single box 5 wide.
        int run = col;
        while (run < glyph_w && (g->rows[row] & (0x10 >> run))) run++;
        ink->push_back({x + col * size, y + row * size, (run - col) * size, size});
        col = run;
      }
    }
  }
}

Sign soundsign(bool on, int picture_w) {
  // As wide for either state, so that the panel does not jump.
  int width = textwidth(sound_off_text, 1) + 2 * padding;
  // The place comes from the wider text: "Sound off" needs 53 + 4 = 57, so in a picture 256 wide
  // both texts start from a panel at x = 197.
  Sign sign = panelled(on ? sound_on_text : sound_off_text, picture_w - width - 2, 2, 1);
  sign.panel.w = width;
  return sign;
}

Sign volumesign(int level, int picture_w) {
  // As wide as the widest level, so that the panel does not jump.
  std::string widest = std::string(volume_text) + " 100";
  int width = textwidth(widest, 1) + 2 * padding;
  Sign sign = panelled(std::string(volume_text) + " " + std::to_string(level),
                       picture_w - width - 2, 2, 1);
  // Replaces the width panelled took from the actual level; the letters keep their left edge and
  // spare room falls on the right.
  sign.panel.w = width;
  return sign;
}

Sign pausesign(int picture_w, int picture_h) {
  const int size = 2;
  int w = textwidth(paused_text, size) + 2 * padding * size;
  // These sums must match panelled's, or the sign is off centre. "Paused" gives a panel of 78 x
  // 22, which lands at (89, 53) in a 256 x 128 picture.
  int h = glyph_h * size + 2 * padding * size;
  return panelled(paused_text, (picture_w - w) / 2, (picture_h - h) / 2, size);
}

}  // namespace host
