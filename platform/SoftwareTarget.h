// The headless display: draw lists replayed by SDL's software renderer onto an
// 800 x 600 picture in memory, for pixel tests, screenshots and benchmarks. Works
// with SDL's dummy video driver or none at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "services/Display.h"

namespace korvala {

class TSoftwareTarget final : public IDisplay {
 public:
  TSoftwareTarget(int32_t Width = 800, int32_t Height = 600);
  ~TSoftwareTarget() override;

  TDeviceResult CreateDevice(bool FullScreen, int32_t Width, int32_t Height, uint8_t DeviceType,
                             TFrameExchange& Frames) override;
  bool UploadTexture(int32_t Slot, const TImage& Image, std::string* Reason = nullptr) override;
  void ReleaseDevice() override;

  // Draws List onto the picture.
  void Present(const TDrawList& List);
  // Keeps the scrolled background's picture between frames, as the window does (on by
  // default); off draws every command of every frame directly.
  void SetTerrainCache(bool On);
  // What the kept picture did for the last frame presented.
  struct TCacheReport {
    size_t Layer = 0;   // leading draws it took (0: the frame was drawn directly)
    bool Whole = false; // the picture was composed whole
    int Draws = 0;      // draws made into the picture
    int64_t Area = 0;   // pixels of the picture composed again
  };
  TCacheReport CacheReport() const;
  // Draws the newest published frame, if there is one; false if there was none.
  bool PresentNewest();

  uint32_t Pixel(int32_t X, int32_t Y) const;  // 0xAARRGGBB of the picture
  TImage Picture() const;
  bool SavePng(const std::string& FileName) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace korvala
