// Pictures from files: the size a header declares is read without decoding, and a
// picture declaring more than the limit is refused before it costs anything.
#include "platform/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/Fixtures.h"

namespace korvala {
namespace {

std::string HostilePng(uint32_t Width, uint32_t Height) { return test::MakeHostilePng(Width, Height); }

// A BMP with the given header fields put into a real 3 x 5 file.
std::string BmpWithSize(int32_t Width, int32_t Height) {
  std::string S = test::MakeBmp(3, 5, 0xFF112233);
  for (int i = 0; i < 4; ++i) {
    S[18 + i] = static_cast<char>((static_cast<uint32_t>(Width) >> (8 * i)) & 0xFF);
    S[22 + i] = static_cast<char>((static_cast<uint32_t>(Height) >> (8 * i)) & 0xFF);
  }
  return S;
}

// A JPEG's first markers: start of image, an APP0 segment, then a baseline frame.
std::string JpegHead(uint16_t Width, uint16_t Height, bool WithFrame = true) {
  std::string S("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  if (WithFrame) {
    S += std::string("\xFF\xC0\x00\x11\x08", 5);
    S += static_cast<char>(Height >> 8), S += static_cast<char>(Height & 0xFF);
    S += static_cast<char>(Width >> 8), S += static_cast<char>(Width & 0xFF);
    S += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  }
  S += std::string("\xFF\xD9", 2);
  return S;
}

TEST(ImageTest, HeaderSizesAreReadWithoutDecoding) {
  std::string Core = test::MakeBmp(3, 5, 0xFF000000).substr(0, 26);
  Core[14] = 12, Core[15] = Core[16] = Core[17] = 0;  // the old core header: 16-bit sizes
  Core[18] = 7, Core[19] = 1, Core[20] = 9, Core[21] = 0;
  const struct {
    const char* Name;
    std::string Data;
    bool Read;
    int32_t Width, Height;
  } Cases[] = {
      {"png", HostilePng(20000, 20000), true, 20000, 20000},
      {"png wider than int", HostilePng(0x80000000u, 1), false, 0, 0},
      {"png cut short", HostilePng(1, 1).substr(0, 20), false, 0, 0},
      {"bmp", test::MakeBmp(3, 5, 0xFF000000), true, 3, 5},
      {"bmp top down", BmpWithSize(3, -5), true, 3, 5},
      {"bmp lowest height", BmpWithSize(3, INT32_MIN), false, 0, 0},
      {"bmp core header", Core, true, 263, 9},
      {"bmp cut short", test::MakeBmp(3, 5, 0).substr(0, 20), false, 0, 0},
      {"jpeg", JpegHead(640, 480), true, 640, 480},
      {"jpeg without a frame", JpegHead(1, 1, false), false, 0, 0},
      {"jpeg cut in its frame", JpegHead(640, 480).substr(0, 26), false, 0, 0},
      {"gif", "GIF89a\x01\x00\x01\x00", false, 0, 0},
      {"text", "not a picture", false, 0, 0},
      {"empty", "", false, 0, 0},
  };
  for (const auto& Case : Cases) {
    int32_t W = -1, H = -1;
    std::string Error;
    EXPECT_EQ(ReadImageSize(Case.Data.data(), Case.Data.size(), W, H, &Error), Case.Read) << Case.Name;
    if (Case.Read) {
      EXPECT_EQ(W, Case.Width) << Case.Name;
      EXPECT_EQ(H, Case.Height) << Case.Name;
    } else {
      EXPECT_FALSE(Error.empty()) << Case.Name;
    }
  }
}

TEST(ImageTest, ADeclaredSizeBeyondTheLimitIsRefusedBeforeDecoding) {
  const std::string Png = HostilePng(20000, 20000);
  ASSERT_EQ(Png.size(), 65u);
  TImage Image;
  std::string Error;
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_FALSE(DecodeImage(Png.data(), Png.size(), Image, &Error));
  EXPECT_NE(Error.find("20000 x 20000"), std::string::npos) << Error;
  EXPECT_NE(Error.find("8192 x 8192"), std::string::npos) << Error;
  EXPECT_TRUE(Image.Pixels.empty());
  // Decoding 20000 x 20000 pixels would take seconds; the refusal takes none.
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(1));

