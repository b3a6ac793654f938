/*
 * Converts between encoded image files and TImage through SDL surfaces: DecodeImage lets SDL_image
 * recognise the format, brings the result to ARGB8888 and copies it out, and SavePng wraps the
 * pixels in a surface for the encoder.
 */
#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace korvala {

bool DecodeImage(const void* Data, size_t Size, TImage& Image, std::string* Error) {
  // The stream is closed here rather than by the decoder, on every path.
  SDL_RWops* Rw = Size > 0 ? SDL_RWFromConstMem(Data, static_cast<int>(Size)) : nullptr;
  SDL_Surface* Loaded = Rw ? IMG_Load_RW(Rw, 0) : nullptr;
  if (Rw) SDL_RWclose(Rw);
  if (!Loaded) {
    if (Error) *Error = Size == 0 ? "empty image data" : IMG_GetError();
    return false;
  }
  SDL_Surface* Argb = SDL_ConvertSurfaceFormat(Loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(Loaded);
  if (!Argb) {
    if (Error) *Error = SDL_GetError();
    return false;
  }
  Image.Width = Argb->w;
  Image.Height = Argb->h;
  Image.Pixels.resize(static_cast<size_t>(Argb->w) * static_cast<size_t>(Argb->h));
  SDL_LockSurface(Argb);
  // Copied row by row because a surface's pitch may be larger than Width * 4, while Pixels has no
  // gaps between rows.
  for (int Y = 0; Y < Argb->h; ++Y) {
    std::memcpy(&Image.Pixels[static_cast<size_t>(Y) * Argb->w],
                static_cast<const uint8_t*>(Argb->pixels) + static_cast<size_t>(Y) * Argb->pitch,
                static_cast<size_t>(Argb->w) * 4);
  }
  SDL_UnlockSurface(Argb);
  SDL_FreeSurface(Argb);
  return true;
}

bool SavePng(const TImage& Image, const std::string& FileName) {
  // The surface borrows Image's pixels without copying them, so Image must outlive it; freeing the
  // surface leaves them alone. The cast only satisfies SDL's signature.
  SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(Image.Pixels.data()), Image.Width, Image.Height, 32,
      Image.Width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!Surface) return false;
  const bool Saved = IMG_SavePNG(Surface, FileName.c_str()) == 0;
  SDL_FreeSurface(Surface);
  return Saved;
}

}  // namespace korvala
