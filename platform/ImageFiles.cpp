/*
 * Decodes PNG, BMP and JPEG data into ARGB pictures and encodes pictures as PNG, with a size check
 * ahead of the costly work. DecodeImage first has ReadImageSize parse the header by hand, refuses
 * what is too large, and only then runs the SDL_image decoder that matches the signature. In the
 * other direction EncodePng gives SDL_image a stream that writes into a string, and SavePng hands
 * the finished bytes to the durable file writer. Failures come back as false, when decoding with a
 * reason in Error if the caller passed one.
 */
#include "platform/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/DurableFile.h"

namespace korvala {

namespace {

// Bytes are put together one at a time, so the helpers work on unaligned data and on a processor
// of either byte order. PNG and JPEG store big-endian numbers, BMP little-endian ones. The caller
// checks that the bytes exist.
uint32_t Be16(const uint8_t* P) { return static_cast<uint32_t>(P[0]) << 8 | P[1]; }
uint32_t Be32(const uint8_t* P) { return Be16(P) << 16 | Be16(P + 2); }
uint32_t Le16(const uint8_t* P) { return static_cast<uint32_t>(P[1]) << 8 | P[0]; }
uint32_t Le32(const uint8_t* P) { return Le16(P + 2) << 16 | Le16(P); }

// Returns false so that a caller can report and leave in one statement.
bool Fail(std::string* Error, const char* Reason) {
  if (Error) *Error = Reason;
  return false;
}

// The frame header of a JPEG: markers are walked from the start of the file until a
// start-of-frame marker, whose fields hold the height and the width.
bool ReadJpegSize(const uint8_t* P, size_t Size, uint32_t& Width, uint32_t& Height) {
  size_t At = 2;  // after the start-of-image marker
  // Four bytes are needed for a marker and its length; data that ends earlier has no frame header
  // to offer.
  while (At + 4 <= Size) {
    if (P[At] != 0xFF) return false;
    const uint8_t Marker = P[At + 1];
    if (Marker == 0xFF) {  // fill byte
      // Only one byte is skipped, since the next 0xFF may be the one that introduces the marker.
      ++At;
      continue;
    }
    if (Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7)) {  // markers without length
      At += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker, so a value below 2 is malformed.
    const uint32_t Length = Be16(P + At + 2);
    if (Length < 2) return false;
    // C0 to CF are start-of-frame markers except for three: C4 defines Huffman tables, C8 is
    // reserved and CC sets arithmetic coding conditions.
    const bool Frame = Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 &&
                       Marker != 0xCC;
    if (Frame) {
      // Marker (2), length (2) and sample precision (1) come before the height at At + 5 and the
      // width at At + 7, so the last byte read is At + 8. Counted from the length field, that is 7
      // bytes.
      if (Length < 7 || At + 9 > Size) return false;
      Height = Be16(P + At + 5);
      Width = Be16(P + At + 7);
      return true;
    }
    if (Marker == 0xD9 || Marker == 0xDA) return false;  // end of image or scan before a frame
    // On to the next marker: a segment at 2 with length 16 is followed by one at 20.
    At += 2 + Length;
  }
  return false;
}

}  // namespace

bool ReadImageSize(const void* Data, size_t Size, int32_t& Width, int32_t& Height,
                   std::string* Error) {
  const auto* P = static_cast<const uint8_t*>(Data);
  uint32_t W = 0, H = 0;
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (Size >= 8 && std::memcmp(P, kPng, 8) == 0) {
    // After the 8-byte signature come the chunk's length at 8, its type at 12, the width at 16 and
    // the height at 20, which ends at byte 24. IHDR has to be the first chunk.
    if (Size < 24 || std::memcmp(P + 12, "IHDR", 4) != 0) return Fail(Error, "PNG header cut short");
    W = Be32(P + 16);
    H = Be32(P + 20);
  } else if (Size >= 2 && P[0] == 'B' && P[1] == 'M') {
    if (Size < 18) return Fail(Error, "BMP header cut short");
    // The file header takes 14 bytes; the header after it begins with its own size, which tells
    // the layouts apart.
    const uint32_t HeaderSize = Le32(P + 14);
    if (HeaderSize == 12) {  // the old core header: 16-bit sizes
      if (Size < 26) return Fail(Error, "BMP header cut short");
      W = Le16(P + 18);
      H = Le16(P + 20);
    } else {
      if (Size < 26) return Fail(Error, "BMP header cut short");
      const auto SignedW = static_cast<int32_t>(Le32(P + 18));
      const auto SignedH = static_cast<int32_t>(Le32(P + 22));  // negative: rows top down
      // The magnitude as unsigned, so that INT32_MIN stays defined.
      W = SignedW < 0 ? 0u - static_cast<uint32_t>(SignedW) : static_cast<uint32_t>(SignedW);
      // A height of -480 stands for 480 rows stored top down, so only its magnitude matters here.
      H = SignedH < 0 ? 0u - static_cast<uint32_t>(SignedH) : static_cast<uint32_t>(SignedH);
    }
  } else if (Size >= 3 && P[0] == 0xFF && P[1] == 0xD8 && P[2] == 0xFF) {
    if (!ReadJpegSize(P, Size, W, H)) return Fail(Error, "JPEG without a readable frame header");
  } else {
    return Fail(Error, "not a PNG, BMP or JPEG picture");
  }
  // The results are signed. A PNG can declare up to 4294967295, and a BMP side of INT32_MIN has
  // the magnitude 2147483648; both are refused here. Width and Height are written only after this
  // check.
  if (W > static_cast<uint32_t>(INT32_MAX) || H > static_cast<uint32_t>(INT32_MAX)) {
    return Fail(Error, "picture size out of range");
  }
  Width = static_cast<int32_t>(W);
  Height = static_cast<int32_t>(H);
  return true;
}

// The first call of anything that needs the features (here the SIMD alignment that
// every surface is allocated with) works them out.
void BeginDecodingThreads() { SDL_SIMDGetAlignment(); }

void EndDecodingThread() { SDL_TLSCleanup(); }

std::string OversizeReason(int32_t Width, int32_t Height, int32_t MaxSide) {
  return "the picture declares " + std::to_string(Width) + " x " + std::to_string(Height) +
         " pixels, more than " + std::to_string(MaxSide) + " x " + std::to_string(MaxSide);
}

bool DecodeImage(const void* Data, size_t Size, TImage& Image, std::string* Error,
                 int32_t MaxSide) {
  if (Size == 0) return Fail(Error, "empty image data");
  int32_t DeclaredWidth = 0, DeclaredHeight = 0;
  // Later steps rely on this succeeding: it proves that the data starts with one of the three
  // signatures.
  if (!ReadImageSize(Data, Size, DeclaredWidth, DeclaredHeight, Error)) return false;
  if (DeclaredWidth > MaxSide || DeclaredHeight > MaxSide) {
    if (Error) *Error = OversizeReason(DeclaredWidth, DeclaredHeight, MaxSide);
    return false;
  }
  // SDL takes the length as an int, so it must fit before the cast below.
  if (Size > static_cast<size_t>(INT32_MAX)) return Fail(Error, "image data too large");
  // The decoder of the format whose header was read, not the first that claims the
  // data. The stream is closed here rather than by the decoder, on every path.
  const auto* P = static_cast<const uint8_t*>(Data);
  // The first byte is enough to choose, because ReadImageSize has already matched the whole
  // signature.
  const char* Type = P[0] == 0x89 ? "PNG" : P[0] == 'B' ? "BMP" : "JPG";
  SDL_RWops* Rw = SDL_RWFromConstMem(Data, static_cast<int>(Size));
  SDL_Surface* Loaded = Rw ? IMG_LoadTyped_RW(Rw, 0, Type) : nullptr;
  if (Rw) SDL_RWclose(Rw);
  if (!Loaded) {
    if (Error) *Error = IMG_GetError();
    return false;
  }
  // The limit is applied again to what was really decoded, as the decoder reads the data on its
  // own and may arrive at another size.
  if (Loaded->w > MaxSide || Loaded->h > MaxSide) {
    SDL_FreeSurface(Loaded);
    return Fail(Error, "the decoded picture is larger than its header declares");
  }
  // Pixels of a format without a palette or a transparent colour (which the surface
  // conversion turns into alpha) are converted straight into the image.
  if (!SDL_ISPIXELFORMAT_INDEXED(Loaded->format->format) && !SDL_HasColorKey(Loaded)) {
    Image.Width = Loaded->w;
    Image.Height = Loaded->h;
    Image.Pixels.resize(static_cast<size_t>(Loaded->w) * static_cast<size_t>(Loaded->h));
    SDL_LockSurface(Loaded);
    const int Converted = SDL_ConvertPixels(Loaded->w, Loaded->h, Loaded->format->format, Loaded->pixels,
                                            Loaded->pitch, SDL_PIXELFORMAT_ARGB8888, Image.Pixels.data(),
                                            Loaded->w * 4);
    SDL_UnlockSurface(Loaded);
    if (Converted == 0) {
      SDL_FreeSurface(Loaded);
      return true;
    }
    // Drops the half-made picture before the slower way through a second surface is tried.
    Image = TImage{};
  }
  SDL_Surface* Argb = SDL_ConvertSurfaceFormat(Loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(Loaded);
  if (!Argb) {
    if (Error) *Error = SDL_GetError();
    return false;
  }
  Image.Width = Argb->w;
  Image.Height = Argb->h;
  Image.Pixels.resize(static_cast<size_t>(Argb->w) * static_cast<size_t>(Argb->h));
  SDL_LockSurface(Argb);
  // Row by row, since the surface may pad its rows and Image.Pixels does not.
  for (int Y = 0; Y < Argb->h; ++Y) {
    std::memcpy(&Image.Pixels[static_cast<size_t>(Y) * Argb->w],
                static_cast<const uint8_t*>(Argb->pixels) + static_cast<size_t>(Y) * Argb->pitch,
                static_cast<size_t>(Argb->w) * 4);
  }
  SDL_UnlockSurface(Argb);
  SDL_FreeSurface(Argb);
  return true;
}

namespace {

// An SDL stream that writes into a string, growing it as the encoder goes.
struct TStringStream {
  std::string* Bytes;
  // The write position, which may lie beyond the end of Bytes after a seek.
  size_t At = 0;
};

Sint64 SDLCALL StreamSize(SDL_RWops* Ops) {
  return static_cast<Sint64>(static_cast<TStringStream*>(Ops->hidden.unknown.data1)->Bytes->size());
}

Sint64 SDLCALL StreamSeek(SDL_RWops* Ops, Sint64 Offset, int Whence) {
  auto* Stream = static_cast<TStringStream*>(Ops->hidden.unknown.data1);
  const Sint64 Base = Whence == RW_SEEK_SET   ? 0
                      : Whence == RW_SEEK_CUR ? static_cast<Sint64>(Stream->At)
                                              : static_cast<Sint64>(Stream->Bytes->size());
  // Checked before adding, so a negative position never reaches the unsigned cast: at position 10,
  // an offset of -10 is accepted and -11 is not.
  if (Offset < -Base) return SDL_SetError("seek before the start");
  Stream->At = static_cast<size_t>(Base + Offset);
  return static_cast<Sint64>(Stream->At);
}

// The stream is for writing only; 0 tells a reader that nothing came.
size_t SDLCALL StreamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t SDLCALL StreamWrite(SDL_RWops* Ops, const void* Data, size_t Size, size_t Count) {
  auto* Stream = static_cast<TStringStream*>(Ops->hidden.unknown.data1);
  const size_t Length = Size * Count;
  // Grows only when the write passes the end, so writing after a seek back overwrites in place. A
  // gap left by a seek past the end is filled with zero bytes.
  if (Stream->At + Length > Stream->Bytes->size()) Stream->Bytes->resize(Stream->At + Length);
  std::memcpy(Stream->Bytes->data() + Stream->At, Data, Length);
  Stream->At += Length;
  return Count;
}

int SDLCALL StreamClose(SDL_RWops* Ops) {
  // Frees the SDL_RWops alone; the TStringStream and its string belong to EncodePng.
  SDL_FreeRW(Ops);
  return 0;
}

}  // namespace

bool EncodePng(const TImage& Image, std::string& Bytes) {
  Bytes.clear();
  SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(Image.Pixels.data()), Image.Width, Image.Height, 32,
      Image.Width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!Surface) return false;
  SDL_RWops* Ops = SDL_AllocRW();
  if (!Ops) {
    SDL_FreeSurface(Surface);
    return false;
  }
  // Lives on the stack, which is enough because the encoder closes the stream before it returns.
  TStringStream Stream{&Bytes};
  Ops->type = SDL_RWOPS_UNKNOWN;
  Ops->hidden.unknown.data1 = &Stream;
  Ops->size = StreamSize;
  Ops->seek = StreamSeek;
  Ops->read = StreamRead;
  Ops->write = StreamWrite;
  Ops->close = StreamClose;
  // The last argument makes the encoder close Ops, and with it StreamClose frees it; it must not
  // be used or freed after this call.
  const bool Encoded = IMG_SavePNG_RW(Surface, Ops, 1) == 0;
  SDL_FreeSurface(Surface);
  // A failed encoding may have written part of the file already, and the caller should not get
  // that.
  if (!Encoded) Bytes.clear();
  return Encoded;
}

bool SavePng(const TImage& Image, const std::string& FileName) {
  std::string Bytes;
  // Encoding is finished in memory first, so a picture that cannot be encoded never touches the
  // file. WriteFileDurably's result tests true on failure, hence the negation.
  return EncodePng(Image, Bytes) && !WriteFileDurably(FileName, Bytes);
}

}  // namespace korvala
