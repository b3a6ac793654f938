/*
 * Checks how TIniFile parses integers, looks up keys and edits the file. The parsing test calls a
 * static function and touches no disk; the others work on config.ini in a temporary folder of
 * their own. Reads are checked by the value or default returned, writes by comparing the whole
 * file with the expected bytes, so a stray change elsewhere in the file also fails.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "tests/support/TempDir.h"

namespace korvala {
namespace {

using test::TTempDir;

TEST(IniFile, IntegerForms) {
  struct Case {
    const char* Text;
    std::optional<int32_t> Value;
  };
  // The whole text must be a number, apart from blanks around it: "12abc" and a bare "0x" give
  // nothing. Decimal must fit a signed 32-bit value, but hex may use all 32 bits and wraps, so
  // "$FFFFFFFF" is -1 while the nine-digit "0x1FFFFFFFF" is refused.
  const Case Cases[] = {
      {"50", 50},          {"0x32", 50},       {"0X32", 50},         {"$32", 50},
      {"  7 ", 7},         {"-12", -12},       {"+3", 3},            {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},              {"2147483648", std::nullopt},
      {"$FFFFFFFF", -1},   {"0x1FFFFFFFF", std::nullopt},            {"abc", std::nullopt},
      {"12abc", std::nullopt},                 {"", std::nullopt},   {"0x", std::nullopt},
      {"$", std::nullopt}, {"1.5", std::nullopt},                    {"0x1g", std::nullopt},
  };
  for (const Case& C : Cases) EXPECT_EQ(TIniFile::ParseInteger(C.Text), C.Value) << C.Text;
}

TEST(IniFile, ReadsLookAtTheFileAsItIsNow) {
  TTempDir Dir;
  // One object serves all the reads while the file changes beneath it, so values remembered from
  // an earlier read would fail here.
  TIniFile Ini(Dir.File("config.ini"));
  EXPECT_EQ(Ini.ReadInteger("sound", "volume", 100), 100);  // no file yet
  Dir.Write("config.ini", "[Sound]\nVOLUME = 0x32\n");
  EXPECT_EQ(Ini.ReadInteger("sound", "volume", 100), 50);  // names match without case
  Dir.Write("config.ini", "[sound]\nvolume=abc\n");
  EXPECT_EQ(Ini.ReadInteger("sound", "volume", 100), 100);
  EXPECT_EQ(Ini.ReadString("sound", "volume", "x"), "abc");
  EXPECT_EQ(Ini.ReadInteger("sound", "missing", 7), 7);
  EXPECT_EQ(Ini.ReadInteger("nosection", "volume", 7), 7);
}

TEST(IniFile, BooleansQuotesAndFirstMatch) {
  TTempDir Dir;
  Dir.Write("config.ini",
            "; comment=1\n[screen]\nhigh_graph=2\nfullscreen=0\nname=\"  quoted  \"\n"
            "fullscreen=1\n[screen]\nextra=1\n[other]\nhigh_graph=0\n");
  TIniFile Ini(Dir.File("config.ini"));
  // Nonzero counts as true, not just 1.
  EXPECT_TRUE(Ini.ReadBool("screen", "high_graph", false));
  EXPECT_FALSE(Ini.ReadBool("screen", "fullscreen", true));  // the first key counts
  EXPECT_EQ(Ini.ReadString("screen", "name", ""), "  quoted  ");
  EXPECT_EQ(Ini.ReadString("screen", "extra", "none"), "none");  // only the first section
}

TEST(IniFile, LongValuesAreCutAt2047Characters) {
  TTempDir Dir;
  Dir.Write("config.ini", "[prof1]\ncaption=" + std::string(5000, 'a') + "\n");
  TIniFile Ini(Dir.File("config.ini"));
  EXPECT_EQ(Ini.ReadString("prof1", "caption", ""), std::string(2047, 'a'));
}

TEST(IniFile, WritesCreateTheFileSectionAndKey) {
  TTempDir Dir;
  TIniFile Ini(Dir.File("config.ini"));
  ASSERT_TRUE(Ini.WriteInteger("profili", "profils", 3));
  EXPECT_EQ(Dir.Read("config.ini"), "[profili]\nprofils=3\n");
  ASSERT_TRUE(Ini.WriteInteger("prof3", "howfar", 2));
  // The key's line stays in place but takes the caller's spelling, while the section header keeps
  // its own.
  ASSERT_TRUE(Ini.WriteInteger("PROFILI", "Profils", 4));  // replaces the existing key
  EXPECT_EQ(Dir.Read("config.ini"), "[profili]\nProfils=4\n[prof3]\nhowfar=2\n");
}

TEST(IniFile, WritesKeepEverythingElseByteForByte) {
  // Comments, CRLF line ends, garbage, binary bytes, a long line, a section that
  // appears twice and no newline at the end.
  const std::string Long(100000, 'z');
  const std::string Original =
      "; settings\r\n[sound]\r\nvolume=80\r\ngarbage line without equals\r\n\r\n"
      "[prof1]\r\ncaption=Anna\r\nbin=\x01\x02\xff\x00x\r\n" + Long + "\r\n"
      "[prof1]\r\nhowfar=9\r\n[input]\r\njoystick=1";
  TTempDir Dir;
  Dir.Write("config.ini", Original);
  TIniFile Ini(Dir.File("config.ini"));
  EXPECT_EQ(Ini.ReadInteger("input", "joystick", 0), 1);
  EXPECT_EQ(Ini.ReadInteger("prof1", "howfar", 0), 0);  // only the first [prof1] counts

  ASSERT_TRUE(Ini.WriteInteger("prof1", "howfar", 2));
  std::string Expected = Original;
  const std::string After = Long + "\r\n";
  // The new key goes at the end of the first [prof1], before the second header, and takes the
  // file's CRLF line ends.
  Expected.insert(Expected.find(After) + After.size(), "howfar=2\r\n");
  EXPECT_EQ(Dir.Read("config.ini"), Expected);

  ASSERT_TRUE(Ini.WriteInteger("input", "joystick", 0));  // last line, no newline
  ASSERT_TRUE(Ini.WriteInteger("profili", "profils", 5));
  // Only the final "1" is swapped: it becomes "0", and its line must be ended before the new
  // section can follow.
  Expected.replace(Expected.size() - 1, 1, "0\r\n[profili]\r\nprofils=5\r\n");
  EXPECT_EQ(Dir.Read("config.ini"), Expected);
  EXPECT_EQ(Ini.ReadInteger("prof1", "howfar", 0), 2);
  EXPECT_EQ(Ini.ReadInteger("sound", "volume", 0), 80);
}

TEST(IniFile, ALineBreakInAValueCannotAddLines) {
  TTempDir Dir;
  TIniFile Ini(Dir.File("config.ini"));
  // The value is cut at its first line break and the write still succeeds; otherwise the rest
  // would be read as a real [sound] section.
  ASSERT_TRUE(Ini.WriteString("prof1", "caption", "Anna\n[sound]\nvolume=0"));
  EXPECT_EQ(Dir.Read("config.ini"), "[prof1]\ncaption=Anna\n");
}

}  // namespace
}  // namespace korvala
