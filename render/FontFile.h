// The bitmap font file: an object stream holding one TXSLoadClass object (the glyph
// sheet, a second picture, colours, metrics, name and author), followed by the glyph
// table of 256 records of 21 bytes, one per byte value.
//
// The reader is the font engine's; the writer serves fontbuild and the tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Types.h"
#include "platform/Bitmap.h"
#include "resources/ObjectStream.h"

namespace korvala {

class TStream;

// One glyph's cell in the glyph sheet (left and top inclusive, right and bottom
// exclusive) and its placement: the cell's top sits Ascent pixels above the baseline.
struct TXSCharacter {
  int32_t Top = 0;
  int32_t Ascent = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Left = 0;
  bool Empty = false;  // not defined: never drawn
  friend bool operator==(const TXSCharacter&, const TXSCharacter&) = default;
};
using TXSGlyphTable = std::array<TXSCharacter, 256>;

// The properties a font file carries, as read before they go into a font.
class TXSLoadClass : public TComponent {
 public:
  explicit TXSLoadClass(TComponent* Owner = nullptr) : TComponent(Owner) {}

  TBitmap CharMap;       // the glyph sheet
  TBitmap AlphaChannel;  // carried along; nothing draws with it
  TColor BGColor = 0;    // read, not used
  TColor ColorKey = 0;
  uint32_t MaxHeight = 0;
  int32_t DefaultKerning = 0;
  int32_t DefaultSpace = 0;
  int32_t DefaultLineHeight = 0;
  std::string Name;    // Windows-1257
  std::string Author;  // Windows-1257
  int32_t Tag = 0;
};

// ---- Colour identifiers ------------------------------------------------------------
// The 20 fixed colours, clNone, clDefault and the system colours (0xFF000000 plus the
// system colour index), by their identifiers. nullopt for any other name.
std::optional<TColor> IdentToColor(std::string_view Name);
// The identifier of a colour value, or nullopt when none names it.
std::optional<std::string_view> ColorToIdent(TColor Color);

// ---- Reading -----------------------------------------------------------------------
inline constexpr size_t GlyphRecordSize = 21;
inline constexpr size_t GlyphTableSize = 256 * GlyphRecordSize;

// Reads the resource header and the TXSLoadClass object from the stream's position
// into Font, leaving the stream right after the object's last marker byte. Raises
// EReadError for malformed framing, a property the class does not have, a value of
// a kind the property does not take or a colour name outside the list, and
// EInvalidGraphic for a picture that is not a BMP file.
void ReadFontComponent(TStream& Stream, TXSLoadClass& Font);

// Reads 256 glyph records from the stream's position. A table cut short reads as
// if the missing bytes were zero: the records it lacks are undefined empty cells.
// Only a flag byte of 1 makes a glyph defined.
void ReadGlyphTable(TStream& Stream, TXSGlyphTable& Characters);
// One record's 21 bytes.
TXSCharacter DecodeGlyphRecord(const uint8_t* Record);
// Makes every defined glyph whose cell does not lie within a Width x Height glyph
// sheet (or is turned inside out) undefined, so that no draw reaches outside the sheet.
void UndefineGlyphsOutside(TXSGlyphTable& Characters, int32_t Width, int32_t Height);

// ---- Writing -----------------------------------------------------------------------
// A picture as the binary value's contents: its size in 4 bytes, then the BMP file
// (size 0 for an empty picture).
std::string EncodePicture(const TBitmap& Picture);
// The object: header, every property of Font (pictures only when not empty, colours
// by identifier where one names them), end markers. The resource header is not
// included.
void WriteFontComponent(TObjectWriter& Writer, const TXSLoadClass& Font);
// The glyph table; an Empty glyph is written with flag 0, any other with flag 1.
std::string EncodeGlyphTable(const TXSGlyphTable& Characters);
// A whole font file: resource header, object and glyph table.
std::string EncodeFontFile(const TXSLoadClass& Font, const TXSGlyphTable& Characters);

}  // namespace korvala
