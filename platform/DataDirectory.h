// Where the player's files live: config.ini, and the replays and screenshots beside
// it. A copied or built game keeps them beside the program. An installed game (the
// program in PREFIX/bin with PREFIX/share/korvala/paka.pak, or a program folder the
// player cannot write to) keeps them in $XDG_CONFIG_HOME/korvala/, by default
// ~/.config/korvala/, created when needed and seeded once with the config.ini that
// lies beside the program, if there is one.
#pragma once

#include <optional>
#include <string>

namespace korvala {

// What the choice depends on, read from the process by CurrentDataPlaces; tests state it.
struct TDataPlaces {
  std::string ProgramDirectory;              // the executable's folder
  std::optional<std::string> XdgConfigHome;  // $XDG_CONFIG_HOME when set
  std::string Home;                          // $HOME, else the account's home; may be empty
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

// Whether ProgramDirectory is the bin/ folder of an installed game: PREFIX/bin beside
// PREFIX/share/korvala/paka.pak.
bool IsInstalledProgramDirectory(const std::string& ProgramDirectory);

}  // namespace korvala
