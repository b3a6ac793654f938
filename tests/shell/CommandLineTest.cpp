/*
 * Drives ParseCommandLine from tables in which each row pairs an argument list with the action,
 * values or exact error text it must give. The tables are split by outcome: a line that plays, a
 * request for help or version, and a mistake. Action tells which other fields of the result count,
 * so the play rows check it before the values. The last test reads the usage and version texts
 * without parsing anything.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvala {
namespace {

using TArgs = std::vector<std::string>;

// An empty optional means that the option was not given, which is not the same as any given value:
// --scale 0 must yield 0, not an empty Scale.
struct TPlayCase {
  TArgs Args;
  std::optional<bool> FullScreen;
  std::optional<int32_t> Scale;
  std::string Replay;
  bool Headless, Fast;
};

TEST(CommandLine, PlayOptionsAreCarriedAsGiven) {
  // An option given twice keeps its last value. A value is the next argument or follows an equals
  // sign, and the second form also takes one that starts with a dash.
  const TPlayCase Cases[] = {
      {{}, std::nullopt, std::nullopt, "", false, false},
      {{"--fullscreen"}, true, std::nullopt, "", false, false},
      {{"--windowed"}, false, std::nullopt, "", false, false},
      {{"--fullscreen", "--windowed"}, false, std::nullopt, "", false, false},  // the last one counts
      {{"--windowed", "--fullscreen"}, true, std::nullopt, "", false, false},
      {{"--scale", "3"}, std::nullopt, 3, "", false, false},
      {{"--scale=8"}, std::nullopt, 8, "", false, false},
      {{"--scale", "0"}, std::nullopt, 0, "", false, false},  // the largest that fits
      {{"--scale", "1", "--scale", "2"}, std::nullopt, 2, "", false, false},
      {{"--scale", "02"}, std::nullopt, 2, "", false, false},
      {{"--windowed", "--scale", "2"}, false, 2, "", false, false},
      {{"--replay", "m0.rpl"}, std::nullopt, std::nullopt, "m0.rpl", false, false},
      {{"--replay=-odd name"}, std::nullopt, std::nullopt, "-odd name", false, false},
      {{"--headless", "--replay", "a", "--fast"}, std::nullopt, std::nullopt, "a", true, true},
  };
  for (const TPlayCase& Case : Cases) {
    const TCommandLine Line = ParseCommandLine(Case.Args);
    const std::string Shown = ::testing::PrintToString(Case.Args);
    // Stops the test on a rejected line, whose values would mean nothing, and shows the parser's
    // own error.
    ASSERT_EQ(Line.Action, TCommandLine::caPlay) << Shown << ": " << Line.Error;
    EXPECT_EQ(Line.Screen.FullScreen, Case.FullScreen) << Shown;
    EXPECT_EQ(Line.Screen.Scale, Case.Scale) << Shown;
    EXPECT_EQ(Line.ReplayFile, Case.Replay) << Shown;
    EXPECT_EQ(Line.Headless, Case.Headless) << Shown;
    EXPECT_EQ(Line.Fast, Case.Fast) << Shown;
  }
}

TEST(CommandLine, HelpAndVersionWinWhereverTheyStand) {
  // Help and version outrank mistakes that stand before them: the unknown --bogus and the
  // out-of-range 9 would each be an error alone.
  const std::pair<TArgs, TCommandLine::TAction> Cases[] = {
      {{"--help"}, TCommandLine::caHelp},
      {{"-h"}, TCommandLine::caHelp},
      {{"--version"}, TCommandLine::caVersion},
      {{"-V"}, TCommandLine::caVersion},
      {{"--fullscreen", "--help"}, TCommandLine::caHelp},
      {{"--bogus", "--version"}, TCommandLine::caVersion},
      {{"--version", "--help"}, TCommandLine::caVersion},  // the first of the two
      {{"--scale", "9", "-h"}, TCommandLine::caHelp},
  };
  for (const auto& [Args, Action] : Cases) {
    EXPECT_EQ(ParseCommandLine(Args).Action, Action) << ::testing::PrintToString(Args);
  }
}

TEST(CommandLine, MistakesAreErrorsThatNameTheArgument) {
  // A following argument with a dash in front is not taken as the scale, so -1 gets the same
  // message as --windowed, without a quoted value. The last option rows fix a chain: --fast needs
  // --headless, which needs --replay, and --fast alone is told about --replay first.
  const std::pair<TArgs, std::string> Cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--full"}, "unknown option '--full'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"--"}, "unknown option '--'"},
      {{"paka.pak"}, "unexpected argument 'paka.pak'"},
      {{"--fullscreen=1"}, "--fullscreen takes no value"},
      {{"--scale"}, "--scale needs a number from 0 to 8"},
      {{"--scale="}, "--scale needs a number from 0 to 8"},
      {{"--scale", "--windowed"}, "--scale needs a number from 0 to 8"},
      {{"--scale", "9"}, "--scale needs a number from 0 to 8, not '9'"},
      {{"--scale", "-1"}, "--scale needs a number from 0 to 8"},
      {{"--scale", "2x"}, "--scale needs a number from 0 to 8, not '2x'"},
      {{"--scale", "+2"}, "--scale needs a number from 0 to 8, not '+2'"},
      {{"--scale", "100"}, "--scale needs a number from 0 to 8, not '100'"},
      {{"--scale", " 2"}, "--scale needs a number from 0 to 8, not ' 2'"},
      {{"--replay"}, "--replay needs a file"},
      {{"--replay="}, "--replay needs a file"},
      {{"--headless"}, "--headless only goes with --replay FILE"},
      {{"--fast"}, "--fast only goes with --replay FILE"},
      {{"--replay", "a", "--fast"}, "--fast only goes with --headless"},
      {{"--fullscreen", "--bogus", "--windowed"}, "unknown option '--bogus'"},
  };
  for (const auto& [Args, Error] : Cases) {
    const TCommandLine Line = ParseCommandLine(Args);
    EXPECT_EQ(Line.Action, TCommandLine::caError) << ::testing::PrintToString(Args);
    EXPECT_EQ(Line.Error, Error) << ::testing::PrintToString(Args);
  }
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionIsOneLine) {
  const std::string Usage = UsageText();
  for (const char* Option : {"--fullscreen", "--windowed", "--scale N", "--replay FILE", "--headless", "--fast",
                             "--help", "--version", "paka.pak", "config.ini", "XDG_CONFIG_HOME"}) {
    EXPECT_NE(Usage.find(Option), std::string::npos) << Option;
  }
  EXPECT_TRUE(Usage.starts_with("Usage: korvala"));
  EXPECT_EQ(Usage.back(), '\n');
  const std::string Version = VersionText();
  EXPECT_TRUE(Version.starts_with("korvala ")) << Version;
  // The first newline must be the last character, so the text is exactly one line. A non-empty
  // text without a newline fails too, because find then returns npos.
  EXPECT_EQ(Version.find('\n'), Version.size() - 1);
  EXPECT_EQ(Version.find("unknown"), std::string::npos) << "the build names the version";
}

}  // namespace
}  // namespace korvala
