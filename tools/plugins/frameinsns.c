/* A qemu TCG plugin that counts the guest's instructions frame by frame.

   Each time the instruction at "flip=ADDRESS" (hex, the entry of SDL_Flip)
   runs, a frame ends: the plugin notes how many instructions ran since
   the last one.  At the end it writes those counts, one a line, and a
   line "total N" to the file "out=FILE".

     qemu-arm -plugin ./frameinsns.so,flip=0x1234,out=frames.txt PROGRAM

   With "play=ADDRESS" (the entry of the game's framesteps) only frames of
   play count: a frame whose flip came without framesteps before it (the
   start screen, a lost life) is left out, and the first frame of play
   after one starts at its framesteps, not at that flip, so that the wait
   for the start button is no part of it.  Every line is then

     ALL MAIN OTHER G0 G1 ... G7

   ALL the frame's instructions, MAIN those of the main thread (qemu's
   first vCPU), OTHER those of every other thread (SDL's sound thread),
   and G0..G7 the main thread's split into the groups of "syms=FILE",
   whose lines are "ADDRESS SIZE GROUP NAME" (hex, hex, 0..6, a function
   each; the instructions of no function count in group 7).
   "profile=FILE" gets each function's instructions over the frames of
   play, main thread and other threads, "MAIN OTHER NAME", one a line.

   With "buttons=FILE" the plugin plays the game through the stand-in for
   the handheld's button device (a file read from its start each time):
   "walk=FILE" has lines "FRAME WORD" (decimal, hex), the buttons held from
   that frame of play on (0 is the first); outside play, at each call of
   "drain=ADDRESS" (the game's eventdrain) the start button (bit 8) is
   pressed and let go in turn, so that every start screen and lost life is
   passed at once.  The game then plays the same, frame for frame, however
   fast qemu runs it.

   Build it against qemu's include/qemu/qemu-plugin.h (apt-get source
   qemu): cc -shared -fPIC -I qemu/include/qemu -o frameinsns.so frameinsns.c */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qemu-plugin.h"

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

#define CPUS 16
#define GROUPS 8
#define NOGROUP (GROUPS - 1)
#define START_BUTTON 0x100u

struct symbol {
  uint64_t start, end;
  int group;
  char *name;
};

/* The functions of a translated block and how many of its instructions
   each has. */
struct share {
  uint32_t symbol, insns;
};
struct block {
  uint32_t n;
  struct share shares[];
};

static uint64_t flip, play, drain;
static const char *out = "frames.txt", *profile, *syms, *buttons, *walk;

static struct symbol *symbols;
static size_t nsymbols; /* and one more: the instructions of no function */
static uint64_t insns[CPUS], grouped[CPUS][GROUPS];
static uint64_t *byfunction[2]; /* main thread, other threads */

/* The frames so far, each ALL MAIN OTHER G0..G7. */
static uint64_t (*frames)[3 + GROUPS];
static size_t nframes, room;

/* Where the frame being counted started: the counters then. */
static int counting; /* the marks are set */
static int playing;  /* framesteps ran since the last flip */
static uint64_t mark_main, mark_other, mark_groups[GROUPS];
static uint64_t *mark_functions[2];
static uint64_t *played[2];

struct step {
  uint64_t frame;
  uint32_t word;
};
static struct step *steps;
static size_t nsteps, step;
static uint32_t held = ~0u;
static unsigned drains;

static uint64_t other_threads(void) {
  uint64_t sum = 0;
  int i;
  for (i = 1; i < CPUS; i++) sum += __atomic_load_n(&insns[i], __ATOMIC_RELAXED);
  return sum;
}

static void press(uint32_t word) {
  FILE *f;
  unsigned char bytes[4];
  if (!buttons || word == held) return;
  bytes[0] = word & 0xff;
  bytes[1] = word >> 8 & 0xff;
  bytes[2] = word >> 16 & 0xff;
  bytes[3] = word >> 24 & 0xff;
  /* Written in place: the game keeps the file open. */
  f = fopen(buttons, "r+b");
  if (!f) f = fopen(buttons, "wb");
  if (!f) return;
  fwrite(bytes, 1, 4, f);
  fclose(f);
  held = word;
}

/* The walk's buttons for frame of play number n. */
static void walkto(uint64_t n) {
  while (step + 1 < nsteps && steps[step + 1].frame <= n) step++;
  if (nsteps && steps[step].frame <= n)
    press(steps[step].word);
  else
    press(0);
}

