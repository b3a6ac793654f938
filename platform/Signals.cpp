#include "platform/Signals.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>

namespace korvala {

namespace {
sigset_t EndSignalSet() {
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, SIGINT);
  sigaddset(&Set, SIGTERM);
  return Set;
}
}  // namespace

TEndSignals::TEndSignals() {
  const sigset_t Set = EndSignalSet();
  pthread_sigmask(SIG_BLOCK, &Set, nullptr);
  FThread = std::thread([this] { Wait(); });
}

TEndSignals::~TEndSignals() {
  {
    std::lock_guard CallLock(FCallLock);
    std::lock_guard Lock(FLock);
    FStopping = true;
    FHandler = nullptr;
  }
  // Wakes the waiting thread alone: the signal is aimed at it, and it is blocked there.
  pthread_kill(FThread.native_handle(), SIGTERM);
  FThread.join();
}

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

void TEndSignals::Wait() {
  const sigset_t Set = EndSignalSet();
  for (;;) {
    int Signal = 0;
    if (sigwait(&Set, &Signal) != 0) continue;
    std::lock_guard CallLock(FCallLock);
    std::function<void(int)> Call;
    {
      std::lock_guard Lock(FLock);
      if (FStopping) return;
      if (FHandler) {
        Call = FHandler;
      } else {
        FPending = Signal;
      }
    }
    if (Call) Call(Signal);
  }
}

}  // namespace korvala
