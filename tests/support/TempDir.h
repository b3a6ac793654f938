// A fresh directory per test, removed afterwards, so tests can run in parallel.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Paths.h"

namespace korvala::test {

class TTempDir {
 public:
  // A folder no other test has made, for the owner alone.
  TTempDir() : FPath(MakeScratchFolder("korvala-")) {
    if (FPath.empty()) throw std::runtime_error("no temporary folder could be made");
    // The owner's alone, as mkdtemp makes it.
    std::filesystem::permissions(FsPath(FPath), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
  }
  ~TTempDir() {
    std::error_code Ignored;
    std::filesystem::permissions(FsPath(FPath), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(FsPath(FPath), Ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return FPath; }
  std::filesystem::path Root() const { return FsPath(FPath); }
  std::string File(const std::string& Name) const { return FPath + "/" + Name; }
  std::string operator/(const std::string& Name) const { return File(Name); }

  void Write(const std::string& Name, const std::string& Content) const {
    std::ofstream(FsPath(File(Name)), std::ios::binary) << Content;
  }
  std::string Read(const std::string& Name) const {
    std::ifstream In(FsPath(File(Name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }

 private:
  std::string FPath;
};

// The names in Folder, sorted: what a test or a tool left behind there.
inline std::vector<std::string> FolderNames(const std::string& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(FsPath(Folder))) {
    Names.push_back(PathText(Entry.path().filename()));
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

}  // namespace korvala::test
