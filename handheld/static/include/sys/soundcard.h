/* OSS, as the kernel has it. */
#include <linux/soundcard.h>
