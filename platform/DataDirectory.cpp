/*
 * Tries the program's folder first and then the player's, which gets a copy of the program's
 * config.ini if it has none. If neither takes files, the last reason found goes into the warning
 * and a folder is still returned.
 */
#include "platform/DataDirectory.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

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

// Copies From to To, where no file is yet, through a new file that takes To's name
// whole, so a failure leaves no half file. Empty on success (or when another copy of
// the game made To meanwhile), else the reason.
std::string CopyFile(const std::string& From, const std::string& To) {
  std::ifstream In(FsPath(From), std::ios::binary);
  if (!In) return std::strerror(errno);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) return "cannot read it";
  TFileFailure Failure;
  if (CreateFileDurably(To, Bytes, Failure) == TDurableFile::dfFailed) return Failure.Reason;
  return {};
}

std::string Unsaved(const std::string& Reason) {
  return "Korvala: settings and progress will not be saved: " + Reason + ".";
}

}  // namespace

TDataDirectory ChooseDataDirectory(const TDataPlaces& Places) {
  const std::string Program = WithSlash(Places.ProgramDirectory);
  // An installed folder is passed over even if this user can write there.
  if (!IsInstalledProgramDirectory(Program) && IsWritableDirectory(Program)) return {Program, {}};

  std::string Reason;
  const std::string Data = PlayerDataFolder(Places, Reason);
  // Tested before WithSlash, which would turn an empty path into the root.
  if (!Data.empty()) {
    const std::string Directory = WithSlash(Data);
    Reason = MakeDataFolder(Data);
    // MakeDataFolder also succeeds on a folder that already existed, which may refuse new files.
    if (Reason.empty() && !IsWritableDirectory(Directory)) Reason = Directory + " is read-only";
    if (Reason.empty()) {
      std::error_code Error;
      const std::string Seed = Program + kConfigName;
      std::string Warning;
      // Anything already named config.ini blocks the copy, and the error_code overloads keep a
      // failed lookup from throwing.
      if (!fs::exists(FsPath(Directory + kConfigName), Error) && fs::is_regular_file(FsPath(Seed), Error)) {
        const std::string Failure = CopyFile(Seed, Directory + kConfigName);
        if (!Failure.empty()) {
          // A failed copy does not rule the folder out: it takes files, so later saves can still
          // go there.
          Warning = "Korvala: could not copy " + Seed + " to " + Directory + " (" + Failure +
                    "); starting with the default settings.";
        }
      }
      return {Directory, Warning};
    }
    std::error_code Error;
    if (fs::is_regular_file(FsPath(Directory + kConfigName), Error)) return {Directory, Unsaved(Reason)};
  }
  return {Program, Unsaved(Reason)};
}

}  // namespace korvala
