// The data folder's system part on Linux: the XDG folder, permission bits, read-only
// mounts.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/DataDirectory.h"
#include "platform/Paths.h"

namespace korvala {
namespace fs = std::filesystem;

namespace {

bool InGroup(gid_t Group) {
  if (Group == getegid()) return true;
  const int Count = getgroups(0, nullptr);
  if (Count <= 0) return false;
  std::vector<gid_t> Groups(static_cast<size_t>(Count));
  const int Got = getgroups(Count, Groups.data());
  for (int i = 0; i < Got; ++i) {
    if (Groups[static_cast<size_t>(i)] == Group) return true;
  }
  return false;
}

}  // namespace

TDataPlaces CurrentDataPlaces() {
  TDataPlaces Places;
  Places.ProgramDirectory = ProgramDirectory();
  if (const char* Xdg = std::getenv("XDG_CONFIG_HOME")) Places.XdgConfigHome = Xdg;
  if (const char* Home = std::getenv("HOME"); Home && *Home) {
    Places.Home = Home;
  } else if (const passwd* Account = getpwuid(getuid()); Account && Account->pw_dir) {
    Places.Home = Account->pw_dir;
  }
  return Places;
}

bool IsWritableDirectory(const std::string& Directory) {
  struct stat Info {};
  if (stat(Directory.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) return false;
  struct statvfs Volume {};
  if (statvfs(Directory.c_str(), &Volume) == 0 && (Volume.f_flag & ST_RDONLY) != 0) return false;
  // access() also sees access control lists, but for root it is always true.
  if (access(Directory.c_str(), W_OK | X_OK) != 0) return false;
  if (Info.st_uid == geteuid()) return (Info.st_mode & S_IWUSR) != 0;
  if (InGroup(Info.st_gid)) return (Info.st_mode & S_IWGRP) != 0;
  return (Info.st_mode & S_IWOTH) != 0;
}

bool IsInstalledProgramDirectory(const std::string& ProgramDirectory) {
#ifdef __EMSCRIPTEN__
  // The page installs the game: the player's files go to the home folder, which the
  // page keeps in the browser's storage.
  (void)ProgramDirectory;
  return true;
#endif
  const fs::path Program = fs::path(ProgramDirectory).lexically_normal();
  const fs::path Folder = Program.has_filename() ? Program : Program.parent_path();
  if (Folder.filename() != "bin") return false;
  std::error_code Error;
  return fs::is_regular_file(Folder.parent_path() / "share" / "korvala" / "paka.pak", Error);
}

// $XDG_CONFIG_HOME/korvala when it is an absolute path (a relative one is invalid and
// ignored), else ~/.config/korvala.
std::string PlayerDataFolder(const TDataPlaces& Places, std::string& Reason) {
  fs::path Base;
  if (Places.XdgConfigHome && Places.XdgConfigHome->starts_with("/")) {
    Base = *Places.XdgConfigHome;
  } else if (Places.Home.starts_with("/")) {
    Base = fs::path(Places.Home) / ".config";
  }
  if (Base.empty()) {
    Reason = "neither XDG_CONFIG_HOME nor HOME is an absolute path";
    return {};
  }
  return (Base / "korvala").string();
}

// Mode 0700: the player's folder is the player's alone.
std::string MakeDataFolder(const std::string& Directory) {
  fs::path Partial;
  for (const fs::path& Part : fs::path(Directory)) {
    Partial /= Part;
    // A folder that is there already is taken, whatever mkdir says of it (the browser's
    // file system refuses "/" with EINVAL).
    if (mkdir(Partial.c_str(), 0700) != 0 && errno != EEXIST) {
      const int Error = errno;
      std::error_code Ignored;
      if (!fs::is_directory(Partial, Ignored)) return Partial.string() + ": " + std::strerror(Error);
    }
  }
  std::error_code Error;
  if (!fs::is_directory(Directory, Error)) return Directory + ": not a folder";
  return {};
}

}  // namespace korvala
