// The surface back-end on in-memory surfaces: the colour-key routines, surface
// creation and loading, fast blits with their keys and failures, and text drawn by
// the font engine through it (and through the bitmap back-end) compared pixel for
// pixel with the sprite renderer's picture of the same text.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/SoftwareTarget.h"
#include "platform/Streams.h"
#include "pixels/Surface.h"
#include "render/DXDirect3DSprites.h"
#include "render/DXDirectDraw.h"
#include "render/XSErrorLog.h"
#include "render/XSFontEngine.h"
#include "render/XSWindowsDraw.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

std::shared_ptr<TSurface> MakeSurface(int32_t Width, int32_t Height, TSurfaceFormat Format) {
  std::shared_ptr<TSurface> Surface;
  EXPECT_EQ(TSurface::Create(Width, Height, Format, DDSCAPS_OFFSCREENPLAIN, Surface), srOk);
  return Surface;
}

// Writes raw values into the first pixels of row 0 through the lock.
void PutRow(TSurface& Surface, const std::vector<uint32_t>& Raws) {
  TSurfaceLock Lock;
  ASSERT_EQ(Surface.Lock(Lock), srOk);
  const uint32_t Bytes = Lock.Desc.PixelFormat.RGBBitCount / 8;
  for (size_t i = 0; i < Raws.size(); ++i)
    for (uint32_t b = 0; b < Bytes; ++b) Lock.Bits[i * Bytes + b] = static_cast<uint8_t>(Raws[i] >> (8 * b));
  Surface.Unlock();
}

std::vector<uint32_t> Row(const TSurface& Surface, int32_t Y = 0) {
  std::vector<uint32_t> Raws;
  for (int32_t X = 0; X < Surface.Width(); ++X) Raws.push_back(Surface.RawPixel(X, Y));
  return Raws;
}

TEST(DDColorMatch, ReadsTheFirstWordMaskedToTheBitCountAndRestoresPixelZero) {
  struct Case {
    TSurfaceFormat Format;
    std::vector<uint32_t> Before;  // raw values of the first pixels
    TColor Color;
    uint32_t Result;
  };
  const Case Cases[] = {
      // -1 writes nothing: the first pixel as it stands, its neighbours masked away.
      {sfRGB332, {0x5A, 0xFF, 0xFF, 0xFF}, -1, 0x5A},
      {sfRGB565, {0x1234, 0xABCD}, -1, 0x1234},
      {sfXRGB8888, {0xFF123456}, -1, 0xFF123456},  // all 32 bits, unused byte included
      {sfARGB8888, {0x80123456}, -1, 0x80123456},
      // A colour reference 0x00BBGGRR comes back in the surface's own layout.
      {sfRGB332, {0x5A, 0xFF, 0xFF, 0xFF}, 0x0000FF, 0xE0},
      {sfRGB565, {0x1234, 0xABCD}, 0x0000FF, 0xF800},
      {sfRGB565, {0x1234, 0xABCD}, 0x00FF00, 0x07E0},
      {sfRGB565, {0x1234, 0xABCD}, 0xFF0000, 0x001F},
      {sfXRGB8888, {0x00123456}, 0x336699, 0x00996633},
      {sfARGB8888, {0x00123456}, 0xFFFFFF, 0x00FFFFFF},  // the context writes no alpha
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "format " << int(C.Format) << " colour " << C.Color);
    const auto Surface = MakeSurface(2, 1, C.Format);
    PutRow(*Surface, C.Before);
    const std::vector<uint32_t> Pixels = Row(*Surface);
    EXPECT_EQ(DDColorMatch(*Surface, C.Color), C.Result);
    EXPECT_EQ(Row(*Surface), Pixels) << "pixel (0, 0) is put back";
  }
}

TEST(DDColorMatch, ALockedSurfaceGivesMinusOneAndIsNotTouched) {
  const auto Surface = MakeSurface(2, 2, sfXRGB8888);
  PutRow(*Surface, {0x00123456});
  TSurfaceLock Lock;
  ASSERT_EQ(Surface->Lock(Lock), srOk);
  EXPECT_EQ(DDColorMatch(*Surface, 0x0000FF), 0xFFFFFFFFu);
  Surface->Unlock();
  EXPECT_EQ(Surface->RawPixel(0, 0), 0x00123456u);
}

