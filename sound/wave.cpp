// A look at a WAV file's header before the mixer is given the file.
//
// SDL 1.2 believes what the format chunk says: 0 channels, a rate of 0 or
// one far from the mixer's send its sample converter past the end of its
// table of steps (a crash), an IMA ADPCM block size of 0 divides by zero,
// and a format chunk shorter than its fields is read past its end.  So only
// what the game's own sounds are gets through: plain PCM of 8 or 16 bits,
// with a sound rate and channel count that the converter can take to the
// mixer's, laid out as SDL reads it, every chunk whole within the file.

#include <stdio.h>
#include <string.h>

#include "sound/sound.h"

namespace {

const unsigned long lowest_rate = 1000;     // Hz; SDL 1.2 copes down to about 170
const unsigned long highest_rate = 384000;  // and up to about 2.8 MHz
const unsigned most_channels = 8;
const unsigned pcm_format = 1;
const unsigned long fmt_size = 16;  // the fields below, to the sample size

unsigned long le32(const unsigned char *p) {
  return p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
         (unsigned long)p[3] << 24;
}

unsigned le16(const unsigned char *p) { return p[0] | (unsigned)p[1] << 8; }

bool fmtusable(const unsigned char *fmt) {
  unsigned format = le16(fmt), channels = le16(fmt + 2);
  unsigned long rate = le32(fmt + 4);
  unsigned block = le16(fmt + 12), bits = le16(fmt + 14);
  return format == pcm_format && (bits == 8 || bits == 16) && channels >= 1 &&
         channels <= most_channels && rate >= lowest_rate && rate <= highest_rate &&
         block == channels * bits / 8;
}

// SDL reads the chunks one after the other from the start: "fact" and
// "LIST" chunks may come first, the next one must be the format, and the
// sound is the first "data" chunk after it.
bool headerusable(FILE *file) {
  if (fseek(file, 0, SEEK_END) != 0) return false;
  long size = ftell(file);
  if (size < 0 || fseek(file, 0, SEEK_SET) != 0) return false;
  unsigned char riff[12];
  if (fread(riff, 1, sizeof riff, file) != sizeof riff || memcmp(riff, "RIFF", 4) != 0 ||
      memcmp(riff + 8, "WAVE", 4) != 0)
    return false;

  bool formatseen = false;
  for (unsigned long at = sizeof riff;;) {
    unsigned char head[8];
    if (fseek(file, (long)at, SEEK_SET) != 0 ||
        fread(head, 1, sizeof head, file) != sizeof head)
      return false;
    unsigned long length = le32(head + 4);
    if ((unsigned long)size < at + sizeof head ||
        length > (unsigned long)size - at - sizeof head)
      return false;
    if (formatseen && memcmp(head, "data", 4) == 0) return true;
    if (!formatseen && memcmp(head, "fact", 4) != 0 && memcmp(head, "LIST", 4) != 0) {
      unsigned char fmt[fmt_size];
      if (memcmp(head, "fmt ", 4) != 0 || length < fmt_size ||
          fread(fmt, 1, sizeof fmt, file) != sizeof fmt || !fmtusable(fmt))
        return false;
      formatseen = true;
    }
    at += sizeof head + length;
  }
}

}  // namespace

extern "C" int wavusable(const char *path) {
  FILE *file = fopen(path, "rb");
  if (file == NULL) return 0;
  bool usable = headerusable(file);
  fclose(file);
  return usable;
}
