// The sprite renderer: the texture list every screen draws from, and the frame
// bracket with its draw operations. Textures are decoded once at start-up (with their
// colour key) and handed to the display. Draw calls are recorded into a draw list on
// the frame thread; EndFrame hands the list to the display, which replays it on the
// window thread. Only one thread uses the renderer at a time: loading happens before
// the first frame, release after the last.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Types.h"
#include "pixels/DrawList.h"
#include "render/PictureDecoder.h"
#include "resources/XSPackage.h"
#include "services/Display.h"

namespace korvala {

class TBitmap;
class TXSErrorLog;
class TStream;

// One texture slot. Without a texture (decoding failed) the slot draws nothing.
struct TDXTextureItem {
  bool HasTexture = false;
  uint32_t ImageWidth = 0;   // of the source image
  uint32_t ImageHeight = 0;
};
using TDXTextureItems = TCollection<TDXTextureItem>;

class TDXDirect3DSprites {
 public:
  // Display is the window drawn into; nullptr records frames without showing them.
  explicit TDXDirect3DSprites(IDisplay* Display);
  ~TDXDirect3DSprites();

  // Where errors go instead of being raised, when one is attached (not owned).
  TXSErrorLog* ErrorLog = nullptr;

  // Makes the device: full screen or windowed; device type 0 accelerated, 1
  // software, 2 accelerated with software fallback. On failure the error is
  // reported ("Could not create Direct3D device." and the like) and the result is false.
  bool Initialize(bool FullScreen, int32_t Width, int32_t Height, bool TrueColor,
                  int32_t BackBufferCount, uint8_t DeviceType);
  void ReleaseDevice();

  // --- Texture list ---
  TDXTextureItems& Textures() { return FTextures; }
  int32_t AddTexture();  // an empty slot at the end; its index
  // Decodes the whole stream (from its first byte) as an image file. The slot is
  // appended even when decoding fails: "Could not create texture from stream." is
  // reported and the result is -1. So it is for a picture whose declared size exceeds
  // what the device can hold (checked before decoding) and one the device refuses.
  int32_t LoadTextureFromStream(TStream& Stream, int32_t ColorKey);
  // The entry's image; -1 without a slot or a report when the entry is missing. The
  // entry's ItemIndex receives the result.
  int32_t LoadTextureFromPackage(TXSPackage& Package, const std::string& EntryName,
                                 int32_t ColorKey);
  // Picture, decoded ahead from the entry's bytes, loaded as LoadTextureFromPackage
  // loads the entry, with the same reports; one that was not decoded ahead is loaded
  // from the package.
  int32_t LoadDecodedTexture(TXSPackage& Package, const std::string& EntryName,
                             TPictureDecoder::TPicture&& Picture, int32_t ColorKey);
  // The bitmap saved as BMP and decoded; -1 without a slot for an empty bitmap. A
  // bitmap that cannot become a texture reports "Could not create texture from
  // bitmap." after the stream's message (raised: in its place, with its detail).
  int32_t LoadTextureFromBitmap(const TBitmap& Bitmap, int32_t ColorKey);

  // --- Frames, on the frame thread ---
  // Starts a new list cleared to ClearColor; EndFrame hands it to the display, returns 0.
  void BeginFrame(TColor ClearColor);
  int32_t EndFrame();
  // The list being recorded, between BeginFrame and EndFrame; nullptr outside a frame.
  const TDrawList* Recording() const { return FList; }
  // A rectangle of slot Index. Scale (0, 0) is natural size; the centre is in the scaled
  // sprite's own pixels; Rotation is in radians, clockwise; Color is the tint 0x00RRGGBB
  // or -1 for white. An Index outside the list raises the list's index error.
  void DrawSprite(int32_t Index, const TRect& SourceRect, float X, float Y, float ScaleX,
                  float ScaleY, float CenterX, float CenterY, float Rotation, int32_t Color,
                  uint8_t Alpha);
  // The whole texture at natural size, unrotated, white, with opacity Alpha.
  void DrawTexture(int32_t Index, uint8_t Alpha, float X, float Y);
  // Marks the draws of this frame so far as the scrolled background: from frame to
  // frame they move together, but for what enters or leaves. Changes no draw; the
  // display may keep their composed picture and scroll it.
  void MarkBackground();
  // The common core of both: SourceRect nullptr means the whole texture.
  void DrawSpriteTexture(int32_t Index, const TRect* SourceRect, float X, float Y, float ScaleX,
                         float ScaleY, float CenterX, float CenterY, float Rotation,
                         int32_t Color, uint8_t Alpha);

  // --- The text font Initialize makes ("Arial", 12, bold). Nothing draws with it. ---
  struct TTextFont {
    std::string FaceName;  // at most 31 characters
    int32_t Height = 0;
    int32_t Weight = 0;  // 700 when bold
    bool Italic = false;
    bool Underline = false;
  };
  enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
  // Describes the font; "Could not create font." is reported (and Font left empty)
  // when there is no device to make it on.
  void CreateTextFont(const std::string& FaceName, int32_t Height, uint8_t Style,
                      std::optional<TTextFont>& Font);
  const std::optional<TTextFont>& Font() const { return FFont; }

  // Logs Message when ErrorLog is set; raises it as an exception otherwise, with
  // Detail (what failed and why, for the error output) when one is given.
  void ReportError(const std::string& Message);
  void ReportError(const std::string& Message, const std::string& Detail);

  TFrameExchange& Frames() { return FFrames; }

 private:
  int32_t DeviceMaxSide() const;  // the largest side a texture may have
  int32_t UploadDecoded(int32_t Slot, TImage& Image, int32_t ColorKey);

  IDisplay* FDisplay;
  bool FDeviceMade = false;
  TDXTextureItems FTextures;
  TFrameExchange FFrames;
  TDrawList* FList = nullptr;
  std::optional<TTextFont> FFont;  // the list being recorded between BeginFrame and EndFrame
};

// Every pixel whose whole ARGB value equals Key becomes transparent black; 0 keys nothing.
void ApplyColorKey(TImage& Image, uint32_t Key);

// A TColor as 0x00RRGGBB, system colours resolved from a fixed palette.
uint32_t ColorToRGB(TColor Color);
// A TColor as an opaque device colour 0xFFRRGGBB.
uint32_t ColorToDevice(TColor Color);

}  // namespace korvala