TEST(DDSetColorKey, TheMatchedValueBecomesTheSourceKey) {
  const auto Surface = MakeSurface(3, 1, sfRGB565);
  ASSERT_EQ(DDSetColorKey(*Surface, 0xFF00FF), srOk);
  TSurfaceColorKey Key;
  ASSERT_EQ(Surface->GetColorKey(DDCKEY_SRCBLT, Key), srOk);
  EXPECT_EQ(Key.LowValue, 0xF81Fu);
  EXPECT_EQ(Key.HighValue, 0xF81Fu);
  EXPECT_EQ(Surface->GetColorKey(DDCKEY_DESTBLT, Key), srNoColorKey);
}

class Surfaces : public ::testing::Test {
 protected:
  Surfaces()
      : Device(std::make_shared<TSurfaceDevice>(sfXRGB8888)),
        Target(MakeSurface(8, 4, sfXRGB8888)),
        DD(Device, Target) {}

  // Runs Call once with the log attached (one line with Message expected) and once
  // without (Message raised).
  void ExpectReported(const std::string& Message, const std::function<void()>& Call) {
    test::TTempDir Dir;
    TXSErrorLog Log(Dir.File("errors.log"));
    DD.ErrorLog = &Log;
    Call();
    ASSERT_EQ(Log.Lines.size(), 1u);
    EXPECT_TRUE(Log.Lines[0].ends_with("] " + Message)) << Log.Lines[0];
    DD.ErrorLog = nullptr;
    try {
      Call();
      ADD_FAILURE() << "nothing raised";
    } catch (const std::runtime_error& E) {
      EXPECT_EQ(std::string(E.what()), Message);
    }
  }

  std::shared_ptr<TSurfaceDevice> Device;
  std::shared_ptr<TSurface> Target;
  TDXDirectDrawSurfaces DD;
};

