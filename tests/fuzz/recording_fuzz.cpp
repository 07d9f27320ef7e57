// A libFuzzer target: the fuzzed bytes are a recording's file.  What reads
// must write back as a recording that reads the same, and what is refused
// is refused in one short line.  Reading takes time and memory in
// proportion to the file.

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "records/recording.h"

namespace {

[[noreturn]] void broken(const std::string &what) {
  fprintf(stderr, "\nbroken: %s\n", what.c_str());
  abort();
}

// The recording as the game writes it, line by line.
std::string written(const records::Recording &r) {
  std::string text = records::header(r);
  for (size_t i = 0; i < r.drains.size(); i++)
    text += records::drainline(r.drains[i]) + "\n";
  if (r.ended) text += records::endline(r.frames, r.score) + "\n";
  return text;
}

bool same(const records::Recording &a, const records::Recording &b) {
  return a.game == b.game && a.time == b.time && a.options == b.options &&
         a.draws == b.draws && a.drains == b.drains && a.ended == b.ended &&
         a.frames == b.frames && a.score == b.score;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length) {
  std::string text((const char *)bytes, length);
  records::Recording first, again;
  std::string why;
  if (!records::parse(text, &first, &why)) {
    bool printable = true;
    for (char c : why) printable &= c >= ' ' && c < 0x7F;
    if (why.empty() || why.size() > 200 || !printable)
      broken("a refusal that is not one short line of text: " + why);
    return 0;
  }
  std::string out = written(first);
  if (!records::parse(out, &again, &why))
    broken("what was written does not read: " + why);
  if (!same(first, again)) broken("what was written reads otherwise");
  if (written(again) != out) broken("written twice, it differs");
  return 0;
}
