// The data folder's system part on Windows: %APPDATA%\Korvala for an installed game,
// the installer's mark beside korvala.exe, and whether a folder takes new files, found
// out by making one (access rights on Windows are too many things to judge by hand).
#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/DataDirectory.h"
#include "platform/Paths.h"
#include "platform/Win32Error.h"
#include "text/Utf16.h"

namespace korvala {

namespace {

std::string ReasonOf(DWORD Error) { return Win32ErrorText(Error); }

std::string WithSlash(std::string Dir) {
  if (Dir.empty() || (Dir.back() != '/' && Dir.back() != '\\')) Dir += '/';
  return Dir;
}

}  // namespace

TDataPlaces CurrentDataPlaces() {
  TDataPlaces Places;
  Places.ProgramDirectory = ProgramDirectory();
  if (const wchar_t* AppData = _wgetenv(L"APPDATA"); AppData && *AppData) {
    Places.AppData = Utf8(AppData);
    for (char& C : Places.AppData) {
      if (C == '\\') C = '/';
    }
  }
  return Places;
}

bool IsWritableDirectory(const std::string& Directory) {
  const DWORD Attributes = GetFileAttributesW(Utf16(Directory).c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  // A file that goes with its handle: nothing is left behind.
  const std::wstring Probe = Utf16(WithSlash(Directory) + ".korvala-probe-" + std::to_string(GetCurrentProcessId()));
  const HANDLE File = CreateFileW(Probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr);
  if (File == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  CloseHandle(File);
  return true;
}

bool IsInstalledProgramDirectory(const std::string& ProgramDirectory) {
  const DWORD Attributes = GetFileAttributesW(Utf16(WithSlash(ProgramDirectory) + kInstalledMark).c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string PlayerDataFolder(const TDataPlaces& Places, std::string& Reason) {
  if (Places.AppData.empty()) {
    Reason = "APPDATA is not set";
    return {};
  }
  return WithSlash(Places.AppData) + "Korvala";
}

// The new folder inherits the rights of %APPDATA%, which is the player's own.
std::string MakeDataFolder(const std::string& Directory) {
  std::string Path = Directory;
  for (char& C : Path) {
    if (C == '\\') C = '/';
  }
  // Each missing folder from the top down; a drive ("C:") or a server share is there.
  for (size_t At = Path.find('/', 1); ; At = Path.find('/', At + 1)) {
    const std::string Partial = Path.substr(0, At);
    if (!Partial.empty() && Partial.back() != ':' && Partial.find_first_not_of('/') != std::string::npos &&
        !CreateDirectoryW(Utf16(Partial).c_str(), nullptr)) {
      const DWORD Error = GetLastError();
      if (Error != ERROR_ALREADY_EXISTS && Error != ERROR_ACCESS_DENIED) return Partial + ": " + ReasonOf(Error);
    }
    if (At == std::string::npos) break;
  }
  const DWORD Attributes = GetFileAttributesW(Utf16(Path).c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES) return Path + ": " + ReasonOf(GetLastError());
  if ((Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Path + ": not a folder";
  return {};
}

}  // namespace korvala
