/*
 * Reads and writes the bitmap font file. Reading takes two calls on one stream, in this order:
 * ReadFontComponent fills a TXSLoadClass property by property, then ReadGlyphTable decodes the
 * fixed-size records that follow it. UndefineGlyphsOutside comes last, since it needs both the
 * table and the size of the glyph sheet. The Encode and Write functions mirror the readers, so a
 * change to a property or to the record layout has to be made on both sides.
 */
#include "render/FontFile.h"

#include <cstring>

#include "platform/Streams.h"

namespace korvala {

namespace {

constexpr std::string_view kClassName = "TXSLoadClass";

struct TColorName {
  std::string_view Name;
  TColor Value;
};

constexpr TColor SystemColor(int Index) { return static_cast<TColor>(0xFF000000u + static_cast<uint32_t>(Index)); }

// Values hold red in the lowest byte and blue in the third, so clRed is 0x0000FF. No value occurs
// twice, which makes the lookup by value unambiguous. System indices 8 and 25 have no entry; such
// a colour is written as a plain integer.
constexpr TColorName ColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clHotLight", SystemColor(26)},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clMenuHighlight", SystemColor(29)},
    {"clMenuBar", SystemColor(30)},
};

std::string Quoted(std::string_view Text) { return "\"" + std::string(Text) + "\""; }

int32_t ReadInt32(TObjectReader& Reader, const std::string& Property) {
  // Only the 8, 16 and 32-bit codes are accepted, so the value always fits.
  return static_cast<int32_t>(Reader.ReadInteger(Property));
}

// An integer or a colour identifier.
TColor ReadColor(TObjectReader& Reader, const std::string& Property) {
  // Taken before the value is consumed, so that an error points at its start.
  const int64_t Offset = Reader.Position();
  if (Reader.PeekByte(Property) != vaIdent) return ReadInt32(Reader, Property);
  const std::string Name = Reader.ReadIdent(Property);
  const std::optional<TColor> Color = IdentToColor(Name);
  if (!Color) Reader.Error("Property " + Property + " names no colour: " + Quoted(Name), Offset);
  return *Color;
}

// The binary value of a picture: a 4-byte size S, then S bytes of a BMP file.
void ReadPicture(TObjectReader& Reader, const std::string& Property, TBitmap& Picture) {
  const int64_t Offset = Reader.Position();
  const std::vector<uint8_t> Data = Reader.ReadBinary(Property);
  if (Data.size() < 4) Reader.Error("Picture " + Property + " is too short for its size field", Offset);
  // Little-endian: bytes 36 10 00 00 give 0x1036, or 4150. Each byte is widened first, because
  // shifting a promoted byte into bit 31 would be done in signed arithmetic.
  const uint32_t Size = static_cast<uint32_t>(Data[0]) | static_cast<uint32_t>(Data[1]) << 8 |
                        static_cast<uint32_t>(Data[2]) << 16 | static_cast<uint32_t>(Data[3]) << 24;
  // The length check above keeps this subtraction from wrapping. A value of 100 bytes may claim at
  // most 96; bytes beyond the claimed size are ignored.
  if (Size > Data.size() - 4) {
    Reader.Error("Picture " + Property + " claims " + std::to_string(Size) + " bytes but holds " +
                     std::to_string(Data.size() - 4),
                 Offset);
  }
  if (Size == 0) {
    Picture.Clear();
    return;
  }
  try {
    Picture.LoadFromMemory(Data.data() + 4, Size);
  } catch (const EInvalidGraphic& Error) {
    throw EInvalidGraphic("Picture " + Property + " at offset " + std::to_string(Offset) + ": " +
                          Error.what());
  }
}

void PutLe32(std::string& Out, uint32_t Value) {
  for (int i = 0; i < 4; ++i) Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

void WriteColor(TObjectWriter& Writer, TColor Color) {
  if (const auto Name = ColorToIdent(Color)) {
    Writer.WriteIdent(*Name);
  } else {
    Writer.WriteInteger(Color);
  }
}

}  // namespace

