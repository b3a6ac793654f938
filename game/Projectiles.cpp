// Player shots, enemy shots and bonuses: movement, hits, pick-ups, drawing.
#include <cmath>

#include "platform/Clock.h"
#include "shell/Form1.h"

namespace korvala {

// Squares summed in 64 bits: far-apart points give their true distance rather than a
// wrapped 32-bit sum.
double TForm1::Distance(TPoint A, TPoint B) {
  const int64_t DX = int64_t{A.X} - B.X, DY = int64_t{A.Y} - B.Y;
  return std::sqrt(static_cast<double>(DX * DX + DY * DY));
}

// Not built yet: nothing of these moves or shows.
void TForm1::SpawnEnemyShot(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TForm1::SpawnBonus(double, double, double) {}
void TForm1::RunPlayerShots() {}
void TForm1::RunEnemyShots() {}
void TForm1::RunBonuses() {}

}  // namespace korvala
