#include "platform/Bitmap.h"

#include <SDL.h>

#include <cstring>
#include <memory>

#include "platform/Streams.h"

namespace korvala {

namespace {

constexpr const char* NotABitmap = "Bitmap image is not valid.";

uint32_t Le(const uint8_t* P, int Bytes) {
  uint32_t Value = 0;
  for (int i = Bytes - 1; i >= 0; --i) Value = (Value << 8) | P[i];
  return Value;
}

// Checks the file and information headers before the platform's reader sees the
// data: the sides must be within the limits and, for uncompressed pictures, the
// pixel rows must all be present. This keeps a short hostile header from making the
// reader allocate a huge picture.
void CheckHeader(const uint8_t* Data, size_t Size) {
  if (Size < 26 || Data[0] != 'B' || Data[1] != 'M') throw EInvalidGraphic(NotABitmap);
  const uint64_t PixelOffset = Le(Data + 10, 4);
  const uint32_t InfoSize = Le(Data + 14, 4);
  int64_t Width = 0, Height = 0;
  uint32_t BitCount = 0, Compression = 0;
  if (InfoSize == 12) {  // the old core header: 16-bit sides
    Width = Le(Data + 18, 2);
    Height = Le(Data + 20, 2);
    BitCount = Le(Data + 24, 2);
  } else {
    if (InfoSize < 16 || Size < 34) throw EInvalidGraphic(NotABitmap);
    Width = static_cast<int32_t>(Le(Data + 18, 4));
    Height = static_cast<int32_t>(Le(Data + 22, 4));
    BitCount = Le(Data + 28, 2);
    Compression = InfoSize >= 20 ? Le(Data + 30, 4) : 0;
  }
  if (Height < 0) Height = -Height;  // rows stored top to bottom
  if (Width <= 0 || Height <= 0 || Width > TBitmap::MaxSide || Height > TBitmap::MaxSide ||
      Width * Height > TBitmap::MaxPixels) {
    throw EInvalidGraphic(NotABitmap);
  }
  switch (BitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: throw EInvalidGraphic(NotABitmap);
  }
  switch (Compression) {
    case 0:  // plain rows
    case 3:  // bit fields
    case 6: {  // bit fields with alpha
      const uint64_t Stride = (static_cast<uint64_t>(Width) * BitCount + 31) / 32 * 4;
      if (PixelOffset + Stride * static_cast<uint64_t>(Height) > Size) {
        throw EInvalidGraphic(NotABitmap);
      }
      break;
    }
    case 1:  // run-length encoded, 8 and 4 bits per pixel
    case 2: break;
    default: throw EInvalidGraphic(NotABitmap);
  }
}

struct TSurfaceFree {
  void operator()(SDL_Surface* Surface) const { SDL_FreeSurface(Surface); }
};
using TSurface = std::unique_ptr<SDL_Surface, TSurfaceFree>;

// An SDL write stream into a growable byte string, with the seeking the BMP writer
// needs to fill in its header sizes afterwards.
struct TStringSink {
  std::string Bytes;
  size_t Position = 0;
};

Sint64 SinkSize(SDL_RWops* Context) {
  return static_cast<Sint64>(static_cast<TStringSink*>(Context->hidden.unknown.data1)->Bytes.size());
}

Sint64 SinkSeek(SDL_RWops* Context, Sint64 Offset, int Whence) {
  auto* Sink = static_cast<TStringSink*>(Context->hidden.unknown.data1);
  Sint64 Base = 0;
  if (Whence == RW_SEEK_CUR) Base = static_cast<Sint64>(Sink->Position);
  if (Whence == RW_SEEK_END) Base = static_cast<Sint64>(Sink->Bytes.size());
  const Sint64 Target = Base + Offset;
  if (Target < 0) return SDL_SetError("seek before the start");
  Sink->Position = static_cast<size_t>(Target);
  return Target;
}

size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t SinkWrite(SDL_RWops* Context, const void* Data, size_t Size, size_t Count) {
  auto* Sink = static_cast<TStringSink*>(Context->hidden.unknown.data1);
  const size_t Bytes = Size * Count;
  if (Sink->Position + Bytes > Sink->Bytes.size()) Sink->Bytes.resize(Sink->Position + Bytes);
  std::memcpy(Sink->Bytes.data() + Sink->Position, Data, Bytes);
  Sink->Position += Bytes;
  return Count;
}

int SinkClose(SDL_RWops* Context) {
  SDL_FreeRW(Context);
  return 0;
}

}  // namespace

TBitmap::TBitmap(int32_t Width, int32_t Height, uint32_t Fill) { SetSize(Width, Height, Fill); }

void TBitmap::SetSize(int32_t Width, int32_t Height, uint32_t Fill) {
  if (Width < 0 || Height < 0 || Width > MaxSide || Height > MaxSide ||
      int64_t{Width} * Height > MaxPixels) {
    throw EInvalidGraphic("Bitmap size " + std::to_string(Width) + " x " + std::to_string(Height) +
                          " is out of range.");
  }
  if (Width == 0 || Height == 0) Width = Height = 0;
  FWidth = Width;
  FHeight = Height;
  FPixels.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), Fill);
}

