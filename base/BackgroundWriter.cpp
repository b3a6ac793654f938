/*
 * A queue guarded by FLock feeds one worker loop, which runs each job unlocked so Add can queue
 * more meanwhile. Without a thread, Add runs the job itself and Flush has nothing to wait for.
 */
#include "base/BackgroundWriter.h"

namespace korvala {

TBackgroundWriter::TBackgroundWriter(bool OwnThread) {
  if (OwnThread) FThread = std::thread([this] { Work(); });
}

TBackgroundWriter::~TBackgroundWriter() {
  {
    std::lock_guard Lock(FLock);
    FEnd = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TBackgroundWriter::Add(TJob Job) {
  if (!FThread.joinable()) {
    Job();
    return;
  }
  {
    std::lock_guard Lock(FLock);
    FJobs.push_back(std::move(Job));
  }
  FWake.notify_all();
}

void TBackgroundWriter::Flush() {
  if (!FThread.joinable()) return;
  std::unique_lock Lock(FLock);
  FIdle.wait(Lock, [this] { return FJobs.empty() && !FBusy; });
}

void TBackgroundWriter::Work() {
  std::unique_lock Lock(FLock);
  for (;;) {
    FWake.wait(Lock, [this] { return FEnd || !FJobs.empty(); });
    if (FJobs.empty()) return;  // ending, nothing left to do
    TJob Job = std::move(FJobs.front());
    FJobs.pop_front();
    // Set before unlocking, since the job has already left FJobs: otherwise Flush could see an
    // empty queue and return mid-job.
    FBusy = true;
    Lock.unlock();
    Job();
    Job = nullptr;  // what the job holds goes before it counts as done
    Lock.lock();
    FBusy = false;
    if (FJobs.empty()) FIdle.notify_all();
  }
}

}  // namespace korvala
