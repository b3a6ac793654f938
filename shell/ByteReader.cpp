/*
 * Decodes numbers, text and sections by moving one cursor towards an end pointer. Fixed-width and
 * variable-length reads both go through the little-endian reader, whose length check comes before
 * any byte is touched. A failed check throws, so callers have no error value to test.
 */
#include "shell/ByteReader.h"

#include <climits>

namespace korvala {

namespace {
// The low bit carries the sign: 3 becomes 1 ^ -1 = -2, and 4 becomes 2.
int64_t UnZigZag(uint64_t V) { return static_cast<int64_t>(V >> 1) ^ -static_cast<int64_t>(V & 1); }
}  // namespace

void TByteReader::Bad(const std::string& Why) const {
  throw TReplayError(std::string("Bad ") + FWhat + ": " + Why + ".");
}

uint64_t TByteReader::LE(int Bytes) {
  if (Left() < static_cast<size_t>(Bytes)) Bad(FEndsEarly);
  uint64_t V = 0;
  for (int i = 0; i < Bytes; ++i) V |= static_cast<uint64_t>(FAt[i]) << (8 * i);
  FAt += Bytes;
  return V;
}

uint64_t TByteReader::Varint() {
  uint64_t V = 0;
  for (int Shift = 0; Shift < 64; Shift += 7) {
    const uint8_t B = U8();
    // The tenth byte has room for bit 63 alone.
    if (Shift == 63 && B > 1) Bad("a number is too large");
    // Low group first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
    V |= static_cast<uint64_t>(B & 0x7F) << Shift;
    if (!(B & 0x80)) return V;
  }
  Bad("a number is too long");
}

uint32_t TByteReader::Varint32() {
  const uint64_t V = Varint();
  if (V > 0xFFFFFFFFull) Bad("a number is too large");
  return static_cast<uint32_t>(V);
}

int32_t TByteReader::Signed32() {
  const int64_t V = UnZigZag(Varint());
  if (V < INT32_MIN || V > INT32_MAX) Bad("a number is out of range");
  return static_cast<int32_t>(V);
}

uint32_t TByteReader::Count() {
  const auto N = static_cast<uint32_t>(LE(4));
  // Bounds what a caller may allocate for a count by the bytes really present.
  if (N > Left()) Bad("a count exceeds the bytes left");
  return N;
}

std::vector<uint8_t> TByteReader::Section() {
  const uint64_t Length = LE(4);
  if (Length > Left()) Bad("a section is longer than the file");
  std::vector<uint8_t> Out(FAt, FAt + Length);
  FAt += Length;
  return Out;
}

std::string TByteReader::Text(size_t N) {
  if (Left() < N) Bad(FEndsEarly);
  std::string S(reinterpret_cast<const char*>(FAt), N);
  FAt += N;
  return S;
}

const uint8_t* TByteReader::Narrow(size_t Length) {
  if (Length > Left()) Bad(FEndsEarly);
  // The old end must go back through Widen, or later reads stop at the inner one.
  const uint8_t* Outer = FEnd;
  FEnd = FAt + Length;
  return Outer;
}

}  // namespace korvala
