#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

namespace korvala {
namespace {
std::string WithSlash(std::string Dir) {
  if (Dir.empty() || Dir.back() != '/') Dir += '/';
  return Dir;
}
}  // namespace

std::string ProgramDirectory() {
  std::error_code Error;
  const auto Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error) return CurrentDirectory();
  return WithSlash(Exe.parent_path().string());
}

std::string CurrentDirectory() {
  std::error_code Error;
  const auto Dir = std::filesystem::current_path(Error);
  return Error ? std::string("./") : WithSlash(Dir.string());
}

std::string JoinPath(const std::string& Directory, const std::string& Name) {
  if (Directory.empty()) return Name;
  return WithSlash(Directory) + Name;
}

}  // namespace korvala
