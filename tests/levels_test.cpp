// Checks the shipped level files against the rules the game relies on:
// 400 bytes of cell codes '1'..'5', a solid outer wall, four power pills,
// at least one blob, and every blob and pill reachable from the player's
// start.  A level that breaks one of these either crashes the loader,
// lets the player walk off the map or can never be cleared.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <ostream>
#include <queue>
#include <string>
#include <vector>

#ifndef BLOBMAZE_SOURCE_DIR
#error "BLOBMAZE_SOURCE_DIR must name the source tree"
#endif

namespace {

constexpr int kSize = 20;
constexpr int kCells = kSize * kSize;
constexpr int kStartX = 10;
constexpr int kStartY = 17;
constexpr int kPills = 4;

constexpr char kBlob = '1';
constexpr char kWall = '2';
constexpr char kPill = '4';

// Cells are 1-based as in the game: (x, y) lives at offset (y-1)*20 + (x-1).
char cellAt(const std::string& level, int x, int y) {
  return level[(y - 1) * kSize + (x - 1)];
}

std::string readLevel(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// Everything the player can reach from the start through non-wall cells.
std::vector<bool> reachableFromStart(const std::string& level) {
  std::vector<bool> seen(kCells, false);
  if (cellAt(level, kStartX, kStartY) == kWall) return seen;
  std::queue<std::pair<int, int>> todo;
  todo.push({kStartX, kStartY});
  seen[(kStartY - 1) * kSize + (kStartX - 1)] = true;
  const std::array<std::pair<int, int>, 4> steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  while (!todo.empty()) {
    auto [x, y] = todo.front();
    todo.pop();
    for (auto [dx, dy] : steps) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (nx < 1 || nx > kSize || ny < 1 || ny > kSize) continue;
      const int i = (ny - 1) * kSize + (nx - 1);
      if (seen[i] || level[i] == kWall) continue;
      seen[i] = true;
      todo.push({nx, ny});
    }
  }
  return seen;
}

// Every broken rule, one message each, naming the cell where there is one.
std::vector<std::string> levelProblems(const std::string& level) {
  std::vector<std::string> problems;
  if (level.size() != static_cast<size_t>(kCells)) {
    problems.push_back("size " + std::to_string(level.size()));
    return problems;
  }
  auto at = [](int x, int y) {
    return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  };
  int pills = 0;
  int blobs = 0;
  for (int y = 1; y <= kSize; ++y) {
    for (int x = 1; x <= kSize; ++x) {
      const char c = cellAt(level, x, y);
      if (c < '1' || c > '5') problems.push_back("bad code" + at(x, y));
      const bool ring = x == 1 || y == 1 || x == kSize || y == kSize;
      if (ring && c != kWall) problems.push_back("open ring" + at(x, y));
      pills += c == kPill;
      blobs += c == kBlob;
    }
  }
  if (pills != kPills) problems.push_back("pills " + std::to_string(pills));
  if (blobs == 0) problems.push_back("no blobs");
  if (cellAt(level, kStartX, kStartY) == kWall) {
    problems.push_back("start is wall");
    return problems;
  }
  const std::vector<bool> seen = reachableFromStart(level);
  for (int y = 1; y <= kSize; ++y) {
    for (int x = 1; x <= kSize; ++x) {
      const char c = cellAt(level, x, y);
      if ((c == kBlob || c == kPill) && !seen[(y - 1) * kSize + (x - 1)])
        problems.push_back("unreachable" + at(x, y));
    }
  }
  return problems;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += p + "; ";
  return out;
}

// ---------------------------------------------------------------------------
// The shipped levels.

class ShippedLevel : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    path_ = std::string(BLOBMAZE_SOURCE_DIR) + "/levels/" + GetParam();
    level_ = readLevel(path_);
  }
  std::string path_;
  std::string level_;
};

