// UTF-8 to UTF-16 and back, as the Win32 side of the platform layer converts paths and
// texts at each call into Windows.
#include "text/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvala {
namespace {

struct TCase {
  const char* Name;
  std::string Utf8;
  // Held as unsigned, so expectations read the same whether wchar_t has 16 or 32 bits.
  std::vector<unsigned> Units;  // the UTF-16 code units
};

TEST(Utf16, ConvertsBothWays) {
  // The pair beyond the first plane is U+1F6E9: less 0x10000 it is 0xF6E9, whose upper bits 0x3D
  // give 0xD83D and lower ten bits 0x2E9 give 0xDEE9.
  const std::vector<TCase> Cases = {
      {"ASCII", "C:/Games/config.ini", {'C', ':', '/', 'G', 'a', 'm', 'e', 's', '/', 'c', 'o', 'n', 'f', 'i', 'g',
                                        '.', 'i', 'n', 'i'}},
      {"Latvian letters", "Sp\xC4\x93les J\xC4\x81nis", {'S', 'p', 0x113, 'l', 'e', 's', ' ', 'J', 0x101, 'n', 'i', 's'}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"beyond the first plane", "\xF0\x9F\x9B\xA9", {0xD83D, 0xDEE9}},
      {"empty", "", {}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::wstring Wide = Utf16(Case.Utf8);
    EXPECT_EQ(std::vector<unsigned>(Wide.begin(), Wide.end()), Case.Units);
    EXPECT_EQ(Utf8(Wide), Case.Utf8);
  }
}

TEST(Utf16, BrokenInputBecomesTheReplacementCharacter) {
  // One replacement stands for a whole rejected sequence, not for each byte: the two overlong
  // bytes and the three surrogate bytes each give a single 0xFFFD. There is no way back to check,
  // as the original bytes are lost.
  const struct {
    const char* Name;
    std::string Utf8;
    std::vector<unsigned> Units;
  } Cases[] = {
      {"a lone continuation byte", "a\x80z", {'a', 0xFFFD, 'z'}},
      {"cut short", "a\xC4", {'a', 0xFFFD}},
      {"overlong", "\xC0\xAF", {0xFFFD}},
      {"an encoded surrogate", "\xED\xA0\x80", {0xFFFD}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::wstring Wide = Utf16(Case.Utf8);
    EXPECT_EQ(std::vector<unsigned>(Wide.begin(), Wide.end()), Case.Units);
  }
  // The x is no low surrogate, so it is kept as a character of its own after the replacement.
  EXPECT_EQ(Utf8(std::wstring{static_cast<wchar_t>(0xD800), L'x'}), "\xEF\xBF\xBDx");  // a lone surrogate
}

}  // namespace
}  // namespace korvala
