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

void TEndSignals::Wait() {
  const sigset_t Set = EndSignalSet();
  for (;;) {
    int Signal = 0;
    if (sigwait(&Set, &Signal) != 0) continue;
    if (!Deliver(Signal)) return;
  }
}

}  // namespace korvala
