// Pictures as 32-bit ARGB pixels (0xAARRGGBB, rows top to bottom): what a decoded
// image file becomes before it is a texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvala {

struct TImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;  // Width * Height
  uint32_t& At(int32_t X, int32_t Y) { return Pixels[static_cast<size_t>(Y) * Width + X]; }
  uint32_t At(int32_t X, int32_t Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

// 32-bit ARGB pixels of another owner, read only: rows top to bottom, Width apart.
struct TPixelsView {
  const uint32_t* Pixels = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t At(int32_t X, int32_t Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

// A rectangle of a picture's pixels: its corner and its size.
struct TImageRect {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t W = 0;
  int32_t H = 0;
};

// The largest width and height a picture from a file may declare; the device may
// allow less.
inline constexpr int32_t MaxImageSide = 8192;

}  // namespace korvala
