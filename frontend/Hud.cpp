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
