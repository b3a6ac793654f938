// The SDL application and its one window: borderless, centred, titled, with the
// event loop on the main thread. The loop turns SDL events into the form's handlers,
// runs calls synchronised from other threads, tracks keyboard focus and presents the
// frames the renderer publishes. Other threads may ask it to close and read its state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/FormWindow.h"
#include "platform/Input.h"
#include "platform/Synchronize.h"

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

  // Shows the window and dispatches events to Events until the window closes.
  void Run(IFormEvents& Events);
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

  // IKeySource
  bool KeyHeld(uint16_t Key) const override;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TSynchronizer FSync;
};

}  // namespace korvala
