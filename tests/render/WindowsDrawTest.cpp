// The bitmap back-end: block transfers between colour and monochrome pictures, and
// opaque and transparent draws of whole items and of parts. Text drawn through it
// by the font engine is compared with the sprite renderer in DirectDrawTest.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Bitmap.h"
#include "render/XSWindowsDraw.h"

namespace korvala {
namespace {

constexpr uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Grey = 0xFF808080;
constexpr TColor KeyRed = 0x0000FF;  // red as a colour reference

std::vector<uint32_t> RowOf(const TBitmap& Bitmap, int32_t Y = 0) {
  return std::vector<uint32_t>(Bitmap.ScanLine(Y), Bitmap.ScanLine(Y) + Bitmap.Width());
}

TBitmap RowBitmap(const std::vector<uint32_t>& Pixels) {
  TBitmap Bitmap(static_cast<int32_t>(Pixels.size()), 1);
  for (size_t i = 0; i < Pixels.size(); ++i) Bitmap.SetPixel(static_cast<int32_t>(i), 0, Pixels[i]);
  return Bitmap;
}

TEST(RasterTransfer, ColourAndMonochromeConvertThroughTheContextsColours) {
  // Colour to monochrome: the source's background colour becomes 1, alpha ignored.
  const TBitmap Colour = RowBitmap({Red, 0x00FF0000, Green, Grey});
  TMonoBitmap Mask(4, 1);
  BitBlt(Mask, 0, 0, 4, 1, Colour, KeyRed, 0, 0, roSrcCopy);
  EXPECT_EQ((std::vector<bool>{Mask.Pixel(0, 0), Mask.Pixel(1, 0), Mask.Pixel(2, 0), Mask.Pixel(3, 0)}),
            (std::vector<bool>{true, true, false, false}));
  // Monochrome to monochrome, then to colour: 1 takes the background, 0 the text colour.
  struct Case {
    TRasterOp Op;
    std::vector<uint32_t> Result;  // onto the row Grey, Grey, 0x80123456, 0x80123456
  };
  const Case Cases[] = {
      {roSrcCopy, {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000}},
      {roNotSrcCopy, {0xFF000000, 0xFF000000, 0x80FFFFFF, 0x80FFFFFF}},
      {roSrcAnd, {Grey, Grey, 0x80000000, 0x80000000}},  // colour bits only: alpha stays
      {roSrcInvert, {0xFF7F7F7F, 0xFF7F7F7F, 0x80123456, 0x80123456}},
  };
  for (const Case& C : Cases) {
    TBitmap Dest = RowBitmap({Grey, Grey, 0x80123456, 0x80123456});
    BitBlt(Dest, 0x000000, 0xFFFFFF, 0, 0, 4, 1, Mask, 0, 0, C.Op);
    EXPECT_EQ(RowOf(Dest), C.Result) << int(C.Op);
  }
  TMonoBitmap Inverse(4, 1);
  BitBlt(Inverse, 0, 0, 4, 1, Mask, 0, 0, roNotSrcCopy);
  TBitmap Tinted = RowBitmap({0, 0, 0, 0});
  BitBlt(Tinted, KeyRed, 0xFF0000, 0, 0, 4, 1, Inverse, 0, 0, roSrcCopy);  // text red, background blue
  EXPECT_EQ(RowOf(Tinted), (std::vector<uint32_t>{Red, Red, 0xFF0000FF, 0xFF0000FF}));
}

TEST(RasterTransfer, PartsOutsideEitherPictureAreSkipped) {
  const TBitmap Source(2, 2, Red);
  struct Case {
    int32_t X, Y, SrcX, SrcY;
    int Written;
  };
  const Case Cases[] = {{0, 0, 0, 0, 4}, {-1, -1, 0, 0, 1}, {2, 2, 0, 0, 1}, {0, 0, 1, 1, 1},
                        {0, 0, -1, 0, 2}, {3, 0, 0, 0, 0}, {0, 0, 2, 0, 0}, {-2147483647 - 1, 0, 0, 0, 0}};
  for (const Case& C : Cases) {
    TBitmap Dest(3, 3, Grey);
    BitBlt(Dest, C.X, C.Y, 2, 2, Source, C.SrcX, C.SrcY, roSrcCopy);
    int Written = 0;
    for (const uint32_t P : Dest.Pixels()) Written += P == Red;
    EXPECT_EQ(Written, C.Written) << C.X << ", " << C.Y << " from " << C.SrcX << ", " << C.SrcY;
  }
}

// One item: a 4 x 2 picture whose top row is red, green, red, green and whose bottom
// row is green; red is the transparent colour. The target is 6 x 2 of opaque grey with
// a half-transparent pixel at (1, 0).
class WindowsBitmaps : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen.SetPixel(1, 0, 0x40808080);
    Bitmaps.Target = &Screen;
    TBitmap Picture(4, 2, Green);
    Picture.SetPixel(0, 0, Red);
    Picture.SetPixel(2, 0, Red);
    ASSERT_EQ(Bitmaps.AddBitmap(), 0);
    ASSERT_EQ(Bitmaps.AddBitmapCopy(Picture, KeyRed), 1);
    Picture.SetPixel(1, 0, Red);  // the item holds its own copy
  }

