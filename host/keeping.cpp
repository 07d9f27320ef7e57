// What the desktop keeps of the games played.

#include "host/keeping.h"

#include <time.h>

#include "host/host.h"
#include "records/scores.h"

namespace host {

records::Keeper &keeper() {
  static records::Keeper k;
  return k;
}

}  // namespace host

extern "C" {

int __wrap_rand(void) { return host::keeper().draw(); }

void __wrap_srand(unsigned seed) { host::keeper().seed(seed); }

time_t __wrap_time(time_t *t) {
  time_t now = (time_t)host::keeper().clock((int64_t)__real_time(NULL));
  if (t != NULL) *t = now;
  return now;
}

}  // extern "C"
