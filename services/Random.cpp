/*
 * Advances a 32-bit seed, wrapping on overflow, and scales each result.
 */
#include "services/Random.h"

#include "services/Clock.h"

namespace korvala {

uint32_t TRandom::Next() {
  FSeed = FSeed * 0x08088405u + 1u;
  return FSeed;
}

int32_t TRandom::Random(int32_t N) {
  // Drawn before the check, so the seed moves even when N <= 0.
  const uint32_t R = Next();
  if (N <= 0) return 0;
  // The product's high half: R = 0x80000000 with N = 10 gives 5.
  return static_cast<int32_t>((static_cast<uint64_t>(R) * static_cast<uint32_t>(N)) >> 32);
}

double TRandom::RandomFloat() { return Next() * (1.0 / 4294967296.0); }

void TRandom::Randomize(IClock& Clock) {
  const uint64_t C = Clock.PerformanceCounter();
  FSeed = static_cast<uint32_t>(C ^ (C >> 32));
}

}  // namespace korvala
