// The main window as the game sees it: its state and requests, and the events it
// delivers. The SDL window implements these; tests use small fakes.
#pragma once

#include <cstdint>

#include "base/Types.h"

namespace korvala {

class IDisplay;

class IFormWindow {
 public:
  virtual ~IFormWindow() = default;
  virtual bool Active() const = 0;     // the window has keyboard focus; any thread
  virtual void Close() = 0;            // asks the window to close; any thread
  virtual void HideCursor() = 0;       // hides the system cursor over the window
  virtual IDisplay* Display() = 0;     // where frames are shown; nullptr records only
};

// Virtual key codes the handlers see.
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_ESCAPE = 27;

// Window events, delivered on the window thread.
class IFormEvents {
 public:
  virtual ~IFormEvents() = default;
  virtual void FormKeyDown(uint16_t Key, TShiftState Shift) = 0;
  virtual void FormKeyPress(char Key) = 0;  // a typed character, Windows-1257
  virtual void FormMouseMove(TShiftState Shift, int32_t X, int32_t Y) = 0;
  virtual void FormMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) = 0;
  // Whether the game's cursor is in use (the menus); a game controller moves it and
  // clicks only then.
  virtual bool PointerInUse() { return true; }
};

}  // namespace korvala
