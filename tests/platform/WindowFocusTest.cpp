// The SDL window on SDL's dummy video driver, where nobody can tell which window took
// the focus: a focus loss pauses nothing while it may be the flicker of a full-screen
// switch, and counts as ever otherwise. (On X11 a loss to another program's window
// counts at once; tests/e2e/focus_switch.sh shows it.)
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "pixels/DrawList.h"

namespace korvala {
namespace {

class TNoEvents final : public IFormEvents {
 public:
  void FormKeyDown(uint16_t, TShiftState) override {}
  void FormKeyPress(char) override {}
  void FormMouseMove(TShiftState, int32_t, int32_t) override {}
  void FormMouseUp(TMouseButton, TShiftState, int32_t, int32_t) override {}
};

// Runs the window's loop over a focus gain and a loss, then a close.
bool ActiveAfterFocusLoss(bool Toggle) {
  TApplication Application("Korvala");
  TAppWindow Window("Korvala", 800, 600);
  TFrameExchange Frames;
  EXPECT_EQ(Window.CreateDevice(false, 800, 600, 1, Frames), TDeviceResult::drOk) << Window.DeviceError();
  if (Toggle) {
    Window.ToggleFullScreen();
    EXPECT_TRUE(Window.FullScreen());
  }
  for (const Uint8 Event : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}) {
    SDL_Event E{};
    E.type = SDL_WINDOWEVENT;
    E.window.event = Event;
    SDL_PushEvent(&E);
  }
  Window.Close();
  TNoEvents Events;
  Window.Run(Events);
  const bool Active = Window.Active();
  Window.ReleaseDevice();
  return Active;
}

TEST(WindowFocus, AFocusLossRightAfterAFullScreenSwitchDoesNotCount) {
  if (std::string(SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "") != "dummy") {
    GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  }
  EXPECT_FALSE(ActiveAfterFocusLoss(false));
  EXPECT_TRUE(ActiveAfterFocusLoss(true));
}

}  // namespace
}  // namespace korvala
