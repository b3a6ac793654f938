// Pixel surfaces in memory: the stand-in for the off-screen surfaces of the font
// engine's surface back-end. A surface has a pixel format (8-bit RGB 3-3-2, 16-bit
// RGB 5-6-5, or 32-bit RGB with the top byte unused or alpha), optional source and
// destination colour keys, a lock that exposes its memory, a device context for
// pixel-level colour access, and a fast blit onto another surface.
//
// Plain memory rather than SDL surfaces: the back-end's colour-key routine reads raw
// words out of locked memory and needs the exact layout (rows padded to 4 bytes, so
// the first 32-bit word of any surface is inside it), and SDL's blitter would add
// alpha blending where only raw copies and key tests belong. Nothing here waits: a
// surface in memory is never busy drawing, so a lock either succeeds at once or fails.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Types.h"
#include "pixels/Image.h"

namespace korvala {

// Results of the surface calls; srOk is success.
enum TSurfaceResult : uint8_t {
  srOk,
  srInvalidParams,       // a missing surface, unknown flags or key kinds
  srInvalidRect,         // a source rectangle inverted or reaching outside its surface
  srInvalidPixelFormat,  // a blit between surfaces of different formats
  srOutOfMemory,         // a size beyond the limits, or memory refused
  srSurfaceBusy,         // the surface is locked or its device context is out
  srNoColorKey,          // the blit asks for a colour key the surface does not have
};

// ---- Pixel formats -----------------------------------------------------------------
enum TSurfaceFormat : uint8_t { sfRGB332, sfRGB565, sfXRGB8888, sfARGB8888 };

inline constexpr uint32_t DDPF_ALPHAPIXELS = 0x01;  // the top bits are alpha
inline constexpr uint32_t DDPF_RGB = 0x40;          // colour channels by bit masks

struct TSurfacePixelFormat {
  uint32_t Flags = 0;        // DDPF_RGB, plus DDPF_ALPHAPIXELS for formats with alpha
  uint32_t RGBBitCount = 0;  // bits per pixel: 8, 16 or 32
  uint32_t RBitMask = 0;
  uint32_t GBitMask = 0;
  uint32_t BBitMask = 0;
  uint32_t RGBAlphaBitMask = 0;
};
TSurfacePixelFormat PixelFormatOf(TSurfaceFormat Format);

// ---- Description, keys, blit flags -------------------------------------------------
inline constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;

struct TSurfaceDesc {
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t Caps = 0;   // DDSCAPS_* as asked at creation; kept, not acted on
  int32_t Pitch = 0;   // bytes per row, a multiple of 4
  TSurfacePixelFormat PixelFormat;
};

// Raw pixel values; a pixel is keyed when its colour bits lie within Low..High.
struct TSurfaceColorKey {
  uint32_t LowValue = 0;
  uint32_t HighValue = 0;
};
inline constexpr uint32_t DDCKEY_DESTBLT = 0x02;  // blits write only where the target holds the key
inline constexpr uint32_t DDCKEY_SRCBLT = 0x08;   // blits skip source pixels holding the key

inline constexpr uint32_t DDBLTFAST_NOCOLORKEY = 0x00;
inline constexpr uint32_t DDBLTFAST_SRCCOLORKEY = 0x01;   // with the source's DDCKEY_SRCBLT key
inline constexpr uint32_t DDBLTFAST_DESTCOLORKEY = 0x02;  // with the target's DDCKEY_DESTBLT key
inline constexpr uint32_t DDBLTFAST_WAIT = 0x10;          // wait while busy: never needed here

class TSurface;

// Colour access to a surface in 0x00BBGGRR colour references, as the device context
// of a picture gives it. Valid between TSurface::GetDC and TSurface::ReleaseDC.
class TSurfaceDC {
 public:
  bool Valid() const { return FSurface != nullptr; }
  // The pixel's colour, channels widened to 8 bits; -1 outside the surface.
  int32_t GetPixel(int32_t X, int32_t Y) const;
  // Writes the colour (top byte ignored) in the surface's format, alpha or unused
  // bits 0; returns the colour the pixel now shows, or -1 outside the surface.
  int32_t SetPixel(int32_t X, int32_t Y, int32_t Color);
  // Copies Width x Height pixels from (SrcX, SrcY) of Source to (X, Y), colours
  // converted to the surface's format; the parts outside either picture are skipped.
  void BitBlt(int32_t X, int32_t Y, int32_t Width, int32_t Height, TPixelsView Source, int32_t SrcX,
              int32_t SrcY);

