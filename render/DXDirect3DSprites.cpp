/*
 * Turns image bytes into numbered texture slots and records sprite draws into a list for the
 * display. A picture takes its slot first, is decoded within the device's size limit, has its
 * colour key applied and is uploaded, and only then is the slot marked as filled. Draws are
 * appended to the list FList points at, which exists from BeginFrame to EndFrame. FDeviceMade, set
 * when Initialize gets a device, decides whether uploads reach the display and whether a font can
 * be made. Failures go through ReportError, which may return, so its callers still hand back a
 * failure value after it.
 */
#include "render/DXDirect3DSprites.h"

#include "render/XSErrorLog.h"

#include <array>
#include <stdexcept>

#include "base/Failure.h"
#include "platform/ImageFiles.h"
#include "platform/Streams.h"

namespace korvala {

TDXDirect3DSprites::TDXDirect3DSprites(IDisplay* Display) : FDisplay(Display) {}

TDXDirect3DSprites::~TDXDirect3DSprites() { ReleaseDevice(); }

bool TDXDirect3DSprites::Initialize(bool FullScreen, int32_t Width, int32_t Height,
                                    bool /*TrueColor*/, int32_t /*BackBufferCount*/,
                                    uint8_t DeviceType) {
  // With no display there is no device to make: this counts as success, but FDeviceMade stays
  // false and no font is described.
  if (!FDisplay) return true;
  const char* Failure = nullptr;
  switch (FDisplay->CreateDevice(FullScreen, Width, Height, DeviceType, FFrames)) {
    case TDeviceResult::drOk:
      // Set before the font is made, because CreateTextFont reports an error while this is false.
      FDeviceMade = true;
      CreateTextFont("Arial", 12, fsBold, FFont);
      return true;
    case TDeviceResult::drNoVideo: Failure = "Could not create Direct3D object."; break;
    case TDeviceResult::drNoDisplayMode: Failure = "Could not get adapter display mode."; break;
    case TDeviceResult::drNoDevice: Failure = "Could not create Direct3D device."; break;
    case TDeviceResult::drNoSprite: Failure = "Could not create sprite object."; break;
  }
  ReportError(Failure, FDisplay->DeviceError());
  return false;
}

void TDXDirect3DSprites::ReleaseDevice() {
  // The flag lets the destructor run after an explicit release without releasing the device twice.
  if (FDisplay && FDeviceMade) FDisplay->ReleaseDevice();
  FDeviceMade = false;
}

void TDXDirect3DSprites::ReportError(const std::string& Message) { ReportError(Message, {}); }

void TDXDirect3DSprites::ReportError(const std::string& Message, const std::string& Detail) {
  // With a log attached Detail is dropped and control returns to the caller, which must finish its
  // own failure path; without one the exception leaves the caller here.
  if (ErrorLog) {
    ErrorLog->AddLine(Message);
    return;
  }
  throw EDetailedError(Message, Detail);
}

int32_t TDXDirect3DSprites::AddTexture() {
  FTextures.Add();
  return FTextures.Count() - 1;
}

int32_t TDXDirect3DSprites::LoadTextureFromStream(TStream& Stream, int32_t ColorKey) {
  // The slot is taken before anything can fail, so a bad picture still uses up an index and the
  // pictures after it keep theirs.
  const int32_t Slot = AddTexture();
  // The whole block from its first byte, whatever the stream's position.
  std::string Bytes(static_cast<size_t>(Stream.Size()), '\0');
  Stream.SetPosition(0);
  // An empty stream is not read at all, and after a short read the buffer is cut to what arrived,
  // so the decoder never sees the zero padding.
  const size_t Got = Bytes.empty() ? 0 : Stream.Read(Bytes.data(), Bytes.size());
  Bytes.resize(Got);
  TImage Image;
  std::string Reason;
  // A picture larger than the device can hold is refused before it is decoded.
  if (!DecodeImage(Bytes.data(), Bytes.size(), Image, &Reason, DeviceMaxSide())) {
    ReportError("Could not create texture from stream.", Reason);
    return -1;
  }
  return UploadDecoded(Slot, Image, ColorKey);
}

int32_t TDXDirect3DSprites::DeviceMaxSide() const {
  // Before a device exists the general image limit applies instead of the device's.
  return FDisplay && FDeviceMade ? FDisplay->MaxTextureSide() : MaxImageSide;
}

int32_t TDXDirect3DSprites::UploadDecoded(int32_t Slot, TImage& Image, int32_t ColorKey) {
  std::string Reason;
  // Keyed before the upload, since the display is given the finished pixels. The cast keeps the
  // bits: a ColorKey of -65281 becomes 0xFFFF00FF, which matches opaque magenta only.
  ApplyColorKey(Image, static_cast<uint32_t>(ColorKey));
  // Without a device the upload is skipped and the slot is still marked as filled with its size,
  // so loading works the same when frames are only recorded.
  if (FDisplay && FDeviceMade && !FDisplay->UploadTexture(Slot, Image, &Reason)) {
    ReportError("Could not create texture from stream.", Reason);
    return -1;
  }
  TDXTextureItem& Item = FTextures[Slot];
  Item.HasTexture = true;
  Item.ImageWidth = static_cast<uint32_t>(Image.Width);
  Item.ImageHeight = static_cast<uint32_t>(Image.Height);
  return Slot;
}

int32_t TDXDirect3DSprites::LoadTextureFromPackage(TXSPackage& Package,
                                                   const std::string& EntryName,
                                                   int32_t ColorKey) {
  const int Entry = Package.FindEntry(EntryName);
  // Leaves before a slot is added, so a missing entry does not shift later indices.
  if (Entry < 0) return -1;
  const auto Stream = Package.GetEntryStream(Entry);
  const int32_t Result = LoadTextureFromStream(*Stream, ColorKey);
  // Also stores -1 after a failure that was logged; a raised error never gets here.
  Package.Resources()[Entry].ItemIndex = Result;
  return Result;
}

int32_t TDXDirect3DSprites::LoadDecodedTexture(TXSPackage& Package, const std::string& EntryName,
                                               TPictureDecoder::TPicture&& Picture, int32_t ColorKey) {
  if (!Picture.Ready) return LoadTextureFromPackage(Package, EntryName, ColorKey);
  const int Entry = Package.FindEntry(EntryName);
  if (Entry < 0) return -1;
  // Taken after the entry is found and before the checks, as on the stream path, so a picture gets
  // the same index whichever way it is loaded.
  const int32_t Slot = AddTexture();
  // The same checks, in the same order, as decoding in turn: the device's limit on the
  // declared size first, then the decoder's verdict.
  const int32_t MaxSide = DeviceMaxSide();
  int32_t Result = -1;
  if (Picture.DeclaredWidth > MaxSide || Picture.DeclaredHeight > MaxSide) {
    ReportError("Could not create texture from stream.",
                OversizeReason(Picture.DeclaredWidth, Picture.DeclaredHeight, MaxSide));
  } else if (!Picture.Decoded) {
    ReportError("Could not create texture from stream.", Picture.Reason);
  } else {
    Result = UploadDecoded(Slot, Picture.Image, ColorKey);
  }
  Package.Resources()[Entry].ItemIndex = Result;
  return Result;
}

void TDXDirect3DSprites::BeginFrame(TColor ClearColor) {
  FList = &FFrames.BeginRecord();
  FList->ClearColor = ColorToDevice(ClearColor);
}

int32_t TDXDirect3DSprites::EndFrame() {
  // Without a BeginFrame there is nothing to publish. Clearing FList afterwards makes later draws
  // do nothing instead of changing a list already handed over.
  if (FList) FFrames.Publish();
  FList = nullptr;
  return 0;
}

void TDXDirect3DSprites::DrawSpriteTexture(int32_t Index, const TRect* SourceRect, float X, float Y,
                                float ScaleX, float ScaleY, float CenterX, float CenterY,
                                float Rotation, int32_t Color, uint8_t Alpha) {
  (void)FTextures[Index];  // the list's index error for a slot outside it
  if (!FList) return;      // outside a frame nothing is drawn
  TDrawCommand& C = FList->Commands.emplace_back();
  C.Slot = Index;
  C.WholeTexture = SourceRect == nullptr;
  if (SourceRect) C.Source = *SourceRect;
  C.X = X;
  C.Y = Y;
  // Only both scales at zero mean natural size; (0, 2) is recorded as it stands.
  if (ScaleX == 0.0f && ScaleY == 0.0f) ScaleX = ScaleY = 1.0f;
  C.ScaleX = ScaleX;
  C.ScaleY = ScaleY;
  C.CenterX = CenterX;
  C.CenterY = CenterY;
  C.Rotation = Rotation;
  // Alpha goes into the top byte: Color -1 with Alpha 128 gives 0x80FFFFFF. It is added, not
  // masked in, so Color must have a zero top byte or the opacity changes.
  const uint32_t Tint = Color == -1 ? 0x00FFFFFFu : static_cast<uint32_t>(Color);
  C.Color = Tint + (static_cast<uint32_t>(Alpha) << 24);
}

void TDXDirect3DSprites::DrawSprite(int32_t Index, const TRect& SourceRect, float X, float Y,
                                    float ScaleX, float ScaleY, float CenterX, float CenterY,
                                    float Rotation, int32_t Color, uint8_t Alpha) {
  const TRect Copy = SourceRect;
  DrawSpriteTexture(Index, &Copy, X, Y, ScaleX, ScaleY, CenterX, CenterY, Rotation, Color, Alpha);
}

void TDXDirect3DSprites::DrawTexture(int32_t Index, uint8_t Alpha, float X, float Y) {
  DrawSpriteTexture(Index, nullptr, X, Y, 0, 0, 0, 0, 0, -1, Alpha);
}

void TDXDirect3DSprites::MarkBackground() {
  // Stored as a count: after three draws it is 3, and commands 0 to 2 are the background. A later
  // call in the same frame moves the mark.
  if (FList) FList->BackgroundEnd = FList->Commands.size();
}

void TDXDirect3DSprites::CreateTextFont(const std::string& FaceName, int32_t Height,
                                        uint8_t Style, std::optional<TTextFont>& Font) {
  // Emptied first, so a failed call does not leave an earlier font behind.
  Font.reset();
  if (!FDeviceMade) {
    ReportError("Could not create font.");
    return;
  }
  Font = TTextFont{FaceName.substr(0, 31), Height, (Style & fsBold) ? 700 : 0,
                   (Style & fsItalic) != 0, (Style & fsUnderline) != 0};
}

void ApplyColorKey(TImage& Image, uint32_t Key) {
  // Key 0 would only turn transparent black into itself, so the pass over the pixels is skipped.
  if (Key == 0) return;
  for (uint32_t& P : Image.Pixels) {
    if (P == Key) P = 0;
  }
}

namespace {
// Our stand-in for the system's colour scheme, as 0xRRGGBB, by system colour index.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xD4D0C8,
};
}  // namespace

uint32_t ColorToRGB(TColor Color) {
  if (Color < 0) {
    // A negative colour carries a system colour index in its low byte: 0x80000005 gives index 5,
    // white in the table. An index past the table's 31 entries gives black.
    const uint32_t Index = static_cast<uint32_t>(Color) & 0xFF;
    return Index < kSystemColors.size() ? kSystemColors[Index] : 0;
  }
  const auto Value = static_cast<uint32_t>(Color);
  // A TColor holds red in its lowest byte, so red and blue change places: 0x000000FF comes out as
  // 0xFF0000.
  const uint32_t R = Value & 0xFF, G = (Value >> 8) & 0xFF, B = (Value >> 16) & 0xFF;
  return (R << 16) | (G << 8) | B;
}

uint32_t ColorToDevice(TColor Color) { return 0xFF000000u | ColorToRGB(Color); }

}  // namespace korvala
