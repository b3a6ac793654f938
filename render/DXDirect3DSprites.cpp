#include "render/DXDirect3DSprites.h"

#include <stdexcept>

namespace korvala {

TDXDirect3DSprites::TDXDirect3DSprites(IDisplay* Display) : FDisplay(Display) {}

TDXDirect3DSprites::~TDXDirect3DSprites() { ReleaseDevice(); }

bool TDXDirect3DSprites::Initialize(bool FullScreen, int32_t Width, int32_t Height,
                                    bool /*TrueColor*/, int32_t /*BackBufferCount*/,
                                    uint8_t DeviceType) {
  if (!FDisplay) return true;
  switch (FDisplay->CreateDevice(FullScreen, Width, Height, DeviceType, FFrames)) {
    case TDeviceResult::drOk:
      FDeviceMade = true;
      return true;
    case TDeviceResult::drNoVideo:
      ReportError("Could not create Direct3D object.");
    case TDeviceResult::drNoDisplayMode:
      ReportError("Could not get adapter display mode.");
    case TDeviceResult::drNoDevice:
      ReportError("Could not create Direct3D device.");
    case TDeviceResult::drNoSprite:
      ReportError("Could not create sprite object.");
  }
  return false;
}

void TDXDirect3DSprites::ReleaseDevice() {
  if (FDisplay && FDeviceMade) FDisplay->ReleaseDevice();
  FDeviceMade = false;
}

void TDXDirect3DSprites::ReportError(const std::string& Message) {
  throw std::runtime_error(Message);
}

void TDXDirect3DSprites::BeginFrame(TColor ClearColor) {
  FList = &FFrames.BeginRecord();
  FList->ClearColor = ColorToDevice(ClearColor);
}

int32_t TDXDirect3DSprites::EndFrame() {
  if (FList) FFrames.Publish();
  FList = nullptr;
  return 0;
}

void TDXDirect3DSprites::Record(int32_t Index, const TRect* SourceRect, float X, float Y,
                                float ScaleX, float ScaleY, float CenterX, float CenterY,
                                float Rotation, int32_t Color, uint8_t Alpha) {
  if (!FList) return;  // outside a frame nothing is drawn
  TDrawCommand& C = FList->Commands.emplace_back();
  C.Slot = Index;
  C.WholeTexture = SourceRect == nullptr;
  if (SourceRect) C.Source = *SourceRect;
  C.X = X;
  C.Y = Y;
  if (ScaleX == 0.0f && ScaleY == 0.0f) ScaleX = ScaleY = 1.0f;
  C.ScaleX = ScaleX;
  C.ScaleY = ScaleY;
  C.CenterX = CenterX;
  C.CenterY = CenterY;
  C.Rotation = Rotation;
  const uint32_t Tint = Color == -1 ? 0x00FFFFFFu : static_cast<uint32_t>(Color);
  C.Color = Tint + (static_cast<uint32_t>(Alpha) << 24);
}

void TDXDirect3DSprites::DrawSprite(int32_t Index, const TRect& SourceRect, float X, float Y,
                                    float ScaleX, float ScaleY, float CenterX, float CenterY,
                                    float Rotation, int32_t Color, uint8_t Alpha) {
  const TRect Copy = SourceRect;
  Record(Index, &Copy, X, Y, ScaleX, ScaleY, CenterX, CenterY, Rotation, Color, Alpha);
}

void TDXDirect3DSprites::DrawTexture(int32_t Index, uint8_t Alpha, float X, float Y) {
  Record(Index, nullptr, X, Y, 0, 0, 0, 0, 0, -1, Alpha);
}

uint32_t ColorToDevice(TColor Color) {
  // Negative values (system colours) are not resolved here yet; the frame cycle passes
  // plain colours only.
  const auto Value = static_cast<uint32_t>(Color);
  const uint32_t R = Value & 0xFF, G = (Value >> 8) & 0xFF, B = (Value >> 16) & 0xFF;
  return 0xFF000000u | (R << 16) | (G << 8) | B;
}

}  // namespace korvala
