// Calls handed from other threads to the window thread, which runs them between
// events while the calling thread waits. The window thread calls RunPending when the
// wake callback has told it that something is queued.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace korvala {

class TSynchronizer {
 public:
  // Told (on the calling thread) that a call has been queued.
  void SetWake(std::function<void()> Wake);

  // Queues Call for the window thread and waits until it has run (true), or until
  // Abort is found set while the call has not started (false). A call that has started
  // is always waited for, so its caller's data stays valid while it runs.
  bool Synchronize(const std::function<void()>& Call, const std::atomic<bool>& Abort);

  // Releases callers waiting in Synchronize so they look at their Abort flag again.
  void WakeWaiters();

  // Window thread: runs every queued call, in order.
  void RunPending();

 private:
  struct TRequest {
    const std::function<void()>* Call;
    const std::atomic<bool>* Abort;
    bool Started = false;
    bool Done = false;
  };
  std::mutex FMutex;
  std::condition_variable FDone;
  std::deque<TRequest*> FQueue;
  std::function<void()> FWake;
};

}  // namespace korvala
