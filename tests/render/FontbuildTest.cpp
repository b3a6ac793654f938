// Runs the built fontbuild on DejaVu Sans and loads what it makes: every printable
// Windows-1257 character at its byte value, the Latvian letters with their accents,
// a sheet whose background the colour key removes, and text that draws inside its
// measured box. Failures are a message on stderr and exit status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/SoftwareTarget.h"
#include "platform/Streams.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"
#include "tests/support/Paths.h"
#include "tests/support/RunTool.h"
#include "tests/support/TempDir.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

using test::TTempDir;

// Runs the font builder as a separate process, loads the file it writes into an engine, and
// examines the glyph table, the sheet and the pixels that drawn text leaves. The fixture builds a
// 16-pixel font in a temporary folder and loads it before each of its tests. Text goes from the
// engine through the sprite renderer to a software target, whose pixels can be read only after the
// frame has ended and been presented. The tests without the fixture run the tool themselves and
// check its exit status, messages and files.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The arguments are the source font, the size in pixels and the output path, in that order. The
// result carries the exit status and the text from stderr.
test::TToolRun Fontbuild(const TTempDir& Dir, const std::vector<std::string>& Args) {
  return test::RunTool(test::BuiltFile("/tools/fontbuild/fontbuild"), Args, Dir.Path());
}

class FontbuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed ASSERT in SetUp also keeps the test body from running, so the tests can
    // rely on a loaded font at index 0.
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
    const test::TToolRun Run = Fontbuild(Dir, {kDejaVu, "16", Dir.File("font.fnt")});
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::string Bytes = Dir.Read("font.fnt");
    TMemoryStream Stream(Bytes.data(), Bytes.size());
    Sprites.Initialize(false, 800, 600, true, 1, 2);
    // These take slots 0 to 45, so the font's sheet must become slot 46.
    for (int i = 0; i < 46; ++i) Sprites.AddTexture();  // the manifest's textures come first
    Engine.AttachSprites(&Sprites);
    ASSERT_EQ(Engine.LoadFontFromStream(Stream), 0);
  }

  const TXSFont& Font() { return Engine.Fonts()[0]; }
  // The literal is UTF-8 and the table is indexed by Windows-1257 byte, so the text is converted
  // first. The cast matters where char is signed: ā is byte 0xE2, which would otherwise be a
  // negative index.
  const TXSCharacter& Glyph(const char* Utf8) {
    const std::string Byte = W1257(Utf8);
    return Font().Characters[static_cast<uint8_t>(Byte.at(0))];
  }
  // Rows of the cell below the baseline: a cell 12 high with ascent 10 has a descent of 2.
  static int32_t Descent(const TXSCharacter& G) { return G.Bottom - G.Top - G.Ascent; }

  TTempDir Dir;
  // Sprites holds the address of Target and Engine that of Sprites, so this order destroys each
  // user before what it uses.
  TSoftwareTarget Target;
  TDXDirect3DSprites Sprites{&Target};
  TXSFontEngine Engine;
};

