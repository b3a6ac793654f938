// The in-game HUD's message ticker.
#include "platform/Clock.h"
#include "shell/Form1.h"

namespace korvala {

// A new message replaces the old one at once and restarts the animation, also when
// the text is the same.
void TForm1::ShowInfoText(const std::string& Text) {
  FInfoText = Text;
  FInfoTick = FClock.TickCount();
}

}  // namespace korvala

namespace korvala {

int32_t TForm1::CountSpaces(std::string_view Text) {
  int32_t Count = 0;
  for (const char C : Text) Count += C == ' ' ? 1 : 0;
  return Count;
}

// Not built yet: the HUD is not drawn.
void TForm1::DrawHud() {}

}  // namespace korvala
