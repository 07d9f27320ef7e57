// The reference pictures compare by their pixels, in whatever way a PNG
// file holds them, and a difference is shown where it can be looked at.

#include "pictures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <set>

#include "harness.h"

namespace {

using pictures::Pixels;

const char *const references[] = {"start", "play", "lifelost", "gameover"};

// How a PNG file may hold the same pixels.
struct Encoding {
  const char *name;
  int colour;     // PNG_COLOR_TYPE_RGB, _RGB_ALPHA or _PALETTE
  int depth;      // bits a sample
  int interlace;  // PNG_INTERLACE_NONE or _ADAM7
  int filters;    // PNG_FILTER_* the writer may choose from
  int level;      // zlib's compression level
  bool extras;    // gamma, chromaticity, text and time chunks, and an IDAT
                  // chunk every 256 bytes
};

const Encoding encodings[] = {
    {"every_filter", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS, 1,
     false},
    {"paeth_interlaced", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, PNG_FILTER_PAETH, 9,
     false},
    {"alpha_16_bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE, PNG_FILTER_SUB, 6,
     true},
    {"uncompressed_with_extras", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE,
     PNG_FILTER_NONE, 0, true},
    {"palette", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_ADAM7, PNG_FILTER_NONE, 9, true},
};

// 8-bit RGB, three bytes a pixel; libpng's simplified reader gives an
// 8-bit file's bytes as they are.
bool readrgb(const std::string &path, std::vector<png_byte> &rgb) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, NULL, rgb.data(), 0, NULL) != 0;
}

void onerror(png_structp png, png_const_charp message) {
  ADD_FAILURE() << "libpng: " << message;
  png_longjmp(png, 1);
}

// Writes the 8-bit RGB pixels again in another encoding.  False when the
// pixels do not fit it (more than 256 colours for a palette).
bool reencode(const std::vector<png_byte> &rgb, const std::string &path,
              const Encoding &e) {
  const int w = pictures::width, h = pictures::height;
  const int channels = e.colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : e.colour == PNG_COLOR_TYPE_RGB     ? 3
                                                            : 1;
  std::vector<png_color> palette;
  std::vector<png_byte> rows((size_t)w * h * channels * (e.depth / 8));
  for (size_t i = 0; i < (size_t)w * h; i++) {
    const png_byte *p = &rgb[3 * i];
    if (e.colour == PNG_COLOR_TYPE_PALETTE) {
      size_t k = 0;
      while (k < palette.size() && (palette[k].red != p[0] || palette[k].green != p[1] ||
                                    palette[k].blue != p[2]))
        k++;
      if (k == palette.size()) palette.push_back({p[0], p[1], p[2]});
      if (palette.size() > 256) return false;
      rows[i] = (png_byte)k;
      continue;
    }
    for (int c = 0; c < channels; c++) {
      png_byte v = c < 3 ? p[c] : 255;
      if (e.depth == 16) {
        rows[(i * channels + c) * 2] = v;  // v * 257, big-endian
        rows[(i * channels + c) * 2 + 1] = v;
      } else {
        rows[i * channels + c] = v;
      }
    }
  }
  FILE *file = fopen(path.c_str(), "wb");
  if (file == NULL) return false;
  std::vector<png_bytep> rowp(h);
  for (int y = 0; y < h; y++) rowp[y] = &rows[(size_t)y * rows.size() / h];
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, onerror, NULL);
  png_infop info = png_create_info_struct(png);
  volatile bool written = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, e.depth, e.colour, e.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (e.colour == PNG_COLOR_TYPE_PALETTE)
      png_set_PLTE(png, info, palette.data(), (int)palette.size());
    png_set_filter(png, PNG_FILTER_TYPE_BASE, e.filters);
    png_set_compression_level(png, e.level);
    if (e.extras) {
      // What image editors add; none of it changes a pixel's value.
      png_set_gAMA(png, info, 1.0 / 2.2);
      png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
      png_text text = {};
      text.compression = PNG_TEXT_COMPRESSION_NONE;
      text.key = (png_charp) "Software";
      text.text = (png_charp) "a picture editor";
      png_set_text(png, info, &text, 1);
      png_time time = {2024, 1, 2, 3, 4, 5};
      png_set_tIME(png, info, &time);
      png_set_compression_buffer_size(png, 256);
    }
    png_write_info(png, info);
    png_write_image(png, rowp.data());
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return fclose(file) == 0 && written;
}

