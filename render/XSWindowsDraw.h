// The font engine's bitmap back-end: a list of bitmaps, each with a transparent
// colour, drawn onto one target bitmap by block transfers in memory. A transparent
// draw builds its masks the classic way: a monochrome mask of the transparent
// pixels, its inverse, the picture with the transparent pixels blackened, and the
// target area with the opaque pixels blackened, combined by AND and XOR.
//
//   TXSWindowsBitmaps Bitmaps;
//   Bitmaps.Target = &Frame;
//   int32_t Sheet = Bitmaps.AddBitmapCopy(Picture, 0xFF00FF);
//   Bitmaps.DrawBitmap(Sheet, 10, 20, 8, 12, 0, 0, true);
#pragma once

#include <cstdint>
#include <vector>

#include "base/Types.h"
#include "platform/Bitmap.h"
#include "resources/XSPackage.h"

namespace korvala {

// ---- The raster layer --------------------------------------------------------------
// A picture of one bit per pixel: 1 is white (background), 0 black (text).
class TMonoBitmap {
 public:
  TMonoBitmap(int32_t Width, int32_t Height);
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Pixel(int32_t X, int32_t Y) const { return FBits[Offset(X, Y)] != 0; }
  void SetPixel(int32_t X, int32_t Y, bool On) { FBits[Offset(X, Y)] = On ? 1 : 0; }

 private:
  size_t Offset(int32_t X, int32_t Y) const {
    return static_cast<size_t>(Y) * static_cast<size_t>(FWidth) + static_cast<size_t>(X);
  }
  int32_t FWidth;
  int32_t FHeight;
  std::vector<uint8_t> FBits;
};

enum TRasterOp : uint8_t {
  roSrcCopy,     // dest := src
  roNotSrcCopy,  // dest := not src
  roSrcAnd,      // dest := dest and src
  roSrcInvert,   // dest := dest xor src
};

// Block transfers of Width x Height pixels from (SrcX, SrcY) to (X, Y); parts outside
// either picture are skipped. Between colour bitmaps roSrcCopy moves whole pixels and
// the other operations combine the colour bits, keeping the destination's alpha byte.
// Colour to monochrome: a pixel whose colour equals the source's background colour
// becomes 1, any other 0. Monochrome to colour: 1 becomes the destination's
// background colour, 0 its text colour. Colours are resolved TColor values.
void BitBlt(TBitmap& Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height, const TBitmap& Source,
            int32_t SrcX, int32_t SrcY, TRasterOp Op);
void BitBlt(TMonoBitmap& Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height,
            const TBitmap& Source, TColor SourceBkColor, int32_t SrcX, int32_t SrcY, TRasterOp Op);
void BitBlt(TMonoBitmap& Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height,
            const TMonoBitmap& Source, int32_t SrcX, int32_t SrcY, TRasterOp Op);
void BitBlt(TBitmap& Dest, TColor DestTextColor, TColor DestBkColor, int32_t X, int32_t Y,
            int32_t Width, int32_t Height, const TMonoBitmap& Source, int32_t SrcX, int32_t SrcY,
            TRasterOp Op);

// ---- The bitmap list ---------------------------------------------------------------
struct TXSBitmapItem {
  TBitmap Bitmap;
  TColor TransparentColor = 0;  // its pixels are not drawn in transparent mode
};
using TXSBitmapItems = TCollection<TXSBitmapItem>;

class TXSWindowsBitmaps {
 public:
  TXSBitmapItems Bitmaps;
  TBitmap* Target = nullptr;  // where every draw goes; not owned; nullptr draws nothing

  // A new item with an empty bitmap; its index.
  int32_t AddBitmap();
  // A new item holding a copy of Bitmap; its index.
  int32_t AddBitmapCopy(const TBitmap& Bitmap, TColor TransparentColor);
  // The Width x Height rectangle at (SrcX, SrcY) of item Index to (X, Y) of Target:
  // every pixel, or with Transparent every pixel but those of the item's transparent
  // colour. The rectangle is clipped to the item's bitmap (what lies outside it is not
  // drawn) and the result to Target. An Index outside the list raises the list's
  // index error.
  void DrawBitmap(int32_t Index, int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t SrcX,
                  int32_t SrcY, bool Transparent);
  // Bitmap to (X, Y) of Dest, its pixels of TransparentColor leaving Dest unchanged
  // and all others replacing Dest's colour (Dest's alpha byte is kept).
  static void DrawTransparent(TBitmap& Dest, int32_t X, int32_t Y, const TBitmap& Bitmap,
                              TColor TransparentColor);
};

}  // namespace korvala
