#include "text/Win1257.h"

#include <gtest/gtest.h>

namespace korvala {
namespace {

TEST(Win1257, LatvianLettersSitAtTheirBytes) {
  struct Case {
    const char* Utf8;
    unsigned char Byte;
  };
  const Case Cases[] = {
      {"Ā", 0xC2}, {"ā", 0xE2}, {"Č", 0xC8}, {"č", 0xE8}, {"Ē", 0xC7}, {"ē", 0xE7},
      {"Ģ", 0xCC}, {"ģ", 0xEC}, {"Ī", 0xCE}, {"ī", 0xEE}, {"Ķ", 0xCD}, {"ķ", 0xED},
      {"Ļ", 0xCF}, {"ļ", 0xEF}, {"Ņ", 0xD2}, {"ņ", 0xF2}, {"Š", 0xD0}, {"š", 0xF0},
      {"Ū", 0xDB}, {"ū", 0xFB}, {"Ž", 0xDE}, {"ž", 0xFE}, {"€", 0x80}, {"—", 0x97},
  };
  for (const Case& C : Cases) {
    const std::string Bytes = Utf8ToWin1257(C.Utf8);
    ASSERT_EQ(Bytes.size(), 1u) << C.Utf8;
    EXPECT_EQ(static_cast<unsigned char>(Bytes[0]), C.Byte) << C.Utf8;
    EXPECT_EQ(Win1257ToUtf8(Bytes), C.Utf8);
  }
}

TEST(Win1257, WholeTextsAndUnmappableCharacters) {
  EXPECT_EQ(W1257("Tīrs profils"), "T\xEErs profils");
  EXPECT_EQ(W1257("Lodes beidzās!"), "Lodes beidz\xE2s!");
  // Cyrillic, CJK and an emoji have no Windows-1257 form.
  EXPECT_EQ(W1257("a\xD0\x96" "b\xE4\xB8\xAD" "c\xF0\x9F\x98\x80"), "a?b?c?");
  // Broken UTF-8: a lone continuation byte, a truncated sequence at the end.
  EXPECT_EQ(W1257("x\x80y\xC4"), "x?y?");
  EXPECT_EQ(Utf16ToWin1257(u"Sākt \U0001F600"), "S\xE2kt ?");
  // Undefined bytes come back as the replacement character, never as garbage.
  EXPECT_EQ(Win1257ToUtf8("\x81"), "\xEF\xBF\xBD");
}

TEST(Win1257, EveryDefinedByteRoundTrips) {
  for (int B = 0; B < 256; ++B) {
    const char32_t C = Win1257ToCodePoint(static_cast<unsigned char>(B));
    if (C == 0xFFFD) continue;
    EXPECT_EQ(static_cast<unsigned char>(CodePointToWin1257(C)), B);
  }
}

}  // namespace
}  // namespace korvala
