// The headings' table against exact values worked out here in integer arithmetic: every
// whole degree's sine and cosine the correctly rounded one, bit for bit, the same answer
// for the same heading on every system, and values outside the table taken from the
// library.
#include "game/Headings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/GameTypes.h"

namespace korvala {
namespace {

// Fixed-point numbers of 32 integer and 288 fraction bits, for the exact sines the table
// is checked against: no C library's sine or cosine, only integer arithmetic.
constexpr int kFractionLimbs = 9;
constexpr int kLimbs = kFractionLimbs + 1;
using TFixed = std::array<uint32_t, kLimbs>;  // least significant limb first

TFixed FromDouble(double V) {  // V >= 0, at least 2^-200 where not 0; exact
  TFixed Out{};
  if (V == 0) return Out;
  int Exponent = 0;
  const double Mantissa = std::frexp(V, &Exponent);  // V = Mantissa * 2^Exponent exactly
  uint64_t Bits = static_cast<uint64_t>(std::ldexp(Mantissa, 53));  // 53 bits, exact
  // Bit k of Bits stands for 2^(Exponent - 53 + k), at fixed-point bit 288 + that.
  for (int k = 0; k < 53; ++k, Bits >>= 1) {
    if (!(Bits & 1)) continue;
    const int At = kFractionLimbs * 32 + Exponent - 53 + k;
    Out[At / 32] |= uint32_t{1} << (At % 32);
  }
  return Out;
}

TFixed Add(const TFixed& A, const TFixed& B) {
  TFixed Out{};
  uint64_t Carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    Carry += uint64_t{A[i]} + B[i];
    Out[i] = static_cast<uint32_t>(Carry);
    Carry >>= 32;
  }
  return Out;
}

bool Less(const TFixed& A, const TFixed& B) {
  for (int i = kLimbs - 1; i >= 0; --i) {
    if (A[i] != B[i]) return A[i] < B[i];
  }
  return false;
}

TFixed Subtract(const TFixed& A, const TFixed& B) {  // A >= B
  TFixed Out{};
  int64_t Borrow = 0;
  for (int i = 0; i < kLimbs; ++i) {
    int64_t D = int64_t{A[i]} - B[i] - Borrow;
    Borrow = D < 0;
    Out[i] = static_cast<uint32_t>(D + (Borrow << 32));
  }
  return Out;
}

TFixed Multiply(const TFixed& A, const TFixed& B) {  // truncated to 288 fraction bits
  std::array<uint64_t, 2 * kLimbs + 1> Wide{};
  for (int i = 0; i < kLimbs; ++i) {
    uint64_t Carry = 0;
    for (int j = 0; j < kLimbs; ++j) {
      const uint64_t T = uint64_t{A[i]} * B[j] + Wide[i + j] + Carry;
      Wide[i + j] = T & 0xFFFFFFFFu;
      Carry = T >> 32;
    }
    Wide[i + kLimbs] += Carry;
  }
  TFixed Out{};
  for (int i = 0; i < kLimbs; ++i) Out[i] = static_cast<uint32_t>(Wide[i + kFractionLimbs]);
  return Out;
}

TFixed Divide(const TFixed& A, uint32_t D) {  // truncated
  TFixed Out{};
  uint64_t Rest = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    Rest = (Rest << 32) | A[i];
    Out[i] = static_cast<uint32_t>(Rest / D);
    Rest %= D;
  }
  return Out;
}

// The nearest double to V (>= 0), and whether V lies far enough from the midpoint
// between two doubles that its error (below 2^9 units of the last fixed-point bit)
// cannot change the answer.
struct TRounded {
  double Value;
  bool Certain;
};
TRounded Round(const TFixed& V) {
  const auto Bit = [&](int At) { return (V[At / 32] >> (At % 32) & 1) != 0; };
  int Top = kLimbs * 32 - 1;
  while (Top >= 0 && !Bit(Top)) --Top;
  if (Top < 0) return {0.0, true};
  uint64_t Mantissa = 0;
  for (int At = Top; At > Top - 53; --At) Mantissa = Mantissa << 1 | Bit(At);
  // The bit below the mantissa says above or below the midpoint; V is that near the
  // midpoint only when every bit under it down to the error's reach is its opposite.
  const int Half = Top - 53;
  bool Certain = false;
  for (int At = Half - 1; At >= 11 && !Certain; --At) Certain = Bit(At) == Bit(Half);
  return {std::ldexp(static_cast<double>(Mantissa + Bit(Half)), Top - 52 - kFractionLimbs * 32), Certain};
}

