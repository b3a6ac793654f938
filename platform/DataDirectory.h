// Where the player's files live: config.ini, and the replays and screenshots beside
// it. A copied or built game (the portable zip on Windows) keeps them beside the
// program. An installed game keeps them in the player's own folder, created when needed
// and seeded once with the config.ini that lies beside the program, if there is one:
// on Linux $XDG_CONFIG_HOME/korvala/ (by default ~/.config/korvala/) when the program
// is in PREFIX/bin with PREFIX/share/korvala/paka.pak or its folder is read-only; on
// Windows %APPDATA%\Korvala\ when the installer left its mark beside korvala.exe
// (kInstalledMark) or the program's folder takes no files.
#pragma once

#include <optional>
#include <string>

namespace korvala {

// What the choice depends on, read from the process by CurrentDataPlaces; tests state it.
struct TDataPlaces {
  std::string ProgramDirectory;              // the executable's folder
  std::optional<std::string> XdgConfigHome;  // $XDG_CONFIG_HOME when set
  std::string Home;                          // $HOME, else the account's home; may be empty
  std::string AppData;                       // Windows: the roaming application data folder
};

struct TDataDirectory {
  std::string Directory;  // with a trailing '/'; config.ini is read and written here
  std::string Warning;    // when nothing can be written: one line for stderr, else empty
};

TDataPlaces CurrentDataPlaces();

// Decides, creates the XDG folder and seeds it as needed. Never throws: when no folder
// is writable it returns the folder whose config.ini holds the player's data (the XDG
// one if it has a config.ini, else the program's) with a Warning, and the game runs
// with what it can read.
TDataDirectory ChooseDataDirectory(const TDataPlaces& Places);

// Whether files can be created in Directory by this process, judged by the permission
// bits for the effective user and groups (so a folder without write bits counts as
// read-only for root too, who could write anyway) and by a read-only mount.
bool IsWritableDirectory(const std::string& Directory);

// Whether ProgramDirectory is the folder of an installed game: on Linux PREFIX/bin
// beside PREFIX/share/korvala/paka.pak, on Windows a folder with kInstalledMark in it.
bool IsInstalledProgramDirectory(const std::string& ProgramDirectory);

// The file the Windows installer writes beside korvala.exe.
constexpr const char* kInstalledMark = "installed.txt";

// ---- The system's part of the choice (DataDirectoryPosix.cpp, DataDirectoryWindows.cpp)

// The player's own data folder for Places, without a trailing '/'; empty with Reason
// when there is none.
std::string PlayerDataFolder(const TDataPlaces& Places, std::string& Reason);
// Creates Directory and its missing parents, for this user only where the system has
// such rights; empty on success, else the reason.
std::string MakeDataFolder(const std::string& Directory);

}  // namespace korvala
