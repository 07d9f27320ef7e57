// SPDX-License-Identifier: GPL-2.0
/*
 * The handheld's screen as its own kernel's framebuffer driver shows it to
 * a program, on the Versatile PB's colour LCD controller (a PL110/PL111,
 * whose picture qemu's monitor can read back with "screendump").
 *
 * Its rules copy the handheld maker's own driver (public: GitHub
 * lheckemann/open2x; read in its 2.4.26 tree, kernel/drivers/video/
 * mmsp2fb_RGB1.c, which for the handheld's screen is the same as
 * kernel/linux-GPH-2.4.25_FW1/drivers/video/mmsp2fb.c, around lines
 * 425-458 and 527 there):
 *
 * - mmsp2fb_validate_var: a mode is clamped to 64...320 x 64...240 and a
 *   smaller one kept; the virtual size is at least the mode's and never
 *   limited otherwise; 16 bits a pixel or EINVAL (the handheld's kernel
 *   is configured for 16-bit consoles alone), RGB565;
 * - mmsp2fb_set_var: the line length follows the mode, xres * 2;
 * - mmsp2fb_init_fbinfo: no pan (no fb_pan_display, pan steps of 0) and
 *   memory for one page of the largest mode, smem_len = 320 * 240 * 2,
 *   all that a program can map;
 * - mmsp2fb1_ioctl (MLC_RGB_SetScale(LCD_WIDTH, LCD_HEIGHT,
 *   LCD_WIDTH * 2, ...)): the controller shows 320 x 240 at a stride of
 *   640 bytes from the start of that page, whatever mode was set.
 *
 * 2.4's fbmem.c answers a pan to 0,0 of a driver without a pan of its own
 * with 0 and any other with EINVAL; this kernel's fb core refuses a pan
 * past 0,0 of a driver with pan steps of 0, and the pan below answers
 * the rest (0,0) with 0.
 *
 * So a mode smaller than the screen lies in the top left of the screen
 * with a shorter stride than the controller's, as it would on the
 * handheld, and a program that believes in a second page finds none.
 */
#include <linux/fb.h>
#include <linux/init.h>
#include <linux/io.h>
#include <linux/kernel.h>
#include <linux/mm.h>
#include <linux/of.h>
#include <linux/of_address.h>
#include <linux/string.h>

#define WIDTH 320
#define HEIGHT 240
#define MIN_WIDTH 64
#define MIN_HEIGHT 64
#define PAGE_BYTES (WIDTH * HEIGHT * 2)

/* The controller's registers; the Versatile's has control at 0x18 as a
 * PL111 does. */
#define CLCD_TIM0 0x00
#define CLCD_TIM1 0x04
#define CLCD_TIM2 0x08
#define CLCD_TIM3 0x0c
#define CLCD_UPBASE 0x10
#define CLCD_LPBASE 0x14
#define CLCD_CNTL 0x18
#define CLCD_IENB 0x1c

#define CNTL_LCDEN (1 << 0)
#define CNTL_BPP16_565 (6 << 1)
#define CNTL_TFT (1 << 5)
#define CNTL_BGR (1 << 8)
#define CNTL_PWR (1 << 11)

static u32 pseudo_palette[16];

static int handheld_fb_check_var(struct fb_var_screeninfo *var, struct fb_info *info) {
  if (var->bits_per_pixel != 16) return -EINVAL;
  var->xres = clamp_t(u32, var->xres, MIN_WIDTH, WIDTH);
  var->yres = clamp_t(u32, var->yres, MIN_HEIGHT, HEIGHT);
  var->xres_virtual = max(var->xres_virtual, var->xres);
  var->yres_virtual = max(var->yres_virtual, var->yres);
  var->red = info->var.red;
  var->green = info->var.green;
  var->blue = info->var.blue;
  var->transp = info->var.transp;
  return 0;
}

static int handheld_fb_set_par(struct fb_info *info) {
  info->fix.line_length = info->var.xres * 2;
  return 0;
}

/* Reached for a pan to 0,0 alone (see above). */
static int handheld_fb_pan_display(struct fb_var_screeninfo *var, struct fb_info *info) {
  return 0;
}

static int handheld_fb_setcolreg(unsigned int regno, unsigned int red, unsigned int green,
                                 unsigned int blue, unsigned int transp,
                                 struct fb_info *info) {
  if (regno >= ARRAY_SIZE(pseudo_palette)) return -EINVAL;
  pseudo_palette[regno] = (red >> 11) << 11 | (green >> 10) << 5 | blue >> 11;
  return 0;
}

/* What the framebuffer console draws with (the kernel's console, when it
 * has virtual terminals): rectangles, copies and the font's glyphs, on
 * the 16-bit pixels in memory. */
static u16 console_colour(struct fb_info *info, u32 colour) {
  return colour < ARRAY_SIZE(pseudo_palette) ? pseudo_palette[colour] : 0;
}

/* Whether rows first to first + rows - 1, pixels x to x + width - 1, lie in
 * the memory. */
static bool inside(struct fb_info *info, u32 first, u32 rows, u32 x, u32 width) {
  return rows && x + width <= info->var.xres &&
         (first + rows - 1) * info->fix.line_length + (x + width) * 2 <= info->screen_size;
}

static void handheld_fb_fillrect(struct fb_info *info, const struct fb_fillrect *rect) {
  u16 colour = console_colour(info, rect->color);
  u32 x, y;
  if (!inside(info, rect->dy, rect->height, rect->dx, rect->width)) return;
  for (y = rect->dy; y < rect->dy + rect->height; y++) {
    u16 *row = (u16 *)(info->screen_base + y * info->fix.line_length);
    for (x = rect->dx; x < rect->dx + rect->width; x++) row[x] = colour;
  }
}

