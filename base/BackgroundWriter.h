// One thread that does queued jobs in the order they came, so that whoever hands them
// over never waits on the disk: the replays and the screenshots are written this way.
// Where the program may start no thread (the browser), each job is done as it is added.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace korvala {

class TBackgroundWriter {
 public:
  using TJob = std::function<void()>;

  explicit TBackgroundWriter(bool OwnThread = true);
  ~TBackgroundWriter();  // does what is queued, then ends the thread
  TBackgroundWriter(const TBackgroundWriter&) = delete;
  TBackgroundWriter& operator=(const TBackgroundWriter&) = delete;

  void Add(TJob Job);  // never waits for the jobs before it (without a thread: does it)
  void Flush();        // waits until every job added so far is done

 private:
  void Work();

  std::mutex FLock;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  std::deque<TJob> FJobs;
  bool FBusy = false;
  bool FEnd = false;
  std::thread FThread;  // last: it starts when everything else is ready
};

}  // namespace korvala
