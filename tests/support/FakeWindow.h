// Stand-ins for the SDL window in frame and handler tests.
#pragma once

#include <atomic>
#include <set>

#include "platform/Input.h"
#include "services/Display.h"
#include "services/FormWindow.h"

namespace korvala::test {

// One object stands in for both the window and the key source: a test sets the public fields to
// choose what the overrides answer, and reads them to see what was asked of it.
class TFakeWindow final : public IFormWindow, public IKeySource {
 public:
  bool Active() const override { return FActive; }
  // Only counts: FActive stays as the test left it, so Active still answers true after a close
  // request.
  void Close() override { ++CloseRequests; }
  void HideCursor() override { CursorHidden = true; }
  IDisplay* Display() override { return FDisplay; }
  bool KeyHeld(uint16_t Key) const override { return Held.count(Key) != 0; }
  uint64_t HeldStates() const override { return PadHeld; }

  std::atomic<bool> FActive{true};
  std::atomic<int> CloseRequests{0};
  bool CursorHidden = false;
  // Not owned; null until a test points it at a display, which must outlive its use here.
  IDisplay* FDisplay = nullptr;
  std::set<uint16_t> Held;
  uint64_t PadHeld = 0;  // states a game controller holds
};

// A display whose device creation gives a chosen result.
class TFakeDisplay final : public IDisplay {
 public:
  explicit TFakeDisplay(TDeviceResult Result) : FResult(Result) {}
  // The size and the exchange are ignored; the rest is recorded even when the chosen result is a
  // failure.
  TDeviceResult CreateDevice(bool FullScreen, int32_t, int32_t, uint8_t DeviceType,
                             TFrameExchange&) override {
    ++Created;
    LastFullScreen = FullScreen;
    LastDeviceType = DeviceType;
    return FResult;
  }
  bool UploadTexture(int32_t Slot, const TImage& Image, std::string* Reason = nullptr) override {
    // Recorded before the size check, so refused uploads count too: with MaxSide 4, a 5 x 2
    // picture leaves Uploads at 1 and LastWidth at 5, then returns false.
    ++Uploads;
    LastSlot = Slot;
    LastWidth = Image.Width;
    if (Image.Width <= MaxSide && Image.Height <= MaxSide) return true;
    if (Reason) *Reason = "too large for the fake device";
    return false;
  }
  int32_t MaxTextureSide() const override { return PreCheckSide; }
  std::string DeviceError() const override { return "the fake device's reason"; }
  int32_t MaxSide = 1 << 20;            // larger pictures are refused at upload
  // Independent of MaxSide, so a picture can pass the check before decoding and still be refused
  // at upload.
  int32_t PreCheckSide = MaxImageSide;  // what the device declares before decoding
  void ReleaseDevice() override { ++Released; }
  void SetVSync(bool On) override { VSync = On ? 1 : 0; }
  void SetWindowScale(int32_t Scale) override { LastScale = Scale; }
  int32_t LastScale = -1;
  int Uploads = 0, LastSlot = -1, LastWidth = 0;
  int VSync = -1;  // -1: never set

  TDeviceResult FResult;
  int Created = 0, Released = 0;
  bool LastFullScreen = false;
  uint8_t LastDeviceType = 0;
};

}  // namespace korvala::test
