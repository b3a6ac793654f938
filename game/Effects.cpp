// Explosions, smoke puffs and debris.
#include "platform/Clock.h"
#include "shell/Form1.h"

namespace korvala {

// Not built yet: no effects are created or shown.
void TForm1::SpawnExplosion(double, double) {}
void TForm1::SpawnSmoke(double, double, double) {}
void TForm1::SpawnDebris(double, double, double, double) {}
void TForm1::RunDebris() {}
void TForm1::RunSmoke() {}
void TForm1::RunExplosions() {}

}  // namespace korvala