TEST_F(Surfaces, AddSurfaceMakesAnOffscreenSurfaceWithTheResolvedKey) {
  const TColor BtnFace = static_cast<TColor>(0xFF00000F);  // a system colour
  EXPECT_EQ(DD.AddSurface(5, 3, true, true, BtnFace), 0);
  EXPECT_EQ(DD.AddSurface(2, 7, false, false, 0xFF00FF), 1);
  const TDXSurfaceItem& Keyed = DD.Surfaces[0];
  EXPECT_EQ(Keyed.Width, 5);
  EXPECT_EQ(Keyed.Height, 3);
  EXPECT_EQ(Keyed.ColorKey, BtnFace) << "kept as given";
  EXPECT_EQ(Keyed.Surface->GetSurfaceDesc().Caps, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
  TSurfaceColorKey Key;
  ASSERT_EQ(Keyed.Surface->GetColorKey(DDCKEY_SRCBLT, Key), srOk);
  EXPECT_EQ(Key.LowValue, ColorToRGB(BtnFace));
  EXPECT_EQ(Keyed.Surface->RawPixel(0, 0), 0u) << "the probe pixel is put back";
  const TDXSurfaceItem& Plain = DD.Surfaces[1];
  EXPECT_EQ(Plain.Surface->GetSurfaceDesc().Caps, DDSCAPS_OFFSCREENPLAIN);
  EXPECT_EQ(Plain.Surface->GetColorKey(DDCKEY_SRCBLT, Key), srNoColorKey);
}

TEST_F(Surfaces, ASurfaceThatCannotBeMadeAlwaysRaises) {
  test::TTempDir Dir;
  TXSErrorLog Log(Dir.File("errors.log"));
  DD.ErrorLog = &Log;  // not consulted
  const std::pair<int32_t, int32_t> Sizes[] = {
      {0, 4}, {4, 0}, {-1, 4}, {TSurface::MaxSide + 1, 1}, {TSurface::MaxSide, TSurface::MaxSide}};
  for (const auto& [Width, Height] : Sizes) {
    try {
      DD.AddSurface(Width, Height, true, true, 0);
      ADD_FAILURE() << Width << " x " << Height << " made";
    } catch (const std::runtime_error& E) {
      EXPECT_EQ(std::string(E.what()), "Could not create off-screen buffer.");
    }
  }
  EXPECT_TRUE(Log.Lines.empty());
  EXPECT_THROW(DD.LoadSurfaceFromBitmap(TBitmap(), true, true, 0), std::runtime_error);
  // The failed items keep their places; blitting one is a failed blit.
  EXPECT_EQ(DD.Surfaces.Count(), 6);
  EXPECT_FALSE(DD.Surfaces[0].Surface);
  DD.ErrorLog = nullptr;
  EXPECT_THROW(DD.BltFastSurface(0, 0, 0, TRect{0, 0, 0, 0}, bmNoColorKey), std::runtime_error);
}

TEST_F(Surfaces, LoadSurfaceFromBitmapCopiesThePictureInTheSurfacesFormat) {
  TBitmap Picture(3, 2, 0xFF102030);
  Picture.SetPixel(2, 1, 0x00FF00FF);  // alpha plays no part
  const TBitmap Before = Picture;
  ASSERT_EQ(DD.LoadSurfaceFromBitmap(Picture, true, true, 0xFF00FF), 0);
  const TSurface& Surface = *DD.Surfaces[0].Surface;
  EXPECT_EQ(Surface.Width(), 3);
  EXPECT_EQ(Surface.Height(), 2);
  EXPECT_EQ(Surface.RawPixel(0, 0), 0x00102030u);
  EXPECT_EQ(Surface.RawPixel(2, 1), 0x00FF00FFu);
  EXPECT_EQ(Picture, Before);
  TSurfaceColorKey Key;
  ASSERT_EQ(Surface.GetColorKey(DDCKEY_SRCBLT, Key), srOk);
  EXPECT_EQ(Key.LowValue, 0x00FF00FFu) << "magenta, set before the picture came in";
}

TEST(SurfaceBitDepth, FormatsWithAlphaOrBelowSixteenBitsAreReportedAndStillCopied) {
  struct Case {
    TSurfaceFormat Format;
    bool Reported;
    uint32_t Raw;  // of the pixel 0xFF0000FF (blue)
  };
  const Case Cases[] = {
      {sfRGB332, true, 0x03}, {sfRGB565, false, 0x001F}, {sfXRGB8888, false, 0xFF}, {sfARGB8888, true, 0xFF}};
  const std::string Message = "Invalid bit depth while drawing bitmap onto surface.";
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Format));
    test::TTempDir Dir;
    TXSErrorLog Log(Dir.File("errors.log"));
    TDXDirectDrawSurfaces DD(std::make_shared<TSurfaceDevice>(C.Format), nullptr);
    DD.ErrorLog = &Log;
    ASSERT_EQ(DD.LoadSurfaceFromBitmap(TBitmap(2, 2, 0xFF0000FF), false, false, 0), 0);
    EXPECT_EQ(DD.Surfaces[0].Surface->RawPixel(1, 1), C.Raw);
    ASSERT_EQ(Log.Lines.size(), C.Reported ? 1u : 0u);
    if (!C.Reported) continue;
    EXPECT_TRUE(Log.Lines[0].ends_with("] " + Message));
    DD.ErrorLog = nullptr;
    EXPECT_THROW(DD.LoadSurfaceFromBitmap(TBitmap(2, 2, 0), false, false, 0), std::runtime_error);
  }
}

// Source row: key, A, key, B (source key = key). Target row: T, T, D, D with the
// target's destination key = T.
TEST_F(Surfaces, TheFourBlitModes) {
  constexpr uint32_t K = 0xFF00FF, A = 0x111111, B = 0x222222, T = 0x404040, D = 0x505050;
  struct Case {
    TBltFastMode Mode;
    std::vector<uint32_t> Result;
  };
  const Case Cases[] = {
      {bmNoColorKey, {K, A, K, B}},
      {bmSrcColorKey, {T, A, D, B}},    // keyed source pixels are skipped
      {bmDestColorKey, {K, A, D, D}},   // written only where the target holds its key
      {bmWait, {K, A, K, B}},           // never busy here: a plain copy
  };
  ASSERT_EQ(DD.AddSurface(4, 1, true, true, 0xFF00FF), 0);
  PutRow(*DD.Surfaces[0].Surface, {K, A, K, B});
  const TSurfaceColorKey DestKey{T, T};
  ASSERT_EQ(Target->SetColorKey(DDCKEY_DESTBLT, &DestKey), srOk);
  for (const Case& C : Cases) {
    Target->Fill(0);
    PutRow(*Target, {T, T, D, D});
    DD.BltFastSurface(0, 0, 0, TRect{0, 0, 4, 1}, C.Mode);
    const std::vector<uint32_t> Got = Row(*Target);
    EXPECT_EQ(std::vector<uint32_t>(Got.begin(), Got.begin() + 4), C.Result) << int(C.Mode);
  }
}

