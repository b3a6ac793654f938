// Text at the boundary of Windows: the program's UTF-8 strings as UTF-16 in wchar_t
// units, for the wide Win32 calls, and back. Portable, so either side is tested anywhere.
#pragma once

#include <string>
#include <string_view>

namespace korvala {

// Utf8 as UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::wstring Utf16(std::string_view Utf8);
// Utf16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view Utf16);

}  // namespace korvala
