/*
 * Keeps a list of off-screen surfaces, fills them from bitmaps and copies rectangles of them onto
 * the target surface. LoadSurfaceFromBitmap builds on AddSurface, and BltFastSurface then
 * addresses the result by its index. A colour key has to be given in the surface's own pixel
 * format, so DDSetColorKey has DDColorMatch find that value by writing the colour to the surface
 * and reading it back.
 */
#include "render/DXDirectDraw.h"

#include <cstring>
#include <stdexcept>

#include "platform/Bitmap.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSErrorLog.h"

namespace korvala {

namespace {

// A TColor with system colours resolved, still as a colour reference 0x00BBGGRR.
TColor ResolveColor(TColor Color) {
  // ColorToRGB puts red in the high byte; the next line swaps red and blue back, so system colour
  // 1, 0x3A6EA5, becomes 0xA56E3A.
  const uint32_t Rgb = ColorToRGB(Color);
  return static_cast<TColor>(((Rgb >> 16) & 0xFF) | (Rgb & 0xFF00) | ((Rgb & 0xFF) << 16));
}

uint32_t BltFastFlags(TBltFastMode Mode) {
  switch (Mode) {
    case bmDestColorKey: return DDBLTFAST_DESTCOLORKEY;
    case bmNoColorKey: return DDBLTFAST_NOCOLORKEY;
    case bmSrcColorKey: return DDBLTFAST_SRCCOLORKEY;
    case bmWait: return DDBLTFAST_WAIT;
  }
  return ~0u;  // a flag set no surface accepts: the blit fails and is reported
}

}  // namespace

TDXDirectDrawSurfaces::TDXDirectDrawSurfaces(std::shared_ptr<TSurfaceDevice> Device,
                                             std::shared_ptr<TSurface> Target)
    : DirectDraw(std::move(Device)), TargetSurface(std::move(Target)) {}

void TDXDirectDrawSurfaces::ReportError(const std::string& Message) {
  if (ErrorLog) {
    ErrorLog->AddLine(Message);
    return;
  }
  throw std::runtime_error(Message);
}

int32_t TDXDirectDrawSurfaces::AddSurface(int32_t Width, int32_t Height, bool VideoMemory,
                                          bool UseColorKey, TColor ColorKey) {
  Surfaces.Add();
  const int32_t Index = Surfaces.Count() - 1;
  TDXSurfaceItem& Item = Surfaces[Index];
  const uint32_t Caps = DDSCAPS_OFFSCREENPLAIN | (VideoMemory ? DDSCAPS_VIDEOMEMORY : 0);
  // Thrown even when ErrorLog is set, so a caller never receives the index of an item without a
  // surface.
  if (!DirectDraw || DirectDraw->CreateSurface(Width, Height, Caps, Item.Surface) != srOk)
    throw std::runtime_error("Could not create off-screen buffer.");
  Item.Width = Width;
  Item.Height = Height;
  // Resolved and cut to 24 bits, the colour cannot be -1, which DDColorMatch takes to mean that no
  // colour is to be written. The item keeps the colour as it was asked for.
  if (UseColorKey) DDSetColorKey(*Item.Surface, ResolveColor(ColorKey) & 0xFFFFFF);
  Item.ColorKey = ColorKey;
  return Index;
}

int32_t TDXDirectDrawSurfaces::LoadSurfaceFromBitmap(const TBitmap& Bitmap, bool VideoMemory,
                                                     bool UseColorKey, TColor ColorKey) {
  const int32_t Index = AddSurface(Bitmap.Width(), Bitmap.Height(), VideoMemory, UseColorKey, ColorKey);
  DrawBitmapOnSurface(*Surfaces[Index].Surface, Bitmap);
  return Index;
}

void TDXDirectDrawSurfaces::DrawBitmapOnSurface(TSurface& Surface, const TBitmap& Bitmap) {
  const TSurfaceDesc Desc = Surface.GetSurfaceDesc();
  if (Desc.PixelFormat.Flags != DDPF_RGB || Desc.PixelFormat.RGBBitCount < 16)
    ReportError("Invalid bit depth while drawing bitmap onto surface.");
  TSurfaceDC DC;
  if (Surface.GetDC(DC) != srOk) return;
  // The surface's size sets the area copied, from the bitmap's top-left corner and without
  // scaling.
  DC.BitBlt(0, 0, Desc.Width, Desc.Height, Bitmap.View(), 0, 0);
  Surface.ReleaseDC(DC);
}

void TDXDirectDrawSurfaces::BltFastSurface(int32_t Index, int32_t X, int32_t Y, const TRect& SrcRect,
                                           TBltFastMode Mode) {
  TSurface* Source = Surfaces[Index].Surface.get();
  TRect Rect = SrcRect;
  const TSurfaceResult Result =
      TargetSurface ? TargetSurface->BltFast(X, Y, Source, &Rect, BltFastFlags(Mode)) : srInvalidParams;
  if (Result != srOk) ReportError("Could not perform BltFast.");
}

// Uses pixel (0, 0) as scratch: saves it, writes Color, reads the stored bits through a lock and
// puts the old pixel back. With Color -1 it writes nothing and returns the bits already there; if
// the lock fails the result is 0xFFFFFFFF.
uint32_t DDColorMatch(TSurface& Surface, TColor Color) {
  TSurfaceDC DC;
  int32_t Saved = 0;
  if (Color != -1 && Surface.GetDC(DC) == srOk) {
    Saved = DC.GetPixel(0, 0);
    DC.SetPixel(0, 0, Color);
    Surface.ReleaseDC(DC);
  }
  // A surface in memory is never busy drawing, so one attempt at the lock is final.
  uint32_t Value = 0xFFFFFFFFu;
  TSurfaceLock Lock;
  if (Surface.Lock(Lock) == srOk) {
    std::memcpy(&Value, Lock.Bits, sizeof Value);  // rows are padded to 4 bytes
    Surface.Unlock();
    const uint32_t Bits = Lock.Desc.PixelFormat.RGBBitCount;
    // Four bytes were read whatever the depth, so a 16-bit surface also delivers the next pixel,
    // and the mask 0xFFFF drops it. At 32 bits the shift would be undefined, hence the test.
    if (Bits < 32) Value &= (1u << Bits) - 1;
  }
  if (Color != -1 && Surface.GetDC(DC) == srOk) {
    DC.SetPixel(0, 0, Saved);
    Surface.ReleaseDC(DC);
  }
  return Value;
}

TSurfaceResult DDSetColorKey(TSurface& Surface, TColor Color) {
  const uint32_t Key = DDColorMatch(Surface, Color);
  // Low and high ends are equal, so the key covers exactly one value.
  const TSurfaceColorKey ColorKey{Key, Key};
  return Surface.SetColorKey(DDCKEY_SRCBLT, &ColorKey);
}

}  // namespace korvala
