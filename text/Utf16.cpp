/*
 * Converts between UTF-8 and UTF-16 units held in wchar_t, putting U+FFFD where the input is
 * malformed instead of reporting an error. Utf16 draws code points from NextCodePoint and splits
 * those above 0xFFFF into surrogate pairs; Utf8 joins pairs and encodes each point through
 * AppendUtf8. Each step consumes at least one unit, so both loops end on any input.
 */
#include "text/Utf16.h"

#include <cstdint>

namespace korvala {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at Text[At], advancing At past it.
char32_t NextCodePoint(std::string_view Text, size_t& At) {
  // Plain char may be signed; without the cast a byte such as 0xC4 could turn negative.
  const auto Byte = [&](size_t I) { return static_cast<uint8_t>(Text[I]); };
  const uint8_t Lead = Byte(At);
  if (Lead < 0x80) {
    ++At;
    return Lead;
  }
  int Length = 0;
  char32_t Point = 0;
  // The smallest point that needs this length; anything below is overlong, as C0 AF, which decodes
  // to 0x2F, under 0x80.
  char32_t Least = 0;
  if ((Lead & 0xE0) == 0xC0) {
    Length = 2, Point = Lead & 0x1F, Least = 0x80;
  } else if ((Lead & 0xF0) == 0xE0) {
    Length = 3, Point = Lead & 0x0F, Least = 0x800;
  } else if ((Lead & 0xF8) == 0xF0) {
    Length = 4, Point = Lead & 0x07, Least = 0x10000;
  } else {
    ++At;
    return kReplacement;
  }
  for (int I = 1; I < Length; ++I) {
    if (At + I >= Text.size() || (Byte(At + I) & 0xC0) != 0x80) {
      // Stops before the offending byte, so it is decoded afresh: C4 followed by z gives U+FFFD,
      // then z.
      At += I;
      return kReplacement;
    }
    Point = (Point << 6) | (Byte(At + I) & 0x3F);
  }
  At += Length;
  if (Point < Least || Point > 0x10FFFF || (Point >= 0xD800 && Point <= 0xDFFF)) return kReplacement;
  return Point;
}

// Point must be at most 0x10FFFF and no surrogate; Utf8 replaces lone surrogates before calling.
void AppendUtf8(std::string& Out, char32_t Point) {
  if (Point < 0x80) {
    Out += static_cast<char>(Point);
  } else if (Point < 0x800) {
    Out += static_cast<char>(0xC0 | (Point >> 6));
    Out += static_cast<char>(0x80 | (Point & 0x3F));
  } else if (Point < 0x10000) {
    Out += static_cast<char>(0xE0 | (Point >> 12));
    Out += static_cast<char>(0x80 | ((Point >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Point & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Point >> 18));
    Out += static_cast<char>(0x80 | ((Point >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Point >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Point & 0x3F));
  }
}

}  // namespace

std::wstring Utf16(std::string_view Utf8Text) {
  std::wstring Out;
  Out.reserve(Utf8Text.size());
  for (size_t At = 0; At < Utf8Text.size();) {
    const char32_t Point = NextCodePoint(Utf8Text, At);
    if (Point >= 0x10000) {
      Out += static_cast<wchar_t>(0xD800 + ((Point - 0x10000) >> 10));
      Out += static_cast<wchar_t>(0xDC00 + ((Point - 0x10000) & 0x3FF));
    } else {
      Out += static_cast<wchar_t>(Point);
    }
  }
  return Out;
}

std::string Utf8(std::wstring_view Utf16Text) {
  std::string Out;
  Out.reserve(Utf16Text.size());
  for (size_t At = 0; At < Utf16Text.size(); ++At) {
    // Keeps one 16-bit unit even where wchar_t is wider or signed.
    const auto Unit = static_cast<char32_t>(Utf16Text[At]) & 0xFFFF;
    if (Unit >= 0xD800 && Unit <= 0xDBFF && At + 1 < Utf16Text.size()) {
      const auto Low = static_cast<char32_t>(Utf16Text[At + 1]) & 0xFFFF;
      if (Low >= 0xDC00 && Low <= 0xDFFF) {
        AppendUtf8(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00));
        // Skips the low half; the loop's own step passes the high one.
        ++At;
        continue;
      }
    }
    AppendUtf8(Out, Unit >= 0xD800 && Unit <= 0xDFFF ? kReplacement : Unit);
  }
  return Out;
}

}  // namespace korvala