TEST_F(FontbuildTest, EveryPrintableCharacterSitsAtItsByteValue) {
  EXPECT_EQ(Font().ImageIndex, 46);
  EXPECT_EQ(Font().ColorKey, static_cast<TColor>(0xFF000000));
  EXPECT_GT(Font().MaxHeight, 10u);
  EXPECT_LE(Font().MaxHeight, 20u);
  EXPECT_GE(Font().DefaultLineHeight, static_cast<int32_t>(Font().MaxHeight) + 3);
  EXPECT_GT(Font().DefaultSpace, 0);
  EXPECT_EQ(Font().DefaultKerning, 0);
  EXPECT_EQ(Font().Name, "DejaVu Sans 16px");
  EXPECT_FALSE(Font().Author.empty());
  const TBitmap& Sheet = Font().CharMap;
  for (int Byte = 0; Byte < 256; ++Byte) {
    const TXSCharacter& G = Font().Characters[Byte];
    const char32_t CodePoint = Win1257ToCodePoint(static_cast<unsigned char>(Byte));
    // 0xFFFD marks a byte with no character. Control codes are left out too, both those below 0x20
    // and those from 0x7F to 0x9F, but the no-break space at 0xA0 counts as printable and needs a
    // cell.
    const bool Printable = CodePoint != 0xFFFD && CodePoint >= 0x20 && !(CodePoint >= 0x7F && CodePoint <= 0x9F);
    EXPECT_EQ(G.Empty, !Printable) << "byte " << Byte;
    if (G.Empty) continue;
    EXPECT_GT(G.Right - G.Left, 0) << "byte " << Byte;
    EXPECT_GE(G.Left, 0);
    EXPECT_GE(G.Top, 0);
    EXPECT_LE(G.Right, Sheet.Width()) << "byte " << Byte;
    EXPECT_LE(G.Bottom, Sheet.Height()) << "byte " << Byte;
    // A glyph is drawn at y + MaxHeight - Ascent, so a larger ascent would put its top above the y
    // passed to the draw call.
    EXPECT_LE(G.Ascent, static_cast<int32_t>(Font().MaxHeight)) << "no glyph reaches above the line";
  }
  EXPECT_EQ(Glyph(" ").Bottom, Glyph(" ").Top) << "the space is a blank cell";
}

TEST_F(FontbuildTest, LatvianLettersCarryTheirAccents) {
  // Letters with a mark above reach higher than their base letter; letters with a
  // cedilla or comma below reach lower. The widths match the base letters'.
  const struct {
    const char* Letter;
    const char* Base;
    // Tells which side the mark is on. The small ģ is true although Ģ is false, because its mark
    // sits over the letter.
    bool Above;
  } Cases[] = {
      {"Ā", "A", true},  {"ā", "a", true},  {"Č", "C", true},  {"č", "c", true},  {"Ē", "E", true},
      {"ē", "e", true},  {"ģ", "g", true},  {"Š", "S", true},  {"š", "s", true},  {"Ū", "U", true},
      {"ū", "u", true},  {"Ž", "Z", true},  {"ž", "z", true},  {"Ī", "I", true},  {"Ģ", "G", false},
      {"Ķ", "K", false}, {"ķ", "k", false}, {"Ļ", "L", false}, {"ļ", "l", false}, {"Ņ", "N", false},
      {"ņ", "n", false},
  };
  for (const auto& Case : Cases) {
    const TXSCharacter& Letter = Glyph(Case.Letter);
    const TXSCharacter& Base = Glyph(Case.Base);
    ASSERT_FALSE(Letter.Empty) << Case.Letter;
    if (Case.Above) {
      EXPECT_GT(Letter.Ascent, Base.Ascent) << Case.Letter;
      EXPECT_EQ(Descent(Letter), Descent(Base)) << Case.Letter;
    } else {
      EXPECT_GT(Descent(Letter), Descent(Base)) << Case.Letter;
    }
    EXPECT_EQ(Letter.Right - Letter.Left, Base.Right - Base.Left) << Case.Letter;
  }
  // ī is a dotless i under a macron, whose bar overhangs the i's advance: the cell
  // widens to hold it, and the picture is not the i's.
  const TXSCharacter& Macron = Glyph("ī");
  const TXSCharacter& Dotted = Glyph("i");
  ASSERT_FALSE(Macron.Empty);
  EXPECT_GE(Macron.Right - Macron.Left, Dotted.Right - Dotted.Left);
  // Collects the cell's pixels row by row. The two cells lie at different places in the sheet, so
  // their contents are compared and not their coordinates.
  const auto Picture = [this](const TXSCharacter& G) {
    std::vector<uint32_t> Pixels;
    for (int32_t Y = G.Top; Y < G.Bottom; ++Y) {
      for (int32_t X = G.Left; X < G.Right; ++X) Pixels.push_back(Font().CharMap.Pixel(X, Y));
    }
    return Pixels;
  };
  EXPECT_NE(Picture(Macron), Picture(Dotted));
}

