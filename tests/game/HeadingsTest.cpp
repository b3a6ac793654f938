// The headings' table against the C library: every whole degree's sine and cosine within
// one unit in the last place of the library's (either rounds a few differently; the
// table is the correctly rounded value), the same answer for the same heading on every
// system, and values outside the table taken from the library.
#include "game/Headings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/GameTypes.h"

namespace korvala {
namespace {

int64_t Ordered(double V) {
  int64_t B = 0;
  std::memcpy(&B, &V, sizeof B);
  return B < 0 ? INT64_MIN - B : B;  // doubles as integers in their order
}

// How many doubles lie between A and B.
int64_t UnitsApart(double A, double B) {
  const int64_t D = Ordered(A) - Ordered(B);
  return D < 0 ? -D : D;
}

TEST(Headings, EveryWholeDegreeIsTheLibrarysSineAndCosineWithinOneUnit) {
  volatile int32_t Headings = 360;  // read at run time: the library is asked, not the compiler
  int32_t Different = 0;
  for (int32_t Heading = 0; Heading < Headings; ++Heading) {
    const double Radians = Heading * kDegToRad;
    const double Sine = std::sin(Radians), Cosine = std::cos(Radians);
    if (Heading % 90 == 0) {  // a library may give a nearly-nothing with fewer digits
      EXPECT_NEAR(HeadingSine(Heading), Sine, 1e-15) << Heading;
      EXPECT_NEAR(HeadingCosine(Heading), Cosine, 1e-15) << Heading;
    } else {
      EXPECT_LE(UnitsApart(HeadingSine(Heading), Sine), 1) << Heading;
      EXPECT_LE(UnitsApart(HeadingCosine(Heading), Cosine), 1) << Heading;
    }
    Different += HeadingSine(Heading) != Sine || HeadingCosine(Heading) != Cosine;
  }
  EXPECT_LE(Different, 8) << "the table is meant to differ from a library only where it rounds off";
}

TEST(Headings, TheQuarterTurnsAreExactOrNearlyNothing) {
  struct Case {
    double Degrees, Sine, Cosine;
  } const Cases[] = {{0, 0, 1}, {90, 1, 6.123233995736766e-17}, {180, 1.2246467991473532e-16, -1},
                     {270, -1, -1.8369701987210297e-16}};
  for (const Case& C : Cases) {
    EXPECT_EQ(HeadingSine(C.Degrees), C.Sine) << C.Degrees;
    EXPECT_EQ(HeadingCosine(C.Degrees), C.Cosine) << C.Degrees;
  }
}

TEST(Headings, AnythingButAWholeDegreeFrom0To359IsTheLibrarys) {
  for (const double Degrees : {-1.0, 360.0, 359.5, 0.25, 720.0, -90.0, 1e9}) {
    EXPECT_EQ(HeadingSine(Degrees), std::sin(Degrees * kDegToRad)) << Degrees;
    EXPECT_EQ(HeadingCosine(Degrees), std::cos(Degrees * kDegToRad)) << Degrees;
  }
  EXPECT_TRUE(std::isnan(HeadingSine(NAN)));
}

}  // namespace
}  // namespace korvala