  TBitmap Screen{6, 2, Grey};
  TXSWindowsBitmaps Bitmaps;
};

TEST_F(WindowsBitmaps, DrawsWholeItemsAndPartsOpaqueOrTransparent) {
  struct Case {
    const char* What;
    int32_t X, Width, Height, SrcX, SrcY;
    bool Transparent;
    std::vector<uint32_t> Top, Bottom;
  };
  const Case Cases[] = {
      {"opaque copies the transparent colour too", 1, 4, 2, 0, 0, false,
       {Grey, Red, Green, Red, Green, Grey}, {Grey, Green, Green, Green, Green, Grey}},
      {"transparent keeps the target where the picture is red", 1, 4, 2, 0, 0, true,
       {Grey, 0x40808080, Green, Grey, Green, Grey}, {Grey, Green, Green, Green, Green, Grey}},
      {"a part uses the item's transparent colour", 0, 2, 1, 1, 0, true,
       {Green, 0x40808080, Grey, Grey, Grey, Grey}, {Grey, Grey, Grey, Grey, Grey, Grey}},
      {"a part without the colour draws as an opaque copy", 2, 3, 1, 1, 1, true,
       {Grey, 0x40808080, Green, Green, Green, Grey}, {Grey, Grey, Grey, Grey, Grey, Grey}},
      {"clipped at the target's right edge", 4, 4, 2, 0, 0, true,
       {Grey, 0x40808080, Grey, Grey, Grey, Green}, {Grey, Grey, Grey, Grey, Green, Green}},
      // (-2, -1) to (7, 8) of the item is the whole item, moved to (1, 1): one row shows.
      {"a rectangle reaching outside the item draws only its inside", -1, 9, 9, -2, -1, true,
       {Grey, 0x40808080, Grey, Grey, Grey, Grey}, {Grey, Grey, Green, Grey, Green, Grey}},
      {"an empty rectangle draws nothing", 1, 0, 2, 0, 0, false,
       {Grey, 0x40808080, Grey, Grey, Grey, Grey}, {Grey, Grey, Grey, Grey, Grey, Grey}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Screen = TBitmap(6, 2, Grey);
    Screen.SetPixel(1, 0, 0x40808080);
    Bitmaps.DrawBitmap(1, C.X, 0, C.Width, C.Height, C.SrcX, C.SrcY, C.Transparent);
    EXPECT_EQ(RowOf(Screen, 0), C.Top);
    EXPECT_EQ(RowOf(Screen, 1), C.Bottom);
  }
}

TEST_F(WindowsBitmaps, ASystemColourIsResolvedAndAnItemOutsideTheListIsAnError) {
  // System colour 5 (window background) is white in our colour scheme.
  Bitmaps.Bitmaps[0].Bitmap = RowBitmap({0xFFFFFFFF, Green});
  Bitmaps.Bitmaps[0].TransparentColor = static_cast<TColor>(0xFF000005);
  Bitmaps.DrawBitmap(0, 0, 1, 2, 1, 0, 0, true);
  EXPECT_EQ(RowOf(Screen, 1), (std::vector<uint32_t>{Grey, Green, Grey, Grey, Grey, Grey}));
  EXPECT_THROW(Bitmaps.DrawBitmap(2, 0, 0, 1, 1, 0, 0, true), EListError);
  Bitmaps.Target = nullptr;  // nothing to draw on: nothing happens
  Bitmaps.DrawBitmap(1, 0, 0, 4, 2, 0, 0, false);
}

}  // namespace
}  // namespace korvala