static void startcounting(void) {
  int g;
  mark_main = insns[0];
  mark_other = other_threads();
  for (g = 0; g < GROUPS; g++) mark_groups[g] = grouped[0][g];
  if (profile) {
    memcpy(mark_functions[0], byfunction[0], (nsymbols + 1) * sizeof(uint64_t));
    memcpy(mark_functions[1], byfunction[1], (nsymbols + 1) * sizeof(uint64_t));
  }
  counting = 1;
}

static void at_play(unsigned int vcpu, void *udata) {
  (void)vcpu;
  (void)udata;
  if (!counting) {
    startcounting();
    if (walk) walkto(nframes);
  }
  playing = 1;
}

/* Outside play the game waits for the start button. */
static void at_drain(unsigned int vcpu, void *udata) {
  (void)vcpu;
  (void)udata;
  if (!counting) press(drains++ % 2 ? START_BUTTON : 0);
}

static void at_flip(unsigned int vcpu, void *udata) {
  uint64_t main_now = insns[0], other_now = other_threads(), *f;
  size_t i;
  int g;
  (void)vcpu;
  (void)udata;
  if (play && !playing) {
    counting = 0;
    return;
  }
  if (nframes == room) {
    room = room ? room * 2 : 1024;
    frames = realloc(frames, room * sizeof *frames);
  }
  f = frames[nframes++];
  if (!play) {
    f[0] = main_now + other_now - mark_main - mark_other;
    mark_main = main_now;
    mark_other = other_now;
    return;
  }
  f[1] = main_now - mark_main;
  f[2] = other_now - mark_other;
  f[0] = f[1] + f[2];
  for (g = 0; g < GROUPS; g++) f[3 + g] = grouped[0][g] - mark_groups[g];
  if (profile)
    for (i = 0; i <= nsymbols; i++) {
      played[0][i] += byfunction[0][i] - mark_functions[0][i];
      played[1][i] += byfunction[1][i] - mark_functions[1][i];
    }
  playing = 0;
  /* The next frame of play starts here, unless the game waits first. */
  startcounting();
  if (walk) walkto(nframes);
}

static void executed(unsigned int vcpu, void *udata) {
  const struct block *b = udata;
  uint32_t i, n = 0;
  int cpu = vcpu < CPUS ? (int)vcpu : CPUS - 1, side = cpu != 0;
  for (i = 0; i < b->n; i++) {
    const struct share *s = &b->shares[i];
    n += s->insns;
    if (cpu == 0) {
      int group = s->symbol < nsymbols ? symbols[s->symbol].group : NOGROUP;
      grouped[0][group] += s->insns;
    }
    if (profile) byfunction[side][s->symbol] += s->insns;
  }
  __atomic_store_n(&insns[cpu], insns[cpu] + n, __ATOMIC_RELAXED);
}

static uint32_t symbolat(uint64_t address) {
  size_t low = 0, high = nsymbols;
  while (low < high) {
    size_t mid = (low + high) / 2;
    if (address < symbols[mid].start)
      high = mid;
    else if (address >= symbols[mid].end)
      low = mid + 1;
    else
      return (uint32_t)mid;
  }
  return (uint32_t)nsymbols;
}

static void translated(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
  size_t i, n = qemu_plugin_tb_n_insns(tb);
  struct block *b = malloc(sizeof *b + n * sizeof b->shares[0]);
  (void)id;
  b->n = 0;
  for (i = 0; i < n; i++) {
    struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
    uint64_t address = qemu_plugin_insn_vaddr(insn);
    uint32_t symbol = symbolat(address);
    if (b->n && b->shares[b->n - 1].symbol == symbol) {
      b->shares[b->n - 1].insns++;
    } else {
      b->shares[b->n].symbol = symbol;
      b->shares[b->n].insns = 1;
      b->n++;
    }
    if (address == flip)
      qemu_plugin_register_vcpu_insn_exec_cb(insn, at_flip, QEMU_PLUGIN_CB_NO_REGS, NULL);
    if (play && address == play)
      qemu_plugin_register_vcpu_insn_exec_cb(insn, at_play, QEMU_PLUGIN_CB_NO_REGS, NULL);
    if (drain && address == drain)
      qemu_plugin_register_vcpu_insn_exec_cb(insn, at_drain, QEMU_PLUGIN_CB_NO_REGS,
                                             NULL);
  }
  qemu_plugin_register_vcpu_tb_exec_cb(tb, executed, QEMU_PLUGIN_CB_NO_REGS, b);
}

