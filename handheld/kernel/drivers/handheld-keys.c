// SPDX-License-Identifier: GPL-2.0
/*
 * The handheld's buttons as its own kernel shows them: /dev/GPIO, a
 * character device of major 253.
 *
 * Its behaviour copies drivers/char/mmsp2-key.c of the handheld maker's
 * 2.4.25 kernel (public: GitHub lheckemann/open2x,
 * kernel/linux-GPH-2.4.25_FW1/drivers/char/mmsp2-key.c):
 *
 * - every read answers with four bytes (the machine's word), whatever
 *   length was asked, and returns the length asked;
 * - a bit is 1 while its button is held: 0-7 the stick's directions (up,
 *   up-left, left, down-left, down, down-right, right, up-right), 8 Start,
 *   9 Select, 10 L, 11 R, 12 A, 13 B, 14 X, 15 Y, 16 volume up, 17 volume
 *   down, 18 the stick's push;
 * - bits 19-31 are always 1: that driver inverts an unsigned char that C
 *   promotes to int before shifting it, on the first model's firmware.
 *
 * Two things are this stand-in's own, for the tests: a write of four bytes
 * sets the buttons held (bits 0-18 of a little-endian word), and every
 * read's time is kept; /proc/handheld-key-reads lists the times of the
 * last reads in microseconds of the monotonic clock, one a line, oldest
 * first, and empties the list.
 */
#include <linux/fs.h>
#include <linux/init.h>
#include <linux/kernel.h>
#include <linux/ktime.h>
#include <linux/mutex.h>
#include <linux/proc_fs.h>
#include <linux/seq_file.h>
#include <linux/spinlock.h>
#include <linux/uaccess.h>

#define KEY_MAJOR 253
#define KEY_NAME "MMSP2 GPIO KEY"
#define BUTTON_BITS 0x0007ffffu
#define STRAY_BITS 0xfff80000u
#define READS_KEPT 4096

static DEFINE_SPINLOCK(keys_lock);
static u32 held;
static s64 read_times[READS_KEPT];
static unsigned int reads_first, reads_count;

static ssize_t keys_read(struct file *file, char __user *buffer, size_t length,
                         loff_t *offset) {
  u32 word;

  spin_lock(&keys_lock);
  word = held | STRAY_BITS;
  read_times[(reads_first + reads_count) % READS_KEPT] = ktime_to_us(ktime_get());
  if (reads_count < READS_KEPT)
    reads_count++;
  else
    reads_first = (reads_first + 1) % READS_KEPT;
  spin_unlock(&keys_lock);
  if (copy_to_user(buffer, &word, min_t(size_t, length, sizeof(word)))) return -EFAULT;
  return length;
}

static ssize_t keys_write(struct file *file, const char __user *buffer, size_t length,
                          loff_t *offset) {
  u32 word;

  if (length != sizeof(word)) return -EINVAL;
  if (copy_from_user(&word, buffer, sizeof(word))) return -EFAULT;
  spin_lock(&keys_lock);
  held = le32_to_cpu(word) & BUTTON_BITS;
  spin_unlock(&keys_lock);
  return length;
}

static const struct file_operations keys_fops = {
    .owner = THIS_MODULE,
    .read = keys_read,
    .write = keys_write,
    .llseek = noop_llseek,
};

static int reads_show(struct seq_file *file, void *unused) {
  static DEFINE_MUTEX(times_lock);
  static s64 times[READS_KEPT];
  unsigned int i, count;

  mutex_lock(&times_lock);
  spin_lock(&keys_lock);
  count = reads_count;
  for (i = 0; i < count; i++) times[i] = read_times[(reads_first + i) % READS_KEPT];
  reads_first = 0;
  reads_count = 0;
  spin_unlock(&keys_lock);
  for (i = 0; i < count; i++) seq_printf(file, "%lld\n", times[i]);
  mutex_unlock(&times_lock);
  return 0;
}

/* Room for every line at once: seq_file shows again into a larger buffer
 * when the first is too small, and the list is gone by then. */
static int reads_open(struct inode *inode, struct file *file) {
  return single_open_size(file, reads_show, NULL, READS_KEPT * 24);
}

static const struct proc_ops reads_ops = {
    .proc_open = reads_open,
    .proc_read = seq_read,
    .proc_lseek = seq_lseek,
    .proc_release = single_release,
};

static int __init keys_init(void) {
  int err = register_chrdev(KEY_MAJOR, KEY_NAME, &keys_fops);

  if (err) {
    pr_err("handheld-keys: unable to get major %d\n", KEY_MAJOR);
    return err;
  }
  proc_create("handheld-key-reads", 0444, NULL, &reads_ops);
  pr_info("handheld-keys: /dev/GPIO is major %d\n", KEY_MAJOR);
  return 0;
}
device_initcall(keys_init);
