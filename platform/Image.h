// Pictures as 32-bit ARGB pixels (0xAARRGGBB, rows top to bottom): what a decoded
// image file becomes before it is a texture. Opaque formats decode with alpha 0xFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvala {

struct TImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;  // Width * Height
  uint32_t& At(int32_t X, int32_t Y) { return Pixels[static_cast<size_t>(Y) * Width + X]; }
  uint32_t At(int32_t X, int32_t Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

// Decodes an image file held in memory (PNG, BMP, JPEG, TGA, GIF and whatever else
// the decoder reads). False, with the decoder's reason in Error, when it cannot.
bool DecodeImage(const void* Data, size_t Size, TImage& Image, std::string* Error = nullptr);

// Writes Image as a PNG file. False when it cannot.
bool SavePng(const TImage& Image, const std::string& FileName);

}  // namespace korvala
