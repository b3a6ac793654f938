/*
 * Starts the game's form on a package and a config.ini written to a temporary directory, then
 * checks what start-up leaves behind: pictures in texture slots, the font and its sheet, named
 * sounds with their volume, or an error text. The fixture's StartUp writes both files before
 * FormCreate runs, because start-up reads them. Pictures are recognised by width, since a slot
 * does not keep the name of its package entry. Tests that need several start-ups build a new form
 * for each one and rewrite the package.
 */
#include "game/AssetManifest.h"

#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

class ManifestTest : public ::testing::Test {
 protected:
  // Start-up on a package with every entry but those omitted; returns the error, if any.
  std::string StartUp(const std::string& Config, const std::set<std::string>& Omit = {}) {
    // Replaced as a whole, so that EntryIn compares widths with the very package this start-up
    // reads.
    Game = test::TGamePackage(Omit);
    Game.Write(Dir.File("paka.pak"));
    Dir.Write("config.ini", Config);
    try {
      Form.FormCreate();
    } catch (const std::exception& Error) {
      return Error.what();
    }
    return "";
  }
  // The package entry that went into Slot, told by the picture's width.
  std::string EntryIn(int32_t Slot) {
    // This works only while the pictures of the test package differ in width: of two equal ones,
    // the first in the order of PictureWidth is returned.
    const uint32_t Width = Form.Sprites()->Textures()[Slot].ImageWidth;
    for (const auto& [Path, W] : Game.PictureWidth) {
      if (static_cast<uint32_t>(W) == Width) return Path;
    }
    return "?";
  }

  // The order of these members matters. They are constructed from top to bottom and destroyed in
  // reverse, and Form is handed the clock, window, input, wave list and directory path, so it must
  // stay last.
  test::TGamePackage Game;
  test::TTempDir Dir;
  TManualClock Clock{100000};
  test::TFakeWindow Window;
  TDXInput Input{Window};
  TDXSound Sound;
  TDXWaveList Waves{Sound};
  TForm1 Form{{Clock, Window, Input, Waves, nullptr, Dir.Path(), Dir.Path()}};
};

TEST_F(ManifestTest, TexturesTakeTheirSlotsInOrder) {
  ASSERT_EQ(StartUp(""), "");
  // Slots 0 to 45 hold the pictures and slot 46 the font sheet, which makes 47.
  ASSERT_EQ(Form.Sprites()->Textures().Count(), 47);
  const std::pair<int32_t, const char*> Expected[] = {
      {0, "pics\\ship"},   {1, "pics\\star"},    {2, "pics\\low"},      {3, "pics\\get"},
      {9, "pics\\enemy"},  {10, "menu\\stelor"}, {11, "menu\\logo"},    {12, "menu\\menu"},
      {14, "pics\\hailaic"}, {16, "pics\\smoke"}, {17, "pics\\parts"},  {22, "pics\\terrain"},
      {23, "pics\\water"}, {36, "menu\\hailaic"}, {37, "menu\\point"},  {45, "menu\\thxmenu"},
  };
  for (const auto& [Slot, Entry] : Expected) EXPECT_EQ(EntryIn(Slot), Entry) << Slot;
}

TEST_F(ManifestTest, LowGraphicsPutsThePlaceholderInFourSlotsOnly) {
  ASSERT_EQ(StartUp("[screen]\nhigh_graph=0\n"), "");
  ASSERT_EQ(Form.Sprites()->Textures().Count(), 47);
  for (int32_t Slot : {3, 11, 16, 17}) EXPECT_EQ(EntryIn(Slot), "pics\\low") << Slot;
  EXPECT_EQ(EntryIn(12), "menu\\menu");
  EXPECT_EQ(EntryIn(15), "pics\\explode");
  EXPECT_EQ(EntryIn(18), "pics\\infotxt");
}

TEST_F(ManifestTest, TheFontIsFontZeroWithItsSheetInTheLastSlot) {
  ASSERT_EQ(StartUp(""), "");
  ASSERT_NE(Form.FontEngine(), nullptr);
  ASSERT_EQ(Form.FontEngine()->Fonts().Count(), 1);
  const TXSFont& Font = Form.FontEngine()->Fonts()[0];
  EXPECT_EQ(Font.ImageIndex, 46);
  EXPECT_EQ(Font.Name, "Test");
  EXPECT_FALSE(Font.Characters['A'].Empty);
  EXPECT_EQ(Form.Sprites()->Textures()[46].ImageWidth, 512u);
  EXPECT_EQ(Form.FontEngine()->TextWidth(0, "AA"), 4);
}

