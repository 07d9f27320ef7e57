// Damaged data: the looks at a WAV file's and a picture's header, then the
// real program on every kind of damaged file it reads, on names that are no
// files at all, and on a display that cannot be opened.  Each case gives the
// exit status and the messages, or a start-up through to the start screen.
// The damaged files are made here.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

// Whether programs can be run (harness.h: canrunprograms), and sockets
// made: everywhere but on the handheld's own C library.
#ifndef BLOBMAZE_PROGRAMS
#define BLOBMAZE_PROGRAMS 1
#endif
#if BLOBMAZE_PROGRAMS
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "harness.h"
#include "pictures.h"
#include "sound/sound.h"

namespace {

const std::string source = BLOBMAZE_SOURCE_DIR;
const std::string progress =
    "Iniciada la SDL, Intentando poner el modo de Video...Modo de video puesto";

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

std::string le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; i++) out += (char)(value >> (8 * i) & 0xFF);
  return out;
}

std::string chunk(const std::string &id, const std::string &body) {
  return id + le((uint32_t)body.size(), 4) + body;
}

// A WAV file built from its header fields; by default what the game's own
// sounds are, 16-bit mono PCM at 22050 Hz.
struct Wav {
  uint32_t format = 1, channels = 1, rate = 22050, bits = 16;
  int64_t align = -1;   // channels x bytes a sample unless given
  int fmt_size = 16;    // bytes of the format chunk
  std::string before;   // chunks before the format chunk
  std::string between;  // chunks between the format and the sound
  std::string sound = std::string(400, '\0');
  int64_t sound_size = -1;  // the data chunk's length field unless given
  std::string after;        // bytes after the sound

  // A copy with one field changed.
  template <typename T, typename V>
  Wav with(T Wav::*field, V value) const {
    Wav w = *this;
    w.*field = (T)value;
    return w;
  }

  std::string bytes() const {
    uint32_t block = align >= 0 ? (uint32_t)align : channels * bits / 8;
    std::string fmt = le(format, 2) + le(channels, 2) + le(rate, 4) +
                      le(rate * block, 4) + le(block, 2) + le(bits, 2) +
                      std::string(64, '\0');
    fmt.resize((size_t)fmt_size);
    std::string data =
        "data" + le(sound_size >= 0 ? (uint32_t)sound_size : (uint32_t)sound.size(), 4) +
        sound;
    std::string body = "WAVE" + before + chunk("fmt ", fmt) + between + data + after;
    return "RIFF" + le((uint32_t)body.size(), 4) + body;
  }
};

// ---------------------------------------------------------------------------
// Which WAV files the mixer is given.

struct WavCase {
  const char *name;
  std::string bytes;
  bool usable;
  uint64_t length = 0;    // the file made this long with zeros, when longer
  std::string tail = "";  // bytes after those zeros
};
void PrintTo(const WavCase &c, std::ostream *os) { *os << c.name; }

// A sound whose chunk before its samples is size bytes long, mostly zeros
// that take no room on the disk: "LIST" before the format, or the format
// chunk itself.
WavCase bigchunk(const char *name, const char *kind, uint32_t size, bool usable) {
  std::string wav = Wav().bytes();  // RIFF, WAVE, the format chunk, the sound
  std::string format = wav.substr(12, 24), sound = wav.substr(36);
  if (std::string(kind) == "LIST") {
    std::string head = wav.substr(0, 12) + "LIST" + le(size, 4);
    return WavCase{name, head, usable, head.size() + size, format + sound};
  }
  std::string head = wav.substr(0, 12) + "fmt " + le(size, 4) + format.substr(8);
  return WavCase{name, head, usable, head.size() - 16 + size, sound};
}

// IMA ADPCM, with its format chunk of 20 bytes.
Wav ima(int64_t align) {
  return Wav()
      .with(&Wav::format, 0x11)
      .with(&Wav::bits, 4)
      .with(&Wav::align, align)
      .with(&Wav::fmt_size, 20);
}

// A sound of the given format whose data chunk of size bytes ends the file:
// its header alone, the file to be made that long.
WavCase bigsound(const char *name, uint32_t channels, uint32_t rate, uint32_t bits,
                 uint32_t size, bool usable) {
  std::string header = Wav()
                           .with(&Wav::channels, channels)
                           .with(&Wav::rate, rate)
                           .with(&Wav::bits, bits)
                           .with(&Wav::sound, "")
                           .with(&Wav::sound_size, size)
                           .bytes();
  return WavCase{name, header, usable, header.size() + size};
}

const WavTarget mixer = {22050, 2, 2};

class WavCheck : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavCheck, TakesOnlyWhatSdlCanPlay) {
  const WavCase &c = GetParam();
  harness::TempDir dir;
  std::string path = dir.path() + "/sound.wav";
  dir.write("sound.wav", c.bytes);
  if (c.length > c.bytes.size()) {
    ASSERT_EQ(truncate(path.c_str(), (off_t)c.length), 0);
  }
  if (!c.tail.empty()) std::ofstream(path, std::ios::app | std::ios::binary) << c.tail;
  FILE *file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char why[200];
  const char *refusal = wavrefusal(file, &mixer, why, sizeof why);
  fclose(file);
  EXPECT_EQ(refusal == NULL, c.usable) << (refusal ? refusal : "taken");
}

