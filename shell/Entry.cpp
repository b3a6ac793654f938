// Process entry: the command line, the data directory, the application and its window,
// the form's start-up, the event loop until the window closes, and the form's shutdown.
// --help, --version and a wrong command line end the program before anything starts.
// Every mission is recorded as a replay; --replay plays one back (shell/ReplayMain.h).
// A failed start-up shows its message and ends with status 1; SIGINT and SIGTERM end
// the program as a close request does (status 0), or at once while the message is up.
// With KORVALA_STARTUP_TRACE set, one line on stderr tells how long after the process
// started the first frame was on the window (bench/startup.sh reads it).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/DataDirectory.h"
#include "platform/Heap.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Screenshots.h"
#include "platform/Signals.h"
#include "platform/Sound.h"
#include "platform/Window.h"
#include "services/Clock.h"
#include "shell/CommandLine.h"
#include "shell/Form1.h"
#include "shell/ReplayMain.h"
#include "shell/ReplayWriter.h"
#include "shell/XSTimer.h"

namespace {

// Gives the window's screenshot report back to stderr alone when it goes out of scope.
struct TScreenshotReportGuard {
  explicit TScreenshotReportGuard(korvala::TAppWindow& Window) : FWindow(Window) {}
  ~TScreenshotReportGuard() { FWindow.SetScreenshotReport(nullptr); }
  TScreenshotReportGuard(const TScreenshotReportGuard&) = delete;
  TScreenshotReportGuard& operator=(const TScreenshotReportGuard&) = delete;
  korvala::TAppWindow& FWindow;
};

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
// start-up).
[[noreturn]] void EndAtSignal(int Signal) {
  std::fprintf(stderr, "Korvala: ended by signal %d\n", Signal);
  korvala::EndProcessNow(1);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvala;
  PrepareProcess();
  const TCommandLine Options = ParseCommandLine(ProgramArguments(argc, argv));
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
  KeepErrorLog(Data.Directory);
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
    // Where no thread runs the frame timer, the window's loop pumps it.
    if (!SystemHasThreads()) Window.SetOnIdle([&Form] { return Form.Timer()->Pump(); });
    Window.Run(Form, [&Target, &Form] {
      Target.Set(nullptr);
      Form.FormDestroy();
      AnnounceEnd();
    });
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "Korvala: %s\n", Error.what());
    return 1;
  }
  return 0;
}
