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

}  // namespace korvala
