// The font engine's surface back-end: a list of off-screen surfaces filled from
// bitmaps and copied with fast blits onto one target surface, with the colour-key
// routines that find a colour's raw pixel value on a surface.
//
//   TDXDirectDrawSurfaces Surfaces(Device, Frame);            // Frame: the target
//   int32_t Sheet = Surfaces.LoadSurfaceFromBitmap(Bitmap, true, true, 0xFF00FF);
//   Surfaces.BltFastSurface(Sheet, 10, 20, TRect{0, 0, 8, 12}, bmSrcColorKey);
//
// Failures go through ReportError: into ErrorLog when one is attached, raised as
// std::runtime_error otherwise. Only a failed surface creation always raises.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Types.h"
#include "pixels/Surface.h"
#include "resources/XSPackage.h"

namespace korvala {

class TBitmap;
class TXSErrorLog;

// One off-screen surface of the list.
struct TDXSurfaceItem {
  std::shared_ptr<TSurface> Surface;  // empty when its creation failed
  int32_t Height = 0;
  int32_t Width = 0;
  TColor ColorKey = 0;  // as given at creation, unresolved
};
using TDXSurfaceItems = TCollection<TDXSurfaceItem>;

// How a fast blit treats colour keys. Values above bmWait make the blit fail.
enum TBltFastMode : uint8_t { bmDestColorKey = 0, bmNoColorKey = 1, bmSrcColorKey = 2, bmWait = 3 };

class TDXDirectDrawSurfaces {
 public:
  // DirectDraw makes the off-screen surfaces (in its display format); every blit
  // goes to TargetSurface. Either may be replaced later through the fields.
  TDXDirectDrawSurfaces(std::shared_ptr<TSurfaceDevice> DirectDraw,
                        std::shared_ptr<TSurface> TargetSurface);
  TDXDirectDrawSurfaces(const TDXDirectDrawSurfaces&) = delete;
  TDXDirectDrawSurfaces& operator=(const TDXDirectDrawSurfaces&) = delete;

  TDXSurfaceItems Surfaces;
  TXSErrorLog* ErrorLog = nullptr;  // not owned
  std::shared_ptr<TSurfaceDevice> DirectDraw;
  std::shared_ptr<TSurface> TargetSurface;

  // Appends an item and makes its Width x Height surface (caps off-screen, plus
  // video memory when asked); with UseColorKey the surface's source key becomes
  // ColorKey's raw value (system colours resolved). Returns the item's index. A
  // surface that cannot be made raises "Could not create off-screen buffer." even
  // with a log attached; the item then stays in the list without a surface.
  int32_t AddSurface(int32_t Width, int32_t Height, bool VideoMemory, bool UseColorKey,
                     TColor ColorKey);
  // A surface of Bitmap's size with Bitmap's picture copied in (after the key is set).
  int32_t LoadSurfaceFromBitmap(const TBitmap& Bitmap, bool VideoMemory, bool UseColorKey,
                                TColor ColorKey);
  // Copies Bitmap onto Surface from (0, 0) over the surface's whole size. A format
  // that is not plain RGB (an alpha channel) or has fewer than 16 bits reports
  // "Invalid bit depth while drawing bitmap onto surface." and the copy still runs.
  void DrawBitmapOnSurface(TSurface& Surface, const TBitmap& Bitmap);
  // SrcRect of surface Index to (X, Y) of the target; what falls outside the target
  // is clipped. A failed blit (a rectangle outside the surface, a busy surface, a
  // missing key or target) reports "Could not perform BltFast." and draws nothing.
  // An Index outside the list raises the list's index error.
  void BltFastSurface(int32_t Index, int32_t X, int32_t Y, const TRect& SrcRect, TBltFastMode Mode);

  // Logs Message when ErrorLog is set; raises it as an exception otherwise.
  void ReportError(const std::string& Message);
};

// ---- Colour keys -------------------------------------------------------------------
// The raw pixel value Surface uses for Color (0x00BBGGRR): pixel (0, 0) is set to it
// through the device context, read back as the first 32-bit word of the locked
// memory (only the low RGBBitCount bits when fewer than 32), then restored. With
// Color = -1 nothing is written and the current first pixel is returned. 0xFFFFFFFF
// when the surface cannot be locked.
uint32_t DDColorMatch(TSurface& Surface, TColor Color);
// Makes DDColorMatch's value Surface's source-blit key (low and high); the result of
// setting it.
TSurfaceResult DDSetColorKey(TSurface& Surface, TColor Color);

}  // namespace korvala
