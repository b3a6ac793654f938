// The font file: what the writer produces the engine reads back, every value
// encoding and colour identifier the format allows, and malformed files that must end
// in an error or in undefined glyphs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "base/Failure.h"
#include "pixels/DrawList.h"
#include "platform/Streams.h"
#include "render/DXDirect3DSprites.h"
#include "render/FontFile.h"
#include "render/XSFontEngine.h"
#include "resources/XSPackage.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

using TProperties = std::function<void(TObjectWriter&)>;

// Builds font files in memory, loads them through an engine with a renderer attached, and compares
// the resulting font, glyph table and texture slots with what went in. A file is a resource
// header, one streamed object with the properties, and then the raw glyph table. Tests of good
// input encode a whole property object; tests of single values or damaged bytes assemble the
// object by hand and may cut or patch the result. A stream load that fails still leaves its font
// in the list.
TBitmap SampleSheet();

// A font file with the properties Write puts in, followed by Table. Unless WithSheet
// is false, a glyph sheet comes first (a font without one does not load).
std::string FontFile(const TProperties& Write, const std::string& Table, bool WithSheet = true) {
  TObjectWriter Writer;
  Writer.WriteSignature();
  Writer.WriteObjectHeader("TXSLoadClass", "");
  if (WithSheet) {
    Writer.WritePropertyName("CharMap.Data");
    Writer.WriteBinary(EncodePicture(SampleSheet()));
  }
  Write(Writer);
  // The first marker ends the property list, the second the object's list of child objects, so
  // both are needed although no child is written.
  Writer.WriteEndOfList();
  Writer.WriteEndOfList();
  // The resource header wraps just the object's bytes. The table follows outside the object, so
  // callers can pass a short, patched or empty one.
  return WithResourceHeader("TXSLoadClass", Writer.Bytes()) + Table;
}

// Each field follows its own formula, so fields swapped by the reader would show up. Glyph 255
// gets Right 2 * 255 + 3 = 513 and Bottom 255 + 9 = 264, inside the 520 by 270 sheet; a cell
// beyond the sheet would be marked undefined on loading and no longer match this table.
TXSGlyphTable SampleTable() {
  TXSGlyphTable Table{};
  for (int i = 0; i < 256; ++i) {
    Table[i] = TXSCharacter{i % 5, i - 100, 2 * i + 3, i + 9, i % 7, i % 3 == 0};
  }
  Table[0x41] = TXSCharacter{0, 6, 4, 8, 1, false};
  return Table;
}

// Large enough for every cell of SampleTable.
TBitmap SampleSheet() {
  TBitmap Sheet(520, 270, 0xFF000000);
  // These two pixels differ from the opaque black around them, and one has alpha 0x7F, so a round
  // trip that lost alpha or moved pixels would not give an equal bitmap.
  Sheet.SetPixel(1, 1, 0xFFFFFFFF);
  Sheet.SetPixel(2, 1, 0x7FFFFFFF);
  return Sheet;
}

class FontFileTest : public ::testing::Test {
 protected:
  // Slots 0 and 1 are taken before any load, so the first uploaded sheet must land in slot 2. That
  // keeps it apart from an ImageIndex of 0, which a font has when nothing was uploaded.
  void SetUp() override {
    Sprites.AddTexture();
    Sprites.AddTexture();
    Engine.AttachSprites(&Sprites);
  }

  int32_t Load(const std::string& File) {
    TMemoryStream Stream(File.data(), File.size());
    return Engine.LoadFontFromStream(Stream);
  }

  TXSFont& Font(int Index = 0) { return Engine.Fonts()[Index]; }

  // Declared before the engine, which is given its address, so it is destroyed after it. It has no
  // render target: tests look at the texture list and the recorded draw commands.
  TDXDirect3DSprites Sprites{nullptr};
  TXSFontEngine Engine;
};

