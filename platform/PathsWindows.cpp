// The program's folder on Windows: the module file name of the executable, asked wide
// so that a folder such as C:\Spēles\Korvala comes through whole.
#include <windows.h>

#include <string>

#include "platform/Paths.h"
#include "text/Utf16.h"

namespace korvala {

std::string ProgramDirectory() {
  std::wstring Name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Name.data(), static_cast<DWORD>(Name.size()));
    if (Length == 0) return CurrentDirectory();
    if (Length < Name.size()) {
      Name.resize(Length);
      break;
    }
    Name.resize(Name.size() * 2);
  }
  std::string Path = Utf8(Name);
  for (char& C : Path) {
    if (C == '\\') C = '/';
  }
  return Path.substr(0, Path.rfind('/') + 1);
}

}  // namespace korvala
