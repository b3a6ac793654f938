/*
 * Each request lives on its waiting caller's stack, and the queue holds pointers to them under one
 * mutex. Synchronize queues, wakes and waits; RunPending marks a request started, runs it
 * unlocked, then marks it done.
 */
#include "base/Synchronize.h"

#include <algorithm>

namespace korvala {

void TSynchronizer::SetWake(std::function<void()> Wake) {
  std::lock_guard Lock(FMutex);
  FWake = std::move(Wake);
}

bool TSynchronizer::Synchronize(const std::function<void()>& Call,
                                const std::atomic<bool>& Abort) {
  TRequest Request{&Call, &Abort};
  std::function<void()> Wake;
  {
    std::lock_guard Lock(FMutex);
    FQueue.push_back(&Request);
    Wake = FWake;
  }
  // Called without the lock, so a callback that runs the queue at once does not deadlock.
  if (Wake) Wake();
  std::unique_lock Lock(FMutex);
  FDone.wait(Lock, [&] { return Request.Done || (!Request.Started && Abort.load()); });
  if (!Request.Done) {
    // The pointer must leave the queue before this stack frame ends.
    FQueue.erase(std::remove(FQueue.begin(), FQueue.end(), &Request), FQueue.end());
  }
  return Request.Done;
}

void TSynchronizer::WakeWaiters() {
  std::lock_guard Lock(FMutex);
  FDone.notify_all();
}

void TSynchronizer::RunPending() {
  std::unique_lock Lock(FMutex);
  while (!FQueue.empty()) {
    TRequest* Request = FQueue.front();
    FQueue.pop_front();
    if (Request->Abort->load()) {
      FDone.notify_all();  // its caller stops waiting without the call
      continue;
    }
    Request->Started = true;
    Lock.unlock();
    (*Request->Call)();
    Lock.lock();
    Request->Done = true;
    FDone.notify_all();
  }
}

}  // namespace korvala
