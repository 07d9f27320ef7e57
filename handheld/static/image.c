/* IMG_Load for the handheld's program: PNG files through libpng (and BMP through SDL),
   into surfaces of the same kind SDL_image 1.2 makes of them (RGB as 24 bits, with alpha
   as 32, palettes and grey as 8 bits with their palette, a single transparent colour as
   the colour key), so that the game's pictures convert to the screen exactly as with
   SDL_image. */
#include <png.h>
#include <setjmp.h>
#include <stdlib.h>

#include "SDL.h"

static void read_rw(png_structp png, png_bytep data, png_size_t length) {
  SDL_RWops *src = (SDL_RWops *)png_get_io_ptr(png);
  if (SDL_RWread(src, data, 1, (int)length) != (int)length) png_error(png, "short read");
}

static SDL_Surface *load(SDL_RWops *volatile src, int freesrc) {
  png_structp png;
  png_infop info;
  png_uint_32 width, height;
  int depth, colour, interlace, channels, y;
  /* Set after setjmp, read after a longjmp: kept in memory. */
  volatile int key = -1;
  volatile Uint32 rmask = 0, gmask = 0, bmask = 0, amask = 0;
  SDL_Surface *volatile surface = NULL;
  png_bytep *volatile rows = NULL;

  if (!src) return NULL;
  png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  info = png ? png_create_info_struct(png) : NULL;
  if (!info) {
    SDL_SetError("Couldn't allocate memory for PNG file");
    goto done;
  }
  /* A chunk believed whatever length it states could take the handheld's
     whole memory: nothing past a picture of the game's largest size, and a
     few small chunks of text. */
#ifdef PNG_SET_USER_LIMITS_SUPPORTED
  png_set_user_limits(png, 4096, 4096);
#endif
#ifdef PNG_SET_CHUNK_CACHE_LIMIT_SUPPORTED
  png_set_chunk_cache_max(png, 32);
#endif
#ifdef PNG_SET_CHUNK_MALLOC_LIMIT_SUPPORTED
  png_set_chunk_malloc_max(png, 256 * 1024);
#endif
  if (setjmp(png_jmpbuf(png))) {
    SDL_SetError("Error reading the PNG file.");
    if (surface) SDL_FreeSurface(surface);
    surface = NULL;
    goto done;
  }
  png_set_read_fn(png, src, read_rw);
  png_read_info(png, info);
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, NULL, NULL);
  png_set_strip_16(png);
  png_set_packing(png);
  if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    /* A palette with one fully transparent entry, all others opaque,
       keeps its palette with that entry as the colour key; any other
       transparency becomes an alpha channel. */
    png_bytep alpha;
    int count, i;
    png_color_16p value;
    png_get_tRNS(png, info, &alpha, &count, &value);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
      for (i = 0; i < count && (alpha[i] == 255 || (alpha[i] == 0 && key < 0)); i++)
        if (alpha[i] == 0) key = i;
      if (i < count) key = -1;
    }
    if (key < 0) png_set_expand(png);
  }
  if (colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, NULL, NULL);
  channels = png_get_channels(png, info);
  if (colour != PNG_COLOR_TYPE_PALETTE) {
    rmask = 0x000000FF;
    gmask = 0x0000FF00;
    bmask = 0x00FF0000;
    amask = channels == 4 ? 0xFF000000 : 0;
  }
  surface = SDL_AllocSurface(SDL_SWSURFACE, width, height, depth * channels, rmask, gmask,
                             bmask, amask);
  if (!surface) goto done;
  if (key >= 0) SDL_SetColorKey(surface, SDL_SRCCOLORKEY, key);
  rows = (png_bytep *)malloc(sizeof(png_bytep) * height);
  if (!rows) {
    SDL_SetError("Out of memory");
    SDL_FreeSurface(surface);
    surface = NULL;
    goto done;
  }
  for (y = 0; y < (int)height; y++)
    rows[y] = (Uint8 *)surface->pixels + y * surface->pitch;
  png_read_image(png, rows);
  png_read_end(png, info);
  if (surface->format->palette) {
    SDL_Palette *palette = surface->format->palette;
    int i;
    if (colour == PNG_COLOR_TYPE_GRAY) {
      palette->ncolors = 256;
      for (i = 0; i < 256; i++)
        palette->colors[i].r = palette->colors[i].g = palette->colors[i].b = (Uint8)i;
    } else {
      png_colorp entries;
      int count;
      if (png_get_PLTE(png, info, &entries, &count)) {
        palette->ncolors = count;
        for (i = 0; i < count; i++) {
          palette->colors[i].r = entries[i].red;
          palette->colors[i].g = entries[i].green;
          palette->colors[i].b = entries[i].blue;
        }
      }
    }
  }
done:
  if (png) png_destroy_read_struct(&png, info ? &info : NULL, NULL);
  free(rows);
  if (freesrc) SDL_RWclose(src);
  return surface;
}

/* SDL_image tells the kinds of picture apart by their first bytes, not
   by their names: a Windows bitmap, which SDL itself reads, loads here
   too, whatever it is called. */
static int isbmp(SDL_RWops *src) {
  char magic[2];
  int start = SDL_RWtell(src);
  int is = SDL_RWread(src, magic, 1, 2) == 2 && magic[0] == 'B' && magic[1] == 'M';
  SDL_RWseek(src, start, RW_SEEK_SET);
  return is;
}

SDL_Surface *IMG_Load_RW(SDL_RWops *src, int freesrc) {
  if (src && isbmp(src)) return SDL_LoadBMP_RW(src, freesrc);
  return load(src, freesrc);
}

SDL_Surface *IMG_Load(const char *file) {
  return IMG_Load_RW(SDL_RWFromFile(file, "rb"), 1);
}
