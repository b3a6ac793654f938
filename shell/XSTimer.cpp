/*
 * Calls its handlers once per interval, from the thread running Execute or, one step at a time,
 * from Pump. Both ask UntilNextTick how long to wait, move FNextTime on by one interval and call
 * the async handler; Execute also passes the other handler through the synchronizer. FMutex guards
 * the schedule and the handlers and is released while a handler runs. ResetSchedule sets FEvent,
 * which wakes a waiting thread to work out its wait again.
 */
#include "shell/XSTimer.h"

#include <cstdio>
#include <exception>

#include "base/Synchronize.h"
#include "platform/Process.h"

namespace korvala {

TXSTimer::TXSTimer(TComponent* Owner, IClock& Clock, TSynchronizer* Sync)
    : TComponent(Owner), FClock(Clock), FSync(Sync) {
  if (SystemHasThreads()) FThread = std::thread([this] { Execute(); });
}

TXSTimer::~TXSTimer() {
  {
    std::lock_guard Lock(FMutex);
    FEnabled = false;
    ResetSchedule();
  }
  // Set before the wake-ups, so the woken thread sees it and leaves its loop. A thread held up in
  // the synchronizer needs its own wake, or join could wait without end.
  FTerminated = true;
  FEvent.Set();
  if (FSync) FSync->WakeWaiters();
  if (FThread.joinable()) FThread.join();
}

bool TXSTimer::Enabled() const {
  std::lock_guard Lock(FMutex);
  return FEnabled;
}

void TXSTimer::SetEnabled(bool Value) {
  std::lock_guard Lock(FMutex);
  // Setting the same value again must not restart the interval, or frequent calls would keep
  // putting off the tick.
  if (FEnabled == Value) return;
  FEnabled = Value;
  ResetSchedule();
}

uint32_t TXSTimer::Interval() const {
  std::lock_guard Lock(FMutex);
  return FInterval;
}

void TXSTimer::SetInterval(uint32_t Value) {
  std::lock_guard Lock(FMutex);
  if (FInterval == Value) return;
  FInterval = Value;
  ResetSchedule();
}

void TXSTimer::SetOnTimer(TNotifyEvent Handler) {
  std::lock_guard Lock(FMutex);
  // The loop copies the shared pointer, so a handler replaced while it runs lives until that call
  // ends. An empty handler is stored as null, which UntilNextTick tests for.
  FOnTimer = Handler ? std::make_shared<const TNotifyEvent>(std::move(Handler)) : nullptr;
  ResetSchedule();
}

void TXSTimer::SetOnAsyncTimer(TNotifyEvent Handler) {
  std::lock_guard Lock(FMutex);
  FOnAsyncTimer = Handler ? std::make_shared<const TNotifyEvent>(std::move(Handler)) : nullptr;
  ResetSchedule();
}

float TXSTimer::FrameRate() const {
  std::lock_guard Lock(FMutex);
  return FFrameRate;
}

std::string TXSTimer::ThreadError() const {
  std::lock_guard Lock(FMutex);
  return FThreadError;
}

void TXSTimer::HoldUntil(uint32_t Time) {
  {
    std::lock_guard Lock(FMutex);
    FHolding = true;
    FHoldTime = Time;
  }
  // From another thread the sleeping timer must re-read its schedule; from inside a
  // handler the loop reads it anyway before it waits again.
  if (std::this_thread::get_id() != FThread.get_id()) FEvent.Set();
}

void TXSTimer::ResetSchedule() {
  // The caller holds FMutex. A pending hold is dropped along with the old schedule.
  FNextTime = FClock.TimeGetTime() + FInterval;
  FHolding = false;
  FEvent.Set();
}

uint32_t TXSTimer::UntilNextTick() {
  if (!FEnabled || !(FOnTimer || FOnAsyncTimer)) return INFINITE_WAIT;
  // A hold moves the next tick forward to its end; what it skips is not owed.
  if (FHolding) {
    // The signed difference keeps the order right across the 32-bit wrap: a next tick at
    // 0xFFFFFFF8 and a hold until 8 differ by 16, so the hold wins. A hold ending before the next
    // tick changes nothing.
    if (static_cast<int32_t>(FHoldTime - FNextTime) > 0) FNextTime = FHoldTime;
    FHolding = false;
  }
  const uint32_t Now = FClock.TimeGetTime();
  // With an interval of 20, being 60 ms late gives about four ticks in a row, as each moves
  // FNextTime by only 20; at 201 ms late the schedule starts afresh from Now.
  const auto Due = static_cast<int32_t>(FNextTime - Now);
  if (Due > 0) return static_cast<uint32_t>(Due);
  // Late by -Due ms; more than ten intervals behind drops the backlog.
  if (-static_cast<int64_t>(Due) > 10 * static_cast<int64_t>(FInterval)) FNextTime = Now;
  return 0;
}

uint32_t TXSTimer::Pump() {
  THandler Async;
  {
    std::lock_guard Lock(FMutex);
    const uint32_t Wait = UntilNextTick();
    if (Wait != 0) return Wait;
    FNextTime += FInterval;
    Async = FOnAsyncTimer;
  }
  if (Async) (*Async)(Owner());
  std::lock_guard Lock(FMutex);
  return UntilNextTick();
}

void TXSTimer::Execute() {
  NameThisThread("korvala-frames");
  try {
    while (!FTerminated) {
      uint32_t Wait = INFINITE_WAIT;
      {
        std::lock_guard Lock(FMutex);
        Wait = UntilNextTick();
      }
      const TWaitResult Result =
          Wait == 0 ? TWaitResult::wrTimeout : FClock.WaitForEvent(FEvent, Wait);
      if (FTerminated) break;
      // A signal means a changed schedule, not a due tick.
      if (Result == TWaitResult::wrSignaled) continue;
      if (Result != TWaitResult::wrTimeout) {
        throw std::runtime_error("DXTimer: WaitResult = " +
                                 std::to_string(static_cast<int32_t>(Result)) + "?");
      }
      THandler Async, Sync;
      {
        std::lock_guard Lock(FMutex);
        FNextTime += FInterval;
        Async = FOnAsyncTimer;
        Sync = FOnTimer;
      }
      if (Async) (*Async)(Owner());
      if (Sync && FSync && !FTerminated) SynchronizedTick(Sync);
    }
  } catch (const std::exception& Error) {
    // The error ends the thread: no further ticks. The window stays as it is.
    std::lock_guard Lock(FMutex);
    FThreadError = Error.what();
    std::fprintf(stderr, "Korvala: the frame timer stopped: %s\n", Error.what());
  }
}

void TXSTimer::SynchronizedTick(const THandler& Handler) {
  // Handler is captured by reference, so Tick has to run before Synchronize returns.
  const std::function<void()> Tick = [this, &Handler] {
    {
      std::lock_guard Lock(FMutex);
      if (!FOnTimer) return;  // removed since the tick was queued
    }
    (*Handler)(this);
    std::lock_guard Lock(FMutex);
    FFrameCount += 1;
    const uint32_t Now = FClock.TickCount();
    const uint32_t Elapsed = Now - FRateTick;
    if (Elapsed >= 1000) {
      // For example, 63 frames in 1050 ms give a rate of 60.
      FFrameRate = FFrameCount / (static_cast<float>(Elapsed) / 1000.0f);
      FFrameCount = 0;
      FRateTick = Now;
    }
  };
  FSync->Synchronize(Tick, FTerminated);
}

}  // namespace korvala
