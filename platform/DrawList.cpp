/*
 * Hands draw lists from a recorder to a display side by swapping pointers to three buffers under a
 * mutex, so no commands are copied. BeginRecord and Publish belong to one side, TakeNewest and
 * Current to the other.
 */
#include "platform/DrawList.h"

#include <utility>

namespace korvala {

TFrameExchange::TFrameExchange() : FRecording(&FLists[0]), FReady(&FLists[1]), FShowing(&FLists[2]) {}

TDrawList& TFrameExchange::BeginRecord() {
  FRecording->Commands.clear();  // keeps its capacity
  return *FRecording;
}

void TFrameExchange::Publish() {
  std::function<void()> Notify;
  {
    std::lock_guard Lock(FMutex);
    // A ready list nobody took comes back here to be recorded over.
    std::swap(FRecording, FReady);
    FFresh = true;
    ++FPublished;
    Notify = FOnPublish;
  }
  // Called unlocked, so the callback may itself call TakeNewest.
  if (Notify) Notify();
}

void TFrameExchange::SetOnPublish(std::function<void()> OnPublish) {
  std::lock_guard Lock(FMutex);
  FOnPublish = std::move(OnPublish);
}

const TDrawList* TFrameExchange::TakeNewest() {
  std::lock_guard Lock(FMutex);
  if (!FFresh) return nullptr;
  std::swap(FShowing, FReady);
  FFresh = false;
  FShown = true;
  return FShowing;
}

const TDrawList* TFrameExchange::Current() const { return FShown ? FShowing : nullptr; }

uint64_t TFrameExchange::Published() const {
  std::lock_guard Lock(FMutex);
  return FPublished;
}

}  // namespace korvala