  // At the limit a picture is decoded; one pixel more in either direction is not.
  const std::string Bmp = test::MakeBmp(3, 5, 0xFF112233);
  EXPECT_TRUE(DecodeImage(Bmp.data(), Bmp.size(), Image, &Error, 5)) << Error;
  EXPECT_EQ(Image.Width, 3);
  EXPECT_EQ(Image.Height, 5);
  EXPECT_FALSE(DecodeImage(Bmp.data(), Bmp.size(), Image, &Error, 4));
  EXPECT_NE(Error.find("3 x 5"), std::string::npos) << Error;
  const std::string Wide = test::MakeBmp(5, 3, 0xFF112233);
  EXPECT_FALSE(DecodeImage(Wide.data(), Wide.size(), Image, &Error, 4));
}

TEST(ImageTest, ADecoderFailureGivesTheDecodersReason) {
  TImage Image;
  std::string Error;
  const std::string Png = HostilePng(4, 4);  // a size in range, but no valid data
  EXPECT_FALSE(DecodeImage(Png.data(), Png.size(), Image, &Error));
  EXPECT_FALSE(Error.empty());
  EXPECT_FALSE(DecodeImage("", 0, Image, &Error));
  EXPECT_EQ(Error, "empty image data");
}

}  // namespace
}  // namespace korvala

