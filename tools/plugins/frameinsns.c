/* A qemu TCG plugin that counts the guest's instructions between frames:
   each time the instruction at the address "flip=ADDRESS" (hex, the
   entry of SDL_Flip) runs, it notes how many instructions ran since the
   last time.  At the end it prints those counts, one a line, to the
   file "out=FILE".

     qemu-arm -plugin ./frameinsns.so,flip=0x1234,out=frames.txt PROGRAM

   Build it against qemu's include/qemu/qemu-plugin.h (apt-get source
   qemu): cc -shared -fPIC -I qemu/include/qemu -o frameinsns.so frameinsns.c */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qemu-plugin.h"

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

static uint64_t flip, count, last;
static uint64_t *frames;
static size_t nframes, room;
static const char *out = "frames.txt";

static void at_flip(unsigned int vcpu, void *udata) {
  (void)vcpu;
  (void)udata;
  if (nframes == room) {
    room = room ? room * 2 : 1024;
    frames = realloc(frames, room * sizeof *frames);
  }
  frames[nframes++] = count - last;
  last = count;
}

static void translated(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
  size_t i, n = qemu_plugin_tb_n_insns(tb);
  (void)id;
  for (i = 0; i < n; i++) {
    struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
    qemu_plugin_register_vcpu_insn_exec_inline(insn, QEMU_PLUGIN_INLINE_ADD_U64, &count,
                                               1);
    if (qemu_plugin_insn_vaddr(insn) == flip)
      qemu_plugin_register_vcpu_insn_exec_cb(insn, at_flip, QEMU_PLUGIN_CB_NO_REGS, NULL);
  }
}

static void ended(qemu_plugin_id_t id, void *p) {
  FILE *f = fopen(out, "w");
  size_t i;
  (void)id;
  (void)p;
  if (!f) return;
  for (i = 0; i < nframes; i++) fprintf(f, "%" PRIu64 "\n", frames[i]);
  fprintf(f, "total %" PRIu64 "\n", count);
  fclose(f);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info,
                                           int argc, char **argv) {
  int i;
  (void)info;
  for (i = 0; i < argc; i++) {
    if (!strncmp(argv[i], "flip=", 5)) flip = strtoull(argv[i] + 5, NULL, 16);
    if (!strncmp(argv[i], "out=", 4)) out = argv[i] + 4;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, ended, NULL);
  return 0;
}