TEST_F(Surfaces, BlitsAreClippedToTheTarget) {
  struct Case {
    int32_t X, Y;
    std::vector<std::pair<int32_t, int32_t>> Written;  // target pixels the 2 x 2 source covers
  };
  const Case Cases[] = {
      {-1, -1, {{0, 0}}},
      {7, 3, {{7, 3}}},
      {-1, 3, {{0, 3}}},
      {3, 1, {{3, 1}, {4, 1}, {3, 2}, {4, 2}}},
      {8, 0, {}},
      {-2, 0, {}},
      {0, -2147483647 - 1, {}},
  };
  ASSERT_EQ(DD.AddSurface(2, 2, false, false, 0), 0);
  DD.Surfaces[0].Surface->Fill(0x00ABCDEF);
  for (const Case& C : Cases) {
    Target->Fill(0);
    DD.BltFastSurface(0, C.X, C.Y, TRect{0, 0, 2, 2}, bmNoColorKey);
    std::vector<std::pair<int32_t, int32_t>> Written;
    for (int32_t Y = 0; Y < Target->Height(); ++Y)
      for (int32_t X = 0; X < Target->Width(); ++X)
        if (Target->RawPixel(X, Y) == 0x00ABCDEFu) Written.emplace_back(X, Y);
    EXPECT_EQ(Written, C.Written) << C.X << ", " << C.Y;
  }
  // An empty rectangle is a blit of nothing, not a failure.
  Target->Fill(0);
  DD.BltFastSurface(0, 1, 1, TRect{1, 1, 1, 2}, bmNoColorKey);
  EXPECT_EQ(Target->RawPixel(1, 1), 0u);
}

TEST_F(Surfaces, ABlitWithinOneSurfaceReadsTheSourceAsItWas) {
  ASSERT_EQ(DD.AddSurface(4, 1, false, false, 0), 0);
  PutRow(*DD.Surfaces[0].Surface, {1, 2, 3, 4});
  DD.TargetSurface = DD.Surfaces[0].Surface;
  DD.BltFastSurface(0, 1, 0, TRect{0, 0, 3, 1}, bmNoColorKey);  // overlapping, to the right
  EXPECT_EQ(Row(*DD.Surfaces[0].Surface), (std::vector<uint32_t>{1, 1, 2, 3}));
}

