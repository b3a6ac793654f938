// The program's folder on Linux: the link /proc/self/exe names the executable.
#include <system_error>

#include "platform/Paths.h"

namespace korvala {

std::string ProgramDirectory() {
  std::error_code Error;
  const auto Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error) return CurrentDirectory();
  return JoinPath(PathText(Exe.parent_path()), "");
}

}  // namespace korvala
