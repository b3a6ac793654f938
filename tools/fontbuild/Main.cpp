// fontbuild: makes a bitmap font file from a TrueType font. Every printable
// Windows-1257 character the font has is rasterised with FreeType and placed, at its
// byte value, on a glyph sheet: white glyphs whose anti-aliasing is their alpha, on
// an opaque black background that the colour key 0xFF000000 turns transparent when
// the sheet becomes a texture. The same coverage is stored as a grey picture in the
// font's second picture.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "render/FontFile.h"
#include "text/Win1257.h"
#include "tools/common/OutputFile.h"

namespace fs = std::filesystem;
using namespace korvala;

namespace {

constexpr const char* kUsage =
    "Usage: fontbuild FONT.ttf PIXELS OUT\n"
    "  Rasterises FONT.ttf at PIXELS pixels per em (6 to 200) and writes the bitmap font\n"
    "  file OUT: every printable Windows-1257 character the font has, at its byte value.\n"
    "  OUT is replaced only when the whole file has been written; it may not be FONT.ttf.\n";

constexpr int32_t kSheetWidth = 512;  // wide enough for the largest size's widest glyph
constexpr uint32_t kBackground = 0xFF000000;  // also the colour key

class EFail : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TGlyph {
  int Byte = 0;
  int32_t Width = 0;   // cell width: the advance, widened for a glyph that overhangs it
  int32_t Height = 0;  // cell height: the glyph's rows
  int32_t Ascent = 0;  // rows above the baseline
  int32_t Offset = 0;  // where the glyph's first column sits in the cell
  int32_t Columns = 0;
  std::vector<uint8_t> Coverage;  // Columns x Height, 0..255
  int32_t Left = 0, Top = 0;      // cell position on the sheet
};

int ParsePixels(const std::string& Text) {
  size_t Used = 0;
  int Value = 0;
  try {
    Value = std::stoi(Text, &Used);
  } catch (const std::exception&) {
    Used = 0;
  }
  if (Used != Text.size() || Value < 6 || Value > 200) {
    throw EFail("PIXELS must be a whole number from 6 to 200, not \"" + Text + "\"");
  }
  return Value;
}

bool Printable(char32_t CodePoint) {
  return CodePoint != 0xFFFD && CodePoint >= 0x20 && !(CodePoint >= 0x7F && CodePoint <= 0x9F);
}

std::string FreeTypeError(FT_Error Error) {
  if (const char* Text = FT_Error_String(Error)) return Text;
  switch (Error) {
    case FT_Err_Cannot_Open_Resource: return "cannot open the file";
    case FT_Err_Unknown_File_Format: return "not a font file FreeType reads";
    case FT_Err_Invalid_File_Format: return "a broken font file";
    default: return "FreeType error " + std::to_string(Error);
  }
}

std::vector<TGlyph> Rasterise(FT_Face Face) {
  std::vector<TGlyph> Glyphs;
  for (int Byte = 0x20; Byte <= 0xFF; ++Byte) {
    const char32_t CodePoint = Win1257ToCodePoint(static_cast<unsigned char>(Byte));
    if (!Printable(CodePoint)) continue;
    const FT_UInt Index = FT_Get_Char_Index(Face, CodePoint);
    if (Index == 0) continue;  // the font does not have it: the glyph stays undefined
    if (const FT_Error Error = FT_Load_Glyph(Face, Index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
      throw EFail("cannot render U+" + std::to_string(static_cast<unsigned>(CodePoint)) + ": " +
                  FreeTypeError(Error));
    }
    const FT_GlyphSlot Slot = Face->glyph;
    const FT_Bitmap& Bitmap = Slot->bitmap;
    if (Bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && Bitmap.rows > 0) {
      throw EFail("the font renders in a pixel mode other than 8-bit grey");
    }
    TGlyph G;
    G.Byte = Byte;
    G.Columns = static_cast<int32_t>(Bitmap.width);
    G.Height = static_cast<int32_t>(Bitmap.rows);
    G.Ascent = G.Height > 0 ? Slot->bitmap_top : 0;
    G.Offset = std::max(0, Slot->bitmap_left);
    const int32_t Advance = static_cast<int32_t>((Slot->advance.x + 32) >> 6);
    G.Width = std::max(Advance, G.Offset + G.Columns);
    G.Coverage.resize(static_cast<size_t>(G.Columns) * static_cast<size_t>(G.Height));
    for (int32_t Y = 0; Y < G.Height; ++Y) {
      const unsigned char* Row = Bitmap.buffer + static_cast<ptrdiff_t>(Y) * Bitmap.pitch;
      std::copy(Row, Row + G.Columns, G.Coverage.begin() + static_cast<ptrdiff_t>(Y) * G.Columns);
    }
    Glyphs.push_back(std::move(G));
  }
  return Glyphs;
}

// Places the cells in rows, one pixel apart, and returns the sheet's height.
int32_t Pack(std::vector<TGlyph>& Glyphs) {
  int32_t X = 0, Y = 0, RowHeight = 0;
  for (TGlyph& G : Glyphs) {
    if (G.Width + 1 > kSheetWidth) throw EFail("a glyph is wider than the glyph sheet");
    if (X + G.Width + 1 > kSheetWidth) {
      X = 0;
      Y += RowHeight + 1;
      RowHeight = 0;
    }
    G.Left = X;
    G.Top = Y;
    X += G.Width + 1;
    RowHeight = std::max(RowHeight, G.Height);
  }
  return std::max(1, Y + RowHeight);
}

std::string BuildFont(const std::string& FontFile, int Pixels) {
  FT_Library Library = nullptr;
  if (const FT_Error Error = FT_Init_FreeType(&Library)) throw EFail("FreeType: " + FreeTypeError(Error));
  struct TDone {
    FT_Library Library;
    ~TDone() { FT_Done_FreeType(Library); }
  } Done{Library};
  FT_Face Face = nullptr;
  if (const FT_Error Error = FT_New_Face(Library, FontFile.c_str(), 0, &Face)) {
    throw EFail("cannot open font " + FontFile + ": " + FreeTypeError(Error));
  }
  if (!FT_IS_SCALABLE(Face)) throw EFail(FontFile + " is not a scalable font");
  if (const FT_Error Error = FT_Set_Pixel_Sizes(Face, 0, static_cast<FT_UInt>(Pixels))) {
    throw EFail("cannot size " + FontFile + " to " + std::to_string(Pixels) + " pixels: " + FreeTypeError(Error));
  }

  std::vector<TGlyph> Glyphs = Rasterise(Face);
  if (Glyphs.empty()) throw EFail(FontFile + " has none of the Windows-1257 characters");
  const int32_t SheetHeight = Pack(Glyphs);

  TXSLoadClass Font;
  Font.CharMap.SetSize(kSheetWidth, SheetHeight, kBackground);
  Font.CharMap.SetPixelFormat(TPixelFormat::pf32bit);
  Font.AlphaChannel.SetSize(kSheetWidth, SheetHeight, kBackground);
  Font.AlphaChannel.SetPixelFormat(TPixelFormat::pf24bit);
  TXSGlyphTable Table{};
  for (TXSCharacter& C : Table) C.Empty = true;

  int32_t MaxAscent = static_cast<int32_t>((Face->size->metrics.ascender + 63) >> 6);
  int32_t MaxDescent = 0;
  for (const TGlyph& G : Glyphs) {
    for (int32_t Y = 0; Y < G.Height; ++Y) {
      for (int32_t X = 0; X < G.Columns; ++X) {
        const uint32_t Cover = G.Coverage[static_cast<size_t>(Y) * G.Columns + X];
        if (Cover == 0) continue;  // stays background, which the colour key removes
        Font.CharMap.SetPixel(G.Left + G.Offset + X, G.Top + Y, Cover << 24 | 0xFFFFFF);
        Font.AlphaChannel.SetPixel(G.Left + G.Offset + X, G.Top + Y, 0xFF000000 | Cover * 0x010101);
      }
    }
    Table[G.Byte] = TXSCharacter{G.Top, G.Ascent, G.Left + G.Width, G.Top + G.Height, G.Left, false};
    MaxAscent = std::max(MaxAscent, G.Ascent);
    MaxDescent = std::max(MaxDescent, G.Height - G.Ascent);
  }

  Font.BGColor = 0;  // black
  Font.ColorKey = static_cast<TColor>(kBackground);
  Font.MaxHeight = static_cast<uint32_t>(MaxAscent);
  Font.DefaultKerning = 0;  // cells already span each glyph's advance
  // Wrapped text adds this after each word's own space glyph; a little air only.
  Font.DefaultSpace = std::max(1, Pixels / 8);
  const int32_t LineStep = static_cast<int32_t>((Face->size->metrics.height + 63) >> 6);
  Font.DefaultLineHeight = std::max(LineStep, MaxAscent + MaxDescent + 1);
  std::string Name = Face->family_name ? Face->family_name : fs::path(FontFile).stem().string();
  if (Face->style_name && std::string(Face->style_name) != "Regular" && std::string(Face->style_name) != "Book") {
    Name += std::string(" ") + Face->style_name;
  }
  Font.Name = Utf8ToWin1257(Name + " " + std::to_string(Pixels) + "px");
  Font.Author = "Korvala fontbuild";
  return EncodeFontFile(Font, Table);
}

}  // namespace

int main(int Argc, char** Argv) {
  const std::vector<std::string> Args(Argv + 1, Argv + Argc);
  if (Args.size() == 1 && (Args[0] == "--help" || Args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (Args.size() != 3) {
    std::fprintf(stderr, "fontbuild: expected FONT.ttf PIXELS OUT\n%s", kUsage);
    return 1;
  }
  try {
    const int Pixels = ParsePixels(Args[1]);
    korvala::tools::RefuseInputAsOutput(Args[2], {Args[0]});
    korvala::tools::WriteOutputFile(Args[2], BuildFont(Args[0], Pixels));
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "fontbuild: %s\n", Error.what());
    return 1;
  }
  return 0;
}
