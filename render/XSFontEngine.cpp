/*
 * Loads bitmap fonts and draws text with them through one of three back-ends: sprites, DirectDraw
 * surfaces or Windows bitmaps. Loading reads the font, then hands its glyph sheet to the selected
 * back-end and keeps the returned number in ImageIndex. That number means something to that
 * back-end alone, so it has to be attached before the fonts are loaded. Drawing runs from
 * DrawTextInRectEx, which places words, to DrawTextEx, which moves the pen, to DrawGlyph, which
 * makes the back-end's call.
 */
#include "render/XSFontEngine.h"

#include "base/Failure.h"
#include "platform/Streams.h"
#include "render/DXDirectDraw.h"
#include "render/XSWindowsDraw.h"

namespace korvala {

namespace {

// Pen arithmetic wraps at 32 bits instead of overflowing: glyph cells come from a
// file and are not checked, so sums of hostile widths must stay defined.
int32_t Add(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}
int32_t Sub(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) - static_cast<uint32_t>(B));
}

int32_t GlyphWidth(const TXSCharacter& Glyph) { return Sub(Glyph.Right, Glyph.Left); }

}  // namespace

// Selects the back-end even when Sprites is null; an object attached earlier then stays in use.
// The other two attach methods work the same way.
void TXSFontEngine::AttachSprites(TDXDirect3DSprites* Sprites) {
  FBackend = xbDirect3D;
  if (Sprites) FSprites = Sprites;
}

void TXSFontEngine::AttachDirectDraw(TDXDirectDrawSurfaces* DirectDraw) {
  FBackend = xbDirectDraw;
  if (DirectDraw) FDirectDrawTarget = DirectDraw;
}

void TXSFontEngine::AttachWindows(TXSWindowsBitmaps* Windows) {
  FBackend = xbWindows;
  if (Windows) FWindowsTarget = Windows;
}

bool TXSFontEngine::CanDraw() const {
  switch (FBackend) {
    case xbDirect3D: return FSprites != nullptr;
    case xbDirectDraw: return FDirectDrawTarget != nullptr;
    case xbWindows: return FWindowsTarget != nullptr;
  }
  return false;
}

int32_t TXSFontEngine::AddFont() {
  FFonts.Add();
  return FFonts.Count() - 1;
}

// An entry that is not found gives -1 and adds no font.
int32_t TXSFontEngine::LoadFontFromPackage(TXSPackage& Package, std::string_view EntryName) {
  const int Entry = Package.FindEntry(EntryName);
  if (Entry < 0) return -1;
  const auto Stream = Package.GetEntryStream(Entry);
  return LoadFontFromStream(*Stream);
}

int32_t TXSFontEngine::LoadFontFromStream(TStream& Stream) {
  // The entry is made first, so a load that raises further down leaves it in the list and later
  // fonts get higher numbers.
  const int32_t Index = AddFont();
  {
    TXSLoadClass Loader;
    ReadFontComponent(Stream, Loader);
    TXSFont& Font = FFonts[Index];
    Font.CharMap = std::move(Loader.CharMap);
    Font.AlphaChannel = std::move(Loader.AlphaChannel);
    Font.ColorKey = Loader.ColorKey;
    Font.MaxHeight = Loader.MaxHeight;
    Font.DefaultKerning = Loader.DefaultKerning;
    Font.DefaultSpace = Loader.DefaultSpace;
    Font.DefaultLineHeight = Loader.DefaultLineHeight;
    Font.Name = std::move(Loader.Name);
    Font.Author = std::move(Loader.Author);
  }
  TXSFont& Font = FFonts[Index];
  ReadGlyphTable(Stream, Font.Characters);
  // Needs the sheet and the table, so it comes after both. It must precede any drawing, since
  // DrawGlyph passes cells on unchecked.
  UndefineGlyphsOutside(Font.Characters, Font.CharMap.Width(), Font.CharMap.Height());
  switch (FBackend) {
    case xbDirect3D:
      if (!FSprites) break;
      // Without its glyph sheet a font draws nothing but index errors: it stops here.
      if (Font.CharMap.Empty()) {
        throw EDetailedError("Could not create texture from bitmap.", "the font has no glyph sheet");
      }
      Font.ImageIndex = FSprites->LoadTextureFromBitmap(Font.CharMap, Font.ColorKey);
      if (Font.ImageIndex < 0) {  // reported to an attached error log
        throw EDetailedError("Could not create texture from bitmap.", "the glyph sheet was refused");
      }
      break;
    case xbDirectDraw:
      // The surface gets its colour key here, and DrawGlyph's blit applies it. With no target
      // attached the font still loads, but without an image.
      if (FDirectDrawTarget)
        Font.ImageIndex = FDirectDrawTarget->LoadSurfaceFromBitmap(Font.CharMap, true, true, Font.ColorKey);
      break;
    case xbWindows:
      if (FWindowsTarget) Font.ImageIndex = FWindowsTarget->AddBitmapCopy(Font.CharMap, Font.ColorKey);
      break;
    default:
      break;
  }
  return Index;
}

