// A frame as data: the clear colour and the sprite draws of one frame, in order.
// The frame thread records a list, the window thread replays it onto SDL and presents.
// TFrameExchange hands finished lists over without ever making the recorder wait:
// three lists rotate, a newer finished list replaces one still waiting, and no list is
// reallocated once it has grown to a frame's size.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "base/Types.h"

namespace korvala {

// One sprite draw, with the arguments already resolved: scale (0, 0) is stored as
// (1, 1), the colour word is 0xAARRGGBB.
struct TDrawCommand {
  int32_t Slot = 0;
  bool WholeTexture = true;  // false: Source holds the rectangle
  TRect Source;
  float X = 0, Y = 0;
  float ScaleX = 1, ScaleY = 1;
  float CenterX = 0, CenterY = 0;
  float Rotation = 0;  // radians, clockwise on the screen
  uint32_t Color = 0xFFFFFFFF;
  friend bool operator==(const TDrawCommand&, const TDrawCommand&) = default;
};

struct TDrawList {
  uint32_t ClearColor = 0xFFFFFFFF;  // 0xAARRGGBB
  std::vector<TDrawCommand> Commands;
  // Not a draw: how many leading commands form the scrolled background (the water and
  // terrain, which move together), so the presenter may keep their picture; 0: none.
  size_t BackgroundEnd = 0;
  friend bool operator==(const TDrawList&, const TDrawList&) = default;
};

class TFrameExchange {
 public:
  TFrameExchange();

  // Recorder side (one thread): the list to record the next frame into, cleared.
  TDrawList& BeginRecord();
  // Hands the recorded list over; it becomes the newest frame. Never waits.
  void Publish();
  // Called after each Publish, on the recording thread (the window posts itself a wake-up).
  void SetOnPublish(std::function<void()> OnPublish);

  // Presenter side (one thread): the newest published frame if there is one it has
  // not taken yet, else nullptr. The list stays valid until the next TakeNewest.
  const TDrawList* TakeNewest();
  // The last list TakeNewest returned (for repainting after an expose), or nullptr.
  const TDrawList* Current() const;

  uint64_t Published() const;  // frames handed over so far
  uint64_t Taken() const;      // frames the presenter took so far

  // With KORVALA_FRAME_STATS set in the environment, the presenter side writes a line
  // to stderr every StatsPeriodMs: frames handed over and taken per second.
  static constexpr uint32_t StatsPeriodMs = 5000;

 private:
  mutable std::mutex FMutex;
  TDrawList FLists[3];
  TDrawList* FRecording;
  TDrawList* FReady;
  TDrawList* FShowing;
  bool FFresh = false;
  bool FShown = false;
  uint64_t FPublished = 0;
  uint64_t FTaken = 0;
  bool FStats = false;
  uint64_t FStatsStartMs = 0, FStatsPublished = 0, FStatsTaken = 0;
  void WriteStats();  // caller holds FMutex
  std::function<void()> FOnPublish;
};

}  // namespace korvala