TEST_F(FontbuildTest, TextDrawsInsideItsBoxWithTheBackgroundKeyedOut) {
  const std::string Texts[] = {W1257("Lodes beidzās!"), W1257("Tīrs profils")};
  const int32_t X = 40;
  const int32_t Y[] = {50, 90};
  // The frame colour has blue in the high byte and red in the low one, while target pixels are
  // ARGB, so 0x804020 reads back as 0xFF204080.
  Sprites.BeginFrame(0x804020);  // a blue that no glyph pixel blends to
  for (int i = 0; i < 2; ++i) Engine.DrawText(X, Y[i], 0, Texts[i]);
  Sprites.EndFrame();
  ASSERT_TRUE(Target.PresentNewest());
  const uint32_t Clear = 0xFF204080;
  for (int i = 0; i < 2; ++i) {
    const int32_t Right = X + Engine.TextWidth(0, Texts[i]);
    const int32_t Bottom = Y[i] + Font().DefaultLineHeight;
    int Bright = 0, Black = 0;
    // The scan covers a margin of 5 pixels around the box, where a glyph sticking out would change
    // the clear colour.
    for (int32_t PY = Y[i] - 5; PY < Bottom + 5; ++PY) {
      for (int32_t PX = X - 5; PX < Right + 5; ++PX) {
        const uint32_t P = Target.Pixel(PX, PY);
        const bool Inside = PX >= X && PX < Right && PY >= Y[i] && PY < Bottom;
        if (!Inside) {
          EXPECT_EQ(P, Clear) << "outside the box at " << PX << ", " << PY;
        }
        if (P == 0xFFFFFFFF) ++Bright;
        // White blended over this blue keeps each channel at or above the background's 0x20, 0x40
        // and 0x80, so a black pixel can only come from the sheet's background.
        if ((P & 0xFFFFFF) == 0) ++Black;
      }
    }
    EXPECT_GT(Bright, 20) << "solid glyph pixels in text " << i;
    EXPECT_EQ(Black, 0) << "the black background is keyed out in text " << i;
  }
}

TEST_F(FontbuildTest, TheSheetIsBlackOutsideTheGlyphs) {
  const TBitmap& Sheet = Font().CharMap;
  // One flag for each sheet pixel, indexed by Y * width + X, set where a defined glyph's cell
  // covers it.
  std::vector<bool> InCell(static_cast<size_t>(Sheet.Width()) * Sheet.Height());
  for (const TXSCharacter& G : Font().Characters) {
    if (G.Empty) continue;
    for (int32_t Y = G.Top; Y < G.Bottom; ++Y) {
      for (int32_t X = G.Left; X < G.Right; ++X) InCell[static_cast<size_t>(Y) * Sheet.Width() + X] = true;
    }
  }
  for (int32_t Y = 0; Y < Sheet.Height(); ++Y) {
    for (int32_t X = 0; X < Sheet.Width(); ++X) {
      const uint32_t P = Sheet.Pixel(X, Y);
      if (!InCell[static_cast<size_t>(Y) * Sheet.Width() + X]) {
        ASSERT_EQ(P, 0xFF000000u) << X << ", " << Y;
      } else if (P != 0xFF000000u) {
        ASSERT_EQ(P & 0xFFFFFF, 0xFFFFFFu) << "glyph pixels are white with coverage in alpha";
        // A pixel the glyph does not touch must be the opaque black that equals ColorKey, not
        // white with alpha 0, so that the colour key matches it.
        ASSERT_GT(P >> 24, 0u);
      }
    }
  }
}

