// The desktop program's entry, which takes over one call: the C library's
// start-up calls __wrap_main, and the game's own main is __real_main.

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/start.h"
#include "wrap/wrap.h"

#if !defined(BLOBMAZE_VERSION) || !defined(BLOBMAZE_INSTALLED_DATA)
#error the build names the version and the installed data folder
#endif

// Finds the game's data and answers --help and --version before the game
// starts.
WRAP_AS(main, int(int, char **));

namespace {

// Where this program is, its links followed.
std::string programpath(const char *argv0) {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) return std::string(path, (size_t)length);
  if (argv0 != nullptr && strchr(argv0, '/') != nullptr &&
      realpath(argv0, path) != nullptr)
    return path;
  return "";
}

// The source tree a program in its build tree was built from, which the
// build writes beside it; "" for a program anywhere else, installed or
// packaged, which knows no source tree.
std::string sourcetree(const std::string &program) {
  size_t slash = program.rfind('/');
  if (slash == std::string::npos) return "";
  FILE *file =
      fopen((program.substr(0, slash + 1) + host::source_tree_file).c_str(), "r");
  if (file == NULL) return "";
  char line[PATH_MAX + 2];
  std::string tree;
  if (fgets(line, sizeof line, file) != NULL) tree = line;
  fclose(file);
  while (!tree.empty() && (tree.back() == '\n' || tree.back() == '\r')) tree.pop_back();
  return !tree.empty() && tree[0] == '/' ? tree : "";
}

// --help and --version: status 0 once the whole text is out, and 1 with a
// line saying why when it could not be written.
int answer(const std::string &text, const char *what) {
  if (host::writeall(stdout, text)) return 0;
  fprintf(stderr, "blobmaze: could not write the %s: %s\n", what, strerror(errno));
  return 1;
}

}  // namespace

extern "C" int __wrap_main(int argc, char **argv) {
  std::string program = programpath(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> folders =
      host::datafolders(program, BLOBMAZE_INSTALLED_DATA, sourcetree(program));
  switch (host::request(argc, argv)) {
    case host::Request::help:
      return answer(host::usage(folders), "help text");
    case host::Request::version:
      return answer("blobmaze " BLOBMAZE_VERSION "\n", "version");
    case host::Request::play:
      break;
  }
  // The game reads its data relative to the working folder from its very
  // first step, so this comes before it.
  std::string complaint;
  if (!host::enterdata(folders, &complaint)) {
    fprintf(stderr, "blobmaze: %s\n", complaint.c_str());
    return 1;
  }
  return __real_main(argc, argv);
}
