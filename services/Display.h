// The window side of drawing: what the sprite renderer asks of the window it draws
// into. The renderer records frames into a TFrameExchange; the display replays them
// on the window thread. Nothing here exposes SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixels/DrawList.h"
#include "pixels/Image.h"

namespace korvala {

enum class TDeviceResult {
  drOk,
  drNoVideo,        // the video system could not start
  drNoDisplayMode,  // the desktop's display mode is unknown
  drNoDevice,       // no renderer could be made for the window
  drNoSprite,       // the renderer cannot draw textured sprites
};

// Device types: 0 accelerated, 1 software, 2 accelerated with software fallback.
class IDisplay {
 public:
  virtual ~IDisplay() = default;
  // Window thread, at start-up. Frames published to Frames are presented from then on.
  virtual TDeviceResult CreateDevice(bool FullScreen, int32_t Width, int32_t Height,
                                     uint8_t DeviceType, TFrameExchange& Frames) = 0;
  // Window thread, before CreateDevice: the window's integer scale as the settings
  // ask for it (0 the largest that fits; out of range gives 1). Displays without a
  // window ignore it.
  virtual void SetWindowScale(int32_t /*Scale*/) {}
  // What failed when CreateDevice gave no device (the video system's reason).
  virtual std::string DeviceError() const { return {}; }
  // The largest width and height a texture may have on this device.
  virtual int32_t MaxTextureSide() const { return MaxImageSide; }
  // Window thread, at start-up after CreateDevice: the picture of texture Slot.
  // False, with the device's reason in Reason, when the device refuses it.
  virtual bool UploadTexture(int32_t Slot, const TImage& Image, std::string* Reason = nullptr) = 0;
  // Window thread, at shutdown, after the last frame has been recorded.
  virtual void ReleaseDevice() = 0;
  // Window thread, before CreateDevice: whether presenting waits for the display's
  // refresh (on unless turned off). Presenting happens on the window thread, so the
  // wait never holds up a frame. Displays without a refresh ignore it.
  virtual void SetVSync(bool /*On*/) {}
};

}  // namespace korvala
