// The enemies: creation by kind, steering, ramming, their fire, drawing.
#include "platform/Clock.h"
#include "shell/Form1.h"

namespace korvala {

// Not built yet: launched enemies are not created.
void TForm1::SpawnEnemy(int32_t /*Kind*/) {}
void TForm1::RunEnemies() {}

}  // namespace korvala
