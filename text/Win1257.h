// Windows-1257 (Baltic) text: every text the player sees is a string of these bytes,
// one byte per glyph. Source files and the outside world use UTF-8 or UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace korvala {

// One code point to its Windows-1257 byte; characters without one become '?'.
char CodePointToWin1257(char32_t CodePoint);

// The Unicode code point of a Windows-1257 byte; undefined bytes map to U+FFFD.
char32_t Win1257ToCodePoint(unsigned char Byte);

// UTF-8 text to Windows-1257 bytes. Malformed UTF-8 sequences become '?'.
std::string Utf8ToWin1257(std::string_view Utf8);

// UTF-16 code units (host order, surrogate pairs joined) to Windows-1257 bytes.
std::string Utf16ToWin1257(std::u16string_view Utf16);

// Windows-1257 bytes to UTF-8, for messages to the terminal and to SDL.
std::string Win1257ToUtf8(std::string_view Text);

// Shorthand for literals in the source: W1257("Tīrs profils").
inline std::string W1257(std::string_view Utf8) { return Utf8ToWin1257(Utf8); }

}  // namespace korvala