// sin(X) and cos(X) of a double X in [0, 2pi), exactly rounded, by their Taylor series
// summed in fixed point: the terms fall below 2^-290 long before the 130th, and the
// sum's error is a unit of 2^-288 per term.
struct TExact {
  TRounded Sine, Cosine;
  bool SineNegative, CosineNegative;
};
TExact ExactSineCosine(double X) {
  const TFixed Square = Multiply(FromDouble(X), FromDouble(X));
  TExact Out{};
  for (const bool Sine : {true, false}) {
    TFixed Term = Sine ? FromDouble(X) : FromDouble(1.0);
    TFixed Plus{}, Minus{};
    for (uint32_t n = Sine ? 1 : 0, k = 0; n < 130; n += 2, ++k) {
      (k % 2 ? Minus : Plus) = Add(k % 2 ? Minus : Plus, Term);
      Term = Divide(Divide(Multiply(Term, Square), n + 1), n + 2);
    }
    const bool Negative = Less(Plus, Minus);
    const TRounded R = Round(Negative ? Subtract(Minus, Plus) : Subtract(Plus, Minus));
    (Sine ? Out.Sine : Out.Cosine) = R;
    (Sine ? Out.SineNegative : Out.CosineNegative) = Negative;
  }
  return Out;
}

uint64_t BitsOf(double V) {
  uint64_t B = 0;
  std::memcpy(&B, &V, sizeof B);
  return B;
}

// The series against known values first, so that a fault in it cannot pass the table.
TEST(Headings, TheExactSeriesGivesKnownValues) {
  const TExact Zero = ExactSineCosine(0);
  EXPECT_EQ(BitsOf(Zero.Sine.Value), BitsOf(0.0));
  EXPECT_EQ(Zero.Cosine.Value, 1.0);
  // sin(1) and cos(1) correctly rounded; sin(2^-30) rounds to 2^-30 itself.
  const TExact One = ExactSineCosine(1.0);
  EXPECT_EQ(One.Sine.Value, 0x1.aed548f090ceep-1);
  EXPECT_EQ(One.Cosine.Value, 0x1.14a280fb5068cp-1);
  EXPECT_EQ(ExactSineCosine(0x1p-30).Sine.Value, 0x1p-30);
  // The double nearest pi: its sine is pi minus that double, 1.2246...e-16.
  const TExact Pi = ExactSineCosine(3.141592653589793);
  EXPECT_EQ(Pi.Sine.Value, 0x1.1a62633145c07p-53);
  EXPECT_FALSE(Pi.SineNegative);
  EXPECT_EQ(Pi.Cosine.Value, 1.0);
  EXPECT_TRUE(Pi.CosineNegative);
}

// Every entry, bit for bit, is the correctly rounded sine and cosine of the double
// Heading * kDegToRad: a unit off anywhere fails, whatever the running library says.
TEST(Headings, EveryWholeDegreeIsTheExactlyRoundedSineAndCosine) {
  for (int32_t Heading = 0; Heading < 360; ++Heading) {
    const TExact E = ExactSineCosine(Heading * kDegToRad);
    ASSERT_TRUE(E.Sine.Certain && E.Cosine.Certain) << Heading << " lies too near a midpoint to round";
    const double Sine = E.SineNegative ? -E.Sine.Value : E.Sine.Value;
    const double Cosine = E.CosineNegative ? -E.Cosine.Value : E.Cosine.Value;
    EXPECT_EQ(BitsOf(HeadingSine(Heading)), BitsOf(Sine)) << Heading << ": " << HeadingSine(Heading) << " vs " << Sine;
    EXPECT_EQ(BitsOf(HeadingCosine(Heading)), BitsOf(Cosine)) << Heading << ": " << HeadingCosine(Heading) << " vs " << Cosine;
  }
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
