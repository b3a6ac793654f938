// The renderer's drawing rules on the software target, where the pixels are the point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/SoftwareTarget.h"
#include "platform/Streams.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSErrorLog.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

class PixelTest : public ::testing::Test {
 protected:
  PixelTest() { Sprites.Initialize(false, 800, 600, true, 1, 2); }
  int32_t Load(const std::string& File, int32_t Key) {
    TMemoryStream Stream(File.data(), File.size());
    return Sprites.LoadTextureFromStream(Stream, Key);
  }
  void Show() { ASSERT_TRUE(Target.PresentNewest()); }
  uint32_t At(int32_t X, int32_t Y) { return Target.Pixel(X, Y) & 0xFFFFFF; }

  TSoftwareTarget Target;
  TDXDirect3DSprites Sprites{&Target};
};

TEST_F(PixelTest, ClearColourIsAColourReference) {
  Sprites.BeginFrame(0xFFFFFF);
  Sprites.EndFrame();
  Show();
  EXPECT_EQ(At(0, 0), 0xFFFFFFu);
  Sprites.BeginFrame(0x0000FF);  // red as a colour reference
  Sprites.EndFrame();
  Show();
  EXPECT_EQ(At(799, 599), 0xFF0000u);
}

TEST_F(PixelTest, ColourKeyMatchesTheWholeArgbValue) {
  // An opaque picture: a key with another alpha byte keys nothing, the exact value keys.
  const int32_t Unkeyed = Load(test::MakeBmp(4, 4, 0xFFFFFFFF), 0x1FFFFFFF);
  const int32_t Keyed = Load(test::MakeBmp(4, 4, 0xFF123456), static_cast<int32_t>(0xFF123456));
  ASSERT_EQ(Unkeyed, 0);
  ASSERT_EQ(Keyed, 1);
  Sprites.BeginFrame(0x000000);
  Sprites.DrawTexture(Unkeyed, 255, 10, 10);
  Sprites.DrawTexture(Keyed, 255, 20, 10);
  Sprites.EndFrame();
  Show();
  EXPECT_EQ(At(11, 11), 0xFFFFFFu);
  EXPECT_EQ(At(21, 11), 0x000000u);  // keyed away: the black clear shows
}

TEST_F(PixelTest, ColourKeyRule) {
  TImage Image{2, 1, {0x1FFFFFFF, 0xFFFFFFFF}};
  ApplyColorKey(Image, 0x1FFFFFFF);
  EXPECT_EQ(Image.Pixels, (std::vector<uint32_t>{0, 0xFFFFFFFF}));
  TImage Zero{2, 1, {0, 0xFF000000}};
  ApplyColorKey(Zero, 0);  // key 0 keys nothing
  EXPECT_EQ(Zero.Pixels, (std::vector<uint32_t>{0, 0xFF000000}));
  ApplyColorKey(Zero, 0xFF000000);
  EXPECT_EQ(Zero.Pixels, (std::vector<uint32_t>{0, 0}));
}

TEST_F(PixelTest, AlphaZeroDrawsNothingAndFullAlphaIsOpaque) {
  const int32_t Slot = Load(test::MakeBmp(8, 8, 0xFF00FF00), 0);
  Sprites.BeginFrame(0xFFFFFF);
  Sprites.DrawTexture(Slot, 0, 0, 0);
  Sprites.DrawTexture(Slot, 255, 100, 0);
  Sprites.DrawTexture(Slot, 128, 200, 0);
  Sprites.EndFrame();
  Show();
  EXPECT_EQ(At(4, 4), 0xFFFFFFu);
  EXPECT_EQ(At(104, 4), 0x00FF00u);
  const uint32_t Half = At(204, 4);  // green over white at about half
  EXPECT_NEAR(static_cast<int>((Half >> 16) & 0xFF), 127, 3);
  EXPECT_EQ((Half >> 8) & 0xFF, 0xFFu);
}

