// Pictures from files: the size a header declares is read without decoding, and a
// picture declaring more than the limit is refused before it costs anything.
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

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
