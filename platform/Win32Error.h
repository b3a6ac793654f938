// The text Windows gives for an error code (GetLastError), in English and UTF-8, for
// the failure messages of the Win32 side of the platform layer. Windows only
// (Win32ErrorWindows.cpp).
#pragma once

#include <string>

namespace korvala {

std::string Win32ErrorText(unsigned long Error);

}  // namespace korvala
