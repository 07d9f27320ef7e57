// blobmaze is the game's main.o as the build made it, with the host
// around it: every function and table of main.o is in the program, byte
// for byte, apart from the places the linker fills in.

#include <elf.h>
#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifndef GAME_OBJECT
#error GAME_OBJECT names the main.o of the game
#endif
#ifndef BLOBMAZE_PROGRAM
#error BLOBMAZE_PROGRAM names the desktop program
#endif

namespace {

struct Elf {
  std::vector<uint8_t> bytes;

  explicit Elf(const char *path) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }

  bool x86_64() const {
    if (bytes.size() < sizeof(Elf64_Ehdr)) return false;
    const Elf64_Ehdr *h = header();
    return memcmp(h->e_ident, ELFMAG, SELFMAG) == 0 &&
           h->e_ident[EI_CLASS] == ELFCLASS64 && h->e_machine == EM_X86_64;
  }
  const Elf64_Ehdr *header() const { return (const Elf64_Ehdr *)bytes.data(); }
  int sections() const { return header()->e_shnum; }
  const Elf64_Shdr &section(int i) const {
    return ((const Elf64_Shdr *)(bytes.data() + header()->e_shoff))[i];
  }
  template <typename T>
  const T *at(size_t offset) const {
    return (const T *)(bytes.data() + offset);
  }
  // Where in the file the program's byte at this address is, or -1.
  long fileoffset(Elf64_Addr address) const {
    for (int i = 0; i < sections(); i++) {
      const Elf64_Shdr &s = section(i);
      if (s.sh_type == SHT_PROGBITS && (s.sh_flags & SHF_ALLOC) && address >= s.sh_addr &&
          address < s.sh_addr + s.sh_size)
        return (long)(s.sh_offset + (address - s.sh_addr));
    }
    return -1;
  }
  // Calls visit(symbol, name) for each function and table with a size.
  template <typename Visit>
  void symbols(Visit visit) const {
    for (int i = 0; i < sections(); i++) {
      const Elf64_Shdr &s = section(i);
      if (s.sh_type != SHT_SYMTAB) continue;
      const Elf64_Sym *syms = at<Elf64_Sym>(s.sh_offset);
      for (size_t n = 0; n < s.sh_size / sizeof(Elf64_Sym); n++) {
        int type = ELF64_ST_TYPE(syms[n].st_info);
        if ((type != STT_FUNC && type != STT_OBJECT) || syms[n].st_size == 0) continue;
        if (syms[n].st_shndx == SHN_UNDEF || syms[n].st_shndx >= SHN_LORESERVE) continue;
        visit(syms[n], at<char>(section(s.sh_link).sh_offset + syms[n].st_name));
      }
    }
  }
};

// A function or table of main.o: its bytes, and which of them the linker
// fills in.
struct Piece {
  std::string name;
  int section;
  Elf64_Addr start;
  std::vector<uint8_t> bytes;
  std::vector<bool> filled;
};

// The bytes a relocation of this type may change: the field itself, and
// for a load through the GOT the instruction bytes in front of it that the
// linker may rewrite into a direct load.
void markfilled(uint32_t type, long at, std::vector<bool> *filled) {
  long from = at, to = at + 4;
  if (type == R_X86_64_64 || type == R_X86_64_PC64) to = at + 8;
  if (type == R_X86_64_GOTPCRELX || type == R_X86_64_REX_GOTPCRELX) from = at - 3;
  for (long i = from; i < to; i++)
    if (i >= 0 && i < (long)filled->size()) (*filled)[i] = true;
}

std::vector<Piece> pieces(const Elf &object) {
  std::vector<Piece> found;
  object.symbols([&](const Elf64_Sym &sym, const char *name) {
    const Elf64_Shdr &s = object.section(sym.st_shndx);
    if (s.sh_type != SHT_PROGBITS) return;  // zeroed data has no bytes
    const uint8_t *start = object.at<uint8_t>(s.sh_offset + sym.st_value);
    found.push_back({name,
                     sym.st_shndx,
                     sym.st_value,
                     {start, start + sym.st_size},
                     std::vector<bool>(sym.st_size, false)});
  });
  for (int i = 0; i < object.sections(); i++) {
    const Elf64_Shdr &r = object.section(i);
    if (r.sh_type != SHT_RELA) continue;
    const Elf64_Rela *rela = object.at<Elf64_Rela>(r.sh_offset);
    for (size_t n = 0; n < r.sh_size / sizeof(Elf64_Rela); n++) {
      for (Piece &p : found) {
        if (p.section != (int)r.sh_info) continue;
        long at = (long)rela[n].r_offset - (long)p.start;
        if (at + 8 > 0 && at < (long)p.bytes.size())
          markfilled(ELF64_R_TYPE(rela[n].r_info), at, &p.filled);
      }
    }
  }
  return found;
}

// The pieces of main.o that are not in the program as they are.  A name
// may be had by more than one local symbol; any of them will do.
std::set<std::string> missing(const std::vector<Piece> &game, const Elf &program) {
  std::multimap<std::string, long> offsets;
  program.symbols([&](const Elf64_Sym &sym, const char *name) {
    offsets.emplace(name, program.fileoffset(sym.st_value));
  });
  std::set<std::string> absent;
  for (const Piece &p : game) {
    bool same = false;
    auto range = offsets.equal_range(p.name);
    for (auto it = range.first; it != range.second && !same; ++it) {
      long offset = it->second;
      if (offset < 0 || offset + p.bytes.size() > program.bytes.size()) continue;
      same = true;
      for (size_t i = 0; i < p.bytes.size() && same; i++)
        same = p.filled[i] || program.bytes[offset + i] == p.bytes[i];
    }
    if (!same) absent.insert(p.name);
  }
  return absent;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!game.x86_64() || !program.x86_64())
      GTEST_SKIP() << "reads x86-64 ELF files only";
    parts = pieces(game);
  }

  Elf game{GAME_OBJECT};
  Elf program{BLOBMAZE_PROGRAM};
  std::vector<Piece> parts;
};

TEST_F(Program, HoldsEveryFunctionAndTableOfTheGame) {
  std::set<std::string> names;
  for (const Piece &p : parts) names.insert(p.name);
  for (const char *name : {"main", "eventdrain", "playframe", "drawmaze", "ghostmove"})
    EXPECT_TRUE(names.count(name)) << name << " is not among main.o's functions";

  EXPECT_EQ(missing(parts, program), std::set<std::string>{});
}

// The comparison has teeth: one byte of code changed, or a function of
// the game missing, shows.
TEST_F(Program, AnyChangeInTheGamesCodeShows) {
  for (const Piece &p : parts) {
    if (p.name != "playframe") continue;
    size_t i = 0;
    while (i < p.filled.size() && p.filled[i]) i++;
    ASSERT_LT(i, p.filled.size());
    std::vector<Piece> changed = {p};
    changed[0].bytes[i] ^= 0x40;
    EXPECT_EQ(missing(changed, program), std::set<std::string>{"playframe"});
    changed[0] = p;
    changed[0].name = "playframe_renamed";
    EXPECT_EQ(missing(changed, program), std::set<std::string>{"playframe_renamed"});
    return;
  }
  FAIL() << "no playframe in main.o";
}

}  // namespace
