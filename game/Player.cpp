// The player's plane: movement, the trigger, drawing, destruction.
#include "platform/Clock.h"
#include "shell/Form1.h"

namespace korvala {

// Not built yet: the plane neither moves, fires nor shows.
void TForm1::MovePlayer() {}
void TForm1::FirePlayerGun() {}
void TForm1::DrawPlayer() {}
void TForm1::CheckPlayerDestroyed() {}

}  // namespace korvala
