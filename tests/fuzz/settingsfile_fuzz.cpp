// A libFuzzer target: the fuzzed bytes are a settings file.  What reads
// must write back as settings that read the same, and merge with another
// run's changes into settings that read; what is refused is refused in
// one short line.

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "input/kept.h"

namespace {

[[noreturn]] void broken(const std::string &what) {
  fprintf(stderr, "\nbroken: %s\n", what.c_str());
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length) {
  std::string text((const char *)bytes, length);
  input::Kept first, again;
  std::string why;
  if (!input::Kept::parse(text, &first, &why)) {
    if (why.empty() || why.size() > 100 || why.find('\n') != std::string::npos)
      broken("a refusal that is not one short line: " + why);
    return 0;
  }
  if (!input::Kept::parse(first.text(), &again, &why))
    broken("what was written does not read: " + why);
  if (again.text() != first.text()) broken("what was written reads otherwise");
  // This run changed everything from nothing, over another run's file
  // that holds the sound switch alone: every setting of this run's, and
  // the other's where this run has none.
  input::Kept theirs;
  theirs.sound = first.sound == 1 ? 0 : 1;
  input::Kept merged = input::Kept::merge(input::Kept(), first, theirs);
  if (!input::Kept::parse(merged.text(), &again, &why))
    broken("merged settings do not read: " + why);
  input::Kept want = first;
  if (want.sound == input::Kept::unset) want.sound = theirs.sound;
  if (merged.text() != want.text()) broken("merged settings lost a change");
  return 0;
}
