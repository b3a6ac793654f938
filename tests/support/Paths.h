// Where the build and the source tree lie, for tests that read what the build made
// (paka.pak, the tools) or files of the tree (the recorded missions). Only Paths.cpp is
// compiled with the two folders, so that a clone elsewhere reuses the compiler cache
// for every other file.
#pragma once

#include <string>

namespace korvala::test {

std::string BuiltFile(const std::string& Rest);   // the build folder followed by Rest
std::string SourceFile(const std::string& Rest);  // the source tree followed by Rest

}  // namespace korvala::test
