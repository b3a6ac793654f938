/*
 * Turns the argument list into one result that says to play, print something or report an error. A
 * first pass looks only for help and version requests; a second reads the options from left to
 * right and returns at the first mistake. Rules that tie options together are checked after that
 * pass, so the order on the line does not matter. The usage and version texts are returned as
 * strings, and printing them is left to the caller.
 */
#include "shell/CommandLine.h"

#include <string_view>

#include "shell/Version.h"

namespace korvala {
namespace {

TCommandLine Failed(std::string Error) {
  TCommandLine Result;
  Result.Action = TCommandLine::caError;
  Result.Error = std::move(Error);
  return Result;
}

// 0..8 written with decimal digits only; nullopt for anything else ("", "+2", "09x", "9").
std::optional<int32_t> ParseScale(std::string_view Text) {
  // Two characters at most keep Value below 100, so it cannot overflow; "08" still passes as 8.
  if (Text.empty() || Text.size() > 2) return std::nullopt;
  int32_t Value = 0;
  for (const char C : Text) {
    if (C < '0' || C > '9') return std::nullopt;
    Value = Value * 10 + (C - '0');
  }
  if (Value > 8) return std::nullopt;
  return Value;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments) {
  // Looks at every argument before any is judged, so "--bogus --help" still gives help, and so
  // does "--replay --help", where the word stands in a value's place.
  for (const std::string& Argument : Arguments) {
    if (Argument == "--help" || Argument == "-h") {
      TCommandLine Result;
      Result.Action = TCommandLine::caHelp;
      return Result;
    }
    if (Argument == "--version" || Argument == "-V") {
      TCommandLine Result;
      Result.Action = TCommandLine::caVersion;
      return Result;
    }
  }

  TCommandLine Result;
  for (size_t i = 0; i < Arguments.size(); ++i) {
    const std::string& Argument = Arguments[i];
    if (!Argument.starts_with("-")) return Failed("unexpected argument '" + Argument + "'");
    const size_t Equals = Argument.find('=');
    // Without '=', Equals is npos and substr takes the whole argument.
    const std::string Name = Argument.substr(0, Equals);
    const bool Flag = Name == "--fullscreen" || Name == "--windowed" || Name == "--headless" || Name == "--fast";
    const bool Valued = Name == "--scale" || Name == "--replay";
    if (!Flag && !Valued) return Failed("unknown option '" + Name + "'");
    if (Flag && Equals != std::string::npos) return Failed(Name + " takes no value");

    std::string Value;
    if (Valued) {
      if (Equals != std::string::npos) {
        Value = Argument.substr(Equals + 1);
      } else if (i + 1 < Arguments.size() && !Arguments[i + 1].starts_with("-")) {
        // Steps past the value so that the loop does not read it as an argument of its own.
        Value = Arguments[++i];
      }
      // Catches both "--scale=" and a "--scale" with nothing usable after it.
      if (Value.empty()) {
        return Failed(Name == "--scale" ? "--scale needs a number from 0 to 8" : "--replay needs a file");
      }
    }

    if (Name == "--fullscreen") {
      Result.Screen.FullScreen = true;
    } else if (Name == "--windowed") {
      Result.Screen.FullScreen = false;
    } else if (Name == "--scale") {
      const std::optional<int32_t> Scale = ParseScale(Value);
      if (!Scale) return Failed("--scale needs a number from 0 to 8, not '" + Value + "'");
      Result.Screen.Scale = Scale;
    } else if (Name == "--replay") {
      Result.ReplayFile = Value;
    } else if (Name == "--headless") {
      Result.Headless = true;
    } else {
      Result.Fast = true;
    }
  }
  // An option given without a replay is named in the error; with both present, --headless is the
  // one named.
  if ((Result.Headless || Result.Fast) && Result.ReplayFile.empty()) {
    return Failed(std::string(Result.Headless ? "--headless" : "--fast") + " only goes with --replay FILE");
  }
  // Reached with Fast set only when a replay file was given, so the missing --headless is the one
  // thing left to report.
  if (Result.Fast && !Result.Headless) return Failed("--fast only goes with --headless");
  return Result;
}

std::string UsageText() {
  return "Usage: korvala [OPTION]...\n"
         "Korvala, a single-player aerial shoot-'em-up.\n"
         "\n"
         "  --fullscreen    play full screen this time\n"
         "  --windowed      play in a window this time\n"
         "  --scale N       the window N times 800 x 600 (N = 1..8; 0: the largest that fits)\n"
         "  --replay FILE   play back a recorded mission\n"
         "  --headless      with --replay: without a window\n"
         "  --fast          with --headless: as fast as it can run\n"
         "  -h, --help      show this help and exit\n"
         "  -V, --version   show the version and exit\n"
         "\n"
         "The screen options change nothing in config.ini. The game reads paka.pak from\n"
         "the current folder. A built or copied game keeps config.ini beside the program;\n"
         "an installed one, or one in a folder you cannot write to, keeps it in\n"
         "$XDG_CONFIG_HOME/korvala/ (~/.config/korvala/).\n";
}

std::string VersionText() { return std::string("korvala ") + kGameVersion + "\n"; }

}  // namespace korvala
