// Game controllers on SDL's game controller API: every controller plugged in (also
// later) is opened, one pulled out is closed. Their sticks, d-pads and A button are
// held input states read with the keyboard's; their other buttons are the game's keys
// (shoulders Q and W, Y the barrage key E, Start Escape); in the menus the stick moves
// the game's cursor and A clicks, through the same handlers the mouse uses.
// Window thread only, apart from States.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/WindowControls.h"
#include "services/FormWindow.h"

namespace korvala {

class TGamepads {
 public:
  TGamepads();   // starts SDL's controller support; without it there are no pads
  ~TGamepads();
  TGamepads(const TGamepads&) = delete;
  TGamepads& operator=(const TGamepads&) = delete;

  // Handles E if it is a controller event (true then). Presses go to Events; a click
  // or a cursor move only while the pointer is in use (the menus).
  bool HandleEvent(const SDL_Event& E, IFormEvents& Events);
  // Moves the game's cursor by the pushed stick or d-pad since the last call (menus).
  void Step(IFormEvents& Events, uint32_t NowMs);
  bool Pushed() const { return FPushed; }  // the cursor is moving: step again soon
  void SetCursor(int32_t X, int32_t Y);    // where the mouse put the cursor
  uint64_t States() const { return FStates.load(std::memory_order_relaxed); }  // any thread
  int Count() const { return static_cast<int>(FPads.size()); }

 private:
  TPadReading Read() const;  // all controllers together
  void Refresh();

  bool FStarted = false;
  std::vector<SDL_GameController*> FPads;
  std::atomic<uint64_t> FStates{0};
  TPadReading FReading;
  bool FPushed = false;
  float FCursorX = PictureWidth / 2.0f, FCursorY = PictureHeight / 2.0f;
  uint32_t FLastStep = 0;
};

}  // namespace korvala
