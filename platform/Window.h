// The SDL application and its one window: borderless, centred, titled, with the
// event loop on the main thread. The loop turns SDL events into the form's handlers,
// runs calls synchronised from other threads, tracks keyboard focus and presents the
// frames the renderer publishes. Other threads may ask it to close and read its state.
// The window keeps some keys for itself, which never reach the game or its replay:
// F11 and Alt+Enter switch between window and full screen, F12 saves a screenshot.
// Every frame is composed at 800 x 600 and shown enlarged as one picture: windowed at
// an integer scale with sharp pixels; full screen as large as the display allows,
// letterboxed (platform/PictureOutput.h). Mouse positions reach the game in the
// picture's coordinates. Game controllers are read here too (platform/Gamepad.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Synchronize.h"
#include "platform/Input.h"
#include "services/Display.h"
#include "services/FormWindow.h"

namespace korvala {

// Starts SDL's video and events; throws with SDL's reason when it cannot.
class TApplication {
 public:
  explicit TApplication(const std::string& Title);
  ~TApplication();
  const std::string& Title() const { return FTitle; }

 private:
  std::string FTitle;
};

class TAppWindow final : public IFormWindow, public IDisplay, public IKeySource {
 public:
  // Creates the window hidden; Run shows it. Throws when the window cannot be made.
  TAppWindow(const std::string& Caption, int Width, int Height);
  ~TAppWindow() override;

  // Shows the window and dispatches events to Events until the window closes, then
  // hides it and runs AtEnd. On the desktop Run returns after that. In the browser it
  // does not return: the page runs the loop's passes, the last of which runs AtEnd.
  void Run(IFormEvents& Events, std::function<void()> AtEnd = {});
  // Where the program may start no thread (the browser), the loop runs Idle between its
  // passes for the work the desktop's threads do (the frame timer); Idle returns the ms
  // until it wants to run again. Set it before Run.
  void SetOnIdle(std::function<uint32_t()> Idle);
  TSynchronizer& Synchronizer() { return FSync; }
  uint64_t PresentedFrames() const;  // frames replayed and presented so far
  // Window thread: shows the newest published frame now, as the event loop does after
  // each batch of events (an unchanged picture is not drawn again).
  void PresentNewest();
  // Window thread: Handler runs once, right after the first frame is presented (the
  // start-up trace). Set it before Run.
  void SetOnFirstPresent(std::function<void()> Handler);
  // Window thread: takes the window off the screen (before a message that ends the run).
  void Hide();

  // Before start-up: values that win over the settings (the command line's). The
  // scale as in SetWindowScale.
  void OverrideScreen(std::optional<bool> FullScreen, std::optional<int32_t> Scale);
  // Before Run: the folder screenshots are written into (created when needed).
  void SetScreenshotFolder(const std::string& Folder);
  // Who is told where each screenshot went, or why it was not saved (the file's path
  // or an empty one, and the reason), on the writer's thread; empty: stderr alone.
  // Returns when no report set before is still running.
  void SetScreenshotReport(std::function<void(const std::string& FileName, const std::string& Error)> Report);
  // Window thread: what F11 and F12 do.
  void ToggleFullScreen();
  bool FullScreen() const;
  void TakeScreenshot();
  int32_t WindowScale() const;  // the integer scale of the window when windowed

  // IFormWindow
  bool Active() const override;
  void Close() override;
  void HideCursor() override;
  IDisplay* Display() override { return this; }

  // IDisplay
  TDeviceResult CreateDevice(bool FullScreen, int32_t Width, int32_t Height, uint8_t DeviceType,
                             TFrameExchange& Frames) override;
  bool UploadTexture(int32_t Slot, const TImage& Image, std::string* Reason = nullptr) override;
  int32_t MaxTextureSide() const override;
  std::string DeviceError() const override;
  void ReleaseDevice() override;
  void SetVSync(bool On) override;

  void SetWindowScale(int32_t Scale) override;

  // IKeySource
  bool KeyHeld(uint16_t Key) const override;
  uint64_t HeldStates() const override;

 private:
  // One pass of the loop: the events there are (Wait: waiting for one first) handed to
  // Events, then the newest frame shown. True once the window has closed.
  bool Pass(IFormEvents& Events, bool Wait);

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  std::function<uint32_t()> FIdle;
  TSynchronizer FSync;
};

}  // namespace korvala