static void handheld_fb_copyarea(struct fb_info *info, const struct fb_copyarea *area) {
  u32 line = info->fix.line_length, y;
  size_t bytes = area->width * 2;
  if (!inside(info, area->dy, area->height, area->dx, area->width) ||
      !inside(info, area->sy, area->height, area->sx, area->width))
    return;
  if (area->dy <= area->sy) {
    for (y = 0; y < area->height; y++)
      memmove(info->screen_base + (area->dy + y) * line + area->dx * 2,
              info->screen_base + (area->sy + y) * line + area->sx * 2, bytes);
  } else {
    for (y = area->height; y-- > 0;)
      memmove(info->screen_base + (area->dy + y) * line + area->dx * 2,
              info->screen_base + (area->sy + y) * line + area->sx * 2, bytes);
  }
}

static void handheld_fb_imageblit(struct fb_info *info, const struct fb_image *image) {
  u16 fg = console_colour(info, image->fg_color), bg = console_colour(info, image->bg_color);
  u32 pitch = (image->width + 7) / 8, x, y;
  if (image->depth != 1 || !inside(info, image->dy, image->height, image->dx, image->width))
    return;
  for (y = 0; y < image->height; y++) {
    u16 *row = (u16 *)(info->screen_base + (image->dy + y) * info->fix.line_length);
    const u8 *bits = image->data + y * pitch;
    for (x = 0; x < image->width; x++)
      row[image->dx + x] = bits[x / 8] & (0x80 >> (x % 8)) ? fg : bg;
  }
}

static const struct fb_ops handheld_fb_ops = {
    .owner = THIS_MODULE,
    .fb_check_var = handheld_fb_check_var,
    .fb_set_par = handheld_fb_set_par,
    .fb_pan_display = handheld_fb_pan_display,
    .fb_setcolreg = handheld_fb_setcolreg,
    .fb_fillrect = handheld_fb_fillrect,
    .fb_copyarea = handheld_fb_copyarea,
    .fb_imageblit = handheld_fb_imageblit,
};

static int __init handheld_fb_init(void) {
  struct device_node *node;
  void __iomem *regs;
  struct fb_info *info;
  void *pixels;
  int err;

  node = of_find_compatible_node(NULL, NULL, "arm,pl110");
  if (!node) return -ENODEV;
  regs = of_iomap(node, 0);
  of_node_put(node);
  if (!regs) return -ENOMEM;
  pixels = alloc_pages_exact(PAGE_BYTES, GFP_KERNEL | __GFP_ZERO);
  info = framebuffer_alloc(0, NULL);
  if (!pixels || !info) {
    err = -ENOMEM;
    goto fail;
  }

  strscpy(info->fix.id, "handheld", sizeof(info->fix.id));
  info->fix.type = FB_TYPE_PACKED_PIXELS;
  info->fix.visual = FB_VISUAL_TRUECOLOR;
  info->fix.line_length = WIDTH * 2;
  info->fix.smem_start = virt_to_phys(pixels);
  info->fix.smem_len = PAGE_BYTES;
  info->fix.xpanstep = 0;
  info->fix.ypanstep = 0;
  info->var.xres = WIDTH;
  info->var.yres = HEIGHT;
  info->var.xres_virtual = WIDTH;
  info->var.yres_virtual = HEIGHT;
  info->var.bits_per_pixel = 16;
  info->var.red = (struct fb_bitfield){.offset = 11, .length = 5};
  info->var.green = (struct fb_bitfield){.offset = 5, .length = 6};
  info->var.blue = (struct fb_bitfield){.offset = 0, .length = 5};
  info->var.activate = FB_ACTIVATE_NOW;
  info->var.height = -1;
  info->var.width = -1;
  info->var.vmode = FB_VMODE_NONINTERLACED;
  info->screen_base = (char __iomem *)pixels;
  info->screen_size = PAGE_BYTES;
  info->pseudo_palette = pseudo_palette;
  info->fbops = &handheld_fb_ops;
  info->flags = FBINFO_DEFAULT;

  /* 320 pixels a line (in sixteens, less one), 240 lines, 16-bit 565. */
  writel(((WIDTH / 16) - 1) << 2, regs + CLCD_TIM0);
  writel(HEIGHT - 1, regs + CLCD_TIM1);
  writel(0, regs + CLCD_TIM2);
  writel(0, regs + CLCD_TIM3);
  writel(virt_to_phys(pixels), regs + CLCD_UPBASE);
  writel(0, regs + CLCD_IENB);
  /* The pixels are RGB565, red in the high bits, as on the handheld:
     qemu's model of this controller reads them so with its BGR bit set. */
  writel(CNTL_LCDEN | CNTL_BPP16_565 | CNTL_TFT | CNTL_BGR | CNTL_PWR, regs + CLCD_CNTL);

  err = register_framebuffer(info);
  if (err) goto fail;
  pr_info("handheld-fb: %dx%d, 16 bits, one page of %d bytes at %pa\n", WIDTH, HEIGHT,
          PAGE_BYTES, &info->fix.smem_start);
  return 0;

fail:
  if (info) framebuffer_release(info);
  if (pixels) free_pages_exact(pixels, PAGE_BYTES);
  iounmap(regs);
  return err;
}
device_initcall(handheld_fb_init);
