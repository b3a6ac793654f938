/*
 * Waits on auto-reset events against real time or a hand-moved counter. Setting an event raises
 * its flag, wakes threads blocked on the event itself, then tells the registered clock, whose
 * waiters sleep on the clock's own condition. After a change to the manual clock, a waiter
 * rechecks the flag and the elapsed time and, with nothing to do, counts itself settled; a test
 * waits for that count between advances.
 */
#include "services/Clock.h"

#include <chrono>

namespace korvala {

void TEvent::Set() {
  IClock* Watcher;
  {
    std::lock_guard Lock(FMutex);
    FSignaled = true;
    Watcher = FWatcher;
  }
  FCond.notify_all();
  // Called with FMutex released: a manual wait holds the clock's mutex while TryReset takes the
  // event's, so calling EventSet under the event's lock could deadlock.
  if (Watcher) Watcher->EventSet();
}

bool TEvent::TryReset() {
  std::lock_guard Lock(FMutex);
  const bool Was = FSignaled;
  FSignaled = false;
  return Was;
}

namespace {
uint64_t MonotonicMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

uint32_t TRealClock::TickCount() { return static_cast<uint32_t>(MonotonicMs()); }
uint32_t TRealClock::TimeGetTime() { return static_cast<uint32_t>(MonotonicMs()); }

uint64_t TRealClock::PerformanceCounter() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

TWaitResult TRealClock::WaitForEvent(TEvent& Event, uint32_t TimeoutMs) {
  try {
    std::unique_lock Lock(Event.FMutex);
    const auto Ready = [&] { return Event.FSignaled; };
    bool Got;
    if (TimeoutMs == INFINITE_WAIT) {
      Event.FCond.wait(Lock, Ready);
      Got = true;
    } else {
      Got = Event.FCond.wait_for(Lock, std::chrono::milliseconds(TimeoutMs), Ready);
    }
    if (!Got) return TWaitResult::wrTimeout;
    // Cleared under the lock that saw it set, so one Set lets one waiter through.
    Event.FSignaled = false;
    return TWaitResult::wrSignaled;
  } catch (...) {
    return TWaitResult::wrFailed;
  }
}

uint32_t TManualClock::TickCount() {
  std::lock_guard Lock(FMutex);
  return FNow;
}

uint32_t TManualClock::TimeGetTime() { return TickCount(); }
uint64_t TManualClock::PerformanceCounter() { return TickCount(); }

void TManualClock::Advance(uint32_t Ms) {
  std::lock_guard Lock(FMutex);
  FNow += Ms;
  Changed();
}

void TManualClock::Set(uint32_t Now) {
  std::lock_guard Lock(FMutex);
  FNow = Now;
  Changed();
}

void TManualClock::EventSet() {
  std::lock_guard Lock(FMutex);
  Changed();
}

void TManualClock::Changed() {
  ++FEpoch;
  FSettled = 0;
  FCond.notify_all();
}

TWaitResult TManualClock::WaitForEvent(TEvent& Event, uint32_t TimeoutMs) {
  {
    std::lock_guard EventLock(Event.FMutex);
    Event.FWatcher = this;
  }
  std::unique_lock Lock(FMutex);
  const uint32_t Start = FNow;
  bool Counted = false;
  // Differs from FEpoch, so the first idle pass counts this waiter.
  uint64_t SettledAt = FEpoch - 1;
  for (;;) {
    if (Event.TryReset()) return TWaitResult::wrSignaled;
    // Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (TimeoutMs != INFINITE_WAIT && FNow - Start >= TimeoutMs) return TWaitResult::wrTimeout;
    if (!Counted && TimeoutMs != INFINITE_WAIT) {
      ++FTimedWaits;
      Counted = true;
    }
    // Nothing to do at this time: count as settled until the clock or an event changes.
    if (SettledAt != FEpoch) {
      SettledAt = FEpoch;
      ++FSettled;
      FIdleCond.notify_all();
    }
    // FMutex is given up only on falling asleep, and EventSet needs it, so a Set after the check
    // above still wakes this wait.
    FCond.wait(Lock);
  }
}

bool TManualClock::WaitUntilIdle(int Waiters, int TimeoutMs) {
  std::unique_lock Lock(FMutex);
  return FIdleCond.wait_for(Lock, std::chrono::milliseconds(TimeoutMs),
                        [&] { return FSettled >= Waiters; });
}

uint64_t TManualClock::TimedWaits() {
  std::lock_guard Lock(FMutex);
  return FTimedWaits;
}

}  // namespace korvala
