// The view shake: a sideways offset that the game frame applies to what it draws.
#include "platform/Clock.h"
#include "shell/Form1.h"

namespace korvala {

// A running shake is simply replaced.
void TForm1::StartShake(int32_t Amplitude, int32_t Duration) {
  FShakeStart = FClock.TickCount();
  FShakeAmplitude = Amplitude;
  FShaking = true;
  FShakeDuration = Duration;
}

}  // namespace korvala

namespace korvala {

// Not built yet: no scenery layers are moved or drawn.
void TForm1::ScatterScenery() {}
void TForm1::UpdateShake() {}
void TForm1::RunWaterAndTerrain() {}
void TForm1::RunClouds() {}

}  // namespace korvala
