// A look at a WAV file's header before the mixer is given the file.
//
// SDL 1.2 believes what the format chunk says: 0 channels, a rate of 0 or
// one far from the mixer's send its sample converter past the end of its
// table of steps (a crash), an IMA ADPCM block size of 0 divides by zero,
// and a format chunk shorter than its fields is read past its end.  Its
// converter also takes the whole sound at once, in a buffer some times the
// size of the converted sound, and large conversions go wrong: tens of
// megabytes corrupt the heap.  So only what the game's own sounds are gets
// through: plain PCM of 8 or 16 bits, with a sound rate and channel count
// that the converter can take to the mixer's, laid out as SDL reads it,
// every chunk whole within the file, and small enough to convert; every
// chunk before the sound, which SDL reads whole, no larger than a sound.

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "sound/sound.h"

namespace {

const unsigned long lowest_rate = 1000;     // Hz; SDL 1.2 copes down to about 170
const unsigned long highest_rate = 384000;  // and up to about 2.8 MHz
const unsigned most_channels = 8;
const unsigned pcm_format = 1;
const unsigned long fmt_size = 16;  // the fields below, to the sample size
const uint64_t mebibyte = 1024 * 1024;

// Why a file is refused, for the warning: the caller's buffer.
struct Refusal {
  char *text;
  size_t size;
};

unsigned long le32(const unsigned char *p) {
  return p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
         (unsigned long)p[3] << 24;
}

unsigned le16(const unsigned char *p) { return p[0] | (unsigned)p[1] << 8; }

// The sound's format, from its format chunk.
struct Format {
  unsigned format, channels, block, bits;
  unsigned long rate;
};

Format readformat(const unsigned char *fmt) {
  Format f;
  f.format = le16(fmt);
  f.channels = le16(fmt + 2);
  f.rate = le32(fmt + 4);
  f.block = le16(fmt + 12);
  f.bits = le16(fmt + 14);
  return f;
}

bool formatusable(const Format &f, Refusal *why) {
  if (f.format != pcm_format || (f.bits != 8 && f.bits != 16)) {
    snprintf(why->text, why->size,
             "format %u with %u-bit samples, not plain PCM of 8 or 16 bits", f.format,
             f.bits);
    return false;
  }
  if (f.channels < 1 || f.channels > most_channels) {
    snprintf(why->text, why->size, "%u channels, not 1 to %u", f.channels, most_channels);
    return false;
  }
  if (f.rate < lowest_rate || f.rate > highest_rate) {
    snprintf(why->text, why->size, "a rate of %lu Hz, not %lu to %lu", f.rate,
             lowest_rate, highest_rate);
    return false;
  }
  if (f.block != f.channels * f.bits / 8) {
    snprintf(why->text, why->size, "blocks of %u bytes where its samples make %u",
             f.block, f.channels * f.bits / 8);
    return false;
  }
  return true;
}

// What the mixer holds at once while it takes a sound of length bytes to
// its own format: the sound as read, and the converter's buffer, which
// SDL makes the sound's length times each doubling the conversion needs.
// An upper bound, worked out in 64 bits.
uint64_t mixerbytes(const Format &f, uint64_t length, const WavTarget &to) {
  uint64_t in = (uint64_t)f.channels * (f.bits / 8);
  uint64_t out = (uint64_t)to.channels * to.bytes;
  uint64_t times = out > in ? (out + in - 1) / in : 1;
  for (uint64_t rate = f.rate; rate < (uint64_t)to.rate; rate *= 2) times *= 2;
  return length + length * times;
}

// SDL reads the chunks one after the other from the start: "fact" and
// "LIST" chunks may come first, the next one must be the format, and the
// sound is the first "data" chunk after it.
// A chunk's name as it can be shown: bytes that are no printable letters
// as '?'.
void chunkname(const unsigned char *head, char name[5]) {
  for (int i = 0; i < 4; i++)
    name[i] = head[i] >= ' ' && head[i] < 0x7F && head[i] != '"' ? (char)head[i] : '?';
  name[4] = '\0';
}

bool headerusable(FILE *file, const WavTarget &to, Refusal *why) {
  snprintf(why->text, why->size, "cannot be read");
  if (fseek(file, 0, SEEK_END) != 0) return false;
  long size = ftell(file);
  if (size < 0 || fseek(file, 0, SEEK_SET) != 0) return false;
  unsigned char riff[12];
  if (fread(riff, 1, sizeof riff, file) != sizeof riff || memcmp(riff, "RIFF", 4) != 0 ||
      memcmp(riff + 8, "WAVE", 4) != 0) {
    snprintf(why->text, why->size, "not a RIFF WAVE file");
    return false;
  }

  Format f = {0, 0, 0, 0, 0};
  bool formatseen = false;
  char name[5], before[5] = "";
  unsigned long last = 0;  // the length of the chunk before
  for (unsigned long at = sizeof riff;;) {
    unsigned char head[8];
    if (fseek(file, (long)at, SEEK_SET) != 0 ||
        fread(head, 1, sizeof head, file) != sizeof head) {
      snprintf(why->text, why->size, "ends before its %s",
               formatseen ? "sound" : "format");
      return false;
    }
    unsigned long length = le32(head + 4);
    chunkname(head, name);
    // A chunk of an odd length may be followed by a pad byte, which SDL
    // takes for the start of the next chunk.
    if (last % 2 == 1 && head[0] == 0) {
      snprintf(why->text, why->size,
               "its chunk \"%s\" of %lu bytes is padded to an even length, and SDL "
               "does not skip the pad byte",
               before, last);
      return false;
    }
    if ((unsigned long)size < at + sizeof head ||
        length > (unsigned long)size - at - sizeof head) {
      snprintf(why->text, why->size,
               "its chunk \"%s\" of %lu bytes runs past the end of the file", name,
               length);
      return false;
    }
    // SDL reads each chunk before the sound whole into memory, the format
    // chunk too: none may take more than a sound may.
    bool sound = formatseen && memcmp(head, "data", 4) == 0;
    if (!sound && length > wav_most_bytes) {
      snprintf(why->text, why->size,
               "its chunk \"%s\" of %lu bytes before the sound is more than the %llu MiB "
               "a sound may take",
               name, length, (unsigned long long)(wav_most_bytes / mebibyte));
      return false;
    }
    if (sound) {
      uint64_t need = mixerbytes(f, length, to);
      if (need <= wav_most_bytes) return true;
      snprintf(why->text, why->size,
               "the mixer would need %llu MiB to convert it, more than the %llu MiB a "
               "sound may take",
               (unsigned long long)((need + mebibyte - 1) / mebibyte),
               (unsigned long long)(wav_most_bytes / mebibyte));
      return false;
    }
    if (!formatseen && memcmp(head, "fact", 4) != 0 && memcmp(head, "LIST", 4) != 0) {
      unsigned char fmt[fmt_size];
      if (memcmp(head, "fmt ", 4) != 0) {
        snprintf(why->text, why->size, "a chunk \"%s\" where its format should be", name);
        return false;
      }
      if (length < fmt_size || fread(fmt, 1, sizeof fmt, file) != sizeof fmt) {
        snprintf(why->text, why->size, "a format chunk of %lu bytes, less than %lu",
                 length, fmt_size);
        return false;
      }
      f = readformat(fmt);
      if (!formatusable(f, why)) return false;
      formatseen = true;
    }
    at += sizeof head + length;
    last = length;
    memcpy(before, name, sizeof before);
  }
}

}  // namespace

extern "C" const char *wavrefusal(FILE *file, const WavTarget *to, char *why,
                                  size_t size) {
  Refusal refusal = {why, size};
  return headerusable(file, *to, &refusal) ? NULL : why;
}
