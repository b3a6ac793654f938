// Time for the game: the two wrapping 32-bit millisecond counters the game reads
// (the system tick count and the multimedia clock), the high-resolution counter
// that seeds the generator, and waiting on an event with a millisecond timeout.
// The real clock reads the monotonic clock; tests use TManualClock and move time by hand.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace korvala {

class IClock;

// Result codes of a wait, as the kernel reports them.
enum class TWaitResult : int32_t { wrSignaled = 0, wrTimeout = 258, wrFailed = -1 };

constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

// An auto-reset event, initially not signalled: one wait consumes one Set.
class TEvent {
 public:
  void Set();
  bool TryReset();  // consumes the signal if set

 private:
  friend class TRealClock;
  friend class TManualClock;
  std::mutex FMutex;
  std::condition_variable FCond;
  bool FSignaled = false;
  IClock* FWatcher = nullptr;  // a manual clock waiting on this event, told about Set
};

class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint32_t TickCount() = 0;            // ms since the system started, wraps at 2^32
  virtual uint32_t TimeGetTime() = 0;          // the multimedia clock, also ms, also wraps
  virtual uint64_t PerformanceCounter() = 0;   // fine-grained counter for seeding
  // Waits until Event is set (wrSignaled) or TimeoutMs have passed (wrTimeout).
  // INFINITE_WAIT waits for the event alone.
  virtual TWaitResult WaitForEvent(TEvent& Event, uint32_t TimeoutMs) = 0;

 protected:
  friend class TEvent;
  virtual void EventSet() {}
};

// The machine's monotonic clock.
class TRealClock final : public IClock {
 public:
  uint32_t TickCount() override;
  uint32_t TimeGetTime() override;
  uint64_t PerformanceCounter() override;
  TWaitResult WaitForEvent(TEvent& Event, uint32_t TimeoutMs) override;
};

// A clock that moves only when a test advances it. Waits block until the event is
// set or the clock has been advanced past their timeout, so a thread that waits on
// this clock runs in lock step with the test.
class TManualClock final : public IClock {
 public:
  explicit TManualClock(uint32_t Start = 0) : FNow(Start) {}

  uint32_t TickCount() override;
  uint32_t TimeGetTime() override;
  uint64_t PerformanceCounter() override;
  TWaitResult WaitForEvent(TEvent& Event, uint32_t TimeoutMs) override;

  void Advance(uint32_t Ms);  // may be called from any thread, handlers included
  void Set(uint32_t Now);
  // Blocks (in real time, at most TimeoutMs) until Waiters threads are waiting on this
  // clock and none of them has anything left to do at the current time.
  bool WaitUntilIdle(int Waiters = 1, int TimeoutMs = 5000);
  uint64_t TimedWaits();  // number of waits that blocked with a finite timeout

 private:
  void EventSet() override;
  void Changed();  // caller holds FMutex

  std::mutex FMutex;
  std::condition_variable FCond;      // wakes waiters when time or an event changes
  std::condition_variable FIdleCond;  // wakes WaitUntilIdle when a waiter settles
  uint32_t FNow;
  uint64_t FEpoch = 0;  // bumped by every change
  int FSettled = 0;     // waiters that found nothing to do since the last change
  uint64_t FTimedWaits = 0;
};

}  // namespace korvala
