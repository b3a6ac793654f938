/*
 * Converts between Windows-1257 bytes and Unicode through one table, kHigh, which holds the code
 * points of the upper 128 byte values; ASCII passes unchanged. Both encoders first assemble a code
 * point from UTF-8 or UTF-16, then hand it to CodePointToWin1257, which searches the table
 * backwards from value to index. Decoding indexes the table directly and writes the result as
 * UTF-8. No function reports an error: what cannot be encoded becomes '?', and undefined bytes
 * decode to U+FFFD.
 */
#include "text/Win1257.h"

#include <array>

namespace korvala {
namespace {

constexpr char32_t kNone = 0xFFFD;

// Code points of the bytes 0x80..0xFF; 0x00..0x7F are ASCII.
constexpr std::array<char32_t, 128> kHigh = {
    0x20AC, kNone,  0x201A, kNone,  0x201E, 0x2026, 0x2020, 0x2021,  // 80
    kNone,  0x2030, kNone,  0x2039, kNone,  0x00A8, 0x02C7, 0x00B8,  // 88
    kNone,  0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    kNone,  0x2122, kNone,  0x203A, kNone,  0x00AF, 0x02DB, kNone,   // 98
    0x00A0, kNone,  0x00A2, 0x00A3, 0x00A4, kNone,  0x00A6, 0x00A7,  // A0
    0x00D8, 0x00A9, 0x0156, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00C6,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00F8, 0x00B9, 0x0157, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00E6,  // B8
    0x0104, 0x012E, 0x0100, 0x0106, 0x00C4, 0x00C5, 0x0118, 0x0112,  // C0
    0x010C, 0x00C9, 0x0179, 0x0116, 0x0122, 0x0136, 0x012A, 0x013B,  // C8
    0x0160, 0x0143, 0x0145, 0x00D3, 0x014C, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x0172, 0x0141, 0x015A, 0x016A, 0x00DC, 0x017B, 0x017D, 0x00DF,  // D8
    0x0105, 0x012F, 0x0101, 0x0107, 0x00E4, 0x00E5, 0x0119, 0x0113,  // E0
    0x010D, 0x00E9, 0x017A, 0x0117, 0x0123, 0x0137, 0x012B, 0x013C,  // E8
    0x0161, 0x0144, 0x0146, 0x00F3, 0x014D, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x0173, 0x0142, 0x015B, 0x016B, 0x00FC, 0x017C, 0x017E, 0x02D9,  // F8
};

// The lead byte carries the top bits and each later byte six more: U+0101 gives 0xC0 | 4 and 0x80
// | 1, the bytes C4 81.
void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

}  // namespace

char CodePointToWin1257(char32_t CodePoint) {
  if (CodePoint < 0x80) return static_cast<char>(CodePoint);
  for (size_t i = 0; i < kHigh.size(); ++i) {
    // The index is the byte less 0x80: U+0101 sits at index 0x62, so it gives 0xE2. Without the
    // kNone test, U+FFFD would match the first gap and come out as the undefined byte 0x81.
    if (kHigh[i] == CodePoint && CodePoint != kNone) return static_cast<char>(0x80 + i);
  }
  return '?';
}

char32_t Win1257ToCodePoint(unsigned char Byte) {
  return Byte < 0x80 ? char32_t{Byte} : kHigh[Byte - 0x80];
}

std::string Utf8ToWin1257(std::string_view Utf8) {
  std::string Out;
  // Enough for any input, since each step writes one byte and consumes at least one.
  Out.reserve(Utf8.size());
  size_t i = 0;
  while (i < Utf8.size()) {
    // Unsigned, because where char is signed a byte from 0x80 up would be negative and pass the
    // ASCII test.
    const auto Lead = static_cast<unsigned char>(Utf8[i]);
    int Extra = 0;
    char32_t C = 0;
    if (Lead < 0x80) {
      C = Lead;
    } else if ((Lead & 0xE0) == 0xC0) {
      Extra = 1;
      C = Lead & 0x1F;
    } else if ((Lead & 0xF0) == 0xE0) {
      Extra = 2;
      C = Lead & 0x0F;
    } else if ((Lead & 0xF8) == 0xF0) {
      Extra = 3;
      C = Lead & 0x07;
    } else {
      Out += '?';
      ++i;
      continue;
    }
    bool Valid = i + static_cast<size_t>(Extra) < Utf8.size();
    for (int k = 1; Valid && k <= Extra; ++k) {
      const auto Next = static_cast<unsigned char>(Utf8[i + k]);
      if ((Next & 0xC0) != 0x80) {
        Valid = false;
      } else {
        C = (C << 6) | (Next & 0x3F);
      }
    }
    if (!Valid) {
      Out += '?';
      ++i;
      continue;
    }
    Out += CodePointToWin1257(C);
    i += 1 + Extra;
  }
  return Out;
}

std::string Utf16ToWin1257(std::u16string_view Utf16) {
  std::string Out;
  Out.reserve(Utf16.size());
  for (size_t i = 0; i < Utf16.size(); ++i) {
    char32_t C = Utf16[i];
    // A surrogate without its partner stays as it is, matches nothing in the table and becomes
    // '?'.
    if (C >= 0xD800 && C <= 0xDBFF && i + 1 < Utf16.size() && Utf16[i + 1] >= 0xDC00 &&
        Utf16[i + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Utf16[i + 1] - 0xDC00);
      ++i;
    }
    Out += CodePointToWin1257(C);
  }
  return Out;
}

std::string Win1257ToUtf8(std::string_view Text) {
  std::string Out;
  // An estimate, not a limit: the euro sign takes three bytes, and the string grows if needed.
  Out.reserve(Text.size() * 2);
  for (char Ch : Text) AppendUtf8(Out, Win1257ToCodePoint(static_cast<unsigned char>(Ch)));
  return Out;
}

}  // namespace korvala