TEST_F(PixelTest, ScaleZeroZeroIsNaturalAndZeroOneCollapses) {
  const int32_t Slot = Load(test::MakeBmp(10, 10, 0xFF0000FF), 0);
  Sprites.BeginFrame(0xFFFFFF);
  Sprites.DrawSprite(Slot, TRect{0, 0, 10, 10}, 0, 0, 0, 0, 0, 0, 0, -1, 255);
  Sprites.DrawSprite(Slot, TRect{0, 0, 10, 10}, 100, 0, 0, 1, 0, 0, 0, -1, 255);
  Sprites.DrawSprite(Slot, TRect{0, 0, 10, 10}, 200, 0, 2, 2, 0, 0, 0, -1, 255);
  Sprites.EndFrame();
  Show();
  EXPECT_EQ(At(9, 9), 0x0000FFu);
  EXPECT_EQ(At(10, 10), 0xFFFFFFu);
  for (int X = 98; X < 112; ++X) EXPECT_EQ(At(X, 5), 0xFFFFFFu) << X;
  EXPECT_EQ(At(219, 19), 0x0000FFu);
  EXPECT_EQ(At(220, 20), 0xFFFFFFu);
}

TEST_F(PixelTest, RotationTurnsClockwiseAboutTheGivenCentre) {
  // A 400 x 400 cell: red left half, blue right half.
  std::string Bmp = test::MakeBmp(400, 400, 0xFFFF0000);
  for (int Y = 0; Y < 400; ++Y) {
    for (int X = 200; X < 400; ++X) {
      const size_t At = 54 + (static_cast<size_t>(Y) * 400 + X) * 4;
      Bmp[At] = '\xFF';  // blue
      Bmp[At + 1] = 0;
      Bmp[At + 2] = 0;
    }
  }
  const int32_t Slot = Load(Bmp, 0);
  const float QuarterTurn = static_cast<float>(M_PI / 2);

  // About the middle: the cell stays in place, the right half goes to the bottom.
  Sprites.BeginFrame(0xFFFFFF);
  Sprites.DrawSprite(Slot, TRect{0, 0, 400, 400}, 200, 100, 0, 0, 200, 200, QuarterTurn, -1, 255);
  Sprites.EndFrame();
  Show();
  EXPECT_EQ(At(400, 150), 0xFF0000u);  // top half: the old left half, red
  EXPECT_EQ(At(400, 450), 0x0000FFu);  // bottom half: blue
  EXPECT_EQ(At(199, 300), 0xFFFFFFu);
  EXPECT_EQ(At(601, 300), 0xFFFFFFu);

  // About (0, 0): the top-left corner stays, the cell swings to the left of it.
  Sprites.BeginFrame(0xFFFFFF);
  Sprites.DrawSprite(Slot, TRect{0, 0, 400, 400}, 500, 100, 0, 0, 0, 0, QuarterTurn, -1, 255);
  Sprites.EndFrame();
  Show();
  EXPECT_EQ(At(300, 150), 0xFF0000u);  // x 100..500, y 100..300: red
  EXPECT_EQ(At(300, 450), 0x0000FFu);  // y 300..500: blue
  EXPECT_EQ(At(550, 300), 0xFFFFFFu);  // nothing right of the corner
}

TEST_F(PixelTest, TintMultipliesTheChannels) {
  const int32_t Slot = Load(test::MakeBmp(4, 4, 0xFFFFFFFF), 0);
  Sprites.BeginFrame(0x000000);
  Sprites.DrawSprite(Slot, TRect{0, 0, 4, 4}, 0, 0, 0, 0, 0, 0, 0, 0x00FF8000, 255);
  Sprites.EndFrame();
  Show();
  const uint32_t P = At(1, 1);
  EXPECT_EQ(P >> 16, 0xFFu);
  EXPECT_NEAR(static_cast<int>((P >> 8) & 0xFF), 0x80, 1);
  EXPECT_EQ(P & 0xFF, 0u);
}

// Rectangles come from files (glyph cells): one whose size no 32-bit value holds
// draws nothing, and its size is computed without overflowing (the sanitizer build
// would report it); a rectangle partly outside the texture is clipped to it.
TEST_F(PixelTest, RectanglesOfExtremeValuesDrawNothing) {
  const int32_t Slot = Load(test::MakeBmp(3, 5, 0xFFFF0000), 0);
  const TRect Cases[] = {{INT32_MIN, 0, INT32_MAX, 5}, {0, INT32_MIN, 3, INT32_MAX},
                         {-2, 0, INT32_MAX, 5}, {INT32_MAX, 0, INT32_MIN, 5}};
  for (const TRect& R : Cases) {
    Sprites.BeginFrame(0xFFFFFF);
    Sprites.DrawSprite(Slot, R, 10, 10, 0, 0, 0, 0, 0, -1, 255);
    Sprites.EndFrame();
    Show();
    for (int32_t Y = 0; Y < 40; ++Y) {
      for (int32_t X = 0; X < 40; ++X) ASSERT_EQ(At(X, Y), 0xFFFFFFu) << R.Left << " " << R.Right;
    }
  }
  Sprites.BeginFrame(0xFFFFFF);
  Sprites.DrawSprite(Slot, TRect{1, 0, 9, 5}, 10, 10, 0, 0, 0, 0, 0, -1, 255);
  Sprites.EndFrame();
  Show();
  EXPECT_EQ(At(10, 10), 0xFF0000u);
}

