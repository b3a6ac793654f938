/*
 * Passes frames from a recording thread to a presenting one by swapping pointers to three lists,
 * so no draw commands are copied. The recorder fills its own list without the lock; Publish swaps
 * it with the ready one, and TakeNewest swaps that with the shown one. The mutex covers the swaps,
 * the fresh flag and the counters.
 */
#include "pixels/DrawList.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace korvala {

namespace {
uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

TFrameExchange::TFrameExchange()
    : FRecording(&FLists[0]), FReady(&FLists[1]), FShowing(&FLists[2]),
      FStats(std::getenv("KORVALA_FRAME_STATS") != nullptr), FStatsStartMs(FStats ? NowMs() : 0) {}

void TFrameExchange::WriteStats() {
  const uint64_t Now = NowMs();
  const uint64_t Elapsed = Now - FStatsStartMs;
  if (Elapsed < StatsPeriodMs) return;
  // Checked only when a frame is taken, so a period can outlast 5000 ms; dividing by the real time
  // keeps rates right: 180 frames in 6000 ms give 30.0.
  const double Seconds = static_cast<double>(Elapsed) / 1000.0;
  std::fprintf(stderr, "Korvala frames: %.1f handed over/s, %.1f presented/s\n",
               static_cast<double>(FPublished - FStatsPublished) / Seconds,
               static_cast<double>(FTaken - FStatsTaken) / Seconds);
  FStatsStartMs = Now;
  FStatsPublished = FPublished;
  FStatsTaken = FTaken;
}

TDrawList& TFrameExchange::BeginRecord() {
  FRecording->Commands.clear();  // keeps its capacity
  FRecording->BackgroundEnd = 0;
  return *FRecording;
}

void TFrameExchange::Publish() {
  std::function<void()> Notify;
  {
    std::lock_guard Lock(FMutex);
    std::swap(FRecording, FReady);
    FFresh = true;
    ++FPublished;
    Notify = FOnPublish;
  }
  // Runs a copy after the lock is released, so the callback may call this object without deadlock.
  if (Notify) Notify();
}

void TFrameExchange::SetOnPublish(std::function<void()> OnPublish) {
  std::lock_guard Lock(FMutex);
  FOnPublish = std::move(OnPublish);
}

const TDrawList* TFrameExchange::TakeNewest() {
  std::lock_guard Lock(FMutex);
  // Without this check a repeated call would swap the previously shown list back in.
  if (!FFresh) return nullptr;
  std::swap(FShowing, FReady);
  FFresh = false;
  FShown = true;
  ++FTaken;
  if (FStats) WriteStats();
  return FShowing;
}

const TDrawList* TFrameExchange::Current() const { return FShown ? FShowing : nullptr; }

uint64_t TFrameExchange::Taken() const {
  std::lock_guard Lock(FMutex);
  return FTaken;
}

uint64_t TFrameExchange::Published() const {
  std::lock_guard Lock(FMutex);
  return FPublished;
}

}  // namespace korvala
