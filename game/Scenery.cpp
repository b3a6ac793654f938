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