namespace korvala {
namespace {

// A file of Format written as PNG or BMP: pixels that differ in every channel, some
// see-through, and for the keyed case a transparent colour.
std::string EncodedPicture(uint32_t Format, bool Png, bool Keyed) {
  SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, SDL_BITSPERPIXEL(Format), Format);
  EXPECT_NE(S, nullptr) << SDL_GetPixelFormatName(Format);
  if (!S) return {};
  if (S->format->palette) {
    SDL_Color Colors[16];
    for (int i = 0; i < 16; ++i) {
      Colors[i] = SDL_Color{static_cast<Uint8>(i * 16), static_cast<Uint8>(255 - i * 9), static_cast<Uint8>(i * 5),
                            static_cast<Uint8>(i % 3 == 0 ? 0 : 255)};
    }
    SDL_SetPaletteColors(S->format->palette, Colors, 0, 16);
  }
  for (int Y = 0; Y < S->h; ++Y) {
    for (int X = 0; X < S->w; ++X) {
      const SDL_Rect R{X, Y, 1, 1};
      const int I = X + 7 * Y;
      const Uint32 Pixel = S->format->palette
                               ? static_cast<Uint32>(I % 16)
                               : SDL_MapRGBA(S->format, static_cast<Uint8>(I * 7), static_cast<Uint8>(255 - I * 3),
                                             static_cast<Uint8>(I * 11), static_cast<Uint8>(I % 4 == 0 ? 0 : 40 * (I % 7)));
      SDL_FillRect(S, &R, Pixel);
    }
  }
  if (Keyed) SDL_SetColorKey(S, SDL_TRUE, S->format->palette ? 5 : SDL_MapRGB(S->format, 7 * 5, 255 - 15, 55));
  std::string Bytes(64 * 1024, '\0');
  SDL_RWops* Rw = SDL_RWFromMem(Bytes.data(), static_cast<int>(Bytes.size()));
  const int Saved = Png ? IMG_SavePNG_RW(S, Rw, 0) : SDL_SaveBMP_RW(S, Rw, 0);
  Bytes.resize(static_cast<size_t>(SDL_RWtell(Rw)));
  SDL_RWclose(Rw);
  SDL_FreeSurface(S);
  EXPECT_EQ(Saved, 0) << SDL_GetError();
  return Bytes;
}

// The PNG with a tRNS chunk after its header that makes the colour R, G, B transparent
// (the file must be true colour without alpha).
std::string WithTransparentColour(std::string Png, uint8_t R, uint8_t G, uint8_t B) {
  EXPECT_EQ(Png.size() > 25 ? Png[25] : -1, 2) << "not an RGB PNG";
  std::string Chunk("tRNS", 4);
  for (const uint8_t V : {R, G, B}) Chunk += std::string{'\0', static_cast<char>(V)};
  uint32_t Crc = 0xFFFFFFFFu;
  for (const char C : Chunk) {
    Crc ^= static_cast<uint8_t>(C);
    for (int k = 0; k < 8; ++k) Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
  }
  Crc ^= 0xFFFFFFFFu;
  std::string Whole("\0\0\0\x06", 4);
  Whole += Chunk;
  for (int Shift = 24; Shift >= 0; Shift -= 8) Whole += static_cast<char>((Crc >> Shift) & 0xFF);
  Png.insert(8 + 25, Whole);  // after the signature and the IHDR chunk
  return Png;
}

// Whatever format a file decodes to (true colour with or without alpha, a palette, a
// transparent colour), the image holds what SDL's own conversion of the decoded
// surface to 0xAARRGGBB gives.
TEST(ImageTest, EveryDecodedFormatBecomesTheSameArgbAsSdlsConversion) {
  const struct {
    uint32_t Format;
    bool Keyed;
  } Cases[] = {{SDL_PIXELFORMAT_RGB24, false},    {SDL_PIXELFORMAT_RGB24, true},
               {SDL_PIXELFORMAT_ABGR8888, false}, {SDL_PIXELFORMAT_ARGB8888, false},
               {SDL_PIXELFORMAT_RGB888, true},    {SDL_PIXELFORMAT_INDEX8, false},
               {SDL_PIXELFORMAT_INDEX8, true}};
  // SDL_image with its own PNG writer (miniz: the Windows build, which has no libpng)
  // writes every PNG with alpha; there is no true-colour file to give a tRNS chunk to.
  const std::string Sample = EncodedPicture(SDL_PIXELFORMAT_RGB24, true, false);
  const bool TrueColourPngs = Sample.size() > 25 && Sample[25] == 2;
  for (const auto& Case : Cases) {
    for (const int Kind : {0, 1, 2}) {
      const bool Png = Kind != 1;
      // Kind 2: a true-colour PNG whose tRNS chunk names one of its colours.
      if (Kind == 2 && (Case.Format != SDL_PIXELFORMAT_RGB24 || Case.Keyed || !TrueColourPngs)) continue;
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(Case.Format)) + (Case.Keyed ? " keyed" : "") +
                   (Kind == 0 ? " PNG" : Kind == 1 ? " BMP" : " PNG with tRNS"));
      std::string File = EncodedPicture(Case.Format, Png, Case.Keyed);
      if (Kind == 2) File = WithTransparentColour(File, 7 * 5, 255 - 15, 55);
      ASSERT_FALSE(File.empty());
      SDL_Surface* Loaded = IMG_Load_RW(SDL_RWFromConstMem(File.data(), static_cast<int>(File.size())), 1);
      ASSERT_NE(Loaded, nullptr) << IMG_GetError();
      if (Kind == 2) {
        EXPECT_TRUE(SDL_HasColorKey(Loaded));
      }
      SDL_Surface* Reference = SDL_ConvertSurfaceFormat(Loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(Loaded);
      ASSERT_NE(Reference, nullptr);
      std::vector<uint32_t> Expected(static_cast<size_t>(Reference->w * Reference->h));
      for (int Y = 0; Y < Reference->h; ++Y) {
        std::memcpy(&Expected[static_cast<size_t>(Y * Reference->w)],
                    static_cast<const uint8_t*>(Reference->pixels) + Y * Reference->pitch,
                    static_cast<size_t>(Reference->w) * 4);
      }
      SDL_FreeSurface(Reference);

      TImage Image;
      std::string Error;
      ASSERT_TRUE(DecodeImage(File.data(), File.size(), Image, &Error)) << Error;
      EXPECT_EQ(Image.Width, 7);
      EXPECT_EQ(Image.Height, 5);
      EXPECT_EQ(Image.Pixels, Expected);
    }
  }
}

}  // namespace
}  // namespace korvala
