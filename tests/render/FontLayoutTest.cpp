// Text layout of the bitmap font engine on a small hand-made font: which glyph cells
// are drawn where, read back from the renderer's recorded draw list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"

namespace korvala {
namespace {

struct TDraw {
  int32_t Slot;
  TRect Cell;
  float X, Y;
  friend bool operator==(const TDraw&, const TDraw&) = default;
};

std::ostream& operator<<(std::ostream& Out, const TDraw& D) {
  return Out << "slot " << D.Slot << " cell (" << D.Cell.Left << ", " << D.Cell.Top << ", " << D.Cell.Right
             << ", " << D.Cell.Bottom << ") at (" << D.X << ", " << D.Y << ")";
}

constexpr TXSCharacter Glyph(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t Ascent,
                             bool Empty = false) {
  return TXSCharacter{Top, Ascent, Right, Bottom, Left, Empty};
}

// Glyphs of the test font (sheet slot 2, MaxHeight 10):
//   'A' 5 wide, top 8 above the baseline   'B' 7 wide, top 10 above the baseline
//   'u' undefined but 4 wide               'M' 110 wide   'i' 10 wide
//   ' ' undefined and 0 wide, or (SpaceDefined) defined and 3 wide
class FontLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    Sprites.AddTexture();
    Sprites.AddTexture();
    Sprites.AddTexture();
    Engine.AttachSprites(&Sprites);
    ASSERT_EQ(Engine.AddFont(), 0);
    TXSFont& Font = Engine.Fonts()[0];
    Font.ImageIndex = 2;
    Font.MaxHeight = 10;
    Font.DefaultKerning = 0;
    Font.DefaultSpace = 10;
    Font.DefaultLineHeight = 20;
    for (TXSCharacter& C : Font.Characters) C.Empty = true;
    Font.Characters['A'] = Glyph(0, 0, 5, 8, 8);
    Font.Characters['B'] = Glyph(5, 0, 12, 12, 10);
    Font.Characters['u'] = Glyph(12, 0, 16, 8, 8, true);
    Font.Characters['M'] = Glyph(0, 20, 110, 28, 8);
    Font.Characters['i'] = Glyph(110, 20, 120, 28, 8);
    Font.Characters[' '] = Glyph(30, 0, 30, 0, 0, true);
  }

  void DefineSpace() { Engine.Fonts()[0].Characters[' '] = Glyph(20, 0, 23, 0, 0); }

  // Runs Draw inside a frame and returns the glyph draws it recorded.
  template <class F>
  std::vector<TDraw> Record(F Draw) {
    Sprites.BeginFrame(0xFFFFFF);
    Draw();
    Sprites.EndFrame();
    std::vector<TDraw> Draws;
    const TDrawList* List = Sprites.Frames().TakeNewest();
    for (const TDrawCommand& C : List->Commands) {
      EXPECT_FALSE(C.WholeTexture);
      EXPECT_EQ(C.Color, 0xFFFFFFFFu);  // white and opaque
      EXPECT_EQ(C.ScaleX, 1.0f);
      EXPECT_EQ(C.ScaleY, 1.0f);
      EXPECT_EQ(C.Rotation, 0.0f);
      Draws.push_back({C.Slot, C.Source, C.X, C.Y});
    }
    return Draws;
  }

  std::vector<TDraw> Line(int32_t X, int32_t Y, const std::string& Text, int32_t Kerning, int32_t Space) {
    return Record([&] { Engine.DrawTextEx(X, Y, 0, Text, Kerning, Space); });
  }

  std::vector<TDraw> InRect(const std::vector<std::string>& Lines) {
    return Record([&] { Engine.DrawTextInRect(TRect{330, 40, 1100, 363}, 0, Lines); });
  }

  static constexpr TRect CellA{0, 0, 5, 8};
  static constexpr TRect CellB{5, 0, 12, 12};
  static constexpr TRect CellM{0, 20, 110, 28};
  static constexpr TRect CellI{110, 20, 120, 28};
  static constexpr TRect CellSpace{20, 0, 23, 0};

