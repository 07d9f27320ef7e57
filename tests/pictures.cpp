/*
 * Converts RGB565 screens to PNG files and back, and judges whether a drawn screen agrees with a
 * stored one. matches() ties the parts together: it loads the reference, compares the blend mask
 * with its companion picture, has differing() count the pixels that allowed() rejects, and saves
 * the drawn picture when there are any. Writing uses libpng's simplified calls, which return
 * failure, while load() uses the row reader, whose errors arrive by a long jump.
 */
#include "pictures.h"

#include <SDL.h>
#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pictures {
namespace {

// The error pointer is load()'s own string, so libpng's message survives the jump back to setjmp
// there. libpng requires that this handler never return.
void onerror(png_structp png, png_const_charp message) {
  *(std::string *)png_get_error_ptr(png) = message;
  png_longjmp(png, 1);
}

// With no handler given, libpng would print its warnings to stderr; here they are dropped and
// reading goes on.
void onwarning(png_structp, png_const_charp) {}

}  // namespace

bool save(const Pixels &pixels, const std::string &path) {
  if (pixels.size() != (size_t)width * height) return false;
  std::vector<png_byte> rgb;
  for (uint16_t p : pixels) {
    // 0xCE59 splits into 25, 50, 25 and widens to 206, 203, 206; a full 31 or 63 becomes 255.
    int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    rgb.push_back((png_byte)(r << 3 | r >> 2));
    rgb.push_back((png_byte)(g << 2 | g >> 4));
    rgb.push_back((png_byte)(b << 3 | b >> 2));
  }
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, NULL) != 0;
}

std::string encode(int w, int h, const std::function<uint32_t(int x, int y)> &paint) {
  std::vector<png_byte> rgb;
  rgb.reserve((size_t)w * h * 3);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      uint32_t p = paint(x, y);
      rgb.push_back((png_byte)(p >> 16));
      rgb.push_back((png_byte)(p >> 8));
      rgb.push_back((png_byte)p);
    }
  }
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = (png_uint_32)w;
  image.height = (png_uint_32)h;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size needed; the second call writes the bytes, and
  // the string is then cut to the size it reports.
  if (!png_image_write_to_memory(&image, NULL, &size, 0, rgb.data(), 0, NULL)) return "";
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, &bytes[0], &size, 0, rgb.data(), 0, NULL))
    return "";
  bytes.resize(size);
  return bytes;
}

// libpng's own reader rather than its simplified one: that one takes a
// 16-bit file without a gamma chunk for linear light and changes its
// values.  These are read as they are, like the game's image loader does.
bool load(const std::string &path, Pixels &pixels, std::string *error) {
  std::string why;
  FILE *file = fopen(path.c_str(), "rb");
  if (file == NULL) {
    if (error) *error = path + ": " + strerror(errno);
    return false;
  }
  // Everything that libpng's error jump passes over is made before it.
  std::vector<png_byte> rgb((size_t)width * height * 3);
  std::vector<png_bytep> rows(height);
  // The rows point into one block, 768 bytes apart, so the decoded picture lies in rgb without
  // gaps.
  for (int y = 0; y < height; y++) rows[y] = &rgb[(size_t)y * width * 3];
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, onerror, onwarning);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  // Volatile because it changes after setjmp and is read after a possible jump, when an ordinary
  // local's value would be indeterminate.
  volatile bool read = false;
  if (info == NULL) {
    why = "out of memory";
  } else if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // This must come before any row is read: the buffers hold exactly 256 x 128 pixels, and a
    // larger picture would run past them.
    if (w != (png_uint_32)width || h != (png_uint_32)height) {
      why = std::to_string(w) + " x " + std::to_string(h) + " pixels, not the screen's " +
            std::to_string(width) + " x " + std::to_string(height);
    } else {
      png_set_expand(png);  // palette and small greys to 8 bits, tRNS to alpha
      png_set_scale_16(png);
      png_set_strip_alpha(png);
      png_set_gray_to_rgb(png);
      // Needed for interlaced files to have all their passes combined, and requested before
      // png_read_update_info, which settles the row layout at three bytes a pixel.
      png_set_interlace_handling(png);
      png_read_update_info(png, info);
      png_read_image(png, rows.data());
      png_read_end(png, NULL);
      // Reached only once the end of the file has been read, so a file cut short leaves it false.
      read = true;
    }
  }
  png_destroy_read_struct(&png, &info, NULL);
  fclose(file);
  if (!read) {
    if (error) *error = path + ": " + why;
    return false;
  }
  pixels.resize((size_t)width * height);
  for (size_t i = 0; i < pixels.size(); i++) {
    const png_byte *p = &rgb[3 * i];
    // Dropping the low bits, not rounding, is what reverses save(): 206 >> 3 is 25 and 203 >> 2 is
    // 50.
    pixels[i] = (uint16_t)((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
  }
  return true;
}

// Each line holds a name, the lowest and the highest step, with # starting a comment. A missing
// file or name fails the running test and returns zero steps, which permits exact pixels only.
Steps tolerance(const std::string &blitter) {
  std::string path = std::string(BLOBMAZE_REFERENCE_DIR) + "/tolerance.txt";
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string name;
    Steps steps;
    if (fields >> name && name == blitter && fields >> steps.lowest >> steps.highest)
      return steps;
  }
  ADD_FAILURE() << path << " has no line for " << blitter;
  return Steps();
}

