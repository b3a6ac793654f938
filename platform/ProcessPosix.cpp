// The process on Linux: /proc tells its start and its children.
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Process.h"

namespace korvala {

void PrepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void KeepErrorLog(const std::string&) {}

// The start time in /proc/self/stat is in clock ticks of the boot-time clock, so the
// figure is at most one tick (10 ms) high.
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

void SetEnvironment(const std::string& Name, const std::string& Value) {
  setenv(Name.c_str(), Value.c_str(), 1);
}

void NameThisThread(const char* Name) { pthread_setname_np(pthread_self(), Name); }

bool SystemHasThreads() { return true; }

void AnnounceEnd() {}

std::tm LocalTime(std::time_t Time) {
  std::tm Local{};
  localtime_r(&Time, &Local);
  return Local;
}

// The message box may be a child process that shares the window's connection to the
// display (SDL forks one on X11): it goes too, or the box and the window would stay
// on the screen.
void EndProcessNow(int Status) {
  std::fflush(stderr);
  std::error_code Error;
  for (const auto& Task : std::filesystem::directory_iterator("/proc/self/task", Error)) {
    std::ifstream Children(Task.path() / "children");
    for (pid_t Child = 0; Children >> Child;) kill(Child, SIGKILL);
  }
  _exit(Status);
}

}  // namespace korvala