TEST(Fontbuild, FailuresAreAMessageAndStatusOne) {
  TTempDir Dir;
  Dir.Write("notafont.ttf", "this is not a font");
  const struct {
    const char* What;
    std::vector<std::string> Args;
    const char* Message;
  } Cases[] = {
      {"no arguments", {}, "Usage"},
      {"two arguments", {kDejaVu, "16"}, "Usage"},
      {"missing font", {Dir.File("none.ttf"), "16", Dir.File("out")}, "none.ttf"},
      {"not a font", {Dir.File("notafont.ttf"), "16", Dir.File("out")}, "notafont.ttf"},
      {"size not a number", {kDejaVu, "16px", Dir.File("out")}, "PIXELS"},
      {"size too small", {kDejaVu, "5", Dir.File("out")}, "PIXELS"},
      {"size too large", {kDejaVu, "201", Dir.File("out")}, "PIXELS"},
      {"output folder missing", {kDejaVu, "16", Dir.File("no/such/out")}, "cannot write"},
  };
  for (const auto& Case : Cases) {
    const test::TToolRun Run = Fontbuild(Dir, Case.Args);
    EXPECT_EQ(Run.Status, 1) << Case.What;
    EXPECT_NE(Run.Err.find(Case.Message), std::string::npos) << Case.What << ": " << Run.Err;
    // The cases share one folder, so a file left by one would also show up in those after it.
    EXPECT_FALSE(std::filesystem::exists(Dir.File("out"))) << Case.What;
  }
}

// The font file goes through a fresh temporary beside it: a link at the old fixed
// temporary name is left alone, a failed write leaves the old file and no temporary,
// and the font it is made from cannot be the output.
TEST(Fontbuild, WritesTheOutputSafely) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  TTempDir Dir;
  namespace fs = std::filesystem;
  fs::create_directories(Dir.File("out"));
  // The tool works on a copy, because cases below name this font as their output too.
  fs::copy_file(kDejaVu, Dir.File("face.ttf"));
  const std::string Face = Dir.Read("face.ttf");
  fs::create_symlink(Dir.File("face.ttf"), Dir.File("out/face-link.ttf"));
  Dir.Write("victim.txt", "keep me");
  fs::create_symlink(Dir.File("victim.txt"), Dir.File("out/font.fnt.tmp"));

  test::TToolRun Run = Fontbuild(Dir, {Dir.File("face.ttf"), "16", Dir.File("out/font.fnt")});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_TRUE(Dir.Read("victim.txt") == "keep me") << "written through the link";
  // The link must still be a link: neither followed for writing nor replaced by a file of that
  // name.
  EXPECT_TRUE(fs::is_symlink(Dir.File("out/font.fnt.tmp")));
  const std::string Font = Dir.Read("out/font.fnt");
  EXPECT_GT(Font.size(), 1000u);
  const auto Before = test::FolderNames(Dir.File("out"));
  EXPECT_EQ(Before, (std::vector<std::string>{"face-link.ttf", "font.fnt", "font.fnt.tmp"}));

  const struct {
    const char* What;
    // The runs happen while this array is being initialised, in the order written, so all three
    // are over before the loop and the checks after it.
    test::TToolRun Run;
    const char* Message;
  } Cases[] = {
      {"output is the font", Fontbuild(Dir, {Dir.File("face.ttf"), "16", Dir.File("face.ttf")}), "is the input"},
      {"output links to the font", Fontbuild(Dir, {Dir.File("face.ttf"), "16", Dir.File("out/face-link.ttf")}),
       "is the input"},
      {"file-size limit",
       test::RunToolWithFileLimit(test::BuiltFile("/tools/fontbuild/fontbuild"),
                                  {Dir.File("face.ttf"), "40", Dir.File("out/font.fnt")}, Dir.Path(), 8),
       "cannot write"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Case.Run.Status, 1) << Case.What;
    EXPECT_NE(Case.Run.Err.find(Case.Message), std::string::npos) << Case.What << ": " << Case.Run.Err;
  }
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing a whole binary file.
  EXPECT_TRUE(Dir.Read("face.ttf") == Face);
  // The limited run asked for 40 pixels instead of 16, so even a complete overwrite would be
  // noticed here.
  EXPECT_TRUE(Dir.Read("out/font.fnt") == Font);
  EXPECT_EQ(test::FolderNames(Dir.File("out")), Before);
}

}  // namespace
}  // namespace korvala