std::string riffsize(const std::string &wavbytes, uint32_t size) {
  return wavbytes.substr(0, 4) + le(size, 4) + wavbytes.substr(8);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, WavCheck,
    ::testing::Values(
        WavCase{"blip", slurp(source + "/sounds/blip.wav"), true},
        WavCase{"goopy", slurp(source + "/sounds/goopy.wav"), true},
        WavCase{"cyber", slurp(source + "/sounds/cyber.wav"), true},
        WavCase{"mono_8_bits", Wav().with(&Wav::bits, 8).bytes(), true},
        WavCase{"stereo_44100",
                Wav().with(&Wav::channels, 2).with(&Wav::rate, 44100).bytes(), true},
        WavCase{"six_channels", Wav().with(&Wav::channels, 6).bytes(), true},
        WavCase{"rate_1000", Wav().with(&Wav::rate, 1000).bytes(), true},
        WavCase{"rate_384000", Wav().with(&Wav::rate, 384000).bytes(), true},
        WavCase{"list_and_fact_first",
                Wav()
                    .with(&Wav::before, chunk("LIST", "INFOISFT") + chunk("fact", "1234"))
                    .bytes(),
                true},
        WavCase{"chunk_between",
                Wav().with(&Wav::between, chunk("cue ", std::string(24, '\0'))).bytes(),
                true},
        WavCase{"long_format_chunk", Wav().with(&Wav::fmt_size, 18).bytes(), true},
        bigchunk("list_of_15_mib_first", "LIST", 15 << 20, true),
        bigchunk("list_of_1_5_gb_first", "LIST", 1500000000, false),
        bigchunk("format_chunk_of_200_mb", "fmt ", 200000000, false),
        WavCase{"bytes_after", Wav().with(&Wav::after, "trailing bytes").bytes(), true},
        // The RIFF size is not looked at, by SDL either.
        WavCase{"riff_size_wrong", riffsize(Wav().bytes(), 0xFFFFFFFF), true},

        WavCase{"no_channels", Wav().with(&Wav::channels, 0).bytes(), false},
        WavCase{"256_channels", Wav().with(&Wav::channels, 256).bytes(), false},
        WavCase{"nine_channels", Wav().with(&Wav::channels, 9).bytes(), false},
        WavCase{"rate_0", Wav().with(&Wav::rate, 0).bytes(), false},
        WavCase{"rate_999", Wav().with(&Wav::rate, 999).bytes(), false},
        WavCase{"rate_384001", Wav().with(&Wav::rate, 384001).bytes(), false},
        WavCase{"rate_2_to_31", Wav().with(&Wav::rate, 0x80000000).bytes(), false},
        WavCase{"no_bits", Wav().with(&Wav::bits, 0).bytes(), false},
        WavCase{"12_bits", Wav().with(&Wav::bits, 12).bytes(), false},
        WavCase{"24_bits", Wav().with(&Wav::bits, 24).bytes(), false},
        WavCase{"block_align_0", Wav().with(&Wav::align, 0).bytes(), false},
        WavCase{"block_align_3", Wav().with(&Wav::align, 3).bytes(), false},
        WavCase{"ima_adpcm", ima(256).bytes(), false},
        WavCase{"ima_adpcm_block_0", ima(0).bytes(), false},
        WavCase{"float", Wav().with(&Wav::format, 3).bytes(), false},
        WavCase{"format_chunk_of_4", Wav().with(&Wav::fmt_size, 4).bytes(), false},
        WavCase{"format_chunk_of_14", Wav().with(&Wav::fmt_size, 14).bytes(), false},
        WavCase{"sound_one_past_the_end", Wav().with(&Wav::sound_size, 401).bytes(),
                false},
        WavCase{"sound_4_gb", Wav().with(&Wav::sound_size, 0xFFFFFFF0).bytes(), false},
        WavCase{"chunk_past_the_end",
                Wav().with(&Wav::before, le(0x4C495354, 4) + le(1000, 4)).bytes(), false},
        WavCase{"other_chunk_first",
                Wav().with(&Wav::before, chunk("JUNK", "1234")).bytes(), false},
        WavCase{"no_sound", Wav().bytes().substr(0, 44 - 8), false},
        WavCase{"cut_in_the_header", Wav().bytes().substr(0, 30), false},
        WavCase{"not_wave", "RIFF" + le(4, 4) + "AVI ", false},
        WavCase{"text", "not a sound at all", false}, WavCase{"empty", "", false},

        // What the mixer holds while it converts: the sound, and a buffer
        // of its length times every doubling up to 16-bit stereo at 22050
        // Hz.
        bigsound("stereo_16_bits_of_8_mib", 2, 22050, 16, 8 << 20, true),
        bigsound("stereo_16_bits_of_8_mib_and_4_bytes", 2, 22050, 16, (8 << 20) + 4,
                 false),
        bigsound("mono_8_bits_at_1000_hz_of_127_kib", 1, 1000, 8, 127 << 10, true),
        bigsound("mono_8_bits_at_1000_hz_of_128_kib", 1, 1000, 8, 128 << 10, false),
        bigsound("mono_8_bits_at_1000_hz_of_65_mib", 1, 1000, 8, 65 << 20, false),
        bigsound("six_channels_at_44100_hz_of_8_mib", 6, 44100, 16, 8 << 20, true),
        bigsound("mono_16_bits_at_384000_hz_of_4_gib", 1, 384000, 16, 0xFFFFFFF0, false)),
    [](const ::testing::TestParamInfo<WavCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Which pictures the image loader is given.

std::string be(uint32_t v) {
  std::string out;
  for (int i = 3; i >= 0; i--) out += (char)(v >> (8 * i) & 0xFF);
  return out;
}

// A PNG chunk that states length bytes and holds body (check sum left 0).
std::string pngchunk(const char *name, uint32_t length, const std::string &body = "") {
  return be(length) + name + body + be(0);
}
std::string pngchunk(const char *name, const std::string &body) {
  return pngchunk(name, (uint32_t)body.size(), body);
}

// A PNG file that states a picture of w x h pixels: its signature, header,
// the chunks given, and the end chunk unless told otherwise.  All that the
// game reads of it before it gives up on it.
std::string pngheader(uint32_t w, uint32_t h, const std::string &chunks = "",
                      bool end = true) {
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         pngchunk("IHDR", be(w) + be(h) + std::string("\x08\x02\0\0\0", 5)) + chunks +
         (end ? pngchunk("IEND", "") : "");
}

// A picture of 32 x 32 with one chunk that states a huge length, as the
// file's last 3 bytes.
std::string hugechunk(const char *name) {
  return pngheader(32, 32, pngchunk(name, 0x7FFFFFFF).substr(0, 8) + "abc", false);
}

struct PngCase {
  const char *name;
  std::string bytes;
  bool usable;
};
void PrintTo(const PngCase &c, std::ostream *os) { *os << c.name; }

class PngCheck : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngCheck, TakesOnlyPicturesOfASensibleSize) {
  const PngCase &c = GetParam();
  harness::TempDir dir;
  std::string path = dir.path() + "/picture.png";
  dir.write("picture.png", c.bytes);
  FILE *file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char why[200];
  const char *refusal = pngrefusal(file, why, sizeof why);
  fclose(file);
  EXPECT_EQ(refusal == NULL, c.usable) << (refusal ? refusal : "taken");
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PngCheck,
    ::testing::Values(
        PngCase{"letters", slurp(source + "/gfx/letters.png"), true},
        PngCase{"dude", slurp(source + "/gfx/dude.png"), true},
        PngCase{"tile", slurp(source + "/gfx/2.png"), true},
        PngCase{"one_pixel", pictures::encode(1, 1, [](int, int) { return 0u; }), true},
        PngCase{"4096_wide", pngheader(4096, 1), true},
        PngCase{"4096_high", pngheader(1, 4096), true},
        PngCase{"2048_square", pngheader(2048, 2048), true},

        PngCase{"4097_wide", pngheader(4097, 1), false},
        PngCase{"32768_high", pngheader(16, 32768), false},
        PngCase{"2049_by_2048", pngheader(2049, 2048), false},
        PngCase{"16000_by_20000", pngheader(16000, 20000), false},
        PngCase{"4_gb_wide", pngheader(0xFFFFFFFF, 1), false},
        PngCase{"no_width", pngheader(0, 20), false},
        PngCase{"no_height", pngheader(20, 0), false},
        PngCase{"cut_in_its_header", pngheader(32, 32).substr(0, 20), false},
        PngCase{"signature_only", pngheader(32, 32).substr(0, 8), false},
        PngCase{"other_chunk_first",
                pngheader(32, 32).substr(0, 12) + "gAMA" + pngheader(32, 32).substr(16),
                false},
        // Every chunk lies inside the file, and those the loader does not
        // need are small.
        PngCase{"text_of_2_gb", hugechunk("tEXt"), false},
        PngCase{"packed_text_of_2_gb", hugechunk("zTXt"), false},
        PngCase{"colour_profile_of_2_gb", hugechunk("iCCP"), false},
        PngCase{"international_text_of_2_gb", hugechunk("iTXt"), false},
        PngCase{"suggested_palette_of_2_gb", hugechunk("sPLT"), false},
        PngCase{"unknown_chunk_of_2_gb", hugechunk("raRE"), false},
        PngCase{"image_data_of_4_gb",
                pngheader(32, 32, be(0xFFFFFFFF) + "IDATabc", false), false},
        PngCase{"chunk_one_past_the_end",
                pngheader(32, 32, pngchunk("IDAT", 10, "123456789"), false), false},
        PngCase{"no_end_chunk", pngheader(32, 32, pngchunk("IDAT", "data"), false),
                false},
        PngCase{"text_of_64_kib",
                pngheader(32, 32, pngchunk("tEXt", std::string(64 * 1024, 'x'))), true},
        PngCase{"texts_of_64_kib_and_1_byte",
                pngheader(32, 32,
                          pngchunk("tEXt", std::string(32 * 1024, 'x')) +
                              pngchunk("zTXt", std::string(32 * 1024 + 1, 'x'))),
                false},
        PngCase{"chunks_after_the_end", pngheader(32, 32) + pngchunk("tEXt", 0x7FFFFFFF),
                true},
        PngCase{"bmp", "BM" + std::string(60, '\0'), false},
        PngCase{"text", "not a picture at all", false}, PngCase{"empty", "", false}),
    [](const ::testing::TestParamInfo<PngCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The real program.

// What a case puts in place of a file of the game's data.
enum Kind {
  file,    // a file with these bytes
  folder,  // an empty folder
  fifo,    // a FIFO nobody writes to
  socket,  // a socket nobody listens on
  link,    // a symbolic link to bytes
};

struct Replace {
  std::string path;
  std::string bytes;
  Kind kind = file;
  uint64_t length = 0;  // a file made this long with zeros, when longer
};

// Every level file replaced the same way, whichever is drawn first.
std::vector<Replace> levels(const std::string &bytes, Kind kind = file) {
  std::vector<Replace> r;
  for (int n = 1; n <= 4; n++)
    r.push_back({"levels/level" + std::to_string(n), bytes, kind});
  return r;
}

const char *const datafiles[] = {
    "levels/level1",   "levels/level2",   "levels/level3",    "levels/level4",
    "gfx/letters.png", "gfx/dude.png",    "gfx/ghost.png",    "gfx/dghost.png",
    "gfx/1.png",       "gfx/2.png",       "gfx/3.png",        "gfx/4.png",
    "gfx/5.png",       "sounds/blip.wav", "sounds/goopy.wav", "sounds/cyber.wav"};

// Makes a socket file at path, then lets it be: nothing listens.  Bound
// from its own folder, as a socket's name is short.
void makesocket(const std::string &path) {
#if !BLOBMAZE_PROGRAMS
  FAIL() << "no sockets here, for " << path;
#else
  std::filesystem::path where(path);
  harness::InDir in(where.parent_path().string());
  std::string name = where.filename().string();
  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  struct sockaddr_un at;
  memset(&at, 0, sizeof at);
  at.sun_family = AF_UNIX;
  ASSERT_LT(name.size(), sizeof at.sun_path);
  strcpy(at.sun_path, name.c_str());
  ASSERT_EQ(bind(s, (struct sockaddr *)&at, sizeof at), 0) << path;
  close(s);
#endif
}

// The game's data in dir, every file linked from the source tree but those
// replaced.
// Puts a replaced file in place.
void place(const harness::TempDir &dir, const Replace &r) {
  std::string path = dir.path() + "/" + r.path;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  switch (r.kind) {
    case file:
      dir.write(r.path, r.bytes);
      if (r.length > r.bytes.size()) {
        ASSERT_EQ(truncate(path.c_str(), (off_t)r.length), 0);
      }
      break;
    case folder:
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
      break;
    case fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case socket:
      makesocket(path);
      break;
    case link:
      ASSERT_EQ(symlink(r.bytes.c_str(), path.c_str()), 0);
      break;
  }
}

void gamedata(const harness::TempDir &dir, const std::vector<Replace> &replaced) {
  for (const char *name : datafiles) {
    bool isreplaced = false;
    for (const Replace &r : replaced) isreplaced |= r.path == name;
    if (!isreplaced) dir.link(name);
  }
  // The replaced data files, and what else a case puts beside them.
  for (const Replace &r : replaced) place(dir, r);
}

std::string shipped(int n) { return slurp(source + "/levels/level" + std::to_string(n)); }

std::string changed(std::string level, int x, int y, char code) {
  level[harness::cellat(x, y)] = code;
  return level;
}

// The letters strip cut to its first rows.
std::string shortstrip(int rows) {
  SDL_Surface *strip = IMG_Load((source + "/gfx/letters.png").c_str());
  if (!strip) return "";
  SDL_Surface *rgb =
      SDL_CreateRGBSurface(0, strip->w, strip->h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  SDL_SetAlpha(strip, 0, 255);
  SDL_BlitSurface(strip, NULL, rgb, NULL);
  std::string png = pictures::encode(rgb->w, rows, [&](int x, int y) {
    return ((Uint32 *)((Uint8 *)rgb->pixels + y * rgb->pitch))[x];
  });
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(strip);
  return png;
}

// An X display nobody serves: no socket of that number, in the file system
// or in the abstract namespace.
std::string deaddisplay() {
  std::string sockets = slurp("/proc/net/unix");
  for (int n = 4700;; n++) {
    std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(name.c_str(), F_OK) != 0 &&
        sockets.find(name + "\n") == std::string::npos &&
        sockets.find(name + " ") == std::string::npos)
      return ":" + std::to_string(n);
  }
}

// sdl12-compat for the machine the tests are built for: a cross build's
// sysroot has none, and the build machine's cannot run its programs.
#ifndef BLOBMAZE_COMPAT_DIR
#define BLOBMAZE_COMPAT_DIR ""
#endif
const char compat_dir[] = BLOBMAZE_COMPAT_DIR;

// The desktop program runs on the SDL the test runs on, or on the one
// named, where its answer names SDL's own words.
enum Program { handheld, desktop, desktop_classic, desktop_compat };

// ALSA's whole configuration, in place of the machine's: a default device
// that names one that does not exist.
const char alsa_without_a_device[] = "pcm.!default { @func refer name nosuch }\n";

struct ProgramCase {
  const char *name;
  std::vector<Replace> replaced;
  int status;
  std::string err;  // exactly; ./levels/levelN for the level file drawn
  bool starts;      // gets through to the start screen
  Program program = handheld;
  std::vector<std::string> env = {};
  std::vector<std::string> args = {};
  // Files as they must be after the run (a file the case put in place
  // that must be left as it was).
  std::vector<Replace> after = {};
  // The desktop program's start-up got as far as the video mode, and said
  // so, before it failed.
  bool past_video = false;
};
void PrintTo(const ProgramCase &c, std::ostream *os) { *os << c.name; }

class DamagedData : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(DamagedData, Answer) {
  SKIP_UNLESS_PROGRAMS_RUN();
  const ProgramCase &c = GetParam();
  if (c.program == desktop_compat && access(compat_dir, F_OK) != 0)
    GTEST_SKIP() << "sdl12-compat is not installed (Debian: libsdl1.2-compat)";
  harness::TempDir dir;
  gamedata(dir, c.replaced);

  harness::Launch launch;
  launch.dir = dir.path();
  launch.args = c.args;
  launch.quit = c.starts;
  if (c.program != handheld) launch.program = BLOBMAZE_PROGRAM;
  if (c.program == desktop_compat)
    launch.env.push_back(std::string("LD_LIBRARY_PATH=") + compat_dir);
  if (c.program == desktop_classic) launch.env.push_back("LD_LIBRARY_PATH");
  std::string display = deaddisplay();
  for (const std::string &e : c.env)
    launch.env.push_back(std::regex_replace(e, std::regex("DEAD"), display));
  harness::Outcome o = harness::runprogram(launch);

  std::string err =
      std::regex_replace(o.err, std::regex("levels/level[1-4]"), "levels/levelN");
  err = std::regex_replace(err, std::regex(display + "\\b"), "DEAD");
  for (size_t at; (at = err.find(dir.path())) != std::string::npos;)
    err.replace(at, dir.path().size(), "DIR");
  EXPECT_EQ(o.status, c.status);
  EXPECT_EQ(err, c.err);
  for (const Replace &r : c.after) EXPECT_EQ(slurp(dir.path() + "/" + r.path), r.bytes);
  EXPECT_EQ(o.out, c.program == handheld || c.starts || c.past_video ? progress : "");
}

const std::string level_warning = "warning: ./levels/levelN: ";

std::vector<Replace> concat(std::vector<Replace> a, const std::vector<Replace> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string recording_header = "blobmaze recording 1\ngame 1.0\ntime 1\n";
// A recording of a game, for a case that must leave it as it is.
const std::string recorded_game = recording_header + "3 +8\n9 -8\nend 12 0\n";

std::vector<Replace> soundfile(const char *name, const std::string &bytes,
                               Kind kind = file, uint64_t length = 0) {
  return {{std::string("sounds/") + name, bytes, kind, length}};
}

std::string soundwarning(const char *name, const std::string &why) {
  return std::string("warning: ./sounds/") + name + ": " + why + "\n";
}

// A picture the game cannot have: its warning, then the game's own word.
std::string picturefailure(const char *name, const std::string &why);
// The same from the desktop program, which ends the game's last line.
std::string desktopfailure(const char *name, const std::string &why) {
  return picturefailure(name, why) + "\n";
}
std::string picturefailure(const char *name, const std::string &why) {
  return std::string("warning: ./gfx/") + name + ": " + why + "\nCould not load ./gfx/" +
         name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedData,
    ::testing::Values(
        ProgramCase{"shipped_data", {}, 0, "", true},

        // Levels: a file that cannot be read ends the game; one that breaks
        // the rules is played as it is, with a warning for each rule.
        ProgramCase{"level_is_a_directory", levels("", folder), 1,
                    "Couldn't open level file ./levels/levelN: Is a directory\n", false},
        ProgramCase{"level_one_byte_short", levels(shipped(1).substr(0, 399)), 0,
                    level_warning +
                        "399 bytes, not 400: cell (20, 20) and every cell after it are "
                        "missing\n",
                    true},
        ProgramCase{
            "level_with_a_line_end_after", levels(shipped(2) + "\n"), 0,
            level_warning + "more than 400 bytes: all after cell (20, 20) is ignored\n",
            true},
        ProgramCase{
            "level_empty", levels(""), 0,
            level_warning +
                "0 bytes, not 400: cell (1, 1) and every cell after it are missing\n" +
                level_warning +
                "no blob or power pill to eat: the level ends after its first frame\n",
            true},
        ProgramCase{"level_with_bytes_that_are_no_cell",
                    levels(changed(changed(shipped(1), 5, 5, '0'), 9, 12, '\n')), 0,
                    level_warning + "cell (5, 5) is '0', not a cell code '1' to '5'\n",
                    true},
        ProgramCase{
            "level_with_a_line_end_inside", levels(harness::walled('1').insert(45, "\n")),
            0,
            level_warning + "more than 400 bytes: all after cell (20, 20) is ignored\n" +
                level_warning + "cell (6, 3) is byte 10, not a cell code '1' to '5'\n" +
                level_warning + "the outer wall is open at cell (20, 3)\n",
            true},
        ProgramCase{"level_with_an_open_wall",
                    levels(changed(harness::walled('1'), 7, 1, '1')), 0,
                    level_warning + "the outer wall is open at cell (7, 1)\n", true},
        ProgramCase{
            "level_with_nothing_to_eat", levels(harness::walled('3')), 0,
            level_warning +
                "no blob or power pill to eat: the level ends after its first frame\n",
            true},
        ProgramCase{
            "level_breaking_every_rule", levels(std::string(150, '\n')), 0,
            level_warning +
                "150 bytes, not 400: cell (11, 8) and every cell after it are "
                "missing\n" +
                level_warning + "cell (1, 1) is byte 10, not a cell code '1' to '5'\n" +
                level_warning + "the outer wall is open at cell (1, 1)\n" +
                level_warning +
                "no blob or power pill to eat: the level ends after its first frame\n",
            true},

        // Levels that are no files at all: nothing to wait on.
        ProgramCase{"level_is_a_fifo", levels("", fifo), 1,
                    "Couldn't open level file ./levels/levelN: Not a regular file\n",
                    false},
        ProgramCase{"level_is_a_socket", levels("", socket), 1,
                    "Couldn't open level file ./levels/levelN: No such device or "
                    "address\n",
                    false},
        ProgramCase{"level_is_a_device", levels("/dev/zero", link), 1,
                    "Couldn't open level file ./levels/levelN: Not a regular file\n",
                    false},
        ProgramCase{"level_is_a_link_to_itself", levels("level1", link), 1,
                    "Couldn't open level file ./levels/levelN: Too many levels of "
                    "symbolic links\n",
                    false},

        // Sounds the mixer could not take, or would wait on forever, stay
        // silent with a word why; a missing one is the mixer's to answer.
        ProgramCase{"sound_missing", {{"sounds/blip.wav", "missing", link}}, 0, "", true},
        ProgramCase{"sound_with_no_channels",
                    soundfile("blip.wav", Wav().with(&Wav::channels, 0).bytes()), 0,
                    soundwarning("blip.wav", "0 channels, not 1 to 8"), true},
        ProgramCase{"sound_with_rate_0",
                    soundfile("goopy.wav", Wav().with(&Wav::rate, 0).bytes()), 0,
                    soundwarning("goopy.wav", "a rate of 0 Hz, not 1000 to 384000"),
                    true},
        ProgramCase{"sound_with_256_channels",
                    soundfile("cyber.wav", Wav().with(&Wav::channels, 256).bytes()), 0,
                    soundwarning("cyber.wav", "256 channels, not 1 to 8"), true},
        ProgramCase{"sound_with_rate_1",
                    soundfile("blip.wav", Wav().with(&Wav::rate, 1).bytes()), 0,
                    soundwarning("blip.wav", "a rate of 1 Hz, not 1000 to 384000"), true},
        ProgramCase{
            "sound_with_rate_2_to_31",
            soundfile("goopy.wav", Wav().with(&Wav::rate, 0x80000000).bytes()), 0,
            soundwarning("goopy.wav", "a rate of 2147483648 Hz, not 1000 to 384000"),
            true},
        ProgramCase{"sound_ima_adpcm_with_block_0",
                    soundfile("cyber.wav", ima(0).bytes()), 0,
                    soundwarning("cyber.wav",
                                 "format 17 with 4-bit samples, not plain PCM of 8 or 16 "
                                 "bits"),
                    true},
        ProgramCase{"sound_with_12_bits",
                    soundfile("blip.wav", Wav().with(&Wav::bits, 12).bytes()), 0,
                    soundwarning("blip.wav",
                                 "format 1 with 12-bit samples, not plain PCM of 8 or 16 "
                                 "bits"),
                    true},
        ProgramCase{
            "sound_with_block_align_0",
            soundfile("goopy.wav", Wav().with(&Wav::align, 0).bytes()), 0,
            soundwarning("goopy.wav", "blocks of 0 bytes where its samples make 2"),
            true},
        ProgramCase{
            "sound_with_a_padded_odd_chunk",
            soundfile("goopy.wav",
                      Wav().with(&Wav::before, chunk("LIST", "INFO1") + '\0').bytes()),
            0,
            soundwarning("goopy.wav",
                         "its chunk \"LIST\" of 5 bytes is padded to an even length, and "
                         "SDL does not skip the pad byte"),
            true},
        ProgramCase{
            "sound_with_an_unprintable_chunk_first",
            soundfile(
                "blip.wav",
                Wav().with(&Wav::before, chunk(std::string("\0x\ny", 4), "")).bytes()),
            0, soundwarning("blip.wav", "a chunk \"?x?y\" where its format should be"),
            true},
        ProgramCase{"sound_with_a_short_format_chunk",
                    soundfile("cyber.wav", Wav().with(&Wav::fmt_size, 4).bytes()), 0,
                    soundwarning("cyber.wav", "a format chunk of 4 bytes, less than 16"),
                    true},
        ProgramCase{
            "sound_past_the_end_of_the_file",
            soundfile("blip.wav", Wav().with(&Wav::sound_size, 0xFFFFFFF0).bytes()), 0,
            soundwarning("blip.wav",
                         "its chunk \"data\" of 4294967280 bytes runs past the end of "
                         "the file"),
            true},
        ProgramCase{
            "sound_cut_in_its_header",
            soundfile("goopy.wav", slurp(source + "/sounds/goopy.wav").substr(0, 30)), 0,
            soundwarning("goopy.wav",
                         "its chunk \"fmt \" of 16 bytes runs past the end of the file"),
            true},
        ProgramCase{"sound_empty", soundfile("cyber.wav", ""), 0,
                    soundwarning("cyber.wav", "not a RIFF WAVE file"), true},
        ProgramCase{"sound_is_a_directory", soundfile("blip.wav", "", folder), 0,
                    soundwarning("blip.wav", "Is a directory"), true},
        ProgramCase{"sound_is_a_fifo", soundfile("goopy.wav", "", fifo), 0,
                    soundwarning("goopy.wav", "Not a regular file"), true},
        ProgramCase{"sound_is_a_socket", soundfile("cyber.wav", "", socket), 0,
                    soundwarning("cyber.wav", "No such device or address"), true},
        ProgramCase{"sound_is_a_device", soundfile("blip.wav", "/dev/zero", link), 0,
                    soundwarning("blip.wav", "Not a regular file"), true},
        // 8-bit mono at 1000 Hz takes 128 times its size to convert.
        ProgramCase{"sound_of_65_mib_at_1000_hz",
                    soundfile("goopy.wav",
                              Wav()
                                  .with(&Wav::bits, 8)
                                  .with(&Wav::rate, 1000)
                                  .with(&Wav::sound, "")
                                  .with(&Wav::sound_size, 65 << 20)
                                  .bytes(),
                              file, 44 + (65 << 20)),
                    0,
                    soundwarning("goopy.wav",
                                 "the mixer would need 8385 MiB to convert it, more than "
                                 "the 16 MiB a sound may take"),
                    true},

        // Pictures: the game needs every one, and says why it has none.
        ProgramCase{
            "letters_strip_of_1500_rows",
            {{"gfx/letters.png", shortstrip(1500)}},
            0,
            "warning: ./gfx/letters.png is 1500 rows high, not 1820: the glyphs for "
            "'k' to 'z' are missing or cut short\n",
            true},
        ProgramCase{
            "letters_strip_of_1810_rows",
            {{"gfx/letters.png", shortstrip(1810)}},
            0,
            "warning: ./gfx/letters.png is 1810 rows high, not 1820: the glyph for "
            "'z' is missing or cut short\n",
            true},
        ProgramCase{"picture_is_a_directory",
                    {{"gfx/dude.png", "", folder}},
                    1,
                    picturefailure("dude.png", "Is a directory"),
                    false},
        ProgramCase{"picture_missing",
                    {{"gfx/ghost.png", "missing", link}},
                    1,
                    picturefailure("ghost.png", "No such file or directory"),
                    false},
        ProgramCase{"picture_is_a_link_to_itself",
                    {{"gfx/1.png", "1.png", link}},
                    1,
                    picturefailure("1.png", "Too many levels of symbolic links"),
                    false},
        ProgramCase{"picture_is_a_fifo",
                    {{"gfx/letters.png", "", fifo}},
                    1,
                    picturefailure("letters.png", "Not a regular file"),
                    false},
        ProgramCase{"picture_is_a_socket",
                    {{"gfx/dghost.png", "", socket}},
                    1,
                    picturefailure("dghost.png", "No such device or address"),
                    false},
        ProgramCase{"picture_is_a_device",
                    {{"gfx/4.png", "/dev/zero", link}},
                    1,
                    picturefailure("4.png", "Not a regular file"),
                    false},
        ProgramCase{"picture_with_a_text_chunk_of_2_gb",
                    {{"gfx/1.png", hugechunk("tEXt")}},
                    1,
                    picturefailure("1.png",
                                   "a PNG picture whose chunk \"tEXt\" states 2147483647 "
                                   "bytes, past the file's end"),
                    false},
        // The desktop's window icon is the dude, read before the game's own
        // pictures, with the same looks.
        ProgramCase{"icon_is_a_fifo",
                    {{"gfx/dude.png", "", fifo}},
                    1,
                    desktopfailure("dude.png", "Not a regular file"),
                    false,
                    desktop,
                    {},
                    {},
                    {},
                    true},
        ProgramCase{"icon_with_a_colour_profile_of_2_gb",
                    {{"gfx/dude.png", hugechunk("iCCP")}},
                    1,
                    desktopfailure("dude.png",
                                   "a PNG picture whose chunk \"iCCP\" states 2147483647 "
                                   "bytes, past the file's end"),
                    false,
                    desktop,
                    {},
                    {},
                    {},
                    true},
        ProgramCase{"picture_of_16000_by_20000",
                    {{"gfx/3.png", pngheader(16000, 20000)}},
                    1,
                    picturefailure("3.png",
                                   "16000 x 20000 pixels, larger than a picture may be "
                                   "(4096 on a side, 4194304 in all)"),
                    false},
        ProgramCase{"letters_strip_of_32768_rows",
                    {{"gfx/letters.png", pngheader(16, 32768)}},
                    1,
                    picturefailure("letters.png",
                                   "16 x 32768 pixels, larger than a picture may be "
                                   "(4096 on a side, 4194304 in all)"),
                    false},
        ProgramCase{"picture_not_png",
                    {{"gfx/5.png", "BM" + std::string(60, '\0')}},
                    1,
                    picturefailure("5.png", "not a PNG picture"),
                    false},

        // The desktop program and a display that does not answer.
        ProgramCase{"display_not_answering",
                    {},
                    1,
                    "blobmaze: cannot open the display DEAD (is its X server running? "
                    "SDL_VIDEODRIVER=dummy runs headless)\n"
                    "Couldn't initialize SDL: cannot open the display\n",
                    false,
                    desktop,
                    {"SDL_VIDEODRIVER", "DISPLAY=DEAD"}},
        ProgramCase{"display_not_answering_sdl12_compat",
                    {},
                    1,
                    "blobmaze: cannot open the display DEAD (is its X server running? "
                    "SDL_VIDEODRIVER=dummy runs headless)\n"
                    "Couldn't initialize SDL: cannot open the display\n",
                    false,
                    desktop_compat,
                    {"SDL_VIDEODRIVER", "DISPLAY=DEAD"}},
        ProgramCase{"display_not_answering_but_driver_named",
                    {},
                    0,
                    "",
                    true,
                    desktop,
                    {"SDL_VIDEODRIVER=dummy", "DISPLAY=DEAD"}},

        // Recorded games that cannot be played, and a recording that cannot
        // be made: one line, before anything is drawn.
        ProgramCase{"recording_missing",
                    {},
                    1,
                    "blobmaze: nothere.rec: No such file or directory\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo", "nothere.rec"}},
        ProgramCase{"recording_cut_short",
                    {{"game.rec", "blobmaze recording 1\ngame 1.0\ntime 1\n12 +"}},
                    1,
                    "blobmaze: game.rec: cut short: its last line has no end\n",
                    false,
                    desktop,
                    {},
                    {"--replay", "game.rec"}},
        ProgramCase{"recording_of_a_picture",
                    {{"game.rec", slurp(source + "/gfx/dude.png")}},
                    1,
                    "blobmaze: game.rec: not a blobmaze recording\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo", "game.rec"}},
        ProgramCase{"recording_of_a_newer_format",
                    {{"game.rec", "blobmaze recording 2\ngame 2.0\ntime 1\n"}},
                    1,
                    "blobmaze: game.rec: line 1: a recording of format 2, and this game "
                    "reads format 1 (it is newer)\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo=game.rec"}},
        ProgramCase{
            "recording_damaged",
            {{"game.rec", "blobmaze recording 1\ngame 1.0\ntime 1\n40 +8\n12 -8\n"}},
            1,
            "blobmaze: game.rec: line 5: drain 12 comes after drain 40\n",
            false,
            desktop,
            {},
            {"--replay", "game.rec"}},
        ProgramCase{"recording_is_a_folder",
                    {{"game.rec", "", folder}},
                    1,
                    "blobmaze: game.rec: Is a directory\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo", "game.rec"}},
        ProgramCase{"recording_is_a_fifo",
                    {{"game.rec", "", fifo}},
                    1,
                    "blobmaze: game.rec: not a regular file\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo", "game.rec"}},
        ProgramCase{"recording_into_a_folder",
                    {{"games", "", folder}},
                    1,
                    "blobmaze: games: Is a directory\n",
                    false,
                    desktop,
                    {},
                    {"--record", "games"}},
        ProgramCase{"recording_over_an_old_one_without_a_display",
                    {{"old.rec", recorded_game}},
                    1,
                    "blobmaze: no display found (set DISPLAY, or SDL_VIDEODRIVER=dummy "
                    "to run headless)\nCouldn't initialize SDL: no display\n",
                    false,
                    desktop,
                    {"SDL_VIDEODRIVER", "DISPLAY"},
                    {"--record", "old.rec"},
                    {{"old.rec", recorded_game}}},
        ProgramCase{"recording_over_an_old_one_without_levels",
                    concat(levels("", folder), {{"old.rec", recorded_game}}),
                    1,
                    "Couldn't open level file ./levels/levelN: Is a directory\n",
                    false,
                    desktop,
                    {},
                    {"--record", "old.rec"},
                    {{"old.rec", recorded_game}},
                    true},
        ProgramCase{"recording_with_options_beyond_a_line",
                    {{"game.rec", recording_header +
                                      [] {
                                        std::string many;
                                        for (int i = 0; i < 3; i++)
                                          many +=
                                              "options " + std::string(2000, 'x') + "\n";
                                        return many;
                                      }()}},
                    1,
                    "blobmaze: game.rec: line 6: options longer than 4096 bytes in all\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo", "game.rec"}},
        ProgramCase{"recording_of_drain_2_to_63",
                    {{"game.rec", recording_header + "0 +8\n9223372036854775807 +8\n"}},
                    1,
                    "blobmaze: game.rec: line 5: drain 9223372036854775807 is past the "
                    "last a game may have (16777215)\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo", "game.rec"}},
        ProgramCase{"recording_with_options_of_a_megabyte",
                    {{"game.rec",
                      recording_header + "options " + std::string(1 << 20, 'x') + "\n"}},
                    1,
                    "blobmaze: game.rec: line 4: longer than 4096 bytes\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo", "game.rec"}},
        ProgramCase{
            "recording_whose_header_only_begins_alike",
            {{"game.rec", "blobmaze recordingXYZ 1\ngame 1.0\ntime 1\n"}},
            1,
            "blobmaze: game.rec: line 1: not the header of a blobmaze recording\n",
            false,
            desktop,
            {},
            {"--timedemo", "game.rec"}},
        ProgramCase{"recording_larger_than_64_mib",
                    {{"game.rec", recording_header, file, (64 << 20) + 1}},
                    1,
                    "blobmaze: game.rec: larger than a recording may be (64 MiB)\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo", "game.rec"}},
        // A timedemo whose game cannot start says what the game says, and
        // nothing of pictures it never showed.
        ProgramCase{"timedemo_without_a_picture",
                    {{"game.rec", recorded_game}, {"gfx/1.png", "", folder}},
                    1,
                    desktopfailure("1.png", "Is a directory"),
                    false,
                    desktop,
                    {},
                    {"--timedemo", "game.rec"},
                    {},
                    true},
        ProgramCase{"an_option_of_the_desktops_misspelled",
                    {},
                    0,
                    "blobmaze: warning: --recrod is no option of blobmaze's (blobmaze "
                    "--help lists them); ignored\n",
                    true,
                    desktop,
                    {},
                    {"--recrod", "x.rec"}},

        // The table of best scores: something in its place that is no
        // table is left there, said in one line.
        ProgramCase{"scores_are_a_fifo",
                    {{".data/blobmaze/scores", "", fifo}},
                    1,
                    "blobmaze: DIR/.data/blobmaze/scores cannot be read: it is not a "
                    "regular file; no best scores are kept this time\n",
                    false,
                    desktop,
                    {},
                    {"--scores"}},
        ProgramCase{"scores_are_a_folder",
                    {{".data/blobmaze/scores", "", folder}},
                    1,
                    "blobmaze: DIR/.data/blobmaze/scores cannot be read: it is a folder; "
                    "no best scores are kept this time\n",
                    false,
                    desktop,
                    {},
                    {"--scores"}},
        // The start screen reads the table without its lock; only a score
        // entered needs it (tests/records/ holds that).
        ProgramCase{"scores_lock_is_a_fifo",
                    {{".data/blobmaze/scores.lock", "", fifo}},
                    0,
                    "",
                    true,
                    desktop},
        ProgramCase{"recording_without_its_file",
                    {},
                    1,
                    "blobmaze: --timedemo needs a file (blobmaze --help says more)\n",
                    false,
                    desktop,
                    {},
                    {"--timedemo"}},
        ProgramCase{
            "recording_and_replay_at_once",
            {},
            1,
            "blobmaze: one of --record, --replay and --timedemo at a time (blobmaze "
            "--help says more)\n",
            false,
            desktop,
            {},
            {"--record", "a.rec", "--replay", "b.rec"}},
        ProgramCase{"setting_misspelled",
                    {},
                    0,
                    "blobmaze: warning: BLOBMAZE_SCAEL is no setting of blobmaze's "
                    "(blobmaze --help lists them); ignored\n",
                    true,
                    desktop,
                    {"BLOBMAZE_SCAEL=2"}},

        // The desktop program and a sound driver that cannot open: it plays
        // silent and says why, on either SDL; asked for no sound, it says
        // nothing.
        ProgramCase{"audio_driver_unknown",
                    {},
                    0,
                    "blobmaze: playing without sound: No available audio device\n",
                    true,
                    desktop_classic,
                    {"SDL_AUDIODRIVER=nosuch"}},
        ProgramCase{
            "audio_driver_unknown_sdl12_compat",
            {},
            0,
            "blobmaze: playing without sound: Audio target 'nosuch' not available\n",
            true,
            desktop_compat,
            {"SDL_AUDIODRIVER=nosuch"}},
        ProgramCase{"audio_driver_unknown_sdl12_compat_no_sound",
                    {},
                    0,
                    "",
                    true,
                    desktop_compat,
                    {"SDL_AUDIODRIVER=nosuch"},
                    {"-n"}},
        ProgramCase{"audio_driver_pulse_without_a_server",
                    {},
                    0,
                    "blobmaze: playing without sound: No available audio device\n",
                    true,
                    desktop_classic,
                    {"SDL_AUDIODRIVER=pulse", "PULSE_SERVER=unix:/nonexistent"}},
        ProgramCase{"audio_driver_pulse_without_a_server_sdl12_compat",
                    {},
                    0,
                    "blobmaze: playing without sound: Could not setup connection to "
                    "PulseAudio\n",
                    true,
                    desktop_compat,
                    {"SDL_AUDIODRIVER=pulse", "PULSE_SERVER=unix:/nonexistent"}},
        ProgramCase{"audio_driver_dsp_without_a_device",
                    {},
                    0,
                    "blobmaze: playing without sound: No available audio device\n",
                    true,
                    desktop_classic,
                    {"SDL_AUDIODRIVER=dsp", "AUDIODEV=/nonexistent/dsp"}},
        ProgramCase{"audio_driver_dsp_without_a_device_sdl12_compat",
                    {},
                    0,
                    "blobmaze: playing without sound: dsp: No such audio device\n",
                    true,
                    desktop_compat,
                    {"SDL_AUDIODRIVER=dsp", "AUDIODEV=/nonexistent/dsp"}},
        // ALSA with no device to open writes a line for each place it
        // looked; the player reads the game's one line alone.
        ProgramCase{"audio_driver_alsa_without_a_device",
                    {{"alsa.conf", alsa_without_a_device}},
                    0,
                    "blobmaze: playing without sound: No available audio device\n",
                    true,
                    desktop_classic,
                    {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=alsa.conf"}},
        ProgramCase{
            "audio_driver_alsa_without_a_device_sdl12_compat",
            {{"alsa.conf", alsa_without_a_device}},
            0,
            "blobmaze: playing without sound: ALSA: Couldn't open audio device: No "
            "such file or directory\n",
            true,
            desktop_compat,
            {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=alsa.conf"}}),
    [](const ::testing::TestParamInfo<ProgramCase> &info) { return info.param.name; });

// A timedemo that a signal stops says so, in a line of its own, and ends
// with a status that is no success: its figures are not the game's.
TEST(Timedemo, StoppedByASignalSaysSo) {
  SKIP_UNLESS_PROGRAMS_RUN();
#if BLOBMAZE_PROGRAMS
  harness::TempDir dir;
  gamedata(dir, {});
  // Started, then nothing until the last drain a recording may have: far
  // longer than the test waits.
  dir.write("long.rec", recording_header + "0 +8\n16777215 +8\n");
  std::string program = BLOBMAZE_PROGRAM, err = dir.path() + "/err";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Its data from wherever it finds it: chdir and execl are the game's
    // here, and taken over.
    if (!freopen(err.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout))
      _exit(127);
    setenv("HOME", dir.path().c_str(), 1);
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    std::string recording = dir.path() + "/long.rec";
    char *argv[] = {&program[0], (char *)"--timedemo", &recording[0], NULL};
    execv(program.c_str(), argv);
    _exit(127);
  }
  usleep(700 * 1000);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(std::regex_match(
      slurp(err), std::regex("blobmaze: the timedemo was stopped by signal 15 "
                             "\\(Terminated\\) after [0-9]+ frames\n")))
      << slurp(err);
#endif
}

// BLOBMAZE_REPORT names a file from where the program was started, though
// the game then plays in the folder that holds its data.
TEST(DesktopProgram, ReportsWhereItWasStarted) {
  SKIP_UNLESS_PROGRAMS_RUN();
  harness::TempDir dir;  // no data here: the game plays from the source tree
  harness::Launch launch;
  launch.program = BLOBMAZE_PROGRAM;
  launch.dir = dir.path();
  launch.quit = true;
  launch.env = {"BLOBMAZE_REPORT=report.txt"};
  harness::Outcome o = harness::runprogram(launch);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/report.txt"));
  EXPECT_FALSE(std::filesystem::exists(source + "/report.txt"));
}

// Standard output and error closed when the program starts: the recording
// it opens first must not take the game's messages.
TEST(DesktopProgram, ClosedOutputsNeverTakeTheRecording) {
  SKIP_UNLESS_PROGRAMS_RUN();
#if BLOBMAZE_PROGRAMS
  for (int closed : {1, 2}) {
    harness::TempDir dir;
    gamedata(dir, {});
    std::string program = BLOBMAZE_PROGRAM, recording = dir.path() + "/game.rec";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("HOME", dir.path().c_str(), 1);
      setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("LD_PRELOAD", BLOBMAZE_QUITSHIM, 1);
      const char *asan = getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS",
             (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
      if (!freopen("/dev/null", "w", closed == 1 ? stderr : stdout)) _exit(127);
      close(closed);
      // A warning on standard error too: an option of the desktop's
      // misspelled.
      char *argv[] = {&program[0], (char *)"--record", &recording[0], (char *)"--recrod",
                      NULL};
      execv(program.c_str(), argv);
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "closed " << closed;
    std::string text = slurp(recording);
    EXPECT_EQ(text.compare(0, 19, "blobmaze recording "), 0)
        << "closed " << closed << ": " << text;
    EXPECT_EQ(text.find("blobmaze: "), std::string::npos) << text;
    EXPECT_EQ(text.find("Iniciada"), std::string::npos) << text;
  }
#endif
}

// --record from a folder that holds no data (an installed game started
// anywhere): the recording is where it was named, and nothing else is
// left there.  And a recording that a size limit (ulimit -f) cuts short
// ends at its last whole line, still a recording, and the game goes on.
TEST(DesktopProgram, RecordsWhereItWasToldWholeLinesOnly) {
  SKIP_UNLESS_PROGRAMS_RUN();
#if BLOBMAZE_PROGRAMS
  struct Case {
    const char *name;
    rlim_t limit;  // bytes a file may have
    bool cut;      // the recording stopped
  } cases[] = {{"no_limit", RLIM_INFINITY, false}, {"a_limit_of_50_bytes", 50, true}};
  for (const Case &c : cases) {
    harness::TempDir dir;
    harness::Launch launch;
    launch.program = BLOBMAZE_PROGRAM;
    launch.dir = dir.path();
    launch.args = {"--record", "rel.rec"};
    launch.quit = true;
    struct rlimit was, now;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    now = was;
    now.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &now), 0);
    harness::Outcome o = harness::runprogram(launch);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);
    EXPECT_EQ(o.status, 0) << c.name << ": " << o.err;
    EXPECT_EQ(o.err.find("the recording stops here: File too large") != std::string::npos,
              c.cut)
        << c.name << ": " << o.err;
    std::string text = slurp(dir.path() + "/rel.rec");
    EXPECT_EQ(text.compare(0, 21, "blobmaze recording 1\n"), 0) << c.name << ": " << text;
    EXPECT_EQ(text.back(), '\n') << c.name << ": whole lines only";
    EXPECT_EQ(text.find("\nend ") != std::string::npos, !c.cut) << c.name << ": " << text;
    if (c.cut) {
      EXPECT_LE(text.size(), 50u) << c.name;
    }
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().compare(0, 7, "rel.rec") == 0)
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"rel.rec"}) << c.name;
  }
#endif
}

}  // namespace
