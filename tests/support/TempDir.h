// A fresh directory per test, removed afterwards, so tests can run in parallel.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvala::test {

class TTempDir {
 public:
  TTempDir() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "korvala-XXXXXX").string();
    if (::mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = Pattern;
  }
  ~TTempDir() {
    std::error_code Ignored;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(FPath, Ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return FPath; }
  std::filesystem::path Root() const { return FPath; }
  std::string File(const std::string& Name) const { return FPath + "/" + Name; }
  std::string operator/(const std::string& Name) const { return File(Name); }

  void Write(const std::string& Name, const std::string& Content) const {
    std::ofstream(File(Name), std::ios::binary) << Content;
  }
  std::string Read(const std::string& Name) const {
    std::ifstream In(File(Name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }

 private:
  std::string FPath;
};

// The names in Folder, sorted: what a test or a tool left behind there.
inline std::vector<std::string> FolderNames(const std::string& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
    Names.push_back(Entry.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

}  // namespace korvala::test