TEST(ReferencePictures, ReencodedTheyStillMatch) {
  harness::TempDir dir;
  std::set<std::string> palettes;
  for (const char *name : references) {
    std::string reference = pictures::reference(name);
    Pixels original;
    std::vector<png_byte> rgb;
    ASSERT_TRUE(pictures::load(reference, original)) << reference;
    ASSERT_TRUE(readrgb(reference, rgb)) << reference;
    for (const Encoding &e : encodings) {
      std::string path = dir.path() + "/" + name + "-" + e.name + ".png";
      if (!reencode(rgb, path, e)) {
        ASSERT_EQ(e.colour, PNG_COLOR_TYPE_PALETTE) << path;
        continue;
      }
      if (e.colour == PNG_COLOR_TYPE_PALETTE) palettes.insert(name);
      EXPECT_TRUE(pictures::matches(original, path, dir.path())) << e.name;
    }
  }
  EXPECT_EQ(palettes, std::set<std::string>{"start"}) << "the pictures of few colours";
}

TEST(ReferencePictures, ADifferenceIsKeptForALook) {
  harness::TempDir dir;
  std::string reference = pictures::reference("play");
  Pixels drawn;
  ASSERT_TRUE(pictures::load(reference, drawn));
  drawn[100 * pictures::width + 7] ^= 0xFFFF;
  ::testing::AssertionResult result = pictures::matches(drawn, reference, dir.path());
  ASSERT_FALSE(result);
  std::string kept = dir.path() + "/play.png";
  EXPECT_EQ(result.message(),
            "1 pixels differ from " + reference + "; the picture drawn is " + kept);
  Pixels written;
  ASSERT_TRUE(pictures::load(kept, written));
  EXPECT_EQ(written, drawn);
}

TEST(ReferencePictures, WhatIsNotTheScreensPicture) {
  harness::TempDir dir;
  std::ifstream in(pictures::reference("start"), std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(png.size(), 100u);
  std::vector<png_byte> small(16 * 16 * 3, 200);
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 16;
  image.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&image, (dir.path() + "/small.png").c_str(), 0,
                                      small.data(), 0, NULL));
  dir.write("text.png", "not a picture at all\n");
  dir.write("cut.png", png.substr(0, png.size() / 2));
  struct Case {
    const char *file;
    const char *why;
  } cases[] = {{"missing.png", "No such file or directory"},
               {"text.png", "Not a PNG file"},
               {"small.png", "16 x 16 pixels, not the screen's 256 x 128"},
               {"cut.png", ""}};
  for (const Case &c : cases) {
    Pixels pixels;
    std::string why;
    std::string path = dir.path() + "/" + c.file;
    EXPECT_FALSE(pictures::load(path, pixels, &why)) << c.file;
    EXPECT_NE(why.find(path + ": "), std::string::npos) << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_FALSE(
        pictures::matches(Pixels(pictures::width * pictures::height), path, dir.path()))
        << c.file;
  }
}

// What a reference picture allows besides the exact pixel
// (tests/reference/tolerance.txt): a blended pixel (a glyph or a ghost over
// what was there) one RGB565 step off in each channel on sdl12-compat, as
// that library rounds, and on the web page's canvas, mostly darker;
// nothing on classic SDL, nor anywhere a blend did not draw.
TEST(ReferencePictures, AllowOnlyTheBlendRoundingOfOtherBlitters) {
  struct Case {
    const char *name;
    const char *blitter;
    uint16_t reference, pixel;
    bool blended, allowed;
  } cases[] = {
      {"exact", "classic", 0xCE59, 0xCE59, false, true},
      {"a blend rounded down, classic SDL", "classic", 0xCE59, 0xC638, true, false},
      {"a blend rounded down", "sdl12-compat", 0xCE59, 0xC638, true, true},
      {"a blend rounded up in red only", "sdl12-compat", 0xC638, 0xCE38, true, true},
      {"a step where no blend drew", "sdl12-compat", 0xCE59, 0xC638, false, false},
      {"two steps of green", "sdl12-compat", 0xCE59, 0xCE19, true, false},
      {"two steps of red", "sdl12-compat", 0xCE59, 0xBE59, true, false},
      {"another colour", "sdl12-compat", 0xCE59, 0x2945, true, false},
      {"a blend one step darker on the canvas", "canvas", 0xCE59, 0xC638, true, true},
      {"a blend one step lighter on the canvas", "canvas", 0xC638, 0xCE59, true, true},
      {"a blend two steps lighter on the canvas", "canvas", 0xC638, 0xD638, true, false},
      {"a step on the canvas where no blend drew", "canvas", 0xCE59, 0xC638, false,
       false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(pictures::allowed(c.reference, c.pixel, c.blended,
                                pictures::tolerance(c.blitter)),
              c.allowed)
        << c.name;
}

}  // namespace