// Expects CanDraw to have been true: the back-end pointer is not tested again.
void TXSFontEngine::DrawGlyph(const TXSFont& Font, const TXSCharacter& Glyph, int32_t X, int64_t Top) {
  const TRect Cell{Glyph.Left, Glyph.Top, Glyph.Right, Glyph.Bottom};
  // The integer back-ends take the top modulo 2^32, like the pen.
  const auto Y = static_cast<int32_t>(Top);
  switch (FBackend) {
    case xbDirect3D:
      FSprites->DrawSprite(Font.ImageIndex, Cell, static_cast<float>(X), static_cast<float>(Top), 0, 0,
                           0, 0, 0, -1, 255);
      break;
    case xbDirectDraw:
      FDirectDrawTarget->BltFastSurface(Font.ImageIndex, X, Y, Cell, bmSrcColorKey);
      break;
    case xbWindows:
      FWindowsTarget->DrawBitmap(Font.ImageIndex, X, Y, GlyphWidth(Glyph), Sub(Glyph.Bottom, Glyph.Top),
                                 Glyph.Left, Glyph.Top, true);
      break;
  }
}

void TXSFontEngine::DrawTextEx(int32_t X, int32_t Y, int32_t Font, std::string_view Text,
                               int32_t Kerning, int32_t Space) {
  const TXSFont& F = FFonts[Font];
  // Without the selected back-end attached there is nothing to draw with.
  if (!CanDraw()) return;
  int32_t Pen = X;
  for (const char C : Text) {
    // char may be signed, so the cast maps byte 0xE0 to 224 and not to a negative index.
    const TXSCharacter& Glyph = F.Characters[static_cast<uint8_t>(C)];
    if (!Glyph.Empty) {
      // Summed in 64 bits, so it cannot overflow: Y 100, MaxHeight 20 and Ascent 15 give a top of
      // 105, with the baseline at 120.
      DrawGlyph(F, Glyph, Pen, int64_t{Y} + F.MaxHeight - Glyph.Ascent);
      Pen = Add(Add(Pen, GlyphWidth(Glyph)), Kerning);
    } else if (C == ' ') {
      // An undefined space moves the pen by Space alone, without Kerning; other undefined
      // characters do not move it.
      Pen = Add(Pen, Space);
    }
  }
}

void TXSFontEngine::DrawText(int32_t X, int32_t Y, int32_t Font, std::string_view Text) {
  const TXSFont& F = FFonts[Font];
  DrawTextEx(X, Y, Font, Text, F.DefaultKerning, F.DefaultSpace);
}

int32_t TXSFontEngine::MeasureText(int32_t Font, std::string_view Text, int32_t Kerning) const {
  const TXSFont& F = FFonts[Font];
  int32_t Width = 0;
  // Undefined glyphs count here by their stored cell width, although DrawTextEx skips them.
  // Kerning is added after the last character as well: widths 8 and 6 with Kerning 1 make 16.
  for (const char C : Text) Width = Add(Add(Width, GlyphWidth(F.Characters[static_cast<uint8_t>(C)])), Kerning);
  return Width;
}

int32_t TXSFontEngine::TextWidth(int32_t Font, std::string_view Text) const {
  return MeasureText(Font, Text, FFonts[Font].DefaultKerning);
}

void TXSFontEngine::DrawTextInRectEx(const TRect& Rect, int32_t Font, std::span<const std::string> Lines,
                                     int32_t Kerning, int32_t Space, int32_t LineHeight) {
  const int32_t RectWidth = Sub(Rect.Right, Rect.Left);
  int32_t X = Rect.Left;
  int32_t Y = Rect.Top;
  for (const std::string& Line : Lines) {
    std::string_view Rest = Line;
    do {
      // The width is compared with the absolute x, not with x - Rect.Left.
      const int32_t Limit = Sub(RectWidth, X);
      const size_t Cut = Rest.find(' ');
      // A word keeps its trailing space, so "ab cd" splits into "ab " and "cd". An empty line
      // passes through once with an empty word and draws nothing.
      const std::string_view Word = Cut == std::string_view::npos ? Rest : Rest.substr(0, Cut + 1);
      Rest.remove_prefix(Word.size());
      const int32_t Width = MeasureText(Font, Word, Kerning);
      // This applies to the first word of a line too, so one that is too wide starts a line lower.
      if (Limit < Width) {
        X = Rect.Left;
        Y = Add(Y, LineHeight);
      }
      DrawTextEx(X, Y, Font, Word, Kerning, Space);
      X = Add(Add(X, Width), Space);
    } while (!Rest.empty());
    Y = Add(Y, LineHeight);
    X = Rect.Left;
  }
}

void TXSFontEngine::DrawTextInRect(const TRect& Rect, int32_t Font, std::span<const std::string> Lines) {
  const TXSFont& F = FFonts[Font];
  DrawTextInRectEx(Rect, Font, Lines, F.DefaultKerning, F.DefaultSpace, F.DefaultLineHeight);
}

}  // namespace korvala
