// Process entry: the command line, the data directory, the application and its window,
// the form's start-up, the event loop until the window closes, and the form's shutdown.
// --help, --version and a wrong command line end the program before anything starts.
// With KORVALA_STARTUP_TRACE set, one line on stderr tells how long after the process
// started the first frame was on the window (bench/startup.sh reads it).
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/DataDirectory.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "platform/Window.h"
#include "shell/CommandLine.h"
#include "shell/Form1.h"

namespace {

// Milliseconds since the kernel started this process, so that loading the program and
// its libraries counts too: the start time in /proc/self/stat is in clock ticks of the
// boot-time clock, so the figure is at most one tick (10 ms) high. -1 without /proc.
long MsSinceProcessStart() {
  std::ifstream Stat("/proc/self/stat");
  std::string Line;
  if (!std::getline(Stat, Line)) return -1;
  const size_t Name = Line.rfind(')');  // the command name may hold spaces
  if (Name == std::string::npos) return -1;
  std::istringstream Fields(Line.substr(Name + 1));  // from field 3 on
  std::string Skipped;
  for (int Field = 3; Field < 22; ++Field) Fields >> Skipped;
  unsigned long long StartTicks = 0;
  if (!(Fields >> StartTicks)) return -1;
  timespec Now{};
  clock_gettime(CLOCK_BOOTTIME, &Now);
  const long long NowMs = static_cast<long long>(Now.tv_sec) * 1000 + Now.tv_nsec / 1000000;
  return static_cast<long>(NowMs - static_cast<long long>(StartTicks) * 1000 / sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvala;
  const TCommandLine Options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (Options.Action) {
    case TCommandLine::caHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case TCommandLine::caVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case TCommandLine::caError:
      std::fprintf(stderr, "korvala: %s\n%s", Options.Error.c_str(), UsageText().c_str());
      return kExitUsage;
    case TCommandLine::caPlay:
      break;
  }
  if (!Options.ReplayFile.empty()) {
    std::fputs("korvala: this build cannot play replays.\n", stderr);
    return 1;
  }
  const TDataDirectory Data = ChooseDataDirectory(CurrentDataPlaces());
  if (!Data.Warning.empty()) std::fprintf(stderr, "%s\n", Data.Warning.c_str());

  const bool Trace = std::getenv("KORVALA_STARTUP_TRACE") != nullptr;
  const long MainAt = Trace ? MsSinceProcessStart() : 0;
  try {
    TApplication Application("Korvala");
    TAppWindow Window(Application.Title(), 800, 600);
    TDXSound Sound;
    TDXWaveList WaveList(Sound);
    TDXInput Input(Window);
    TRealClock Clock;
    TForm1 Form({Clock, Window, Input, WaveList, &Window.Synchronizer(), Data.Directory, CurrentDirectory(),
                 Options.Screen});
    try {
      Form.FormCreate();
    } catch (const std::exception& Error) {
      // Start-up stops at the failing step; the window still opens, without frames.
      ShowErrorMessage(Error.what());
    }
    if (Trace) {
      const long CreatedAt = MsSinceProcessStart();
      Window.SetOnFirstPresent([MainAt, CreatedAt] {
        std::fprintf(stderr,
                     "startup: first frame presented %ld ms after process start "
                     "(main entered at %ld ms, FormCreate done at %ld ms)\n",
                     MsSinceProcessStart(), MainAt, CreatedAt);
      });
    }
    Window.Run(Form);
    Form.FormDestroy();
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "Korvala: %s\n", Error.what());
    return 1;
  }
  return 0;
}
