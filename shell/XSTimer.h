// The frame timer: a component that calls its handlers every Interval milliseconds
// from a thread of its own. OnAsyncTimer runs on that thread; OnTimer is handed to the
// window thread and runs there while the timer's thread waits. Ticks keep an average
// spacing of Interval: a slow handler is followed by back-to-back calls until the
// schedule has caught up, and a backlog of more than ten intervals is dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/Types.h"
#include "services/Clock.h"

namespace korvala {

class TSynchronizer;

class TXSTimer : public TComponent {
 public:
  // Starts the thread at once (where threads may be started); it waits without limit
  // until a handler is assigned.
  // Sync runs OnTimer on the window thread; without one, OnTimer is never called.
  TXSTimer(TComponent* Owner, IClock& Clock, TSynchronizer* Sync = nullptr);
  // Disables the timer, wakes the thread and joins it: when the destructor returns, no
  // handler is running and none will run, also if the thread was inside a handler.
  // Must not be called from inside one of the timer's own handlers.
  ~TXSTimer() override;

  bool Enabled() const;
  void SetEnabled(bool Value);       // a different value reschedules
  uint32_t Interval() const;
  void SetInterval(uint32_t Value);  // a different value reschedules
  void SetOnTimer(TNotifyEvent Handler);       // always reschedules; Sender is the timer
  void SetOnAsyncTimer(TNotifyEvent Handler);  // always reschedules; Sender is the owner
  float FrameRate() const;  // OnTimer calls per second, measured over at least a second

  // The handler's way of saying it has nothing to do before Time (multimedia clock):
  // the thread sleeps until then instead of ticking, and the next tick comes at Time
  // (or at its regular time, if that is later); the ticks in between are skipped, not
  // owed. Any property change cancels the hold. Callable from the handlers.
  void HoldUntil(uint32_t Time);

  // Where the program may start no thread (the browser), the timer has none: the page's
  // loop calls this often. It runs OnAsyncTimer if a tick is due and returns the ms
  // until the next one (INFINITE_WAIT when none is scheduled). OnTimer is not called.
  uint32_t Pump();

  // Why the thread ended, if it ended on an error ("DXTimer: WaitResult = -1?" or a
  // handler's exception); empty while it runs.
  std::string ThreadError() const;

 private:
  using THandler = std::shared_ptr<const TNotifyEvent>;

  void ResetSchedule();      // caller holds FMutex
  uint32_t UntilNextTick();  // caller holds FMutex; 0 when a tick is due
  void Execute();
  void SynchronizedTick(const THandler& Handler);

  IClock& FClock;
  TSynchronizer* FSync;
  mutable std::mutex FMutex;  // guards the properties and the schedule
  bool FEnabled = true;
  uint32_t FInterval = 20;
  THandler FOnTimer;
  THandler FOnAsyncTimer;
  uint32_t FNextTime = 0;
  bool FHolding = false;  // no tick before FHoldTime
  uint32_t FHoldTime = 0;
  float FFrameRate = 0;
  float FFrameCount = 0;
  uint32_t FRateTick = 0;
  std::string FThreadError;

  TEvent FEvent;
  std::atomic<bool> FTerminated{false};
  std::thread FThread;  // last: started when everything above exists
};

}  // namespace korvala