static int bystart(const void *a, const void *b) {
  const struct symbol *x = a, *y = b;
  return x->start < y->start ? -1 : x->start > y->start;
}

static void readsymbols(void) {
  FILE *f = fopen(syms, "r");
  char line[512], name[400];
  size_t room = 0, i, kept;
  if (!f) {
    fprintf(stderr, "frameinsns: cannot read %s\n", syms);
    exit(1);
  }
  while (fgets(line, sizeof line, f)) {
    unsigned long long start, size;
    int group;
    if (sscanf(line, "%llx %llx %d %399s", &start, &size, &group, name) != 4) continue;
    if (size == 0 || group < 0 || group >= NOGROUP) continue;
    if (nsymbols == room) {
      room = room ? room * 2 : 4096;
      symbols = realloc(symbols, room * sizeof *symbols);
    }
    symbols[nsymbols].start = start;
    symbols[nsymbols].end = start + size;
    symbols[nsymbols].group = group;
    symbols[nsymbols].name = strdup(name);
    nsymbols++;
  }
  fclose(f);
  qsort(symbols, nsymbols, sizeof *symbols, bystart);
  /* Aliases of one function: the first name stands for it. */
  for (i = kept = 0; i < nsymbols; i++) {
    if (kept && symbols[i].start < symbols[kept - 1].end) continue;
    symbols[kept++] = symbols[i];
  }
  nsymbols = kept;
}

static void readwalk(void) {
  FILE *f = fopen(walk, "r");
  char line[128];
  size_t room = 0;
  if (!f) {
    fprintf(stderr, "frameinsns: cannot read %s\n", walk);
    exit(1);
  }
  while (fgets(line, sizeof line, f)) {
    unsigned long long frame;
    unsigned word;
    if (sscanf(line, "%llu %x", &frame, &word) != 2) continue;
    if (nsteps == room) {
      room = room ? room * 2 : 256;
      steps = realloc(steps, room * sizeof *steps);
    }
    steps[nsteps].frame = frame;
    steps[nsteps].word = word;
    nsteps++;
  }
  fclose(f);
}

static void ended(qemu_plugin_id_t id, void *p) {
  FILE *f = fopen(out, "w");
  size_t i;
  int k;
  (void)id;
  (void)p;
  if (f) {
    for (i = 0; i < nframes; i++) {
      if (!play) {
        fprintf(f, "%" PRIu64 "\n", frames[i][0]);
        continue;
      }
      for (k = 0; k < 3 + GROUPS; k++)
        fprintf(f, "%" PRIu64 "%c", frames[i][k], k == 2 + GROUPS ? '\n' : ' ');
    }
    fprintf(f, "total %" PRIu64 "\n", insns[0] + other_threads());
    fclose(f);
  }
  if (profile && (f = fopen(profile, "w"))) {
    for (i = 0; i <= nsymbols; i++)
      if (played[0][i] || played[1][i])
        fprintf(f, "%" PRIu64 " %" PRIu64 " %s\n", played[0][i], played[1][i],
                i < nsymbols ? symbols[i].name : "?");
    fclose(f);
  }
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info,
                                           int argc, char **argv) {
  int i, side;
  (void)info;
  for (i = 0; i < argc; i++) {
    if (!strncmp(argv[i], "flip=", 5)) flip = strtoull(argv[i] + 5, NULL, 16);
    if (!strncmp(argv[i], "play=", 5)) play = strtoull(argv[i] + 5, NULL, 16);
    if (!strncmp(argv[i], "drain=", 6)) drain = strtoull(argv[i] + 6, NULL, 16);
    if (!strncmp(argv[i], "out=", 4)) out = argv[i] + 4;
    if (!strncmp(argv[i], "syms=", 5)) syms = argv[i] + 5;
    if (!strncmp(argv[i], "profile=", 8)) profile = argv[i] + 8;
    if (!strncmp(argv[i], "buttons=", 8)) buttons = argv[i] + 8;
    if (!strncmp(argv[i], "walk=", 5)) walk = argv[i] + 5;
  }
  if (syms) readsymbols();
  if (walk) readwalk();
  if (profile)
    for (side = 0; side < 2; side++) {
      byfunction[side] = calloc(nsymbols + 1, sizeof(uint64_t));
      mark_functions[side] = calloc(nsymbols + 1, sizeof(uint64_t));
      played[side] = calloc(nsymbols + 1, sizeof(uint64_t));
    }
  if (buttons) press(0);
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, ended, NULL);
  return 0;
}
