/* Folders, read with the kernel's getdents (SDL's framebuffer driver
   looks through /proc for a mouse server; the tests clear theirs away). */
#ifndef HANDHELD_DIRENT_H
#define HANDHELD_DIRENT_H
struct dirent {
  unsigned long d_ino;
  unsigned long d_off;
  unsigned short d_reclen;
  char d_name[256];
};
typedef struct handheld_dir DIR;
#ifdef __cplusplus
extern "C" {
#endif
DIR *opendir(const char *path);
struct dirent *readdir(DIR *dir);
int closedir(DIR *dir);
#ifdef __cplusplus
}
#endif
#endif
