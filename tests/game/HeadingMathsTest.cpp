// Debris flies along the sine and cosine of a whole-degree heading (0..359), and its
// place is truncated to whole pixels, so one bit of difference in the C library's
// answer could move a piece a pixel and a recorded mission would replay differently on
// another system. The answers for every heading are pinned here by their bits; the
// Windows build runs this test under Wine against its own C library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/GameTypes.h"

namespace korvala {
namespace {

uint64_t Bits(double V) {
  uint64_t B = 0;
  std::memcpy(&B, &V, sizeof B);
  return B;
}

TEST(HeadingMaths, EveryHeadingsSineAndCosineAreTheSameBitsOnEverySystem) {
  // Read at run time, so the compiler cannot work the values out itself.
  volatile int32_t Headings = 360;
  uint64_t Hash = 14695981039346656037ull;  // FNV-1a over the values' bytes
  std::string Values;
  for (int32_t Heading = 0; Heading < Headings; ++Heading) {
    const double Radians = static_cast<double>(Heading) * kDegToRad;
    for (const uint64_t B : {Bits(std::sin(Radians)), Bits(std::cos(Radians))}) {
      for (int32_t Byte = 0; Byte < 8; ++Byte) {
        Hash = (Hash ^ ((B >> (8 * Byte)) & 0xFF)) * 1099511628211ull;
      }
      char Line[32];
      std::snprintf(Line, sizeof Line, " %016llx", static_cast<unsigned long long>(B));
      Values += Line;
    }
    Values += '\n';
  }
  EXPECT_EQ(Hash, 0x1140051c3ccd6ee4ull) << "the sines and cosines of the headings 0..359 differ from the "
                             "ones the recordings were made with; they are:\n"
                          << Values;
}

}  // namespace
}  // namespace korvala