TEST_F(PixelTest, FailedDecodeKeepsItsSlotAndMissingEntriesAddNone) {
  test::TTempDir LogDir;
  TXSErrorLog Log(LogDir.File("errors.log"));
  Sprites.ErrorLog = &Log;
  EXPECT_EQ(Load("not an image", 0), -1);
  EXPECT_EQ(Sprites.Textures().Count(), 1);
  EXPECT_FALSE(Sprites.Textures()[0].HasTexture);
  ASSERT_EQ(Log.Lines.size(), 1u);
  EXPECT_TRUE(Log.Lines[0].ends_with("] Could not create texture from stream.")) << Log.Lines[0];
  Sprites.ErrorLog = nullptr;
  EXPECT_THROW(Load("", 0), std::runtime_error);
  EXPECT_EQ(Sprites.Textures().Count(), 2);

  test::TTempDir Dir;
  test::WritePackage(Dir.File("p.pak"), {{"pics\\a", test::MakeBmp(3, 5, 0xFF000000)}});
  TXSPackage Package(Dir.File("p.pak"));
  Package.Open();
  EXPECT_EQ(Sprites.LoadTextureFromPackage(Package, "pics\\missing", 0), -1);
  EXPECT_EQ(Sprites.Textures().Count(), 2);
  EXPECT_EQ(Sprites.LoadTextureFromPackage(Package, "pics\\a", 0), 2);
  EXPECT_EQ(Package.Resources()[0].ItemIndex, 2);
  EXPECT_EQ(Sprites.Textures()[2].ImageWidth, 3u);
  EXPECT_EQ(Sprites.Textures()[2].ImageHeight, 5u);

  // A slot without a texture draws nothing; a slot outside the list is an index error.
  Sprites.BeginFrame(0xFFFFFF);
  Sprites.DrawTexture(0, 255, 0, 0);
  EXPECT_THROW(Sprites.DrawTexture(3, 255, 0, 0), EListError);
  Sprites.EndFrame();
  Show();
  EXPECT_EQ(At(0, 0), 0xFFFFFFu);
}

TEST(SpriteColours, SystemColoursResolveFromTheFixedPalette) {
  EXPECT_EQ(ColorToDevice(0x00FFFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(ColorToDevice(static_cast<TColor>(0x80000005)), 0xFFFFFFFFu);  // window
  EXPECT_EQ(ColorToDevice(static_cast<TColor>(0x80000008)), 0xFF000000u);  // window text
  EXPECT_EQ(ColorToDevice(static_cast<TColor>(0x8000000F)), 0xFFD4D0C8u);  // button face
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x800000FF)), 0u);              // no such colour
}

}  // namespace
}  // namespace korvala

namespace korvala {
namespace {

TEST(SpriteTextFont, InitializeMakesTheBoldArialAndNamesAreCut) {
  TSoftwareTarget Target;
  TDXDirect3DSprites Sprites(&Target);
  ASSERT_TRUE(Sprites.Initialize(false, 800, 600, true, 1, 2));
  ASSERT_TRUE(Sprites.Font());
  EXPECT_EQ(Sprites.Font()->FaceName, "Arial");
  EXPECT_EQ(Sprites.Font()->Height, 12);
  EXPECT_EQ(Sprites.Font()->Weight, 700);
  std::optional<TDXDirect3DSprites::TTextFont> Font;
  Sprites.CreateTextFont(std::string(40, 'x'), 20, TDXDirect3DSprites::fsItalic, Font);
  ASSERT_TRUE(Font);
  EXPECT_EQ(Font->FaceName, std::string(31, 'x'));
  EXPECT_EQ(Font->Weight, 0);
  EXPECT_TRUE(Font->Italic);

  TDXDirect3DSprites NoDevice(nullptr);
  EXPECT_THROW(NoDevice.CreateTextFont("Arial", 12, 0, Font), std::runtime_error);
  EXPECT_FALSE(Font);
}

}  // namespace
}  // namespace korvala