TEST_F(Surfaces, AFailedBlitIsReportedAndDrawsNothing) {
  ASSERT_EQ(DD.AddSurface(2, 2, false, false, 0), 0);  // no source key
  ASSERT_EQ(DD.AddSurface(2, 2, false, true, 0), 1);   // keyed
  DD.Surfaces[0].Surface->Fill(0x00ABCDEF);
  DD.Surfaces[1].Surface->Fill(0x00ABCDEF);
  const TRect Whole{0, 0, 2, 2};
  TSurfaceLock Lock;
  struct Case {
    const char* What;
    std::function<void()> Setup, Blit, Undo;
  };
  const auto Nothing = [] {};
  const Case Cases[] = {
      {"rectangle outside the source", Nothing, [&] { DD.BltFastSurface(1, 0, 0, TRect{0, 0, 3, 2}, bmSrcColorKey); }, Nothing},
      {"rectangle inverted", Nothing, [&] { DD.BltFastSurface(1, 0, 0, TRect{2, 0, 1, 2}, bmSrcColorKey); }, Nothing},
      {"source without a key", Nothing, [&] { DD.BltFastSurface(0, 0, 0, Whole, bmSrcColorKey); }, Nothing},
      {"target without a key", Nothing, [&] { DD.BltFastSurface(1, 0, 0, Whole, bmDestColorKey); }, Nothing},
      {"mode outside the four", Nothing, [&] { DD.BltFastSurface(1, 0, 0, Whole, static_cast<TBltFastMode>(7)); }, Nothing},
      {"source locked", [&] { ASSERT_EQ(DD.Surfaces[1].Surface->Lock(Lock), srOk); },
       [&] { DD.BltFastSurface(1, 0, 0, Whole, bmSrcColorKey); }, [&] { DD.Surfaces[1].Surface->Unlock(); }},
      {"target locked", [&] { ASSERT_EQ(Target->Lock(Lock), srOk); },
       [&] { DD.BltFastSurface(1, 0, 0, Whole, bmSrcColorKey); }, [&] { Target->Unlock(); }},
      {"target of another format", [&] { DD.TargetSurface = MakeSurface(8, 4, sfRGB565); },
       [&] { DD.BltFastSurface(1, 0, 0, Whole, bmSrcColorKey); }, [&] { DD.TargetSurface = Target; }},
      {"no target", [&] { DD.TargetSurface = nullptr; },
       [&] { DD.BltFastSurface(1, 0, 0, Whole, bmSrcColorKey); }, [&] { DD.TargetSurface = Target; }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Target->Fill(0);
    C.Setup();
    ExpectReported("Could not perform BltFast.", C.Blit);
    C.Undo();
    EXPECT_EQ(Target->RawPixel(0, 0), 0u);
  }
  EXPECT_THROW(DD.BltFastSurface(2, 0, 0, Whole, bmNoColorKey), EListError);
}

// ---- Text through every back-end, against the sprite renderer ------------------------

// A glyph sheet of three glyphs whose ink is a pattern of distinct colours with
// magenta (the key) between, so a glyph placed one pixel off shows.
constexpr TColor Magenta = 0xFF00FF;

std::string MakeFont() {
  TXSLoadClass Font;
  Font.CharMap = TBitmap(12, 9, 0x00FF00FF);
  for (int32_t Y = 0; Y < 9; ++Y)
    for (int32_t X = 0; X < 12; ++X)
      if ((X + 2 * Y) % 3 != 0)
        Font.CharMap.SetPixel(X, Y, 0xFF000000u | static_cast<uint32_t>(X * 20 + 10) << 16 |
                                        static_cast<uint32_t>(Y * 25 + 5) << 8 | 0x60);
  Font.ColorKey = Magenta;
  Font.MaxHeight = 7;
  Font.DefaultKerning = 1;
  Font.DefaultSpace = 3;
  Font.DefaultLineHeight = 11;
  TXSGlyphTable Glyphs{};
  for (TXSCharacter& G : Glyphs) G.Empty = true;
  Glyphs['A'] = TXSCharacter{0, 7, 5, 7, 0, false};  // Top, Ascent, Right, Bottom, Left
  Glyphs['g'] = TXSCharacter{0, 5, 9, 9, 5, false};  // a descender below the baseline
  Glyphs['i'] = TXSCharacter{2, 6, 12, 8, 9, false};
  return EncodeFontFile(Font, Glyphs);
}

void DrawTexts(TXSFontEngine& Engine) {
  Engine.DrawText(-2, 3, 0, "Agi iA g");  // runs off the left edge
  Engine.DrawText(40, -4, 0, "gAi");      // and off the top
  const std::vector<std::string> Lines = {"Ag gi iiA", "", "gg A"};
  Engine.DrawTextInRect(TRect{20, 20, 50, 100}, 0, Lines);
  Engine.DrawText(795, 596, 0, "AgA");    // off the right and the bottom
}

class FontThroughBackEnd : public ::testing::Test {
 protected:
  static constexpr TColor Back = 0x302010;  // blue 0x30, green 0x20, red 0x10

  // The sprite renderer's picture of the texts, 0x00RRGGBB per pixel.
  std::vector<uint32_t> SpritesPicture() {
    TSoftwareTarget Screen;
    TDXDirect3DSprites Sprites(&Screen);
    Sprites.Initialize(false, 800, 600, true, 1, 2);
    TXSFontEngine Engine;
    Engine.AttachSprites(&Sprites);
    Load(Engine);
    Sprites.BeginFrame(Back);
    DrawTexts(Engine);
    Sprites.EndFrame();
    EXPECT_TRUE(Screen.PresentNewest());
    std::vector<uint32_t> Pixels;
    for (int32_t Y = 0; Y < 600; ++Y)
      for (int32_t X = 0; X < 800; ++X) Pixels.push_back(Screen.Pixel(X, Y) & 0xFFFFFF);
    return Pixels;
  }

  static int32_t Load(TXSFontEngine& Engine) {
    const std::string File = MakeFont();
    TMemoryStream Stream(File.data(), File.size());
    return Engine.LoadFontFromStream(Stream);
  }

  // Pixels that differ from the background: there must be ink to compare.
  static size_t Ink(const std::vector<uint32_t>& Pixels) {
    size_t N = 0;
    for (const uint32_t P : Pixels) N += P != ColorToRGB(Back);
    return N;
  }

  // The first pixel where the pictures differ and how many do; empty when none.
  static std::string Difference(const std::vector<uint32_t>& Got, const std::vector<uint32_t>& Expected) {
    std::string First;
    size_t Count = 0;
    for (size_t i = 0; i < Expected.size(); ++i) {
      if (Got[i] == Expected[i]) continue;
      if (Count++ == 0)
        First = "(" + std::to_string(i % 800) + ", " + std::to_string(i / 800) + "): " +
                std::to_string(Got[i]) + " instead of " + std::to_string(Expected[i]);
    }
    return Count ? std::to_string(Count) + " pixels differ, first " + First : "";
  }
};

TEST_F(FontThroughBackEnd, SurfacesShowTheSpritesPicture) {
  const auto Screen = MakeSurface(800, 600, sfXRGB8888);
  Screen->Fill(Screen->ColorToRaw(Back));
  TDXDirectDrawSurfaces DD(std::make_shared<TSurfaceDevice>(sfXRGB8888), Screen);
  DD.AddSurface(1, 1, false, false, 0);  // the sheet takes the next index
  TXSFontEngine Engine;
  Engine.AttachDirectDraw(&DD);
  ASSERT_EQ(Load(Engine), 0);
  EXPECT_EQ(Engine.Fonts()[0].ImageIndex, 1);
  EXPECT_EQ(DD.Surfaces[1].Width, 12);
  EXPECT_EQ(DD.Surfaces[1].ColorKey, Magenta);
  DrawTexts(Engine);
  std::vector<uint32_t> Pixels;
  for (int32_t Y = 0; Y < 600; ++Y)
    for (int32_t X = 0; X < 800; ++X) Pixels.push_back(Screen->RawPixel(X, Y));
  const std::vector<uint32_t> Expected = SpritesPicture();
  EXPECT_GT(Ink(Expected), 100u);
  EXPECT_EQ(Difference(Pixels, Expected), "");
}

TEST_F(FontThroughBackEnd, BitmapsShowTheSpritesPicture) {
  TBitmap Screen(800, 600, 0xFF000000u | ColorToRGB(Back));
  TXSWindowsBitmaps Bitmaps;
  Bitmaps.Target = &Screen;
  Bitmaps.AddBitmap();
  TXSFontEngine Engine;
  Engine.AttachWindows(&Bitmaps);
  ASSERT_EQ(Load(Engine), 0);
  EXPECT_EQ(Engine.Fonts()[0].ImageIndex, 1);
  EXPECT_EQ(Bitmaps.Bitmaps[1].Bitmap, Engine.Fonts()[0].CharMap);
  EXPECT_EQ(Bitmaps.Bitmaps[1].TransparentColor, Magenta);
  DrawTexts(Engine);
  std::vector<uint32_t> Pixels;
  for (int32_t Y = 0; Y < 600; ++Y)
    for (int32_t X = 0; X < 800; ++X) Pixels.push_back(Screen.Pixel(X, Y) & 0xFFFFFF);
  const std::vector<uint32_t> Expected = SpritesPicture();
  EXPECT_GT(Ink(Expected), 100u);
  EXPECT_EQ(Difference(Pixels, Expected), "");
}

TEST_F(FontThroughBackEnd, NothingIsUploadedOrDrawnWithoutTheSelectedBackEnd) {
  TXSFontEngine Engine;
  Engine.SetBackend(xbDirectDraw);
  ASSERT_EQ(Load(Engine), 0);
  EXPECT_EQ(Engine.Fonts()[0].ImageIndex, 0);
  Engine.DrawText(0, 0, 0, "Agi");  // no target: a call that draws nothing
  TXSWindowsBitmaps Bitmaps;
  Engine.AttachWindows(&Bitmaps);
  Engine.AttachDirectDraw(nullptr);  // selects the surfaces, of which there are none
  EXPECT_EQ(Engine.Backend(), xbDirectDraw);
  EXPECT_EQ(Engine.WindowsTarget(), &Bitmaps);
  EXPECT_EQ(Load(Engine), 1);
  EXPECT_EQ(Bitmaps.Bitmaps.Count(), 0);
}

}  // namespace
}  // namespace korvala