// Matches exactly, case included: "clred" finds nothing.
std::optional<TColor> IdentToColor(std::string_view Name) {
  for (const TColorName& Entry : ColorNames) {
    if (Entry.Name == Name) return Entry.Value;
  }
  return std::nullopt;
}

std::optional<std::string_view> ColorToIdent(TColor Color) {
  for (const TColorName& Entry : ColorNames) {
    if (Entry.Value == Color) return Entry.Name;
  }
  return std::nullopt;
}

void ReadFontComponent(TStream& Stream, TXSLoadClass& Font) {
  TObjectReader Reader(Stream);
  Reader.ReadResourceHeader();
  Reader.ReadSignature();
  Reader.ReadObjectHeader();  // the class and object names are not used
  // Properties may come in any order. One that is absent keeps the value Font already had, and a
  // repeated number or text takes the last value given.
  while (!Reader.EndOfList()) {
    const int64_t Offset = Reader.Position();
    const std::string Name = Reader.ReadPropertyName();
    const std::string Property = std::string(kClassName) + "." + Name;
    if (Name == "CharMap.Data") {
      ReadPicture(Reader, Property, Font.CharMap);
    } else if (Name == "AlphaChannel.Data") {
      ReadPicture(Reader, Property, Font.AlphaChannel);
    } else if (Name == "BGColor") {
      Font.BGColor = ReadColor(Reader, Property);
    } else if (Name == "ColorKey") {
      Font.ColorKey = ReadColor(Reader, Property);
    } else if (Name == "MaxHeight") {
      Font.MaxHeight = static_cast<uint32_t>(ReadInt32(Reader, Property));
    } else if (Name == "DefaultKerning") {
      Font.DefaultKerning = ReadInt32(Reader, Property);
    } else if (Name == "DefaultSpace") {
      Font.DefaultSpace = ReadInt32(Reader, Property);
    } else if (Name == "DefaultLineHeight") {
      Font.DefaultLineHeight = ReadInt32(Reader, Property);
    } else if (Name == "Name") {
      Font.Name = Reader.ReadString(Property);
    } else if (Name == "Author") {
      Font.Author = Reader.ReadString(Property);
    } else if (Name == "Tag") {
      Font.Tag = ReadInt32(Reader, Property);
    } else {
      Reader.Error(std::string(kClassName) + " has no property " + Quoted(Name), Offset);
    }
  }
  Reader.ReadEndOfChildren(kClassName);
  // The glyph table is read from Stream directly, so the stream has to stand where the reader has
  // really got to; bytes still held in the reader's buffer would otherwise be missing from the
  // table.
  Reader.FlushBuffer();
}

// Record must hold 21 bytes: Left, Top, Right, Bottom and Ascent as little-endian 32-bit numbers
// at offsets 0 to 16, then the flag at 20. This order differs from the member order of
// TXSCharacter, so a record cannot be copied over the struct.
TXSCharacter DecodeGlyphRecord(const uint8_t* Record) {
  auto Field = [Record](int Offset) {
    uint32_t Value = 0;
    for (int i = 3; i >= 0; --i) Value = (Value << 8) | Record[Offset + i];
    return static_cast<int32_t>(Value);
  };
  TXSCharacter Glyph;
  Glyph.Left = Field(0);
  Glyph.Top = Field(4);
  Glyph.Right = Field(8);
  Glyph.Bottom = Field(12);
  Glyph.Ascent = Field(16);
  // Flag 1 gives 0 here, so the glyph is defined; 0 gives 1 and 2 gives 3, and both count as
  // Empty.
  Glyph.Empty = (Record[20] ^ 1) != 0;
  return Glyph;
}

void ReadGlyphTable(TStream& Stream, TXSGlyphTable& Characters) {
  uint8_t Table[GlyphTableSize] = {};
  size_t Got = 0;
  // A read may return fewer bytes than asked for, so it repeats until the table is full or the
  // stream ends.
  while (Got < GlyphTableSize) {
    const size_t Read = Stream.Read(Table + Got, GlyphTableSize - Got);
    if (Read == 0) break;
    Got += Read;
  }
  // The flag is a record's last byte, so a record cut anywhere is Empty. With 5000 bytes read,
  // records 0 to 237 are complete (238 * 21 = 4998); record 238 got two bytes and keeps a zero
  // flag.
  for (size_t i = 0; i < Characters.size(); ++i) Characters[i] = DecodeGlyphRecord(Table + i * GlyphRecordSize);
}