  TDXDirect3DSprites Sprites{nullptr};
  TXSFontEngine Engine;
};

TEST_F(FontLayout, GlyphsSitOnTheBaselineAndAdvanceByWidthAndKerning) {
  // Baseline at 50 + 10: 'A' (ascent 8) starts at 52, 'B' (ascent 10) at 50.
  EXPECT_EQ(Line(100, 50, "AB", 1, 6),
            (std::vector<TDraw>{{2, CellA, 100, 52}, {2, CellB, 106, 50}}));
  EXPECT_EQ(Line(-3, 0, "BA", -2, 6), (std::vector<TDraw>{{2, CellB, -3, 0}, {2, CellA, 2, 2}}));
}

TEST_F(FontLayout, DrawTextUsesTheFontsKerningAndSpace) {
  TXSFont& Font = Engine.Fonts()[0];
  Font.DefaultKerning = 2;
  Font.DefaultSpace = 9;
  EXPECT_EQ(Record([&] { Engine.DrawText(0, 0, 0, "A A"); }),
            (std::vector<TDraw>{{2, CellA, 0, 2}, {2, CellA, 16, 2}}));
}

TEST_F(FontLayout, ASpaceAdvancesByItsGlyphWhenDefinedAndBySpaceWhenNot) {
  EXPECT_EQ(Line(100, 0, "A A", 1, 6), (std::vector<TDraw>{{2, CellA, 100, 2}, {2, CellA, 112, 2}}));
  DefineSpace();
  EXPECT_EQ(Line(100, 0, "A A", 1, 6),
            (std::vector<TDraw>{{2, CellA, 100, 2}, {2, CellSpace, 106, 10}, {2, CellA, 110, 2}}));
}

TEST_F(FontLayout, AnUndefinedGlyphNeitherDrawsNorMovesButIsMeasured) {
  EXPECT_EQ(Line(100, 0, "AuA", 1, 6), (std::vector<TDraw>{{2, CellA, 100, 2}, {2, CellA, 106, 2}}));
  EXPECT_EQ(Engine.MeasureText(0, "AuA", 1), 6 + 5 + 6);
}

TEST_F(FontLayout, MeasuringCountsEveryGlyphsWidthPlusKerning) {
  struct Case {
    const char* Text;
    int32_t Kerning;
    int32_t Width;
  };
  const Case Cases[] = {
      {"", 5, 0},
      {"A", 0, 5},
      {"AB", 1, 14},
      {"A A", 1, 6 + 1 + 6},   // the space counts its own 0 width, not Space
      {"AB", -3, 6},
      {"\x01\xFF", 2, 4},      // never-defined bytes are 0 wide
  };
  for (const Case& C : Cases) EXPECT_EQ(Engine.MeasureText(0, C.Text, C.Kerning), C.Width) << C.Text;
  DefineSpace();
  EXPECT_EQ(Engine.MeasureText(0, "A A", 1), 6 + 4 + 6);
  Engine.Fonts()[0].DefaultKerning = 3;
  EXPECT_EQ(Engine.TextWidth(0, "AB"), 8 + 10);
}

TEST_F(FontLayout, NothingIsDrawnOutsideTheSpriteBackend) {
  for (const TXSBackend Backend : {xbDirectDraw, xbWindows, static_cast<TXSBackend>(7)}) {
    Engine.SetBackend(Backend);
    EXPECT_TRUE(Line(0, 0, "AB", 0, 0).empty()) << int(Backend);
    EXPECT_EQ(Engine.MeasureText(0, "AB", 0), 12) << "measuring does not depend on the back-end";
  }
  Engine.AttachSprites(nullptr);  // back to the sprites, keeping the renderer attached before
  EXPECT_EQ(Engine.Backend(), xbDirect3D);
  EXPECT_EQ(Engine.Sprites(), &Sprites);
  EXPECT_EQ(Line(0, 0, "A", 0, 0).size(), 1u);
}

TEST_F(FontLayout, AFontIndexOutsideTheListIsTheListsError) {
  EXPECT_THROW(Engine.DrawText(0, 0, 1, "A"), EListError);
  EXPECT_THROW(Engine.TextWidth(-1, "A"), EListError);
}

