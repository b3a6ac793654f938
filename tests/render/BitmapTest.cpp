/*
 * Checks how TBitmap reads and writes BMP data, and how TDXDirect3DSprites takes a bitmap as a
 * texture. HandMadeBmp builds files byte by byte through PutLe, so the reader meets bytes
 * SaveToBytes had no part in; other tests send a picture out and back and compare it whole. Bad
 * files must raise EInvalidGraphic and leave the earlier picture in place. Colours are 0xAARRGGBB,
 * and Pixel counts rows from the top although these files hold the bottom row first.
 */
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/Streams.h"
#include "render/DXDirect3DSprites.h"

namespace korvala {
namespace {

// Appends the lowest byte first, the order BMP fields are stored in, whatever the host's byte
// order. The colour 0xFF0000 with Bytes = 3 becomes 00 00 FF: blue, green, red.
void PutLe(std::string& Out, uint32_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// A BMP file with the 40-byte information header, assembled by hand so that the
// reader is tested on files it did not write. Rows are given bottom row first, each
// already padded to 4 bytes.
std::string HandMadeBmp(int32_t Width, int32_t Height, uint16_t BitCount,
                        const std::vector<uint32_t>& Palette, const std::string& Rows,
                        uint32_t Compression = 0) {
  // File header, information header and four bytes per palette entry come before the rows: three
  // entries give 14 + 40 + 12 = 66, no palette gives 54.
  const uint32_t PixelOffset = 14 + 40 + 4 * static_cast<uint32_t>(Palette.size());
  std::string Out = "BM";
  PutLe(Out, PixelOffset + static_cast<uint32_t>(Rows.size()), 4);
  PutLe(Out, 0, 4);
  PutLe(Out, PixelOffset, 4);
  PutLe(Out, 40, 4);
  PutLe(Out, static_cast<uint32_t>(Width), 4);
  // A positive height marks the rows as running bottom up, which is why callers list the bottom
  // row first.
  PutLe(Out, static_cast<uint32_t>(Height), 4);
  PutLe(Out, 1, 2);
  PutLe(Out, BitCount, 2);
  PutLe(Out, Compression, 4);
  PutLe(Out, static_cast<uint32_t>(Rows.size()), 4);
  PutLe(Out, 2835, 4);
  PutLe(Out, 2835, 4);
  PutLe(Out, static_cast<uint32_t>(Palette.size()), 4);
  PutLe(Out, 0, 4);
  for (uint32_t Entry : Palette) PutLe(Out, Entry, 4);  // blue, green, red, 0
  return Out + Rows;
}

TBitmap Load(const std::string& File) {
  TBitmap Bitmap;
  Bitmap.LoadFromMemory(File.data(), File.size());
  return Bitmap;
}

TEST(Bitmap, ReadsPalettedAndTrueColourFilesOpaque) {
  // 3 x 2, rows bottom up. Bottom row: palette 1, 2, 0; top row: 2, 0, 1.
  const std::vector<uint32_t> Palette = {0x000000, 0xFF0000, 0x00FF80};
  // The length 8 is passed because the rows contain zero bytes, at which a plain C string would
  // end. Each row is three indices and one byte of padding.
  const std::string Bits8 = HandMadeBmp(3, 2, 8, Palette, std::string("\x01\x02\x00\x00\x02\x00\x01\x00", 8));
  // The same picture in 24 bits: blue, green, red per pixel, rows padded to 12 bytes.
  std::string Rows24;
  for (uint32_t Colour : {0xFF0000u, 0x00FF80u, 0x000000u}) PutLe(Rows24, Colour, 3);
  Rows24 += std::string(3, '\0');
  for (uint32_t Colour : {0x00FF80u, 0x000000u, 0xFF0000u}) PutLe(Rows24, Colour, 3);
  Rows24 += std::string(3, '\0');
  const std::string Bits24 = HandMadeBmp(3, 2, 24, {}, Rows24);

  for (const std::string* File : {&Bits8, &Bits24}) {
    const TBitmap Bitmap = Load(*File);
    ASSERT_EQ(Bitmap.Width(), 3);
    ASSERT_EQ(Bitmap.Height(), 2);
    EXPECT_EQ(Bitmap.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Bitmap.Pixel(0, 0), 0xFF00FF80u);  // top row
    EXPECT_EQ(Bitmap.Pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(Bitmap.Pixel(2, 0), 0xFFFF0000u);
    EXPECT_EQ(Bitmap.Pixel(0, 1), 0xFFFF0000u);  // bottom row
    EXPECT_EQ(Bitmap.Pixel(1, 1), 0xFF00FF80u);
    EXPECT_EQ(Bitmap.Pixel(2, 1), 0xFF000000u);
  }
}

// Compression 1 is the 8-bit run-length form, made of count and index pairs: 01 01, 01 05 and 01
// FF are one pixel each, and 00 01 ends the bitmap. Only entries 0 and 1 exist, so 5 and 255 must
// come out as 0xFF000000.
TEST(Bitmap, APixelOutsideThePaletteLoadsOpaqueBlack) {
  // Two palette entries; run-length pixels naming entries 1, 5 and 255, then the end
  // of the picture. (Plain rows with such pixels are refused by the reader.)
  const TBitmap Bitmap =
      Load(HandMadeBmp(3, 1, 8, {0x000000, 0x3366FF}, std::string("\x01\x01\x01\x05\x01\xFF\x00\x01", 8), 1));
  EXPECT_EQ(Bitmap.Pixel(0, 0), 0xFF3366FFu);
  EXPECT_EQ(Bitmap.Pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(Bitmap.Pixel(2, 0), 0xFF000000u);
  // And it saves and loads back as itself.
  EXPECT_EQ(Load(Bitmap.SaveToBytes()), Bitmap);
}

TEST(Bitmap, RoundTripsIn32BitsWithAlphaAnd24BitsOpaque) {
  TBitmap Picture(4, 3, 0xFF000000);
  Picture.SetPixel(0, 0, 0x80FFFFFF);
  // A fully transparent pixel keeps its colour bits: saved in 24 bits it comes back as 0xFF123456,
  // not black.
  Picture.SetPixel(3, 2, 0x00123456);
  Picture.SetPixel(1, 1, 0xFF112233);

  const TBitmap Same = Load(Picture.SaveToBytes());
  EXPECT_EQ(Same.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(Same, Picture);

  Picture.SetPixelFormat(TPixelFormat::pf24bit);
  const std::string File24 = Picture.SaveToBytes();
  // The bit count lies 14 bytes into the information header, at file offsets 28 and 29, so the
  // size is checked before byte 28 is read.
  ASSERT_GE(File24.size(), 30u);
  EXPECT_EQ(static_cast<uint8_t>(File24[28]), 24);  // bits per pixel
  const TBitmap Opaque = Load(File24);
  EXPECT_EQ(Opaque.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(Opaque.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Opaque.Pixel(3, 2), 0xFF123456u);
  EXPECT_EQ(Opaque.Pixel(1, 1), 0xFF112233u);
}

TEST(Bitmap, TheRendererDecodesWhatTheBitmapWrites) {
  TBitmap Picture(2, 2, 0xFF000000);
  Picture.SetPixel(1, 0, 0x40FFFFFF);
  Picture.SetPixel(0, 1, 0xFFABCDEF);
  const std::string File = Picture.SaveToBytes();
  TImage Image;
  ASSERT_TRUE(DecodeImage(File.data(), File.size(), Image));
  ASSERT_EQ(Image.Width, 2);
  ASSERT_EQ(Image.Height, 2);
  EXPECT_EQ(Image.Pixels, Picture.Pixels());
}

TEST(Bitmap, StreamsLoadFromThePositionAndSaveAtIt) {
  TBitmap Picture(1, 1, 0xFF445566);
  TMemoryStream Stream;
  // Two foreign bytes go first, so the picture starts at position 2. A save or load that went to
  // position 0 would meet the wrong bytes and fail.
  Stream.Write("xy", 2);
  Picture.SaveToStream(Stream);
  Stream.SetPosition(2);
  TBitmap Back;
  Back.LoadFromStream(Stream);
  EXPECT_EQ(Back, Picture);

  TMemoryStream Nothing;
  TBitmap().SaveToStream(Nothing);
  EXPECT_EQ(Nothing.Size(), 0);
  EXPECT_TRUE(TBitmap().SaveToBytes().empty());
}

TEST(Bitmap, RefusesWhatIsNotAReadableBmp) {
  const std::string Good = TBitmap(2, 2, 0xFFFFFFFF).SaveToBytes();
  std::string NotBm = Good;
  NotBm[0] = 'P';
  std::string Huge = HandMadeBmp(TBitmap::MaxSide + 1, 1, 24, {}, std::string(4, '\0'));
  std::string TooManyPixels = HandMadeBmp(8192, 8192, 8, {0}, std::string(16, '\0'));
  std::string Rle = HandMadeBmp(100, 100, 8, {0}, std::string("\x00\x01", 2), 1);
  // Sides accepted, but the rows are not all there.
  std::string ShortRows = HandMadeBmp(100, 100, 24, {}, std::string(300, '\0'));
  std::string OddBits = HandMadeBmp(2, 2, 7, {}, std::string(8, '\0'));
  std::string ZeroWide = HandMadeBmp(0, 2, 24, {}, std::string(8, '\0'));
  std::string Png = "\x89PNG\r\n\x1a\n" + std::string(40, '\0');
  const struct {
    const char* What;
    std::string Data;
  } Cases[] = {
      {"empty", ""},
      {"signature", NotBm},
      {"PNG", Png},
      {"file header only", Good.substr(0, 14)},
      {"truncated rows", Good.substr(0, Good.size() - 3)},
      {"too wide", Huge},
      {"too many pixels", TooManyPixels},
      {"missing rows", ShortRows},
      {"7 bits per pixel", OddBits},
      {"zero width", ZeroWide},
  };
  for (const auto& Case : Cases) {
    // A fresh 1 x 1 picture for each case gives the failed load something to preserve and keeps
    // the cases independent.
    TBitmap Bitmap(1, 1, 0xFF010203);
    EXPECT_THROW(Bitmap.LoadFromMemory(Case.Data.data(), Case.Data.size()), EInvalidGraphic) << Case.What;
    EXPECT_EQ(Bitmap, TBitmap(1, 1, 0xFF010203)) << Case.What << ": a failed load keeps the picture";
  }
  // A run-length picture may be far smaller than its pixels; the one here is valid
  // (end of bitmap at once: every pixel palette entry 0).
  const TBitmap Black = Load(Rle);
  EXPECT_EQ(Black.Width(), 100);
  EXPECT_EQ(Black.Pixel(50, 50), 0xFF000000u);
}

TEST(Bitmap, SizesBeyondTheLimitsAreRefused) {
  TBitmap Bitmap;
  EXPECT_THROW(Bitmap.SetSize(-1, 4), EInvalidGraphic);
  // Neither side exceeds MaxSide here, yet the size is refused: the number of pixels has a limit
  // of its own.
  EXPECT_THROW(Bitmap.SetSize(TBitmap::MaxSide, TBitmap::MaxSide), EInvalidGraphic);
  // One zero side is no error; it empties the bitmap, so the width reads 0 and not 5.
  Bitmap.SetSize(5, 0);
  EXPECT_TRUE(Bitmap.Empty());
  EXPECT_EQ(Bitmap.Width(), 0);
}

TEST(SpritesBitmap, AnEmptyBitmapAppendsNoSlot) {
  TDXDirect3DSprites Sprites(nullptr);
  EXPECT_EQ(Sprites.LoadTextureFromBitmap(TBitmap(), 0), -1);
  EXPECT_EQ(Sprites.Textures().Count(), 0);
}

TEST(SpritesBitmap, APictureTakesTheNextSlotWithItsSize) {
  TDXDirect3DSprites Sprites(nullptr);
  // Takes slot 0, so the picture below must land in slot 1.
  Sprites.AddTexture();
  TBitmap Sheet(7, 5, 0xFF000000);
  Sheet.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_EQ(Sprites.LoadTextureFromBitmap(Sheet, static_cast<int32_t>(0xFF000000)), 1);
  ASSERT_EQ(Sprites.Textures().Count(), 2);
  // The slot counts as filled, with the picture's size, even though the sprites were given a null
  // target.
  EXPECT_TRUE(Sprites.Textures()[1].HasTexture);
  EXPECT_EQ(Sprites.Textures()[1].ImageWidth, 7u);
  EXPECT_EQ(Sprites.Textures()[1].ImageHeight, 5u);
}

}  // namespace
}  // namespace korvala
