// Where the program's files are: config.ini beside the executable, paka.pak in the
// current directory. Tests pass their own directories instead of asking these.
// Paths are UTF-8 strings with '/' between folders on every system (Windows takes '/'
// as well as '\'); FsPath and PathText cross to std::filesystem, whose narrow strings
// on Windows would be the ANSI code page instead.
#pragma once

#include <filesystem>
#include <string>

namespace korvala {

std::string ProgramDirectory();  // directory of the running executable, with a trailing '/'
std::string CurrentDirectory();  // the process's working directory, with a trailing '/'
std::string JoinPath(const std::string& Directory, const std::string& Name);

std::filesystem::path FsPath(const std::string& Utf8);
std::string PathText(const std::filesystem::path& Path);  // UTF-8, with '/' between folders

// A new folder named Prefix and a random number, made in the system's folder for
// temporary files ($TMPDIR, else /tmp; %TMP% on Windows) under a name nobody has made
// yet; its path, or empty when none could be made.
std::string MakeScratchFolder(const std::string& Prefix);

}  // namespace korvala
