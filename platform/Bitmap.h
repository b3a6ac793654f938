// The bitmap picture: 32-bit ARGB pixels (0xAARRGGBB, rows top to bottom) that load
// from and save to Windows BMP files. The font keeps its glyph sheet in one, and the
// renderer turns one into a texture by saving it as BMP and decoding that.
//
// Reading accepts the BMP variants the platform's reader knows (1, 4, 8, 16, 24 and
// 32 bits per pixel, palettes, bit fields, RLE); 24-bit and paletted pictures load
// opaque. Writing produces 32 bits per pixel with alpha or 24 bits without.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pixels/Image.h"

namespace korvala {

class TStream;
class TMemoryStream;

// Data that is not a BMP picture the reader can take: wrong signature, truncated,
// an unsupported variant, or larger than TBitmap::MaxPixels.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The format a bitmap saves in.
enum class TPixelFormat : uint8_t {
  pf24bit,  // no alpha: the picture is written opaque
  pf32bit,  // alpha kept
};

class TBitmap {
 public:
  // Pictures above these sizes are refused, so that a hostile header cannot ask for
  // gigabytes: glyph sheets and textures are far smaller.
  static constexpr int32_t MaxSide = 16384;
  static constexpr int64_t MaxPixels = int64_t{1} << 24;

  TBitmap() = default;
  // Width x Height pixels of Fill. EInvalidGraphic beyond the size limits.
  TBitmap(int32_t Width, int32_t Height, uint32_t Fill = 0);

  // True when there is no picture (no pixels).
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Resizes to Width x Height, every pixel Fill (earlier contents are dropped).
  // Zero in either side makes the bitmap empty.
  void SetSize(int32_t Width, int32_t Height, uint32_t Fill = 0);
  void Clear() { SetSize(0, 0); }

  // How SaveToStream writes it. Loading sets pf32bit for pictures with an alpha
  // channel and pf24bit for the rest; a new bitmap is pf32bit.
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Format) { FPixelFormat = Format; }

  // Pixel access; X and Y must lie inside the picture.
  uint32_t Pixel(int32_t X, int32_t Y) const { return FPixels[Offset(X, Y)]; }
  void SetPixel(int32_t X, int32_t Y, uint32_t Argb) { FPixels[Offset(X, Y)] = Argb; }
  const uint32_t* ScanLine(int32_t Y) const { return &FPixels[Offset(0, Y)]; }
  uint32_t* ScanLine(int32_t Y) { return &FPixels[Offset(0, Y)]; }
  const std::vector<uint32_t>& Pixels() const { return FPixels; }
  TPixelsView View() const { return {FPixels.data(), FWidth, FHeight}; }

  // Replaces the picture with the BMP file held in Data. EInvalidGraphic (and the
  // bitmap left as it was) when it is not one.
  void LoadFromMemory(const void* Data, size_t Size);
  // The BMP file from the stream's position to its end.
  void LoadFromStream(TStream& Stream);
  // Writes the picture as a BMP file at the stream's position. An empty bitmap
  // writes nothing.
  void SaveToStream(TMemoryStream& Stream) const;
  // The BMP file as bytes; empty for an empty bitmap.
  std::string SaveToBytes() const;

  friend bool operator==(const TBitmap&, const TBitmap&) = default;

 private:
  size_t Offset(int32_t X, int32_t Y) const {
    return static_cast<size_t>(Y) * static_cast<size_t>(FWidth) + static_cast<size_t>(X);
  }

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TPixelFormat FPixelFormat = TPixelFormat::pf32bit;
  std::vector<uint32_t> FPixels;
};

}  // namespace korvala
