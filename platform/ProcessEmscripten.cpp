// The process in the browser: one thread, the page's own; no children, no /proc.
#include <emscripten.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Process.h"

namespace korvala {

void PrepareProcess() {}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void KeepErrorLog(const std::string&) {}

// The page's clock counts from its navigation: loading the module is in it.
long MsSinceProcessStart() { return static_cast<long>(emscripten_get_now()); }

void SetEnvironment(const std::string& Name, const std::string& Value) {
  setenv(Name.c_str(), Value.c_str(), 1);
}

void NameThisThread(const char*) {}

bool SystemHasThreads() { return false; }

void AnnounceEnd() {
  EM_ASM({
    if (Module.gameEnded) Module.gameEnded();
  });
}

std::tm LocalTime(std::time_t Time) {
  std::tm Local{};
  localtime_r(&Time, &Local);
  return Local;
}

void EndProcessNow(int Status) {
  std::fflush(stderr);
  _exit(Status);
}

}  // namespace korvala