TEST_F(ManifestTest, ColourKeysBySlot) {
  // Stops before slot 46, which belongs to the font sheet. Only 43, 44 and 45 expect the second
  // key.
  for (int32_t Slot = 0; Slot < 46; ++Slot) {
    EXPECT_EQ(TextureColorKey(Slot), Slot >= 43 ? 0x000000FF : 0x1FFFFFFF) << Slot;
  }
}

TEST_F(ManifestTest, SoundsAreNamedInOrderWithTheSettingsVolume) {
  struct Case {
    const char* Config;
    int32_t Volume;
  };
  // Volume 50 gives -5000, and mute gives -10000 although the volume is still 50.
  for (const Case& C : {Case{"", 0}, Case{"[sound]\nvolume=50\n", -5000},
                        Case{"[sound]\nvolume=50\nmute=1\n", -10000}}) {
    // A list for each case keeps the count of six and the volumes free of sounds from an earlier
    // start-up.
    TDXWaveList List(Sound);
    TForm1 Other({Clock, Window, Input, List, nullptr, Dir.Path(), Dir.Path()});
    test::TGamePackage().Write(Dir.File("paka.pak"));
    Dir.Write("config.ini", C.Config);
    Other.FormCreate();
    ASSERT_EQ(List.Count(), 6);
    const char* Names[] = {"gun1", "gun2", "gun3", "gun4", "gun5", "explode"};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(List.Item(i).Name, Names[i]);
      EXPECT_EQ(List.Item(i).Volume, C.Volume) << C.Config;
      EXPECT_TRUE(List.Item(i).Loaded());
    }
    EXPECT_EQ(List.Find("gun3"), &List.Item(2));
  }
}

TEST_F(ManifestTest, AMissingEntryStopsStartUpWithItsName) {
  for (const char* Entry : {"sound\\gun4", "pics\\ship", "menu\\thxmenu", "pics\\low", "font\\font"}) {
    TForm1 Other({Clock, Window, Input, Waves, nullptr, Dir.Path(), Dir.Path()});
    test::TGamePackage(std::set<std::string>{Entry}).Write(Dir.File("paka.pak"));
    try {
      Other.FormCreate();
      ADD_FAILURE() << Entry << " missing, start-up went on";
    } catch (const std::exception& Error) {
      EXPECT_EQ(std::string(Error.what()), "Package entry " + std::string(Entry) + " does not exist.");
    }
    // The error left FormCreate before a timer was in place.
    EXPECT_EQ(Other.Timer(), nullptr);
  }
}

TEST_F(ManifestTest, DetailPicturesMayBeMissingWhenNotLoaded) {
  // These are the entries of slots 3 and 11, which hold the placeholder in low graphics, so their
  // absence goes unnoticed.
  EXPECT_EQ(StartUp("[screen]\nhigh_graph=0\n", {"pics\\get", "menu\\logo"}), "");
}

TEST_F(ManifestTest, BadDataStopsStartUp) {
  auto Broken = [&](const std::string& Entry, const std::string& Bytes) {
    auto Entries = test::TGamePackage().Entries;
    // Only the bytes change. The entry keeps its name, so the lookup succeeds and the error comes
    // from reading the data.
    for (auto& E : Entries) {
      if (E.first == Entry) E.second = Bytes;
    }
    test::WritePackage(Dir.File("paka.pak"), Entries);
    TForm1 Other({Clock, Window, Input, Waves, nullptr, Dir.Path(), Dir.Path()});
    try {
      Other.FormCreate();
    } catch (const std::exception& Error) {
      return std::string(Error.what());
    }
    // An empty result means that start-up went through, which matches none of the errors expected
    // below.
    return std::string();
  };
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(Broken("sound\\gun2", "not a wave").rfind("Invalid wave data: ", 0), 0u);
  EXPECT_EQ(Broken("menu\\logo", "not a picture"), "Could not create texture from stream.");
  EXPECT_EQ(Broken("font\\font", "TPF0 not a font"), "Invalid stream format");
}

}  // namespace
}  // namespace korvala