TEST_P(ShippedLevel, KeepsEveryRule) {
  ASSERT_EQ(level_.size(), static_cast<size_t>(kCells))
      << path_ << " must be exactly 400 bytes with no line end";
  const auto problems = levelProblems(level_);
  EXPECT_TRUE(problems.empty()) << path_ << ": " << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel,
                         ::testing::Values("level1", "level2", "level3", "level4"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ShippedLevels, AreFourDifferentMazes) {
  std::vector<std::string> levels;
  for (const char* name : {"level1", "level2", "level3", "level4"})
    levels.push_back(readLevel(std::string(BLOBMAZE_SOURCE_DIR) + "/levels/" + name));
  for (size_t a = 0; a < levels.size(); ++a)
    for (size_t b = a + 1; b < levels.size(); ++b)
      EXPECT_NE(levels[a], levels[b])
          << "level" << a + 1 << " and level" << b + 1 << " are identical";
}

// ---------------------------------------------------------------------------
// The checks above must actually notice a broken level: each case damages
// a small valid maze in one way and names the problem that must be found.

// A blob corridor around the edge and one down the middle, a pill in a
// one-cell pocket near each corner, the player standing at (10, 17).
std::string smallValidLevel() {
  std::string level(kCells, kWall);
  auto set = [&level](int x, int y, char c) { level[(y - 1) * kSize + (x - 1)] = c; };
  for (int i = 2; i <= 19; ++i) {
    set(i, 2, kBlob);
    set(i, 19, kBlob);
    set(2, i, kBlob);
    set(19, i, kBlob);
  }
  for (int y = 2; y <= 19; ++y) set(10, y, kBlob);
  set(5, 3, kPill);
  set(16, 3, kPill);
  set(5, 18, kPill);
  set(16, 18, kPill);
  set(10, 17, '5');
  return level;
}

struct Damage {
  const char* name;
  int x, y;              // cell to change, or 0 to change the size instead
  char code;             // new code for the cell
  const char* expected;  // a problem that must be reported
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedLevel : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedLevel, IsRejected) {
  const Damage& d = GetParam();
  std::string level = smallValidLevel();
  ASSERT_TRUE(levelProblems(level).empty()) << joined(levelProblems(level));
  if (d.x == 0) {
    level.resize(static_cast<size_t>(kCells + d.y), kWall);
  } else {
    level[(d.y - 1) * kSize + (d.x - 1)] = d.code;
  }
  const auto problems = levelProblems(level);
  bool found = false;
  for (const auto& p : problems) found = found || p == d.expected;
  EXPECT_TRUE(found) << d.name << ": wanted \"" << d.expected << "\", got "
                     << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, DamagedLevel,
    ::testing::Values(Damage{"OneByteShort", 0, -1, 0, "size 399"},
                      Damage{"TrailingLineEnd", 0, 1, 0, "size 401"},
                      Damage{"CodeZero", 5, 5, '0', "bad code at (5, 5)"},
                      Damage{"CodeSix", 10, 3, '6', "bad code at (10, 3)"},
                      Damage{"HoleInTopWall", 7, 1, '3', "open ring at (7, 1)"},
                      Damage{"HoleInRightWall", 20, 13, '1', "open ring at (20, 13)"},
                      Damage{"PillMissing", 16, 3, kWall, "pills 3"},
                      Damage{"ExtraPill", 10, 5, kPill, "pills 5"},
                      Damage{"StartWalledIn", 10, 17, kWall, "start is wall"},
                      Damage{"PillCutOff", 5, 2, kWall, "unreachable at (5, 3)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelChecks, LevelWithoutBlobsIsRejected) {
  std::string level = smallValidLevel();
  for (char& c : level)
    if (c == kBlob) c = '3';
  const auto problems = levelProblems(level);
  ASSERT_EQ(problems.size(), 1u) << joined(problems);
  EXPECT_EQ(problems[0], "no blobs");
}

TEST(LevelChecks, BlobBehindWallsIsUnreachable) {
  // A blob boxed in by walls in the middle of the maze.
  std::string level = smallValidLevel();
  level[(5 - 1) * kSize + (5 - 1)] = kBlob;
  const auto problems = levelProblems(level);
  ASSERT_EQ(problems.size(), 1u) << joined(problems);
  EXPECT_EQ(problems[0], "unreachable at (5, 5)");
}

}  // namespace
