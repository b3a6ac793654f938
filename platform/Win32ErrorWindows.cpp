/*
 * Asks the system for an error's English message, trims its end, and falls back to the bare number
 * when no text is left.
 */
#include <windows.h>

#include "platform/Win32Error.h"
#include "text/Utf16.h"

namespace korvala {

std::string Win32ErrorText(unsigned long Error) {
  wchar_t* Text = nullptr;
  const DWORD Length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Error,
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
  std::string Reason = Length > 0 && Text ? Utf8(std::wstring_view(Text, Length)) : std::string();
  // FormatMessageW allocated this buffer, so it is freed here, after Reason has its own UTF-8
  // copy.
  if (Text) LocalFree(Text);
  while (!Reason.empty() && (Reason.back() == '\n' || Reason.back() == '\r' || Reason.back() == '.' ||
                             Reason.back() == ' ')) {
    Reason.pop_back();
  }
  return Reason.empty() ? "Windows error " + std::to_string(Error) : Reason;
}

}  // namespace korvala
