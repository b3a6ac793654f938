// Process entry: the command line, the data directory, the application and its window,
// the form's start-up, the event loop until the window closes, and the form's shutdown.
// --help, --version and a wrong command line end the program before anything starts.
// Every mission is recorded as a replay; --replay plays one back (shell/ReplayMain.h).
// A failed start-up shows its message and ends with status 1; SIGINT and SIGTERM end
// the program as a close request does (status 0), or at once while the message is up.
// With KORVALA_STARTUP_TRACE set, one line on stderr tells how long after the process
// started the first frame was on the window (bench/startup.sh reads it).
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/DataDirectory.h"
#include "platform/Heap.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Screenshots.h"
#include "platform/Signals.h"
#include "platform/Sound.h"
#include "platform/Window.h"
#include "shell/CommandLine.h"
#include "shell/Form1.h"
#include "shell/ReplayMain.h"
#include "shell/ReplayWriter.h"

namespace {

// Gives the window's screenshot report back to stderr alone when it goes out of scope.
struct TScreenshotReportGuard {
  explicit TScreenshotReportGuard(korvala::TAppWindow& Window) : FWindow(Window) {}
  ~TScreenshotReportGuard() { FWindow.SetScreenshotReport(nullptr); }
  TScreenshotReportGuard(const TScreenshotReportGuard&) = delete;
  TScreenshotReportGuard& operator=(const TScreenshotReportGuard&) = delete;
  korvala::TAppWindow& FWindow;
};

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

// Hands the end signals to one handler for as long as it lives.
class TSignalTarget {
 public:
  TSignalTarget(korvala::TEndSignals& Signals, std::function<void(int)> Handler) : FSignals(Signals) {
    Set(std::move(Handler));
  }
  ~TSignalTarget() { Set(nullptr); }
  void Set(std::function<void(int)> Handler) { FSignals.SetOnSignal(std::move(Handler)); }

 private:
  korvala::TEndSignals& FSignals;
};

// Ends the process where nothing is left to save (the message box of a failed
// start-up). The box may be a child process that shares the window's connection to
// the display (SDL forks one on X11): it goes too, or the box and the window would
// stay on the screen.
[[noreturn]] void EndAtSignal(int Signal) {
  std::fprintf(stderr, "Korvala: ended by signal %d\n", Signal);
  std::fflush(stderr);
  std::error_code Error;
  for (const auto& Task : std::filesystem::directory_iterator("/proc/self/task", Error)) {
    std::ifstream Children(Task.path() / "children");
    for (pid_t Child = 0; Children >> Child;) kill(Child, SIGKILL);
  }
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit makes a write fail, not the game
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
  // A replay played back ends on a signal as any program does: it has nothing to save.
  if (!Options.ReplayFile.empty()) return ReplayMain(Options.ReplayFile, Options.Headless, Options.Fast);
  const TDataDirectory Data = ChooseDataDirectory(CurrentDataPlaces());
  if (!Data.Warning.empty()) std::fprintf(stderr, "%s\n", Data.Warning.c_str());
  PrepareHeapForStartup();  // before any other thread allocates
  // SIGINT and SIGTERM are taken by a thread of ours from here on: before any other
  // thread starts, so that every thread has them blocked.
  TEndSignals EndSignals;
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
    Form.RecordReplays(ReplayFolder(Data.Directory));
    Window.SetScreenshotFolder(JoinPath(Data.Directory, "screenshots"));
    // Where a screenshot went is said on stderr and, during play, on the ticker. The
    // guard, made after the form, takes the report back before the form goes.
    Window.SetScreenshotReport([&Form](const std::string& FileName, const std::string& Error) {
      TScreenshotWriter::ReportOnStderr(FileName, Error);
      Form.FormNotice(ScreenshotNotice(FileName, Error));
    });
    const TScreenshotReportGuard ReportGuard(Window);
    // A signal is a close request, also during start-up: the loop then ends at once.
    std::atomic<bool> EndRequested{false};
    TSignalTarget Target(EndSignals, [&Window, &EndRequested](int) {
      EndRequested = true;
      Window.Close();
    });
    try {
      Form.FormCreate();
    } catch (const std::exception& Error) {
      // Start-up stops at the failing step: the message, then the end. While the box
      // is up a signal ends the process at once; nothing has been written.
      Target.Set([](int Signal) { EndAtSignal(Signal); });
      Window.Hide();
      if (EndRequested) {
        // Asked to end already: the message goes to stderr only.
        std::fprintf(stderr, "Korvala: %s (%s)\n", Error.what(), Form.StartupDetail().c_str());
      } else {
        ShowErrorMessage(Error.what(), Form.StartupDetail());
      }
      Target.Set(nullptr);
      return 1;
    }
    EndStartupHeap();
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
    Target.Set(nullptr);
    Form.FormDestroy();
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "Korvala: %s\n", Error.what());
    return 1;
  }
  return 0;
}
