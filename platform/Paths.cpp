/*
 * Builds paths as UTF-8 strings and crosses to std::filesystem through char8_t strings, which
 * keeps the system's narrow encoding out of the conversion.
 */
#include "platform/Paths.h"

#include <random>
#include <system_error>

namespace korvala {
namespace {
// An empty Dir would become "/", the root, which is why JoinPath returns the bare name first.
std::string WithSlash(std::string Dir) {
  if (Dir.empty() || Dir.back() != '/') Dir += '/';
  return Dir;
}
}  // namespace

std::string CurrentDirectory() {
  std::error_code Error;
  const auto Dir = std::filesystem::current_path(Error);
  return Error ? std::string("./") : WithSlash(PathText(Dir));
}

std::string JoinPath(const std::string& Directory, const std::string& Name) {
  if (Directory.empty()) return Name;
  return WithSlash(Directory) + Name;
}

std::filesystem::path FsPath(const std::string& Utf8) {
  return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::string PathText(const std::filesystem::path& Path) {
  const std::u8string Text = Path.generic_u8string();
  return std::string(Text.begin(), Text.end());
}

std::string MakeScratchFolder(const std::string& Prefix) {
  std::error_code Error;
  const std::filesystem::path Base = std::filesystem::temp_directory_path(Error);
  if (Error) return {};
  std::random_device Chance;
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const std::string Path = JoinPath(PathText(Base), Prefix + std::to_string(Chance()));
    // False without an error means the folder already exists, so another number is tried; an error
    // ends the search at once.
    if (std::filesystem::create_directory(FsPath(Path), Error)) return Path;
    if (Error) return {};
  }
  return {};
}

}  // namespace korvala
