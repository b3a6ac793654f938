/*
 * Passes a signal to the current handler or holds it for the next one; FCallLock is taken before
 * FLock, which is released before the handler runs.
 */
#include "platform/Signals.h"

namespace korvala {

void TEndSignals::SetOnSignal(std::function<void(int)> Handler) {
  std::lock_guard CallLock(FCallLock);
  int Pending = 0;
  std::function<void(int)> Call;
  {
    std::lock_guard Lock(FLock);
    FHandler = std::move(Handler);
    if (FHandler && FPending != 0) {
      Pending = FPending;
      FPending = 0;
      Call = FHandler;
    }
  }
  if (Call) Call(Pending);
}

bool TEndSignals::Deliver(int Signal) {
  std::lock_guard CallLock(FCallLock);
  std::function<void(int)> Call;
  {
    std::lock_guard Lock(FLock);
    if (FStopping) return false;
    if (FHandler) {
      Call = FHandler;
    } else {
      // A newer signal replaces one still held, so only the last is handed on.
      FPending = Signal;
    }
  }
  if (Call) Call(Signal);
  return true;
}

}  // namespace korvala
