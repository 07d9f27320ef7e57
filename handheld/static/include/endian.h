/* The byte order, spelled as the kernel's headers expect it. */
#ifndef HANDHELD_ENDIAN_H
#define HANDHELD_ENDIAN_H
#include <machine/endian.h>
#define __LITTLE_ENDIAN 1234
#define __BIG_ENDIAN 4321
#define __BYTE_ORDER __LITTLE_ENDIAN
#endif
