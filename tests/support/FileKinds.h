// Kinds of file a test may need that not every system keeps in its folders. Each
// system has its own part (FileKindsPosix.cpp, FileKindsWindows.cpp).
#pragma once

#include <string>

namespace korvala::test {

// Makes a named pipe at Path; false where folders hold none (Windows).
bool MakeNamedPipe(const std::string& Path);

}  // namespace korvala::test
