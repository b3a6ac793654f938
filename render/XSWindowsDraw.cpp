/*
 * Moves pixel rectangles between colour and one-bit pictures held in memory, and builds masked
 * sprite drawing from those moves. Each BitBlt overload hands Transfer a rule for one pixel;
 * Transfer does the clipping and Combine applies the raster operation. DrawBitmap trims the source
 * rectangle to the item's picture, then either copies it straight to Target or passes it to
 * DrawTransparent, which chains the overloads through temporary pictures. The order of that chain
 * matters, because each step works on the result of the one before.
 */
#include "render/XSWindowsDraw.h"

#include <algorithm>

#include "render/DXDirect3DSprites.h"

namespace korvala {

namespace {

constexpr uint32_t kAlpha = 0xFF000000u;
constexpr uint32_t kColour = 0x00FFFFFFu;

// Calls Put(dx, dy, sx, sy) for every pixel of the Width x Height transfer that lies
// inside both pictures.
template <class TDest, class TSource, class TPut>
void Transfer(const TDest& Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height, const TSource& Source,
              int32_t SrcX, int32_t SrcY, TPut Put) {
  // Offsets inside the transfer, not picture coordinates, held in 64 bits so that negating or
  // subtracting extreme positions cannot overflow. With X = -3, SrcX = 0, Width = 8, a source 8
  // wide and a destination 100 wide, C0 is 3 and C1 is min(8, 103, 8) = 8: source columns 3 to 7
  // land on destination columns 0 to 4.
  const int64_t C0 = std::max<int64_t>({0, -int64_t{X}, -int64_t{SrcX}});
  const int64_t C1 = std::min<int64_t>({Width, int64_t{Dest.Width()} - X, int64_t{Source.Width()} - SrcX});
  const int64_t R0 = std::max<int64_t>({0, -int64_t{Y}, -int64_t{SrcY}});
  const int64_t R1 = std::min<int64_t>({Height, int64_t{Dest.Height()} - Y, int64_t{Source.Height()} - SrcY});
  // A zero or negative size, or pictures that do not meet, gives an end at or below its start, so
  // Put is not called.
  for (int64_t R = R0; R < R1; ++R)
    for (int64_t C = C0; C < C1; ++C)
      Put(static_cast<int32_t>(X + C), static_cast<int32_t>(Y + R), static_cast<int32_t>(SrcX + C),
          static_cast<int32_t>(SrcY + R));
}

// Colour pixels: copying moves the whole pixel, the logical operations work on the
// colour bits and keep the destination's alpha byte.
uint32_t Combine(uint32_t Dest, uint32_t Source, TRasterOp Op) {
  switch (Op) {
    case roSrcCopy: return Source;
    case roNotSrcCopy: return (Dest & kAlpha) | (~Source & kColour);
    case roSrcAnd: return (Dest & kAlpha) | (Dest & Source & kColour);
    // 0xFF102030 with source 0xFF0000FF gives 0xFF1020CF: the colour bits are XORed, the alpha
    // byte stays.
    case roSrcInvert: return (Dest & kAlpha) | ((Dest ^ Source) & kColour);
  }
  // Reached only by a value outside the four operations; the destination pixel is then left as it
  // was.
  return Dest;
}

bool Combine(bool Dest, bool Source, TRasterOp Op) {
  switch (Op) {
    case roSrcCopy: return Source;
    case roNotSrcCopy: return !Source;
    case roSrcAnd: return Dest && Source;
    case roSrcInvert: return Dest != Source;
  }
  return Dest;
}

}  // namespace

// A negative size counts as 0, and the pixels start at 0, which is black. FBits takes its size
// from FWidth and FHeight, so those two must stay declared before it in the class.
TMonoBitmap::TMonoBitmap(int32_t Width, int32_t Height)
    : FWidth(std::max(Width, 0)),
      FHeight(std::max(Height, 0)),
      FBits(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 0) {}

void BitBlt(TBitmap& Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height, const TBitmap& Source,
            int32_t SrcX, int32_t SrcY, TRasterOp Op) {
  Transfer(Dest, X, Y, Width, Height, Source, SrcX, SrcY, [&](int32_t DX, int32_t DY, int32_t SX, int32_t SY) {
    Dest.SetPixel(DX, DY, Combine(Dest.Pixel(DX, DY), Source.Pixel(SX, SY), Op));
  });
}

void BitBlt(TMonoBitmap& Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height,
            const TBitmap& Source, TColor SourceBkColor, int32_t SrcX, int32_t SrcY, TRasterOp Op) {
  // Resolved once for the whole transfer. The source pixel's alpha byte is masked off before the
  // comparison, so a key-coloured pixel matches whatever its alpha.
  const uint32_t Background = ColorToRGB(SourceBkColor);
  Transfer(Dest, X, Y, Width, Height, Source, SrcX, SrcY, [&](int32_t DX, int32_t DY, int32_t SX, int32_t SY) {
    const bool On = (Source.Pixel(SX, SY) & kColour) == Background;
    Dest.SetPixel(DX, DY, Combine(Dest.Pixel(DX, DY), On, Op));
  });
}

void BitBlt(TMonoBitmap& Dest, int32_t X, int32_t Y, int32_t Width, int32_t Height,
            const TMonoBitmap& Source, int32_t SrcX, int32_t SrcY, TRasterOp Op) {
  Transfer(Dest, X, Y, Width, Height, Source, SrcX, SrcY, [&](int32_t DX, int32_t DY, int32_t SX, int32_t SY) {
    Dest.SetPixel(DX, DY, Combine(Dest.Pixel(DX, DY), Source.Pixel(SX, SY), Op));
  });
}

void BitBlt(TBitmap& Dest, TColor DestTextColor, TColor DestBkColor, int32_t X, int32_t Y,
            int32_t Width, int32_t Height, const TMonoBitmap& Source, int32_t SrcX, int32_t SrcY,
            TRasterOp Op) {
  // A monochrome pixel carries no alpha: copied into colour it is opaque.
  const uint32_t On = kAlpha | ColorToRGB(DestBkColor);
  // The opaque alpha of On and Off reaches the destination only with roSrcCopy; the other
  // operations take their alpha from the destination.
  const uint32_t Off = kAlpha | ColorToRGB(DestTextColor);
  Transfer(Dest, X, Y, Width, Height, Source, SrcX, SrcY, [&](int32_t DX, int32_t DY, int32_t SX, int32_t SY) {
    Dest.SetPixel(DX, DY, Combine(Dest.Pixel(DX, DY), Source.Pixel(SX, SY) ? On : Off, Op));
  });
}

int32_t TXSWindowsBitmaps::AddBitmap() {
  Bitmaps.Add();
  return Bitmaps.Count() - 1;
}

int32_t TXSWindowsBitmaps::AddBitmapCopy(const TBitmap& Bitmap, TColor TransparentColor) {
  const int32_t Index = AddBitmap();
  Bitmaps[Index].Bitmap = Bitmap;
  Bitmaps[Index].TransparentColor = TransparentColor;
  return Index;
}

void TXSWindowsBitmaps::DrawBitmap(int32_t Index, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                                   int32_t SrcX, int32_t SrcY, bool Transparent) {
  // Looked up before Target is tested, so a bad Index raises the index error even when there is
  // nowhere to draw.
  const TXSBitmapItem& Item = Bitmaps[Index];
  if (!Target) return;
  // Clip the source rectangle to the item's bitmap, moving the destination along, so
  // the temporary picture below is never larger than the item.
  const TBitmap& Picture = Item.Bitmap;
  // With SrcX = -2, Width = 8 and X = 10, Left is 0 and Right is 6, so W is 6 and DX is 10 + 2 =
  // 12: the visible part stays where it would have been without clipping.
  const int64_t Left = std::max<int64_t>(SrcX, 0), Top = std::max<int64_t>(SrcY, 0);
  const int64_t Right = std::min<int64_t>(int64_t{SrcX} + Width, Picture.Width());
  const int64_t Bottom = std::min<int64_t>(int64_t{SrcY} + Height, Picture.Height());
  if (Left >= Right || Top >= Bottom) return;
  const auto W = static_cast<int32_t>(Right - Left), H = static_cast<int32_t>(Bottom - Top);
  const auto DX = static_cast<int32_t>(X + (Left - SrcX)), DY = static_cast<int32_t>(Y + (Top - SrcY));
  const auto SX = static_cast<int32_t>(Left), SY = static_cast<int32_t>(Top);

  if (!Transparent) {
    BitBlt(*Target, DX, DY, W, H, Picture, SX, SY, roSrcCopy);
  } else if (SX == 0 && SY == 0 && W == Picture.Width() && H == Picture.Height()) {
    DrawTransparent(*Target, DX, DY, Picture, Item.TransparentColor);
  } else {
    // DrawTransparent takes a whole picture, so a part such as one glyph cell of a sheet is first
    // cut out into its own bitmap.
    TBitmap Part(W, H);
    BitBlt(Part, 0, 0, W, H, Picture, SX, SY, roSrcCopy);
    DrawTransparent(*Target, DX, DY, Part, Item.TransparentColor);
  }
}

// Per pixel, the last XOR joins two values of which one is black. Where the key colour stands,
// Sprite is 0 and Back still holds Dest, giving Dest; elsewhere Back is 0 and Sprite holds the
// picture's colour, giving that colour.
void TXSWindowsBitmaps::DrawTransparent(TBitmap& Dest, int32_t X, int32_t Y, const TBitmap& Bitmap,
                                        TColor TransparentColor) {
  const int32_t W = Bitmap.Width(), H = Bitmap.Height();
  if (Bitmap.Empty()) return;
  // A fresh picture draws monochrome as black text on a white background.
  constexpr TColor Black = 0x000000, White = 0xFFFFFF;
  // 1 where the picture holds the transparent colour.
  TMonoBitmap Mask(W, H);
  BitBlt(Mask, 0, 0, W, H, Bitmap, TransparentColor, 0, 0, roSrcCopy);
  TMonoBitmap InverseMask(W, H);
  BitBlt(InverseMask, 0, 0, W, H, Mask, 0, 0, roNotSrcCopy);
  // The picture with its transparent pixels black.
  TBitmap Sprite(W, H);
  BitBlt(Sprite, 0, 0, W, H, Bitmap, 0, 0, roSrcCopy);
  // InverseMask is 1 at opaque pixels, which turns into white and keeps the colour under AND; 0
  // turns into black and clears it.
  BitBlt(Sprite, Black, White, 0, 0, W, H, InverseMask, 0, 0, roSrcAnd);
  // The target area with the opaque pixels' places black, then the sprite XORed in.
  TBitmap Back(W, H);
  // Places outside Dest are not filled here, and the final copy to the same X and Y clips exactly
  // those places again.
  BitBlt(Back, 0, 0, W, H, Dest, X, Y, roSrcCopy);
  BitBlt(Back, Black, White, 0, 0, W, H, Mask, 0, 0, roSrcAnd);
  BitBlt(Back, 0, 0, W, H, Sprite, 0, 0, roSrcInvert);
  // Back took its alpha bytes from Dest and the AND and XOR steps kept them, so this whole-pixel
  // copy puts Dest's own alpha back.
  BitBlt(Dest, X, Y, W, H, Back, 0, 0, roSrcCopy);
}

}  // namespace korvala
