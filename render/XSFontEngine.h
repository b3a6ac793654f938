// The bitmap font engine: fonts loaded from the package (a glyph sheet and 256 glyph
// cells indexed by byte value), uploaded to the drawing back-end, measured and drawn
// glyph by glyph, as one line at a point or word-wrapped inside a rectangle. The
// back-end is the sprite renderer, a surface list or a bitmap list, whichever was
// attached last; the game uses the sprite renderer.
//
//   TXSFontEngine Fonts;
//   Fonts.AttachSprites(&Sprites);                            // before any load
//   Fonts.LoadFontFromPackage(Package, "font\\font");         // font 0
//   Fonts.DrawText(10, 20, 0, W1257("Tīrs profils"));         // inside a frame
//
// Texts are Windows-1257 bytes; a byte is its glyph's index. Drawing and measuring
// allocate nothing. Fonts are loaded on the start-up thread and only read afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/Types.h"
#include "platform/Bitmap.h"
#include "render/DXDirect3DSprites.h"
#include "render/FontFile.h"
#include "resources/XSPackage.h"

namespace korvala {

class TDXDirectDrawSurfaces;
class TStream;
class TXSWindowsBitmaps;

// One loaded font. Fields are set by the loader and only read afterwards.
struct TXSFont {
  int32_t DefaultKerning = 0;     // pixels added after every glyph's width
  int32_t DefaultSpace = 0;       // advance of an undefined space; gap after each wrapped word
  uint32_t MaxHeight = 0;         // from the top of a line down to its baseline
  int32_t DefaultLineHeight = 0;  // line step of wrapped text
  std::string Author;
  std::string Name;
  TBitmap CharMap;       // the glyph sheet
  TBitmap AlphaChannel;  // carried from the file; no drawing path uses it
  TColor ColorKey = 0;   // handed to the back-end with the glyph sheet
  TXSGlyphTable Characters{};  // by byte value; all fields 0 until loaded
  int32_t ImageIndex = 0;      // the sheet in the back-end's image list (a texture slot)
};
using TXSFonts = TCollection<TXSFont>;

// Which back-end uploads glyph sheets and draws glyphs.
enum TXSBackend : uint8_t { xbDirect3D = 0, xbDirectDraw = 1, xbWindows = 2 };

class TXSFontEngine {
 public:
  // No fonts, back-end xbDirect3D with no renderer attached.
  TXSFontEngine() = default;
  TXSFontEngine(const TXSFontEngine&) = delete;
  TXSFontEngine& operator=(const TXSFontEngine&) = delete;

  // Selects the sprite renderer as back-end; a nullptr keeps the renderer attached
  // before. The engine does not own it and must not draw after it is released.
  void AttachSprites(TDXDirect3DSprites* Sprites);
  // The same for the surface back-end (xbDirectDraw): glyph sheets become colour-keyed
  // surfaces, glyphs are fast blits with the source key onto its target.
  void AttachDirectDraw(TDXDirectDrawSurfaces* DirectDraw);
  // The same for the bitmap back-end (xbWindows): glyph sheets become bitmap items
  // with the font's key as transparent colour, glyphs are transparent draws.
  void AttachWindows(TXSWindowsBitmaps* Windows);
  TXSBackend Backend() const { return FBackend; }
  // Selects a back-end by value. Without a back-end of that kind attached (or with a
  // value other than the three) loads upload nothing (ImageIndex stays 0) and draws
  // draw nothing.
  void SetBackend(TXSBackend Backend) { FBackend = Backend; }
  TDXDirectDrawSurfaces* DirectDrawTarget() const { return FDirectDrawTarget; }
  TDXDirect3DSprites* Sprites() const { return FSprites; }
  TXSWindowsBitmaps* WindowsTarget() const { return FWindowsTarget; }

  TXSFonts& Fonts() { return FFonts; }
  const TXSFonts& Fonts() const { return FFonts; }
  // A new font with every field 0; its index.
  int32_t AddFont();

  // The font in package entry EntryName; -1, adding nothing, when there is no such entry.
  int32_t LoadFontFromPackage(TXSPackage& Package, std::string_view EntryName);
  // Appends a font and reads a font file into it from the stream's position: the
  // properties, then the glyph table (a short table leaves the missing glyphs
  // undefined, and so does a cell outside the glyph sheet), then uploads the glyph
  // sheet to the back-end into ImageIndex. For the sprites a missing sheet, or one
  // that did not become a texture, raises "Could not create texture from bitmap.";
  // the surface back-end raises "Could not create off-screen buffer." for a missing
  // one. Returns the font's index. A malformed file raises EReadError or
  // EInvalidGraphic; the font then stays in the list with every field 0. Other upload
  // failures are the back-end's reports. With no back-end of the selected kind
  // attached nothing is uploaded and ImageIndex stays 0.
  int32_t LoadFontFromStream(TStream& Stream);

  // ---- Drawing, inside a frame. Font must be a loaded font's index (else the list's
  // index error); (X, Y) is the line's top-left, its baseline at Y + MaxHeight. ------
  // Defined glyphs are drawn and advance the pen by their width + Kerning; an
  // undefined space advances by Space; other undefined glyphs neither draw nor move.
  void DrawTextEx(int32_t X, int32_t Y, int32_t Font, std::string_view Text, int32_t Kerning,
                  int32_t Space);
  // With the font's DefaultKerning and DefaultSpace.
  void DrawText(int32_t X, int32_t Y, int32_t Font, std::string_view Text);
  // Word-wrapped lines. A word runs to and includes the next space, so two spaces make
  // the second a word of its own. A word moves to the next line when x + its width
  // exceeds the rectangle's width (Right - Left, compared with the absolute x), even
  // at a line's start. After each word x advances by its width + Space; after each
  // line y advances by LineHeight and x returns to Rect.Left. Rect.Bottom is not used:
  // nothing is clipped.
  void DrawTextInRectEx(const TRect& Rect, int32_t Font, std::span<const std::string> Lines,
                        int32_t Kerning, int32_t Space, int32_t LineHeight);
  // With the font's DefaultKerning, DefaultSpace and DefaultLineHeight.
  void DrawTextInRect(const TRect& Rect, int32_t Font, std::span<const std::string> Lines);

  // The sum of every glyph's width + Kerning, defined or not (a space counts its own
  // glyph's width, not Space). 0 for an empty text.
  int32_t MeasureText(int32_t Font, std::string_view Text, int32_t Kerning) const;
  // With the font's DefaultKerning.
  int32_t TextWidth(int32_t Font, std::string_view Text) const;

 private:
  // True when the selected back-end is attached: only then do draws draw.
  bool CanDraw() const;
  void DrawGlyph(const TXSFont& Font, const TXSCharacter& Glyph, int32_t X, int64_t Top);

  TXSFonts FFonts;
  TXSBackend FBackend = xbDirect3D;
  TDXDirectDrawSurfaces* FDirectDrawTarget = nullptr;  // used by xbDirectDraw
  TDXDirect3DSprites* FSprites = nullptr;              // used by xbDirect3D
  TXSWindowsBitmaps* FWindowsTarget = nullptr;         // used by xbWindows
};

}  // namespace korvala
