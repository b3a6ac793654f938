/*
 * Checks how the settings, the profile captions and each profile's progress pass between
 * config.ini and TSettings, and how the volume setting becomes a sound volume. Each test that
 * needs a file works in its own temporary directory and writes the file before opening it through
 * TIniFile. Reading fills TSettings and takes a default for what is absent; choosing a profile or
 * storing progress changes both the structure and the file. Storing progress goes to the section
 * of FProfile, so the profile has to be set first.
 */
#include "frontend/Settings.h"

#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "tests/support/TempDir.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

using test::TTempDir;

TEST(Settings, FreshInstallationHasEveryDefault) {
  TTempDir Dir;
  TIniFile Ini(Dir.File("config.ini"));
  TSettings S;
  // Starts from values other than the defaults, so the checks show that reading sets these fields
  // even when there is no file.
  S.FVolume = -1;
  S.FHighGraphics = false;
  S.FProfile = 0;
  ReadSettings(Ini, S);
  EXPECT_EQ(S.FVolume, 100);
  EXPECT_FALSE(S.FMute);
  EXPECT_FALSE(S.FFullScreen);
  EXPECT_TRUE(S.FHighGraphics);
  EXPECT_EQ(S.FProfile, 1);
  EXPECT_FALSE(S.FJoystick);
  EXPECT_EQ(ReadProgress(Ini, S.FProfile), 0);
  // Written as bytes to pin the encoding without relying on W1257. A hex escape takes as many hex
  // digits as follow it; this one ends because "r" is not one.
  for (int N = 1; N <= 8; ++N) EXPECT_EQ(ReadProfileCaption(Ini, N), "T\xEErs profils");
}

TEST(Settings, ValuesAsTheFileHoldsThem) {
  struct Case {
    const char* File;
    int32_t Volume;
    bool Mute, FullScreen, HighGraphics;
    int32_t Profile;
    bool Joystick;
  };
  // 0x32 and $32 are both hexadecimal for 50, and "abc" falls back to the default. A switch is on
  // for any number but 0, as 2 and 3 show. Section and key names match in either letter case, and
  // a volume of 250 is kept.
  const Case Cases[] = {
      {"[sound]\nvolume=0x32\n", 50, false, false, true, 1, false},
      {"[sound]\nvolume=$32\n", 50, false, false, true, 1, false},
      {"[sound]\nvolume=abc\n", 100, false, false, true, 1, false},
      {"[screen]\nhigh_graph=2\nfullscreen=0\n", 100, false, false, true, 1, false},
      {"[screen]\nhigh_graph=0\nfullscreen=1\n", 100, false, true, false, 1, false},
      {"[SOUND]\nMute=1\nVolume=250\n[Input]\nJOYSTICK=3\n", 250, true, false, true, 1, true},
      {"[profili]\nprofils=9\n", 100, false, false, true, 9, false},  // kept out of range
      {"[profili]\nprofils=-2\n", 100, false, false, true, -2, false},
  };
  for (const Case& C : Cases) {
    TTempDir Dir;
    Dir.Write("config.ini", C.File);
    TIniFile Ini(Dir.File("config.ini"));
    TSettings S;
    ReadSettings(Ini, S);
    EXPECT_EQ(S.FVolume, C.Volume) << C.File;
    EXPECT_EQ(S.FMute, C.Mute) << C.File;
    EXPECT_EQ(S.FFullScreen, C.FullScreen) << C.File;
    EXPECT_EQ(S.FHighGraphics, C.HighGraphics) << C.File;
    EXPECT_EQ(S.FProfile, C.Profile) << C.File;
    EXPECT_EQ(S.FJoystick, C.Joystick) << C.File;
  }
}

TEST(Settings, ProfileOutsideTheRangeUsesItsOwnSection) {
  TTempDir Dir;
  Dir.Write("config.ini", "[prof9]\nhowfar=3\n[prof0]\nhowfar=4\n");
  TIniFile Ini(Dir.File("config.ini"));
  // The section name is built from the number as it stands, so 9 reads [prof9] and is not pulled
  // back to 8.
  EXPECT_EQ(ReadProgress(Ini, 9), 3);
  EXPECT_EQ(ReadProgress(Ini, 0), 4);
  EXPECT_EQ(ProfileSection(12), "prof12");
}

TEST(Settings, CaptionsAreWindows1257Bytes) {
  TTempDir Dir;
  Dir.Write("config.ini", W1257("[prof2]\ncaption=Jānis Ēriks\n"));
  TIniFile Ini(Dir.File("config.ini"));
  EXPECT_EQ(ReadProfileCaption(Ini, 2), "J\xE2nis \xC7riks");
  EXPECT_EQ(ReadProfileCaption(Ini, 3), W1257("Tīrs profils"));
}

TEST(Settings, ChoosingAProfileLoadsItsProgressAndSavesTheChoice) {
  TTempDir Dir;
  Dir.Write("config.ini", "[prof3]\ncaption=Anna\nhowfar=2\n");
  TIniFile Ini(Dir.File("config.ini"));
  TSettings S;
  // A leftover from another profile: the 4 must give way to the 2 stored for profile 3, and later
  // to 0 for a profile without a section.
  S.FProgress = 4;
  ASSERT_TRUE(ChooseProfile(Ini, S, 3));
  EXPECT_EQ(S.FProfile, 3);
  EXPECT_EQ(S.FProgress, 2);
  // Compares the whole file: the new section goes to the end and the lines already there stay as
  // they were.
  EXPECT_EQ(Dir.Read("config.ini"), "[prof3]\ncaption=Anna\nhowfar=2\n[profili]\nprofils=3\n");
  ASSERT_TRUE(ChooseProfile(Ini, S, 5));  // no section: progress 0
  EXPECT_EQ(S.FProgress, 0);
  EXPECT_EQ(Ini.ReadInteger("profili", "profils", 0), 5);
}

TEST(Settings, StoringProgressWritesTheCurrentProfileOnly) {
  TTempDir Dir;
  Dir.Write("config.ini", "[prof1]\nhowfar=0\n[prof2]\nhowfar=0\n");
  TIniFile Ini(Dir.File("config.ini"));
  TSettings S;
  S.FProfile = 2;
  ASSERT_TRUE(StoreProgress(Ini, S, 1));
  EXPECT_EQ(S.FProgress, 1);
  // Profile 1 has the same key with the same value, so a write to the wrong section would show
  // here.
  EXPECT_EQ(Dir.Read("config.ini"), "[prof1]\nhowfar=0\n[prof2]\nhowfar=1\n");
}

TEST(Settings, SoundVolumes) {
  struct Case {
    int32_t Volume;
    bool Mute;
    int32_t Expected;
  };
  // The result is (Volume - 100) * 100, so 50 gives -5000, and values outside 0 to 100 go on along
  // the same line: -20 gives -12000. Mute gives -10000 at any volume. For INT32_MAX the product
  // does not fit 32 bits and must stop at INT32_MAX instead of wrapping to a negative number.
  const Case Cases[] = {{100, false, 0},       {50, false, -5000},      {0, false, -10000},
                        {100, true, -10000},   {50, true, -10000},      {150, false, 5000},
                        {-20, false, -12000},  {INT32_MAX, false, INT32_MAX}};
  for (const Case& C : Cases) {
    TSettings S;
    S.FVolume = C.Volume;
    S.FMute = C.Mute;
    EXPECT_EQ(SoundVolume(S), C.Expected) << C.Volume << " " << C.Mute;
  }
}

}  // namespace
}  // namespace korvala
