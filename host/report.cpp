// The lines of the layer's report.

#include "host/report.h"

namespace host {

// Writes a value's line only when it differs from the one last written under that name, which
// last_ remembers. Closing forgets them all, and opening closes first, so a new file starts with
// every value again.
void Report::open(FILE *out) {
  close();
  out_ = out;
}

void Report::close() {
  if (out_ != NULL) fclose(out_);
  out_ = NULL;
  last_.clear();
  written_ = false;
}

void Report::note(const char *name, const std::string &value) {
  if (out_ == NULL) return;
  for (auto &known : last_) {
    if (known.first != name) continue;
    if (known.second == value) return;
    known.second = value;
    write(name, value);
    return;
  }
  last_.emplace_back(name, value);
  write(name, value);
}

void Report::write(const char *name, const std::string &value) {
  if (value.empty())
    fprintf(out_, "%s\n", name);
  else
    fprintf(out_, "%s %s\n", name, value.c_str());
  written_ = true;
}

void Report::flush() {
  // Without a new line since the last flush, there is nothing to hand on.
  if (out_ != NULL && written_) fflush(out_);
  written_ = false;
}

}  // namespace host
