#include "platform/DataDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/DurableFile.h"
#include "platform/Paths.h"

namespace korvala {
namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigName = "config.ini";

std::string WithSlash(std::string Dir) {
  if (Dir.empty() || Dir.back() != '/') Dir += '/';
  return Dir;
}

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

// Creates Directory and its missing parents with mode 0700; empty on success, else
// the reason.
std::string MakeDirectories(const fs::path& Directory) {
  fs::path Partial;
  for (const fs::path& Part : Directory) {
    Partial /= Part;
    if (mkdir(Partial.c_str(), 0700) != 0 && errno != EEXIST) {
      return Partial.string() + ": " + std::strerror(errno);
    }
  }
  std::error_code Error;
  if (!fs::is_directory(Directory, Error)) return Directory.string() + ": not a folder";
  return {};
}

// Copies From to To, where no file is yet, through a new file that takes To's name
// whole, so a failure leaves no half file. Empty on success (or when another copy of
// the game made To meanwhile), else the reason.
std::string CopyFile(const fs::path& From, const fs::path& To) {
  std::ifstream In(From, std::ios::binary);
  if (!In) return std::strerror(errno);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) return "cannot read it";
  TFileFailure Failure;
  if (CreateFileDurably(To.string(), Bytes, Failure) == TDurableFile::dfFailed) return Failure.Reason;
  return {};
}

std::string Unsaved(const std::string& Reason) {
  return "Korvala: settings and progress will not be saved: " + Reason + ".";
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
  const fs::path Program = fs::path(ProgramDirectory).lexically_normal();
  const fs::path Folder = Program.has_filename() ? Program : Program.parent_path();
  if (Folder.filename() != "bin") return false;
  std::error_code Error;
  return fs::is_regular_file(Folder.parent_path() / "share" / "korvala" / "paka.pak", Error);
}

TDataDirectory ChooseDataDirectory(const TDataPlaces& Places) {
  const std::string Program = WithSlash(Places.ProgramDirectory);
  if (!IsInstalledProgramDirectory(Program) && IsWritableDirectory(Program)) return {Program, {}};

  // The XDG base: $XDG_CONFIG_HOME when it is an absolute path (a relative one is
  // invalid and ignored), else ~/.config.
  fs::path Base;
  if (Places.XdgConfigHome && Places.XdgConfigHome->starts_with("/")) {
    Base = *Places.XdgConfigHome;
  } else if (Places.Home.starts_with("/")) {
    Base = fs::path(Places.Home) / ".config";
  }
  std::string Reason;
  if (Base.empty()) {
    Reason = "neither XDG_CONFIG_HOME nor HOME is an absolute path";
  } else {
    const fs::path Data = Base / "korvala";
    const std::string Directory = WithSlash(Data.string());
    Reason = MakeDirectories(Data);
    if (Reason.empty() && !IsWritableDirectory(Directory)) Reason = Directory + " is read-only";
    if (Reason.empty()) {
      std::error_code Error;
      const fs::path Seed = fs::path(Program) / kConfigName;
      std::string Warning;
      if (!fs::exists(Data / kConfigName, Error) && fs::is_regular_file(Seed, Error)) {
        const std::string Failure = CopyFile(Seed, Data / kConfigName);
        if (!Failure.empty()) {
          Warning = "Korvala: could not copy " + Seed.string() + " to " + Directory + " (" + Failure +
                    "); starting with the default settings.";
        }
      }
      return {Directory, Warning};
    }
    std::error_code Error;
    if (fs::is_regular_file(Data / kConfigName, Error)) return {Directory, Unsaved(Reason)};
  }
  return {Program, Unsaved(Reason)};
}

}  // namespace korvala