void TBitmap::LoadFromMemory(const void* Data, size_t Size) {
  CheckHeader(static_cast<const uint8_t*>(Data), Size);
  SDL_RWops* Source = SDL_RWFromConstMem(Data, static_cast<int>(Size));
  if (!Source) throw EInvalidGraphic(NotABitmap);
  TSurface Loaded(SDL_LoadBMP_RW(Source, 0));  // closed here, on every path
  SDL_RWclose(Source);
  if (!Loaded) throw EInvalidGraphic(NotABitmap);
  const bool HasAlpha = Loaded->format->Amask != 0;
  TSurface Argb(SDL_ConvertSurfaceFormat(Loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!Argb || Argb->w <= 0 || Argb->h <= 0) throw EInvalidGraphic(NotABitmap);

  TBitmap Result(Argb->w, Argb->h);
  Result.FPixelFormat = HasAlpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
  const auto* Rows = static_cast<const uint8_t*>(Argb->pixels);
  for (int32_t Y = 0; Y < Result.FHeight; ++Y) {
    std::memcpy(Result.ScanLine(Y), Rows + static_cast<size_t>(Y) * static_cast<size_t>(Argb->pitch),
                static_cast<size_t>(Result.FWidth) * 4);
  }
  // A picture without an alpha channel is opaque, also where a pixel names a palette
  // entry the file does not have (the conversion leaves such pixels all zero).
  if (!HasAlpha) {
    for (uint32_t& Pixel : Result.FPixels) Pixel |= 0xFF000000u;
  }
  *this = std::move(Result);
}

void TBitmap::LoadFromStream(TStream& Stream) {
  const int64_t Left = Stream.Size() - Stream.Position();
  if (Left <= 0) throw EInvalidGraphic(NotABitmap);
  std::string Bytes(static_cast<size_t>(Left), '\0');
  Stream.ReadBuffer(Bytes.data(), Bytes.size());
  LoadFromMemory(Bytes.data(), Bytes.size());
}

std::string TBitmap::SaveToBytes() const {
  if (Empty()) return {};
  // Pixels are 0xAARRGGBB words either way; without alpha the top byte is ignored
  // and the writer stores 24 bits per pixel.
  const Uint32 Format = FPixelFormat == TPixelFormat::pf32bit ? SDL_PIXELFORMAT_ARGB8888
                                                              : SDL_PIXELFORMAT_RGB888;
  TSurface Surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(FPixels.data()), FWidth,
                                                      FHeight, 32, FWidth * 4, Format));
  if (!Surface) throw EInvalidGraphic(std::string("Could not save bitmap: ") + SDL_GetError());
  TStringSink Sink;
  SDL_RWops* Target = SDL_AllocRW();
  if (!Target) throw EInvalidGraphic(std::string("Could not save bitmap: ") + SDL_GetError());
  Target->size = SinkSize;
  Target->seek = SinkSeek;
  Target->read = SinkRead;
  Target->write = SinkWrite;
  Target->close = SinkClose;
  Target->hidden.unknown.data1 = &Sink;
  if (SDL_SaveBMP_RW(Surface.get(), Target, 1) != 0) {
    throw EInvalidGraphic(std::string("Could not save bitmap: ") + SDL_GetError());
  }
  return std::move(Sink.Bytes);
}

void TBitmap::SaveToStream(TMemoryStream& Stream) const {
  const std::string Bytes = SaveToBytes();
  if (!Bytes.empty()) Stream.Write(Bytes.data(), Bytes.size());
}

}  // namespace korvala
