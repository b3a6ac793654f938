// The browser sends no signals: a closed tab ends the page without a word. Saving as
// it goes (the settings at once, a recording when its mission ends) is what keeps a
// player's files there.
#include "platform/Signals.h"

namespace korvala {

TEndSignals::TEndSignals() {}

TEndSignals::~TEndSignals() {
  std::lock_guard CallLock(FCallLock);
  std::lock_guard Lock(FLock);
  FStopping = true;
  FHandler = nullptr;
}

void TEndSignals::Wait() {}

}  // namespace korvala
