// The program's command line: what the player asked for, parsed before anything else
// starts, so --help, --version and a mistyped option never open a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvala {

// Overrides of the [screen] settings for this run only; config.ini keeps its own values.
struct TScreenOverrides {
  std::optional<bool> FullScreen;  // --fullscreen (true) or --windowed (false)
  std::optional<int32_t> Scale;    // --scale N: 1..8 times the 800 x 600 window, 0 the largest that fits
};

struct TCommandLine {
  enum TAction { caPlay, caHelp, caVersion, caError };
  TAction Action = caPlay;
  std::string Error;  // for caError: what is wrong, one line without the program's name

  TScreenOverrides Screen;
  std::string ReplayFile;  // --replay FILE; empty when not given
  bool Headless = false;   // --headless: a replay without a window
  bool Fast = false;       // --fast: a replay as fast as it can run
};

// Reads the arguments after the program's name. --help and --version win over
// everything else on the line; otherwise the first mistake makes the result caError.
// Options may be repeated, the last one counts (--windowed after --fullscreen is
// windowed); a value may follow as the next argument or after '=' (--scale=2).
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments);

// Exit statuses: 0 after --help and --version, 2 for a wrong command line.
inline constexpr int kExitUsage = 2;

// The text --help prints, ending with a line break.
std::string UsageText();
// The one line --version prints: "korvala " followed by the version, and a line break.
std::string VersionText();

}  // namespace korvala
