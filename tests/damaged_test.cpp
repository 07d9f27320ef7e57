// Damaged data: the look at a WAV file's header, then the real program on
// every kind of damaged file it reads, and on a display that cannot be
// opened.  Each case gives the exit status and the messages, or a start-up
// through to the start screen.  The damaged files are made here.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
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
  std::string bytes;  // "" with dir: a directory; "" alone: an empty file
  bool usable;
  bool dir = false;
};
void PrintTo(const WavCase &c, std::ostream *os) { *os << c.name; }

// IMA ADPCM, with its format chunk of 20 bytes.
Wav ima(int64_t align) {
  return Wav()
      .with(&Wav::format, 0x11)
      .with(&Wav::bits, 4)
      .with(&Wav::align, align)
      .with(&Wav::fmt_size, 20);
}

class WavCheck : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavCheck, TakesOnlyWhatSdlCanPlay) {
  const WavCase &c = GetParam();
  harness::TempDir dir;
  std::string path = dir.path() + "/sound.wav";
  if (c.dir)
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  else
    dir.write("sound.wav", c.bytes);
  EXPECT_EQ(wavusable(path.c_str()), c.usable ? 1 : 0);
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
        WavCase{"directory", "", false, true}),
    [](const ::testing::TestParamInfo<WavCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The real program.

// A file of the game's data that a case puts in place of the shipped one.
struct Replace {
  std::string path;
  std::string bytes;
  bool dir = false;  // a directory instead
};

// Every level file replaced the same way, whichever is drawn first.
std::vector<Replace> levels(const std::string &bytes, bool dir = false) {
  std::vector<Replace> r;
  for (int n = 1; n <= 4; n++)
    r.push_back({"levels/level" + std::to_string(n), bytes, dir});
  return r;
}

const char *const datafiles[] = {
    "levels/level1",   "levels/level2",   "levels/level3",    "levels/level4",
    "gfx/letters.png", "gfx/dude.png",    "gfx/ghost.png",    "gfx/dghost.png",
    "gfx/1.png",       "gfx/2.png",       "gfx/3.png",        "gfx/4.png",
    "gfx/5.png",       "sounds/blip.wav", "sounds/goopy.wav", "sounds/cyber.wav"};

// The game's data in dir, every file linked from the source tree but those
// replaced.
void gamedata(const harness::TempDir &dir, const std::vector<Replace> &replaced) {
  for (const char *file : datafiles) {
    const Replace *r = nullptr;
    for (const Replace &c : replaced)
      if (c.path == file) r = &c;
    if (r && r->dir)
      dir.write(std::string(file) + "/.keep", "");
    else if (r)
      dir.write(file, r->bytes);
    else
      dir.link(file);
  }
}

std::string shipped(int n) { return slurp(source + "/levels/level" + std::to_string(n)); }

std::string changed(std::string level, int x, int y, char code) {
  level[harness::cellat(x, y)] = code;
  return level;
}

// The letters strip cut to its first rows, as a BMP (the image loader goes
// by the contents, not the name).
std::string shortstrip(int rows) {
  SDL_Surface *strip = IMG_Load((source + "/gfx/letters.png").c_str());
  if (!strip) return "";
  SDL_SetAlpha(strip, 0, 255);
  SDL_Surface *cut =
      SDL_CreateRGBSurface(0, strip->w, rows, 32, 0xFF, 0xFF00, 0xFF0000, 0);
  SDL_Rect from = {0, 0, (Uint16)strip->w, (Uint16)rows};
  SDL_BlitSurface(strip, &from, cut, NULL);
  std::string bmp(1024 + (size_t)cut->pitch * rows, '\0');
  SDL_RWops *out = SDL_RWFromMem(&bmp[0], (int)bmp.size());
  SDL_SaveBMP_RW(cut, out, 0);
  bmp.resize((size_t)SDL_RWtell(out));
  SDL_RWclose(out);
  SDL_FreeSurface(cut);
  SDL_FreeSurface(strip);
  return bmp;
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

const char compat_dir[] = "/usr/lib/x86_64-linux-gnu/sdl12-compat";

enum Program { handheld, desktop, desktop_compat };

struct ProgramCase {
  const char *name;
  std::vector<Replace> replaced;
  int status;
  std::string err;  // exactly; ./levels/levelN for the level file drawn
  bool starts;      // gets through to the start screen
  Program program = handheld;
  std::vector<std::string> env = {};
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
  launch.quit = c.starts;
  if (c.program != handheld) launch.program = BLOBMAZE_PROGRAM;
  if (c.program == desktop_compat)
    launch.env.push_back(std::string("LD_LIBRARY_PATH=") + compat_dir);
  std::string display = deaddisplay();
  for (const std::string &e : c.env)
    launch.env.push_back(std::regex_replace(e, std::regex("DEAD"), display));
  harness::Outcome o = harness::runprogram(launch);

  std::string err =
      std::regex_replace(o.err, std::regex("levels/level[1-4]"), "levels/levelN");
  err = std::regex_replace(err, std::regex(display + "\\b"), "DEAD");
  EXPECT_EQ(o.status, c.status);
  EXPECT_EQ(err, c.err);
  EXPECT_EQ(o.out, c.program == handheld || c.starts ? progress : "");
}

const std::string level_warning = "warning: ./levels/levelN: ";

std::vector<Replace> soundfile(const char *name, const std::string &bytes,
                               bool dir = false) {
  return {{std::string("sounds/") + name, bytes, dir}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedData,
    ::testing::Values(
        ProgramCase{"shipped_data", {}, 0, "", true},

        // Levels: a file that cannot be read ends the game; one that breaks
        // the rules is played as it is, with a warning for each rule.
        ProgramCase{"level_is_a_directory", levels("", true), 1,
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

        // Sounds the mixer could not take stay silent, like missing ones.
        ProgramCase{"sound_with_no_channels",
                    soundfile("blip.wav", Wav().with(&Wav::channels, 0).bytes()), 0, "",
                    true},
        ProgramCase{"sound_with_rate_0",
                    soundfile("goopy.wav", Wav().with(&Wav::rate, 0).bytes()), 0, "",
                    true},
        ProgramCase{"sound_with_256_channels",
                    soundfile("cyber.wav", Wav().with(&Wav::channels, 256).bytes()), 0,
                    "", true},
        ProgramCase{"sound_with_rate_1",
                    soundfile("blip.wav", Wav().with(&Wav::rate, 1).bytes()), 0, "",
                    true},
        ProgramCase{"sound_with_rate_2_to_31",
                    soundfile("goopy.wav", Wav().with(&Wav::rate, 0x80000000).bytes()), 0,
                    "", true},
        ProgramCase{"sound_ima_adpcm_with_block_0",
                    soundfile("cyber.wav", ima(0).bytes()), 0, "", true},
        ProgramCase{"sound_with_12_bits",
                    soundfile("blip.wav", Wav().with(&Wav::bits, 12).bytes()), 0, "",
                    true},
        ProgramCase{"sound_with_block_align_0",
                    soundfile("goopy.wav", Wav().with(&Wav::align, 0).bytes()), 0, "",
                    true},
        ProgramCase{"sound_with_a_short_format_chunk",
                    soundfile("cyber.wav", Wav().with(&Wav::fmt_size, 4).bytes()), 0, "",
                    true},
        ProgramCase{
            "sound_past_the_end_of_the_file",
            soundfile("blip.wav", Wav().with(&Wav::sound_size, 0xFFFFFFF0).bytes()), 0,
            "", true},
        ProgramCase{
            "sound_cut_in_its_header",
            soundfile("goopy.wav", slurp(source + "/sounds/goopy.wav").substr(0, 30)), 0,
            "", true},
        ProgramCase{"sound_empty", soundfile("cyber.wav", ""), 0, "", true},
        ProgramCase{"sound_is_a_directory", soundfile("blip.wav", "", true), 0, "", true},

        // Pictures.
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
                    {{"gfx/dude.png", "", true}},
                    1,
                    "Could not load ./gfx/dude.png",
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
                    {"SDL_VIDEODRIVER=dummy", "DISPLAY=DEAD"}}),
    [](const ::testing::TestParamInfo<ProgramCase> &info) { return info.param.name; });

}  // namespace
