// The process on Windows. The game is a GUI program: it has no console of its own, so
// it takes the one it was started from (cmd.exe, PowerShell) for stdout and stderr,
// and without one keeps stderr in a log in the data folder.
#include <windows.h>

#include <mmsystem.h>
#include <pthread.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "platform/Process.h"
#include "text/Utf16.h"

namespace korvala {

namespace {

// Whether Kind (STD_ERROR_HANDLE, ...) leads somewhere: a console, a file or a pipe
// the starter gave.
bool HasStream(DWORD Kind) {
  const HANDLE Stream = GetStdHandle(Kind);
  return Stream != nullptr && Stream != INVALID_HANDLE_VALUE && GetFileType(Stream) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void PrepareProcess() {
  // The frame clock waits for 35 ms gates; Windows' default timer step is 15.6 ms.
  timeBeginPeriod(1);
  std::atexit([] { timeEndPeriod(1); });
  // Started from a console, and not redirected: write to that console.
  const bool Out = HasStream(STD_OUTPUT_HANDLE), Err = HasStream(STD_ERROR_HANDLE);
  if ((!Out || !Err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!Out) std::freopen("CONOUT$", "w", stdout);
    if (!Err) std::freopen("CONOUT$", "w", stderr);
  }
  // Whole lines, as a terminal shows them; the log is read after the end.
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> Arguments;
  int Count = 0;
  wchar_t** Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (!Wide) return Arguments;
  for (int I = 1; I < Count; ++I) Arguments.push_back(Utf8(Wide[I]));
  LocalFree(Wide);
  return Arguments;
}

void KeepErrorLog(const std::string& DataDirectory) {
  if (HasStream(STD_ERROR_HANDLE) || GetConsoleWindow() != nullptr) return;
  std::string Path = DataDirectory;
  if (!Path.empty() && Path.back() != '/' && Path.back() != '\\') Path += '/';
  Path += kErrorLogName;
  if (std::FILE* Log = _wfreopen(Utf16(Path).c_str(), L"w", stderr)) {
    std::setvbuf(Log, nullptr, _IONBF, 0);
  }
}

long MsSinceProcessStart() {
  FILETIME Created, Exited, Kernel, User, Now;
  if (!GetProcessTimes(GetCurrentProcess(), &Created, &Exited, &Kernel, &User)) return -1;
  GetSystemTimePreciseAsFileTime(&Now);
  const auto Ticks = [](const FILETIME& Time) {
    return (static_cast<long long>(Time.dwHighDateTime) << 32) | Time.dwLowDateTime;
  };
  return static_cast<long>((Ticks(Now) - Ticks(Created)) / 10000);  // 100 ns steps
}

// Both the system's copy, which SDL reads, and the C library's.
void SetEnvironment(const std::string& Name, const std::string& Value) {
  SetEnvironmentVariableW(Utf16(Name).c_str(), Utf16(Value).c_str());
  _wputenv_s(Utf16(Name).c_str(), Utf16(Value).c_str());
}

// MinGW's threads are winpthreads', which keep the name for a debugger.
void NameThisThread(const char* Name) { pthread_setname_np(pthread_self(), Name); }

bool SystemHasThreads() { return true; }

void AnnounceEnd() {}

std::tm LocalTime(std::time_t Time) {
  std::tm Local{};
  localtime_s(&Local, &Time);
  return Local;
}

void EndProcessNow(int Status) {
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(Status));
  std::_Exit(Status);
}

}  // namespace korvala
