// The game's one random generator. A linear congruential generator with a 32-bit
// seed: cheap, and the same seed gives the same game, which is what tests rely on.
#pragma once

#include <cstdint>

namespace korvala {

class IClock;

class TRandom {
 public:
  TRandom() = default;
  explicit TRandom(uint32_t Seed) : FSeed(Seed) {}

  int32_t Random(int32_t N);       // uniform 0..N-1; 0 for N <= 0
  double RandomFloat();            // uniform in [0, 1)
  void Randomize(IClock& Clock);   // reseed from the clock's fine counter
  void SetSeed(uint32_t Seed) { FSeed = Seed; }
  uint32_t Seed() const { return FSeed; }

 private:
  uint32_t Next();
  uint32_t FSeed = 0;
};

}  // namespace korvala
