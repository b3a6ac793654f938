// The picture enlarged on the CPU: sharp whole multiples, and the smoothed fit checked
// pixel by pixel against a plain model of its sampling, on pictures with a row pitch
// wider than the picture so that nothing beside the place is touched.
#include "pixels/PictureScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace korvala {
namespace {

constexpr uint32_t kUntouched = 0x12345678u;

// W x H noise with a pitch of W + 3, alpha varied too (the output is opaque anyway).
std::vector<uint32_t> Noise(int32_t W, int32_t H, uint32_t Seed) {
  std::vector<uint32_t> P(static_cast<size_t>(W + 3) * static_cast<size_t>(H));
  uint32_t S = Seed;
  for (uint32_t& V : P) {
    S = S * 1664525u + 1013904223u;
    V = S;
  }
  return P;
}

TEST(EnlargeSharp, EachPixelBecomesAFactorSquareAndNothingElseIsWritten) {
  struct Case {
    int32_t W, H, Factor;
  } const Cases[] = {{800, 600, 1}, {800, 600, 2}, {37, 11, 3}, {5, 4, 4}, {1, 1, 8}};
  for (const Case& C : Cases) {
    const std::vector<uint32_t> Src = Noise(C.W, C.H, 7u * static_cast<uint32_t>(C.Factor));
    const ptrdiff_t SrcPitch = C.W + 3, Pitch = C.W * C.Factor + 5;  // two spare pixels each side
    const int32_t OutH = C.H * C.Factor;
    std::vector<uint32_t> Dst(static_cast<size_t>(Pitch) * static_cast<size_t>(OutH + 2), kUntouched);
    EnlargeSharp(Src.data(), C.W, C.H, SrcPitch, C.Factor, Dst.data() + Pitch + 2, Pitch);
    for (int32_t Y = 0; Y < OutH + 2; ++Y) {
      for (ptrdiff_t X = 0; X < Pitch; ++X) {
        const bool Inside = Y >= 1 && Y <= OutH && X >= 2 && X < 2 + C.W * C.Factor;
        const uint32_t Want =
            Inside ? Src[static_cast<size_t>((Y - 1) / C.Factor * SrcPitch + (X - 2) / C.Factor)] | 0xFF000000u
                   : kUntouched;
        ASSERT_EQ(Dst[static_cast<size_t>(Y * Pitch + X)], Want)
            << C.W << "x" << C.H << " times " << C.Factor << " at (" << X << ", " << Y << ")";
      }
    }
  }
}

// The sampling the fit promises, one output pixel at a time: the centre of output pixel
// P of Out maps to (P + 1/2) * Large / Out - 1/2 in the enlarged picture (Large = In *
// Factor pixels), floored to 1/256; the pixel at or before it and the next, clamped to
// the picture, are read from the picture at their index / Factor.
struct TModelTap {
  int32_t From, To;
  uint32_t Weight;
};
TModelTap ModelTap(int32_t P, int32_t Out, int32_t In, int32_t Factor) {
  const int64_t Large = int64_t{In} * Factor;
  const int64_t Num = (2 * int64_t{P} + 1) * Large * 256 - 256 * int64_t{Out};  // 256 * 2 * Out * (centre - 1/2)
  const int64_t Den = 2 * int64_t{Out};
  const int64_t U = Num >= 0 ? Num / Den : -((-Num + Den - 1) / Den);  // floor
  const int64_t I = U >= 0 ? U / 256 : -((-U + 255) / 256);
  const auto At = [&](int64_t L) { return static_cast<int32_t>(std::clamp<int64_t>(L, 0, Large - 1) / Factor); };
  return {At(I), At(I + 1), static_cast<uint32_t>(U - I * 256)};
}
uint32_t ModelBlend(uint32_t A, uint32_t B, uint32_t W) {
  uint32_t R = 0;
  for (int Shift = 0; Shift < 32; Shift += 8) {
    const uint32_t CA = (A >> Shift) & 0xFF, CB = (B >> Shift) & 0xFF;
    R |= ((CA * (256 - W) + CB * W + 128) / 256) << Shift;
  }
  return R;
}

TEST(SmoothFit, EveryPixelIsTheModelsSample) {
  struct Case {
    int32_t W, H, Factor, OutW, OutH;
  } const Cases[] = {
      {800, 600, 1, 1440, 1080},  // 1920 x 1080
      {800, 600, 2, 1920, 1440},  // 2560 x 1440
      {800, 600, 3, 2880, 2160},  // 3840 x 2160
      {800, 600, 1, 1066, 800},   // 1280 x 800
      {800, 600, 1, 640, 480},    // smaller than the picture
      {7, 5, 1, 13, 11},  {7, 5, 2, 15, 9},  {3, 2, 1, 1, 1},  {1, 1, 1, 9, 9},
  };
  TSmoothFit Fit;  // one for all: it must notice the sizes change
  for (const Case& C : Cases) {
    const std::vector<uint32_t> Src = Noise(C.W, C.H, static_cast<uint32_t>(C.OutW));
    const ptrdiff_t SrcPitch = C.W + 3, Pitch = C.OutW + 2;
    std::vector<uint32_t> Dst(static_cast<size_t>(Pitch) * static_cast<size_t>(C.OutH), kUntouched);
    Fit.Scale(Src.data(), C.W, C.H, SrcPitch, C.Factor, Dst.data(), C.OutW, C.OutH, Pitch);
    for (int32_t Y = 0; Y < C.OutH; ++Y) {
      const TModelTap Down = ModelTap(Y, C.OutH, C.H, C.Factor);
      for (int32_t X = 0; X < C.OutW; ++X) {
        const TModelTap Across = ModelTap(X, C.OutW, C.W, C.Factor);
        const auto Row = [&](int32_t R) {
          const uint32_t* In = Src.data() + R * SrcPitch;
          return ModelBlend(In[Across.From], In[Across.To], Across.From == Across.To ? 0 : Across.Weight);
        };
        const uint32_t Want =
            ModelBlend(Row(Down.From), Row(Down.To), Down.From == Down.To ? 0 : Down.Weight) | 0xFF000000u;
        ASSERT_EQ(Dst[static_cast<size_t>(Y * Pitch + X)], Want)
            << C.W << "x" << C.H << " times " << C.Factor << " to " << C.OutW << "x" << C.OutH << " at (" << X << ", "
            << Y << ")";
      }
      for (ptrdiff_t X = C.OutW; X < Pitch; ++X) ASSERT_EQ(Dst[static_cast<size_t>(Y * Pitch + X)], kUntouched);
    }
  }
}

// A fit onto exactly the whole multiple is the sharp enlargement; an even colour stays
// that colour at any size.
TEST(SmoothFit, WholeMultipleIsSharpAndEvenColourStays) {
  const std::vector<uint32_t> Src = Noise(40, 30, 3);
  std::vector<uint32_t> Sharp(120 * 90), Smooth(120 * 90);
  EnlargeSharp(Src.data(), 40, 30, 43, 3, Sharp.data(), 120);
  TSmoothFit Fit;
  Fit.Scale(Src.data(), 40, 30, 43, 3, Smooth.data(), 120, 90, 120);
  EXPECT_EQ(Smooth, Sharp);

  const std::vector<uint32_t> Even(43 * 30, 0x80C06020u);
  std::vector<uint32_t> Out(97 * 71);
  Fit.Scale(Even.data(), 40, 30, 43, 2, Out.data(), 97, 71, 97);
  for (const uint32_t P : Out) ASSERT_EQ(P, 0xFFC06020u);
}

}  // namespace
}  // namespace korvala