 private:
  friend class TSurface;
  TSurface* FSurface = nullptr;
};

// The memory a lock exposes: Desc.Height rows of Desc.Pitch bytes, pixels little-endian.
struct TSurfaceLock {
  uint8_t* Bits = nullptr;
  TSurfaceDesc Desc;
};

class TSurface {
 public:
  // Sizes above these are refused, as for bitmaps.
  static constexpr int32_t MaxSide = 16384;
  static constexpr int64_t MaxPixels = int64_t{1} << 24;

  // A Width x Height surface of Format, every byte 0. Fails, leaving Surface empty,
  // with srInvalidParams for a side of 0 or less and srOutOfMemory beyond the limits
  // or when memory is refused.
  static TSurfaceResult Create(int32_t Width, int32_t Height, TSurfaceFormat Format,
                               uint32_t Caps, std::shared_ptr<TSurface>& Surface);

  TSurfaceDesc GetSurfaceDesc() const { return FDesc; }
  int32_t Width() const { return FDesc.Width; }
  int32_t Height() const { return FDesc.Height; }
  TSurfaceFormat Format() const { return FFormat; }

  // The whole surface's memory until Unlock. srSurfaceBusy when already locked or
  // while the device context is out.
  TSurfaceResult Lock(TSurfaceLock& Lock);
  void Unlock();
  // srSurfaceBusy while locked or while the context is already out.
  TSurfaceResult GetDC(TSurfaceDC& DC);
  void ReleaseDC(TSurfaceDC& DC);

  // Kind is DDCKEY_SRCBLT or DDCKEY_DESTBLT; a nullptr Key removes that key.
  TSurfaceResult SetColorKey(uint32_t Kind, const TSurfaceColorKey* Key);
  TSurfaceResult GetColorKey(uint32_t Kind, TSurfaceColorKey& Key) const;

  // Copies SrcRect of Source (nullptr: all of it) to (X, Y) of this surface. Flags
  // are DDBLTFAST_*, at most one key kind. The rectangle must lie inside Source;
  // what falls outside this surface is clipped away. Keys compare the colour bits
  // only (alpha and unused bits play no part). Fails, drawing nothing, with
  // srInvalidParams, srInvalidRect, srInvalidPixelFormat, srSurfaceBusy or srNoColorKey.
  TSurfaceResult BltFast(int32_t X, int32_t Y, TSurface* Source, const TRect* SrcRect,
                         uint32_t Flags);

  // Direct reads and fills that ignore locks: for clearing a frame and for looking
  // at one in tests.
  uint32_t RawPixel(int32_t X, int32_t Y) const;
  void Fill(uint32_t Raw);

  // A colour reference 0x00BBGGRR as this format's raw value, and back.
  uint32_t ColorToRaw(int32_t Color) const;
  int32_t RawToColor(uint32_t Raw) const;

 private:
  friend class TSurfaceDC;
  TSurface(int32_t Width, int32_t Height, TSurfaceFormat Format, uint32_t Caps);
  void SetRaw(int32_t X, int32_t Y, uint32_t Raw);
  bool Busy() const { return FLocked || FDCOut; }
  uint32_t ColorBits() const;

  TSurfaceFormat FFormat;
  TSurfaceDesc FDesc;
  std::vector<uint8_t> FBits;
  bool FLocked = false;
  bool FDCOut = false;
  bool FHasSrcKey = false;
  bool FHasDestKey = false;
  TSurfaceColorKey FSrcKey;
  TSurfaceColorKey FDestKey;
};

// Makes off-screen surfaces in the display's pixel format.
class TSurfaceDevice {
 public:
  explicit TSurfaceDevice(TSurfaceFormat DisplayFormat) : FDisplayFormat(DisplayFormat) {}
  TSurfaceFormat DisplayFormat() const { return FDisplayFormat; }
  TSurfaceResult CreateSurface(int32_t Width, int32_t Height, uint32_t Caps,
                               std::shared_ptr<TSurface>& Surface) const {
    return TSurface::Create(Width, Height, FDisplayFormat, Caps, Surface);
  }

 private:
  TSurfaceFormat FDisplayFormat;
};

}  // namespace korvala