// The mail rectangle (330, 40, 1100, 363): its width 770 is compared with the
// absolute x, so a word wraps when x + its width exceeds 770.
TEST_F(FontLayout, WrappingComparesTheAbsoluteXWithTheRectanglesWidth) {
  // "MMMi " is 340 wide: drawn from 330, then x = 330 + 340 + 10 = 680.
  const std::vector<TDraw> Head = {
      {2, CellM, 330, 42}, {2, CellM, 440, 42}, {2, CellM, 550, 42}, {2, CellI, 660, 42}};
  // Nine i (90 wide) end exactly at 770 and stay on the line.
  std::vector<TDraw> Fits = Head;
  for (int k = 0; k < 9; ++k) Fits.push_back({2, CellI, 680.0f + 10 * k, 42});
  EXPECT_EQ(InRect({"MMMi iiiiiiiii"}), Fits);
  // Ten i (100 wide) would end at 780: the word starts the next line at x = 330.
  std::vector<TDraw> Wraps = Head;
  for (int k = 0; k < 10; ++k) Wraps.push_back({2, CellI, 330.0f + 10 * k, 62});
  EXPECT_EQ(InRect({"MMMi iiiiiiiiii"}), Wraps);
}

TEST_F(FontLayout, AWordWiderThanTheLimitAtALineStartStillMovesDown) {
  // Five M (550) exceed 770 - 330 = 440 at x = 330: one empty line above the word.
  std::vector<TDraw> Expected;
  for (int k = 0; k < 5; ++k) Expected.push_back({2, CellM, 330.0f + 110 * k, 62});
  Expected.push_back({2, CellI, 330, 82});  // the next line follows the moved word
  EXPECT_EQ(InRect({"MMMMM", "i"}), Expected);
}

TEST_F(FontLayout, TwoSpacesMakeTheSecondAWordOfItsOwn) {
  // One space: "M " then "M" at 330 + 110 + 10. Two: the lone " " word adds its own
  // width (0) and another Space.
  EXPECT_EQ(InRect({"M M"}), (std::vector<TDraw>{{2, CellM, 330, 42}, {2, CellM, 450, 42}}));
  EXPECT_EQ(InRect({"M  M"}), (std::vector<TDraw>{{2, CellM, 330, 42}, {2, CellM, 460, 42}}));
  DefineSpace();  // now the spaces are drawn too, each inside its word
  EXPECT_EQ(InRect({"M  M"}), (std::vector<TDraw>{{2, CellM, 330, 42},
                                                   {2, CellSpace, 440, 50},
                                                   {2, CellSpace, 453, 50},
                                                   {2, CellM, 466, 42}}));
}

TEST_F(FontLayout, LinesStepDownAndAnEmptyLineTakesOneStep) {
  EXPECT_EQ(InRect({"M", "", "Mi"}),
            (std::vector<TDraw>{{2, CellM, 330, 42}, {2, CellM, 330, 82}, {2, CellI, 440, 82}}));
  EXPECT_TRUE(InRect({}).empty());
}

TEST_F(FontLayout, TextBelowTheRectangleIsNotClipped) {
  const std::vector<std::string> Lines(20, "i");
  const std::vector<TDraw> Draws = InRect(Lines);
  ASSERT_EQ(Draws.size(), 20u);
  EXPECT_EQ(Draws.back(), (TDraw{2, CellI, 330, 40 + 19 * 20 + 2}));
}

TEST_F(FontLayout, TheExParametersOverrideTheFontsDefaults) {
  const std::vector<std::string> Lines = {"M M", "i"};
  const std::vector<TDraw> Draws =
      Record([&] { Engine.DrawTextInRectEx(TRect{0, 0, 300, 10}, 0, Lines, 2, 5, 30); });
  // "M " measures 112 + 0 + 2; x = 0 + 114 + 5.
  EXPECT_EQ(Draws, (std::vector<TDraw>{{2, CellM, 0, 2}, {2, CellM, 119, 2}, {2, CellI, 0, 32}}));
}

}  // namespace
}  // namespace korvala
