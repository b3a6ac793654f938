// Where the program's files are: config.ini beside the executable, paka.pak in the
// current directory. Tests pass their own directories instead of asking these.
#pragma once

#include <string>

namespace korvala {

std::string ProgramDirectory();  // directory of the running executable, with a trailing '/'
std::string CurrentDirectory();  // the process's working directory, with a trailing '/'
std::string JoinPath(const std::string& Directory, const std::string& Name);

}  // namespace korvala