bool allowed(uint16_t reference, uint16_t pixel, bool blended, const Steps &steps) {
  if (pixel == reference) return true;
  if (!blended) return false;
  const int shift[] = {11, 5, 0}, mask[] = {31, 63, 31};
  for (int c = 0; c < 3; c++) {
    // Signed, so negative means darker than the reference: 0xC638 against 0xCE59 gives -1 in each
    // channel, 0xCE19 gives -2 in green alone.
    int step = ((pixel >> shift[c]) & mask[c]) - ((reference >> shift[c]) & mask[c]);
    if (step < steps.lowest || step > steps.highest) return false;
  }
  return true;
}

bool sdl12compat() {
  // sdl12-compat calls itself 1.2.50 and up; classic SDL 1.2 ended at 15.
  const SDL_version *v = SDL_Linked_Version();
  return v->major == 1 && v->minor == 2 && v->patch >= 50;
}

int differing(const Pixels &reference, const Pixels &drawn, const Blends &blended) {
  // Read on the first call and kept for the rest of the process.
  static const Steps steps = tolerance(sdl12compat() ? "sdl12-compat" : "classic");
  size_t n = reference.size() > drawn.size() ? reference.size() : drawn.size();
  int count = 0;
  for (size_t i = 0; i < n; i++) {
    if (i >= reference.size() || i >= drawn.size()) {
      count++;
      continue;
    }
    // A pixel beyond the end of the mask, or with an empty mask, counts as unblended and must be
    // exact.
    bool blend = i < blended.size() && blended[i];
    count += !allowed(reference[i], drawn[i], blend, steps);
  }
  return count;
}

std::string reference(const std::string &name) {
  return std::string(BLOBMAZE_REFERENCE_DIR) + "/" + name + ".png";
}

std::string blendsof(const std::string &reference) {
  return reference.substr(0, reference.rfind(".png")) + ".blends.png";
}

namespace {

// The blends as a picture: white where a blend drew.
Pixels blendpicture(const Blends &blended) {
  // Pure black and white come through save() and load() unchanged, so matches() can compare masks
  // for equality.
  Pixels picture(blended.size());
  for (size_t i = 0; i < blended.size(); i++) picture[i] = blended[i] ? 0xFFFF : 0;
  return picture;
}

}  // namespace

::testing::AssertionResult matches(const Pixels &drawn, const std::string &reference,
                                   const std::string &dir, const Blends &blended) {
  // Being set is enough, even to an empty value; nothing is compared then.
  if (getenv("BLOBMAZE_UPDATE_REFERENCE")) {
    if (!save(drawn, reference))
      return ::testing::AssertionFailure() << "could not write " << reference;
    if (!blended.empty() && !save(blendpicture(blended), blendsof(reference)))
      return ::testing::AssertionFailure() << "could not write " << blendsof(reference);
    return ::testing::AssertionSuccess() << "rewrote " << reference;
  }
  Pixels want;
  std::string why;
  if (!load(reference, want, &why)) return ::testing::AssertionFailure() << why;
  if (!blended.empty()) {
    // The web page's test reads them, to know where its canvas may blend
    // otherwise.
    Pixels marked;
    if (!load(blendsof(reference), marked, &why))
      return ::testing::AssertionFailure() << why;
    if (marked != blendpicture(blended))
      return ::testing::AssertionFailure()
             << "the pixels a blend drew are not those marked in " << blendsof(reference);
  }
  int count = differing(want, drawn, blended);
  if (count == 0) return ::testing::AssertionSuccess();
  // If dir is the reference's own folder, this is the reference's path and the save below replaces
  // it.
  std::string path =
      (std::filesystem::path(dir) / std::filesystem::path(reference).filename());
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << count << " pixels differ from " << reference;
  if (save(drawn, path))
    failure << "; the picture drawn is " << path;
  else
    failure << "; the picture drawn could not be written to " << path;
  return failure;
}

}  // namespace pictures
