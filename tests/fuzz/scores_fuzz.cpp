// A libFuzzer target: the fuzzed bytes are a table of best scores.  What
// reads must write back as a table that reads the same, and still read
// with one more score entered; what is refused is refused in one short
// line.

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "records/scores.h"

namespace {

[[noreturn]] void broken(const std::string &what) {
  fprintf(stderr, "\nbroken: %s\n", what.c_str());
  abort();
}

bool same(const records::Table &a, const records::Table &b) {
  if (a.scores().size() != b.scores().size()) return false;
  for (size_t i = 0; i < a.scores().size(); i++)
    if (a.scores()[i].points != b.scores()[i].points ||
        a.scores()[i].date != b.scores()[i].date)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length) {
  std::string text((const char *)bytes, length);
  records::Table first, again;
  std::string why;
  if (!records::Table::parse(text, &first, &why)) {
    if (why.empty() || why.size() > 100 || why.find('\n') != std::string::npos)
      broken("a refusal that is not one short line: " + why);
    return 0;
  }
  if (!records::Table::parse(first.text(), &again, &why))
    broken("what was written does not read: " + why);
  if (!same(first, again)) broken("what was written reads otherwise");
  // A score made of the file's first bytes, entered on a day that reads.
  int32_t points = 0;
  for (size_t i = 0; i < length && i < 4; i++) points = points << 8 | bytes[i];
  int rank = again.enter({points & 0x7FFFFFFF, "2024-02-29"});
  if (rank >= (int)records::Table::places) broken("a rank past the table");
  if (!records::Table::parse(again.text(), &first, &why))
    broken("a table with a score entered does not read: " + why);
  if (!same(first, again)) broken("a table with a score entered reads otherwise");
  return 0;
}
