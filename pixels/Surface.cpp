/*
 * Keeps pixels as raw little-endian words in one block of bytes and converts between those words
 * and 8-bit colour channels by the format's bit masks. Create checks the size and allocates; after
 * that the block is never resized. Lock and GetDC exclude each other and also block BltFast until
 * Unlock or ReleaseDC is called. BltFast moves raw words between surfaces of one format, testing
 * colour keys on the way, while the device context's calls go through the colour conversion.
 */
#include "pixels/Surface.h"

#include <algorithm>
#include <bit>
#include <new>


namespace korvala {

namespace {

// An 8-bit channel placed into Mask, keeping its top bits.
uint32_t PackChannel(uint32_t Value8, uint32_t Mask) {
  // Mask must be one unbroken run of 1 to 8 bits, as the colour masks of the four formats are. For
  // 0x07E0, Shift is 5 and Bits is 6, so 0xFF becomes 63 << 5 = 0x07E0.
  const int Shift = std::countr_zero(Mask);
  const int Bits = std::popcount(Mask);
  return ((Value8 >> (8 - Bits)) << Shift) & Mask;
}

// A channel taken out of Raw by Mask and widened to 8 bits by repeating its bits,
// so that full intensity stays 0xFF.
uint32_t UnpackChannel(uint32_t Raw, uint32_t Mask) {
  const int Shift = std::countr_zero(Mask);
  const int Bits = std::popcount(Mask);
  const uint32_t Value = (Raw & Mask) >> Shift;
  uint32_t Wide = 0;
  // Lays copies of the value side by side from the top bit down until 8 bits are filled. For 5
  // bits, S is 3 and then -2: 22 gives 176 | 5 = 181. For 8 bits only S = 0 runs.
  for (int S = 8 - Bits; S > -Bits; S -= Bits) Wide |= S >= 0 ? Value << S : Value >> -S;
  return Wide & 0xFF;
}

bool InRange(uint32_t Value, const TSurfaceColorKey& Key, uint32_t Bits) {
  // Compares the masked words as single numbers, not channel by channel: in RGB 5-6-5 a key of
  // 0..0x0800 also takes in 0x07FF, full green with full blue. The caller must have masked Value
  // with Bits.
  return (Key.LowValue & Bits) <= Value && Value <= (Key.HighValue & Bits);
}

}  // namespace

TSurfacePixelFormat PixelFormatOf(TSurfaceFormat Format) {
  switch (Format) {
    case sfRGB332: return {DDPF_RGB, 8, 0xE0, 0x1C, 0x03, 0};
    case sfRGB565: return {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0};
    case sfXRGB8888: return {DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    case sfARGB8888: return {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  }
  return {};
}

// ---- TSurface ----------------------------------------------------------------------

TSurface::TSurface(int32_t Width, int32_t Height, TSurfaceFormat Format, uint32_t Caps)
    : FFormat(Format) {
  FDesc.Width = Width;
  FDesc.Height = Height;
  FDesc.Caps = Caps;
  FDesc.PixelFormat = PixelFormatOf(Format);
  const int32_t Bytes = static_cast<int32_t>(FDesc.PixelFormat.RGBBitCount / 8);
  // Rounds the row up to a multiple of 4 bytes: 5 pixels of 2 bytes take 10, and 13 & ~3 gives 12.
  FDesc.Pitch = (Width * Bytes + 3) & ~3;
  FBits.assign(static_cast<size_t>(FDesc.Pitch) * static_cast<size_t>(Height), 0);
}

TSurfaceResult TSurface::Create(int32_t Width, int32_t Height, TSurfaceFormat Format,
                                uint32_t Caps, std::shared_ptr<TSurface>& Surface) {
  // Done before the checks, so the caller's old surface is let go even when the call fails.
  Surface.reset();
  if (Width <= 0 || Height <= 0) return srInvalidParams;
  // The area is limited as well as the sides: 16384 x 1024 is exactly MaxPixels and passes, 16384
  // x 1025 does not.
  if (Width > MaxSide || Height > MaxSide || int64_t{Width} * Height > MaxPixels) return srOutOfMemory;
  try {
    Surface.reset(new TSurface(Width, Height, Format, Caps));
  } catch (const std::bad_alloc&) {
    return srOutOfMemory;
  }
  return srOk;
}

TSurfaceResult TSurface::Lock(TSurfaceLock& Lock) {
  if (Busy()) return srSurfaceBusy;
  FLocked = true;
  // Points straight into the surface's own memory, so it can be used only while the surface
  // exists.
  Lock.Bits = FBits.data();
  Lock.Desc = FDesc;
  return srOk;
}

void TSurface::Unlock() { FLocked = false; }

TSurfaceResult TSurface::GetDC(TSurfaceDC& DC) {
  if (Busy()) return srSurfaceBusy;
  FDCOut = true;
  // The context holds a plain pointer and does not keep the surface alive, so the surface must
  // outlive it.
  DC.FSurface = this;
  return srOk;
}

void TSurface::ReleaseDC(TSurfaceDC& DC) {
  // A context of another surface, or one already released, changes nothing here.
  if (DC.FSurface != this) return;
  FDCOut = false;
  DC.FSurface = nullptr;
}

TSurfaceResult TSurface::SetColorKey(uint32_t Kind, const TSurfaceColorKey* Key) {
  // Kind must be exactly one of the two values; both bits together are refused.
  bool* Has = Kind == DDCKEY_SRCBLT ? &FHasSrcKey : Kind == DDCKEY_DESTBLT ? &FHasDestKey : nullptr;
  if (!Has) return srInvalidParams;
  *Has = Key != nullptr;
  if (Key) (Kind == DDCKEY_SRCBLT ? FSrcKey : FDestKey) = *Key;
  return srOk;
}

TSurfaceResult TSurface::GetColorKey(uint32_t Kind, TSurfaceColorKey& Key) const {
  if (Kind != DDCKEY_SRCBLT && Kind != DDCKEY_DESTBLT) return srInvalidParams;
  if (!(Kind == DDCKEY_SRCBLT ? FHasSrcKey : FHasDestKey)) return srNoColorKey;
  Key = Kind == DDCKEY_SRCBLT ? FSrcKey : FDestKey;
  return srOk;
}

uint32_t TSurface::ColorBits() const {
  const TSurfacePixelFormat& F = FDesc.PixelFormat;
  return F.RBitMask | F.GBitMask | F.BBitMask;
}

uint32_t TSurface::RawPixel(int32_t X, int32_t Y) const {
  const size_t Bytes = FDesc.PixelFormat.RGBBitCount / 8;
  // There is no range check: X and Y must lie inside the surface, which the callers here see to by
  // clipping first.
  const uint8_t* P = &FBits[static_cast<size_t>(Y) * static_cast<size_t>(FDesc.Pitch) + static_cast<size_t>(X) * Bytes];
  uint32_t Raw = 0;
  for (size_t i = 0; i < Bytes; ++i) Raw |= uint32_t{P[i]} << (8 * i);
  return Raw;
}

void TSurface::SetRaw(int32_t X, int32_t Y, uint32_t Raw) {
  const size_t Bytes = FDesc.PixelFormat.RGBBitCount / 8;
  uint8_t* P = &FBits[static_cast<size_t>(Y) * static_cast<size_t>(FDesc.Pitch) + static_cast<size_t>(X) * Bytes];
  for (size_t i = 0; i < Bytes; ++i) P[i] = static_cast<uint8_t>(Raw >> (8 * i));
}

void TSurface::Fill(uint32_t Raw) {
  for (int32_t Y = 0; Y < FDesc.Height; ++Y)
    for (int32_t X = 0; X < FDesc.Width; ++X) SetRaw(X, Y, Raw);
}

uint32_t TSurface::ColorToRaw(int32_t Color) const {
  const auto C = static_cast<uint32_t>(Color);
  const TSurfacePixelFormat& F = FDesc.PixelFormat;
  // Red sits in the low byte of a colour reference, so 0x0000FF becomes 0xF800 in RGB 5-6-5. The
  // alpha mask is not used, which leaves those bits 0.
  return PackChannel(C & 0xFF, F.RBitMask) | PackChannel((C >> 8) & 0xFF, F.GBitMask) |
         PackChannel((C >> 16) & 0xFF, F.BBitMask);
}

int32_t TSurface::RawToColor(uint32_t Raw) const {
  const TSurfacePixelFormat& F = FDesc.PixelFormat;
  return static_cast<int32_t>(UnpackChannel(Raw, F.RBitMask) | UnpackChannel(Raw, F.GBitMask) << 8 |
                              UnpackChannel(Raw, F.BBitMask) << 16);
}

TSurfaceResult TSurface::BltFast(int32_t X, int32_t Y, TSurface* Source, const TRect* SrcRect,
                                 uint32_t Flags) {
  constexpr uint32_t Known = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY | DDBLTFAST_WAIT;
  const bool SrcKeyed = (Flags & DDBLTFAST_SRCCOLORKEY) != 0;
  const bool DestKeyed = (Flags & DDBLTFAST_DESTCOLORKEY) != 0;
  if (!Source || (Flags & ~Known) != 0 || (SrcKeyed && DestKeyed)) return srInvalidParams;
  if (Busy() || Source->Busy()) return srSurfaceBusy;
  if (Source->FFormat != FFormat) return srInvalidPixelFormat;
  const TRect R = SrcRect ? *SrcRect : TRect{0, 0, Source->Width(), Source->Height()};
  // An empty rectangle, with Left equal to Right, passes this test and ends later as srOk with
  // nothing drawn.
  if (R.Left < 0 || R.Top < 0 || R.Left > R.Right || R.Top > R.Bottom || R.Right > Source->Width() ||
      R.Bottom > Source->Height())
    return srInvalidRect;
  // Tested before clipping, so a missing key is reported even if no pixel would be drawn.
  if ((SrcKeyed && !Source->FHasSrcKey) || (DestKeyed && !FHasDestKey)) return srNoColorKey;

  // Clip the destination to this surface; the source moves along with it.
  const int64_t X0 = std::max<int64_t>(X, 0), Y0 = std::max<int64_t>(Y, 0);
  // The sum is taken in 64 bits, as X may be near the end of the 32-bit range.
  const int64_t X1 = std::min<int64_t>(int64_t{X} + (R.Right - R.Left), Width());
  const int64_t Y1 = std::min<int64_t>(int64_t{Y} + (R.Bottom - R.Top), Height());
  if (X0 >= X1 || Y0 >= Y1) return srOk;

  // A blit within one surface reads from a copy, so overlapping areas come out whole.
  std::unique_ptr<TSurface> Copy;
  const TSurface* From = Source;
  if (Source == this) {
    Copy.reset(new TSurface(*this));
    From = Copy.get();
  }
  const uint32_t Bits = ColorBits();
  for (int64_t DY = Y0; DY < Y1; ++DY) {
    // Clipped rows are skipped in the source too: with Y = -3 and R.Top = 10, the first row drawn
    // is 0 and reads source row 13.
    const auto SY = static_cast<int32_t>(R.Top + (DY - Y));
    for (int64_t DX = X0; DX < X1; ++DX) {
      const auto SX = static_cast<int32_t>(R.Left + (DX - X));
      const uint32_t Raw = From->RawPixel(SX, SY);
      if (SrcKeyed && InRange(Raw & Bits, Source->FSrcKey, Bits)) continue;
      const auto TX = static_cast<int32_t>(DX), TY = static_cast<int32_t>(DY);
      // The opposite sense to the source key: here a pixel inside the range is the one that gets
      // written. Raw then goes over whole, alpha bits included.
      if (DestKeyed && !InRange(RawPixel(TX, TY) & Bits, FDestKey, Bits)) continue;
      SetRaw(TX, TY, Raw);
    }
  }
  return srOk;
}

// ---- TSurfaceDC --------------------------------------------------------------------

int32_t TSurfaceDC::GetPixel(int32_t X, int32_t Y) const {
  // A context without a surface also gives -1. No colour can be mistaken for it, since RawToColor
  // leaves the top byte 0.
  if (!FSurface || X < 0 || Y < 0 || X >= FSurface->Width() || Y >= FSurface->Height()) return -1;
  return FSurface->RawToColor(FSurface->RawPixel(X, Y));
}

int32_t TSurfaceDC::SetPixel(int32_t X, int32_t Y, int32_t Color) {
  if (!FSurface || X < 0 || Y < 0 || X >= FSurface->Width() || Y >= FSurface->Height()) return -1;
  const uint32_t Raw = FSurface->ColorToRaw(Color);
  FSurface->SetRaw(X, Y, Raw);
  // Converts back from the stored word, so the result shows what the format lost: red 0x0A in RGB
  // 5-6-5 returns as 0x08.
  return FSurface->RawToColor(Raw);
}

void TSurfaceDC::BitBlt(int32_t X, int32_t Y, int32_t Width, int32_t Height, TPixelsView Source, int32_t SrcX,
                        int32_t SrcY) {
  if (!FSurface) return;
  for (int64_t Row = 0; Row < Height; ++Row) {
    const int64_t DY = Y + Row, SY = SrcY + Row;
    if (DY < 0 || DY >= FSurface->Height() || SY < 0 || SY >= Source.Height) continue;
    for (int64_t Col = 0; Col < Width; ++Col) {
      const int64_t DX = X + Col, SX = SrcX + Col;
      // Source and target are tested for the same step, so the pixels that remain keep their
      // places relative to each other.
      if (DX < 0 || DX >= FSurface->Width() || SX < 0 || SX >= Source.Width) continue;
      const uint32_t Argb = Source.At(static_cast<int32_t>(SX), static_cast<int32_t>(SY));
      // 0xAARRGGBB to a colour reference 0x00BBGGRR; the alpha byte is not a colour.
      const uint32_t Color = ((Argb >> 16) & 0xFF) | (Argb & 0xFF00) | ((Argb & 0xFF) << 16);
      FSurface->SetRaw(static_cast<int32_t>(DX), static_cast<int32_t>(DY),
                       FSurface->ColorToRaw(static_cast<int32_t>(Color)));
    }
  }
}

}  // namespace korvala