TEST_F(FontFileTest, WhatTheWriterWritesIsReadBackWhole) {
  TXSLoadClass Props;
  Props.CharMap = SampleSheet();
  Props.AlphaChannel = TBitmap(3, 2, 0xFF808080);
  Props.AlphaChannel.SetPixelFormat(TPixelFormat::pf24bit);
  Props.BGColor = 0x000000;
  Props.ColorKey = static_cast<TColor>(0xFF000000);  // no identifier names it: an integer
  Props.MaxHeight = 13;
  Props.DefaultKerning = -1;
  Props.DefaultSpace = 4;
  // 300 does not fit in one byte and the kerning above is negative, so the round trip covers wider
  // and signed integers.
  Props.DefaultLineHeight = 300;
  Props.Name = W1257("Šrifts");
  Props.Author = std::string(300, 'a');  // longer than a short string
  Props.Tag = 77;
  const TXSGlyphTable Table = SampleTable();

  EXPECT_EQ(Load(EncodeFontFile(Props, Table) + "trailing bytes are ignored"), 0);
  const TXSFont& F = Font();
  EXPECT_EQ(F.CharMap, Props.CharMap);
  EXPECT_EQ(F.AlphaChannel, Props.AlphaChannel);
  EXPECT_EQ(F.ColorKey, Props.ColorKey);
  EXPECT_EQ(F.MaxHeight, 13u);
  EXPECT_EQ(F.DefaultKerning, -1);
  EXPECT_EQ(F.DefaultSpace, 4);
  EXPECT_EQ(F.DefaultLineHeight, 300);
  EXPECT_EQ(F.Name, Props.Name);
  EXPECT_EQ(F.Author, Props.Author);
  EXPECT_EQ(F.Characters, Table);
  // The sheet became the next texture slot.
  EXPECT_EQ(F.ImageIndex, 2);
  ASSERT_EQ(Sprites.Textures().Count(), 3);
  EXPECT_EQ(Sprites.Textures()[2].ImageWidth, 520u);
  EXPECT_EQ(Sprites.Textures()[2].ImageHeight, 270u);
}

TEST_F(FontFileTest, AllowedEncodingsOfEachValue) {
  const std::string Table = EncodeGlyphTable(SampleTable());
  // The letter ā is one byte in Windows-1257, two in UTF-8 and one 16-bit unit in a wide string,
  // so the wide and UTF-8 cases pass only if the reader converts back to single-byte text.
  const std::string Name = W1257("Lodes beidzās!");
  const struct {
    const char* What;
    TProperties Write;
  } Cases[] = {
      {"int8, short string", [&](TObjectWriter& W) {
         W.WritePropertyName("MaxHeight"), W.WriteInteger(-3, vaInt8);
         W.WritePropertyName("Name"), W.WriteString(Name, TStringEncoding::seShort);
       }},
      {"int16, long string", [&](TObjectWriter& W) {
         W.WritePropertyName("MaxHeight"), W.WriteInteger(-3, vaInt16);
         W.WritePropertyName("Name"), W.WriteString(Name, TStringEncoding::seLong);
       }},
      {"int32, wide string", [&](TObjectWriter& W) {
         W.WritePropertyName("MaxHeight"), W.WriteInteger(-3, vaInt32);
         W.WritePropertyName("Name"), W.WriteString(Name, TStringEncoding::seWide);
       }},
      {"UTF-8 string", [&](TObjectWriter& W) {
         W.WritePropertyName("MaxHeight"), W.WriteInteger(-3);
         W.WritePropertyName("Name"), W.WriteString(Name, TStringEncoding::seUtf8);
       }},
  };
  for (const auto& Case : Cases) {
    const int32_t Index = Load(FontFile(Case.Write, Table));
    // Narrow integers must be sign-extended to 32 bits before they become unsigned: the int8 byte
    // 0xFD stands for -3, but read as unsigned it would give 253.
    EXPECT_EQ(Font(Index).MaxHeight, 0xFFFFFFFDu) << Case.What;  // unsigned in the font
    EXPECT_EQ(Font(Index).Name, Name) << Case.What;
  }
}

