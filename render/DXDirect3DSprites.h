// The sprite renderer: the texture list every screen draws from and the frame
// bracket with its draw operations. Draw calls are recorded into a draw list on the
// frame thread; EndFrame hands the list to the window, which replays and presents it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Display.h"
#include "platform/DrawList.h"
#include "platform/Types.h"

namespace korvala {

// 0x00BBGGRR, or negative for a system colour.
using TColor = int32_t;

class TDXDirect3DSprites {
 public:
  // Display is the window drawn into; nullptr records frames without showing them.
  explicit TDXDirect3DSprites(IDisplay* Display);
  ~TDXDirect3DSprites();

  // Makes the device. False (after the error has been raised or logged) on failure.
  bool Initialize(bool FullScreen, int32_t Width, int32_t Height, bool TrueColor,
                  int32_t BackBufferCount, uint8_t DeviceType);
  void ReleaseDevice();

  // Frame bracket, on the frame thread. BeginFrame starts a new list cleared to
  // ClearColor; EndFrame hands it to the window and returns 0.
  void BeginFrame(TColor ClearColor);
  int32_t EndFrame();

  void DrawSprite(int32_t Index, const TRect& SourceRect, float X, float Y, float ScaleX,
                  float ScaleY, float CenterX, float CenterY, float Rotation, int32_t Color,
                  uint8_t Alpha);
  // The whole texture at natural size, unrotated, white, with opacity Alpha.
  void DrawTexture(int32_t Index, uint8_t Alpha, float X, float Y);

  // Raises Message as an exception.
  [[noreturn]] void ReportError(const std::string& Message);

  TFrameExchange& Frames() { return FFrames; }

 private:
  void Record(int32_t Index, const TRect* SourceRect, float X, float Y, float ScaleX,
              float ScaleY, float CenterX, float CenterY, float Rotation, int32_t Color,
              uint8_t Alpha);

  IDisplay* FDisplay;
  bool FDeviceMade = false;
  TFrameExchange FFrames;
  TDrawList* FList = nullptr;  // the list being recorded between BeginFrame and EndFrame
};

// A TColor as an opaque device colour 0xFFRRGGBB, system colours resolved.
uint32_t ColorToDevice(TColor Color);

}  // namespace korvala