void UndefineGlyphsOutside(TXSGlyphTable& Characters, int32_t Width, int32_t Height) {
  for (TXSCharacter& Glyph : Characters) {
    // Right and Bottom are exclusive, so they may equal the sheet's size: with Width 256, Right
    // 256 passes and 257 does not. A cell of zero width or height passes too.
    const bool Inside = Glyph.Left >= 0 && Glyph.Top >= 0 && Glyph.Left <= Glyph.Right &&
                        Glyph.Top <= Glyph.Bottom && Glyph.Right <= Width && Glyph.Bottom <= Height;
    // Only the flag changes. The coordinates stay, and TXSFontEngine::MeasureText goes on using
    // them.
    if (!Inside) Glyph.Empty = true;
  }
}

std::string EncodePicture(const TBitmap& Picture) {
  const std::string File = Picture.SaveToBytes();
  std::string Out;
  // The size leaves out its own four bytes, which is how ReadPicture checks it.
  PutLe32(Out, static_cast<uint32_t>(File.size()));
  return Out + File;
}

void WriteFontComponent(TObjectWriter& Writer, const TXSLoadClass& Font) {
  Writer.WriteSignature();
  Writer.WriteObjectHeader(kClassName, "");
  // Left out when empty, as are Name, Author and a Tag of 0: a fresh TXSLoadClass already holds
  // these values when the file is read back.
  if (!Font.CharMap.Empty()) {
    Writer.WritePropertyName("CharMap.Data");
    Writer.WriteBinary(EncodePicture(Font.CharMap));
  }
  if (!Font.AlphaChannel.Empty()) {
    Writer.WritePropertyName("AlphaChannel.Data");
    Writer.WriteBinary(EncodePicture(Font.AlphaChannel));
  }
  Writer.WritePropertyName("BGColor");
  WriteColor(Writer, Font.BGColor);
  Writer.WritePropertyName("ColorKey");
  WriteColor(Writer, Font.ColorKey);
  Writer.WritePropertyName("MaxHeight");
  Writer.WriteInteger(static_cast<int32_t>(Font.MaxHeight));
  Writer.WritePropertyName("DefaultKerning");
  Writer.WriteInteger(Font.DefaultKerning);
  Writer.WritePropertyName("DefaultSpace");
  Writer.WriteInteger(Font.DefaultSpace);
  Writer.WritePropertyName("DefaultLineHeight");
  Writer.WriteInteger(Font.DefaultLineHeight);
  if (!Font.Name.empty()) {
    Writer.WritePropertyName("Name");
    Writer.WriteString(Font.Name);
  }
  if (!Font.Author.empty()) {
    Writer.WritePropertyName("Author");
    Writer.WriteString(Font.Author);
  }
  if (Font.Tag != 0) {
    Writer.WritePropertyName("Tag");
    Writer.WriteInteger(Font.Tag);
  }
  Writer.WriteEndOfList();  // properties
  Writer.WriteEndOfList();  // children
}

// Follows DecodeGlyphRecord's order: five numbers of 4 bytes and the flag make 21 bytes, and 256
// records make 5376.
std::string EncodeGlyphTable(const TXSGlyphTable& Characters) {
  std::string Out;
  Out.reserve(GlyphTableSize);
  for (const TXSCharacter& Glyph : Characters) {
    for (int32_t Value : {Glyph.Left, Glyph.Top, Glyph.Right, Glyph.Bottom, Glyph.Ascent}) {
      PutLe32(Out, static_cast<uint32_t>(Value));
    }
    Out += static_cast<char>(Glyph.Empty ? 0 : 1);
  }
  return Out;
}

std::string EncodeFontFile(const TXSLoadClass& Font, const TXSGlyphTable& Characters) {
  TObjectWriter Writer;
  WriteFontComponent(Writer, Font);
  return WithResourceHeader("TXSLoadClass", Writer.Bytes()) + EncodeGlyphTable(Characters);
}

}  // namespace korvala