TEST_F(FontFileTest, ColourIdentifiersHaveTheirValues) {
  const struct {
    const char* Name;
    // Plain colours hold blue, green and red from high byte to low, so clRed is 0x0000FF and
    // clBlue 0xFF0000. System colours have 0xFF in the top byte and the Windows system colour
    // number in the lowest: clBtnFace, 0xFF00000F, is number 15.
    uint32_t Value;
  } Cases[] = {
      {"clBlack", 0x000000},     {"clMaroon", 0x000080},    {"clGreen", 0x008000},
      {"clOlive", 0x008080},     {"clNavy", 0x800000},      {"clPurple", 0x800080},
      {"clTeal", 0x808000},      {"clGray", 0x808080},      {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},       {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},     {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
      {"clCream", 0xF0FBFF},     {"clMedGray", 0xA4A0A0},   {"clNone", 0x1FFFFFFF},
      {"clDefault", 0x20000000}, {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001},
      {"clActiveCaption", 0xFF000002}, {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004},
      {"clWindow", 0xFF000005}, {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007},
      {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A}, {"clInactiveBorder", 0xFF00000B},
      {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
      {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010}, {"clGrayText", 0xFF000011},
      {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013}, {"clBtnHighlight", 0xFF000014},
      {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016}, {"clInfoText", 0xFF000017},
      {"clInfoBk", 0xFF000018}, {"clHotLight", 0xFF00001A}, {"clGradientActiveCaption", 0xFF00001B},
      {"clGradientInactiveCaption", 0xFF00001C}, {"clMenuHighlight", 0xFF00001D},
      {"clMenuBar", 0xFF00001E},
  };
  EXPECT_EQ(std::size(Cases), 51u);  // 20 fixed, clNone, clDefault, 29 system colours
  for (const auto& Case : Cases) {
    const int32_t Index = Load(FontFile(
        [&](TObjectWriter& W) {
          // BGColor is not read back; it is covered because an unknown colour name makes the load
          // throw.
          W.WritePropertyName("BGColor"), W.WriteIdent(Case.Name);
          W.WritePropertyName("ColorKey"), W.WriteIdent(Case.Name);
        },
        ""));
    EXPECT_EQ(static_cast<uint32_t>(Font(Index).ColorKey), Case.Value) << Case.Name;
    // The reverse lookup must give the same name, which is possible because no two rows share a
    // value.
    EXPECT_EQ(ColorToIdent(static_cast<TColor>(Case.Value)), std::string_view(Case.Name));
  }
}

TEST_F(FontFileTest, MissingPropertiesAreZeroAndAnEmptySheetStopsTheLoad) {
  // Without a glyph sheet every glyph draw would name no texture: the load stops.
  const auto Stopped = [&](const std::string& File) {
    // Turns the outcome into a string: the error's message, or "loaded" if nothing was thrown.
    // Other exception types are not caught here and fail the test.
    try {
      Load(File);
    } catch (const EDetailedError& Error) {
      EXPECT_EQ(Error.Detail(), "the font has no glyph sheet");
      return std::string(Error.what());
    }
    return std::string("loaded");
  };
  // The object itself is well formed, so the stop comes from making the texture and not from the
  // reader.
  EXPECT_EQ(Stopped(FontFile([](TObjectWriter&) {}, EncodeGlyphTable(SampleTable()), false)),
            "Could not create texture from bitmap.");
  const TXSFont& F = Font();  // the font stays in the list with what was read
  EXPECT_TRUE(F.CharMap.Empty());
  EXPECT_TRUE(F.AlphaChannel.Empty());
  EXPECT_EQ(F.ColorKey, 0);
  EXPECT_EQ(F.MaxHeight, 0u);
  EXPECT_EQ(F.DefaultLineHeight, 0);
  EXPECT_TRUE(F.Name.empty());
  EXPECT_EQ(Sprites.Textures().Count(), 2);  // no slot was taken
  // A picture of size 0 is an empty picture too.
  EXPECT_EQ(Stopped(FontFile(
                [](TObjectWriter& W) { W.WritePropertyName("CharMap.Data"), W.WriteBinary(std::string(4, '\0')); },
                "", false)),
            "Could not create texture from bitmap.");
  EXPECT_TRUE(Font(1).CharMap.Empty());
  // With no renderer attached nothing is uploaded and nothing is missed.
  TXSFontEngine Bare;
  const std::string File = FontFile([](TObjectWriter&) {}, "", false);
  TMemoryStream Stream(File.data(), File.size());
  EXPECT_EQ(Bare.LoadFontFromStream(Stream), 0);
}

// A glyph's cell must lie within the glyph sheet, or the glyph is undefined from the
// moment the font is read: no draw then reaches outside the sheet, whatever the file says.
TEST_F(FontFileTest, GlyphCellsOutsideTheSheetAreUndefined) {
  TXSLoadClass Props;
  Props.CharMap = TBitmap(6, 4, 0xFF000000);
  // Each case is written as defined, so Empty can become true only through the check against the 6
  // by 4 sheet. Right and Bottom may equal the sheet's size because they lie one past the last
  // pixel. The INT32 cases need the edges compared one by one: INT32_MAX - INT32_MIN does not fit
  // in 32 bits, so working out a width first would overflow.
  const struct {
    TXSCharacter Cell;  // Top, Ascent, Right, Bottom, Left
    bool Empty;
  } Cases[] = {
      {{0, 4, 6, 4, 0, false}, false},                    // the whole sheet
      {{1, 1, 3, 2, 3, false}, false},                    // no width: inside, draws nothing
      {{0, 0, 6, 4, -1, false}, true},                    // left of the sheet
      {{-1, 0, 6, 4, 0, false}, true},                    // above it
      {{0, 0, 7, 4, 0, false}, true},                     // past its right edge
      {{0, 0, 6, 5, 0, false}, true},                     // past its bottom
      {{0, 0, 2, 4, 4, false}, true},                     // turned inside out
      {{0, 0, 6, 2, 0, false}, false},
      {{0, 0, INT32_MAX, 4, INT32_MIN, false}, true},     // the widest a file can ask
      {{INT32_MIN, 0, 6, INT32_MAX, 0, false}, true},
  };
  TXSGlyphTable Table{};
  for (auto& Glyph : Table) Glyph.Empty = true;
  for (size_t i = 0; i < std::size(Cases); ++i) Table['a' + i] = Cases[i].Cell;
  Load(EncodeFontFile(Props, Table));
  for (size_t i = 0; i < std::size(Cases); ++i) {
    EXPECT_EQ(Font().Characters['a' + i].Empty, Cases[i].Empty) << "case " << i;
  }
  // Only the defined glyphs are drawn.
  Sprites.BeginFrame(0);
  Engine.DrawText(0, 0, 0, "abcdefghij");
  Sprites.EndFrame();
  const TDrawList* List = Sprites.Frames().TakeNewest();
  ASSERT_NE(List, nullptr);
  // The three are 'a', 'b' and 'h'. The zero-width 'b' counts because it still records a command,
  // although its cell covers no pixels.
  ASSERT_EQ(List->Commands.size(), 3u);
  for (const TDrawCommand& C : List->Commands) {
    EXPECT_GE(C.Source.Left, 0);
    EXPECT_LE(C.Source.Right, 6);
    EXPECT_LE(C.Source.Bottom, 4);
  }
}

TEST_F(FontFileTest, OnlyAFlagByteOfOneDefinesAGlyph) {
  std::string Table = EncodeGlyphTable(SampleTable());
  const struct {
    int Glyph;
    uint8_t Flag;
    bool Empty;
  } Cases[] = {{'A', 1, false}, {'B', 0, true}, {'C', 2, true}, {'D', 3, true}, {'E', 0xFF, true}};
  // In the file, a glyph is a record of GlyphRecordSize bytes with its flag at offset 20, after
  // five 4-byte numbers. The flag's sense is the reverse of Empty: 1 means defined.
  for (const auto& Case : Cases) Table[Case.Glyph * GlyphRecordSize + 20] = static_cast<char>(Case.Flag);
  Load(FontFile([](TObjectWriter&) {}, Table));
  for (const auto& Case : Cases) EXPECT_EQ(Font().Characters[Case.Glyph].Empty, Case.Empty) << int(Case.Flag);

  // A flag-2 glyph is not drawn and does not move the pen; it is still measured.
  Font().ImageIndex = 1;
  Sprites.BeginFrame(0);
  // 'C' comes first on purpose: had it moved the pen, 'A' would not be at x 0.
  Engine.DrawTextEx(0, 0, 0, "CA", 0, 0);
  Sprites.EndFrame();
  const TDrawList* List = Sprites.Frames().TakeNewest();
  ASSERT_EQ(List->Commands.size(), 1u);
  EXPECT_EQ(List->Commands[0].Source, (TRect{1, 0, 4, 8}));  // Left, Top, Right, Bottom
  EXPECT_EQ(List->Commands[0].Y, -6.0f);                      // MaxHeight 0, ascent 6
  EXPECT_EQ(List->Commands[0].X, 0.0f);
  // 'C' is 67, so its cell runs from 67 % 7 = 4 to 2 * 67 + 3 = 137 and measures 133.
  EXPECT_EQ(Engine.MeasureText(0, "C", 0), SampleTable()['C'].Right - SampleTable()['C'].Left);
}

TEST_F(FontFileTest, AShortGlyphTableLeavesTheRestUndefined) {
  const TXSGlyphTable Full = SampleTable();
  const std::string Table = EncodeGlyphTable(Full);
  for (const size_t Length : {size_t{0}, size_t{1}, GlyphRecordSize * 66 + 5, GlyphTableSize - 1}) {
    const int32_t Index = Load(FontFile([](TObjectWriter&) {}, Table.substr(0, Length)));
    const size_t Whole = Length / GlyphRecordSize;
    for (size_t i = 0; i < 256; ++i) {
      const TXSCharacter& Got = Font(Index).Characters[i];
      if (i < Whole) {
        EXPECT_EQ(Got, Full[i]) << Length << " bytes, glyph " << i;
      } else if (i == Whole) {
        EXPECT_TRUE(Got.Empty) << Length << " bytes, the cut glyph";
        // Left is the first number of a record in the file, though the last one in TXSCharacter,
        // so four bytes are enough to read it. The 5 bytes of glyph 66 therefore give Left 66 % 7
        // = 3.
        if (Length % GlyphRecordSize >= 4) {
          EXPECT_EQ(Got.Left, Full[i].Left);
        }
      } else {
        EXPECT_EQ(Got, (TXSCharacter{0, 0, 0, 0, 0, true})) << Length << " bytes, glyph " << i;
      }
    }
  }
}

TEST_F(FontFileTest, MalformedFilesRaiseAndLeaveAnEmptyFont) {
  const std::string Table = EncodeGlyphTable(SampleTable());
  // The PNG signature and 60 filler bytes make 68, which fits the single size byte patched in
  // below. With the size right, it is the picture format that has to be refused.
  const std::string Png = "\x89PNG\r\n\x1a\n" + std::string(60, '\x01');
  std::string Picture = EncodePicture(SampleSheet());
  // The sheet is in here twice, from FontFile and from Write, and such a file loads, as the last
  // check shows. Several cases cut or patch this string, so it must be valid on its own.
  const std::string Whole = FontFile(
      [&](TObjectWriter& W) {
        W.WritePropertyName("CharMap.Data"), W.WriteBinary(Picture);
        W.WritePropertyName("MaxHeight"), W.WriteInteger(9);
      },
      Table);
  // The returned lambda copies Name and Bytes, because it is called after Binary has returned.
  auto Binary = [](const char* Name, std::string Bytes) {
    return [=](TObjectWriter& W) { W.WritePropertyName(Name), W.WriteBinary(Bytes); };
  };
  std::string Claims = Picture;
  Claims[0] = static_cast<char>(Claims[0] + 1);  // one byte more than the value holds
  // Cases made from Whole count back from its end: dropping the table and one byte removes the
  // marker that closes the child list, dropping two bytes removes both end markers. The garbage
  // picture passes its length, 9, because the zero bytes in its size field would end a plain C
  // string.
  const struct {
    const char* What;
    std::string File;
    // Set where the structure and sizes are right but the picture cannot be decoded: that raises
    // EInvalidGraphic, while the other cases raise EReadError.
    bool BadPicture;
  } Cases[] = {
      {"unknown property", FontFile([](TObjectWriter& W) { W.WritePropertyName("Color"), W.WriteInteger(1); }, Table), false},
      {"picture under its published name", FontFile(Binary("CharMap", Picture), Table), false},
      {"colour name outside the list", FontFile([](TObjectWriter& W) { W.WritePropertyName("ColorKey"), W.WriteIdent("clOrange"); }, Table), false},
      {"colour name in other case", FontFile([](TObjectWriter& W) { W.WritePropertyName("BGColor"), W.WriteIdent("clblack"); }, Table), false},
      {"string for an integer", FontFile([](TObjectWriter& W) { W.WritePropertyName("MaxHeight"), W.WriteString("9"); }, Table), false},
      {"64-bit integer", FontFile([](TObjectWriter& W) { W.WritePropertyName("DefaultSpace"), W.WriteInteger(1, vaInt64); }, Table), false},
      {"integer for a string", FontFile([](TObjectWriter& W) { W.WritePropertyName("Name"), W.WriteInteger(1); }, Table), false},
      {"identifier for a picture", FontFile([](TObjectWriter& W) { W.WritePropertyName("AlphaChannel.Data"), W.WriteIdent("clBlack"); }, Table), false},
      {"picture data shorter than its size field", FontFile(Binary("CharMap.Data", "ab"), Table), false},
      {"picture size beyond the data", FontFile(Binary("CharMap.Data", Claims), Table), false},
      {"PNG picture", FontFile(Binary("CharMap.Data", EncodePicture(TBitmap()).replace(0, 1, 1, char(Png.size())) + Png), Table), true},
      {"garbage picture", FontFile(Binary("AlphaChannel.Data", std::string("\x05\0\0\0hello", 9)), Table), true},
      {"a child object", Whole.substr(0, Whole.size() - Table.size() - 1) + "\x01", false},
      {"truncated in a picture", Whole.substr(0, 60), false},
      {"truncated before the end markers", Whole.substr(0, Whole.size() - Table.size() - 2), false},
      {"bad signature", std::string(Whole).replace(Whole.find("TPF0"), 4, "TPF1"), false},
      {"no resource header", Whole.substr(Whole.find("TPF0")), false},
      {"empty", "", false},
  };
  int Fonts = 0;
  for (const auto& Case : Cases) {
    if (Case.BadPicture) {
      EXPECT_THROW(Load(Case.File), EInvalidGraphic) << Case.What;
    } else {
      EXPECT_THROW(Load(Case.File), EReadError) << Case.What;
    }
    ++Fonts;
    ASSERT_EQ(Engine.Fonts().Count(), Fonts) << Case.What << ": the font stays in the list";
    const TXSFont& F = Engine.Fonts()[Fonts - 1];
    // Whole sets MaxHeight to 9, and FontFile puts a good sheet before the property under test,
    // yet both must be unset here: values may reach the font only once the object was read to its
    // end.
    EXPECT_EQ(F.MaxHeight, 0u) << Case.What;
    EXPECT_TRUE(F.CharMap.Empty()) << Case.What;
    EXPECT_EQ(F.ImageIndex, 0) << Case.What;
    // The glyph table comes after the object, so even a file with a full table must leave this
    // glyph as it was created.
    EXPECT_EQ(F.Characters[0x41], TXSCharacter{}) << Case.What;
  }
  EXPECT_EQ(Sprites.Textures().Count(), 2) << "nothing was uploaded";
  // The unbroken file loads.
  EXPECT_EQ(Font(Load(Whole)).MaxHeight, 9u);
}

TEST_F(FontFileTest, PackageEntriesLoadAndAMissingOneAddsNothing) {
  TXSLoadClass Props;
  Props.CharMap = SampleSheet();
  Props.MaxHeight = 21;
  const std::string File = EncodeFontFile(Props, SampleTable());
  TXSPackage Source;
  TPackageItem& Other = Source.Resources().Add();
  Other.Folder = "Root\\pics\\";
  Other.Name = "ship";
  // Another item goes first, so the font starts 3 bytes into the data, and a reader that ignored
  // earlier sizes would begin at "abc".
  Other.Size = 3;
  TPackageItem& Entry = Source.Resources().Add();
  Entry.Folder = "Root\\font\\";
  Entry.Name = "font";
  Entry.Size = static_cast<int64_t>(File.size());
  // The data must follow the directory in the order of the Add calls and with the sizes given
  // there.
  const std::string Bytes = Source.EncodeDirectory() + "abc" + File;
  TXSPackage Package;
  Package.OpenStream(std::make_unique<TMemoryStream>(Bytes.data(), Bytes.size()));

  // The path leaves out the Root folder and joins folder and name. The failing lookup goes first,
  // so index 0 and slot 2 below also show that it left nothing behind.
  EXPECT_EQ(Engine.LoadFontFromPackage(Package, "font\\missing"), -1);
  EXPECT_EQ(Engine.Fonts().Count(), 0);
  EXPECT_EQ(Sprites.Textures().Count(), 2);
  EXPECT_EQ(Engine.LoadFontFromPackage(Package, "font\\font"), 0);
  EXPECT_EQ(Font().MaxHeight, 21u);
  EXPECT_EQ(Font().Characters, SampleTable());
  EXPECT_EQ(Font().ImageIndex, 2);
}

TEST_F(FontFileTest, WithoutARendererNothingIsUploaded) {
  TXSFontEngine Bare;
  TXSLoadClass Props;
  Props.CharMap = SampleSheet();
  const std::string File = EncodeFontFile(Props, SampleTable());
  // The back-end makes no difference without a renderer: the font is read in full and ImageIndex
  // stays 0.
  for (const TXSBackend Backend : {xbDirect3D, xbDirectDraw, xbWindows}) {
    Bare.SetBackend(Backend);
    TMemoryStream Stream(File.data(), File.size());
    const int32_t Index = Bare.LoadFontFromStream(Stream);
    EXPECT_EQ(Bare.Fonts()[Index].ImageIndex, 0) << int(Backend);
    EXPECT_EQ(Bare.Fonts()[Index].Characters, SampleTable()) << int(Backend);
  }
}

}  // namespace
}  // namespace korvala
