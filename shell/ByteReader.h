// Reading bytes that came from outside (a replay file, a game state stream) without
// trusting them: every read is checked against what is left, and anything amiss raises
// TReplayError with "Bad <what>: <why>." Numbers are little-endian or, where a format
// says so, variable-length (seven bits a byte, low first) and zigzag-signed.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvala {

// A malformed stream or file; the message says what is wrong.
class TReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TByteReader {
 public:
  // What names the bytes in messages ("replay file"); EndsEarly is the reason given when
  // a read wants more than is left.
  TByteReader(const uint8_t* Data, size_t Size, const char* What, const char* EndsEarly = "it ends early")
      : FAt(Data), FEnd(Data + Size), FWhat(What), FEndsEarly(EndsEarly) {}

  size_t Left() const { return static_cast<size_t>(FEnd - FAt); }
  bool AtEnd() const { return FAt == FEnd; }
  [[noreturn]] void Bad(const std::string& Why) const;

  uint64_t LE(int Bytes);  // 1 to 8 bytes
  uint8_t U8() { return static_cast<uint8_t>(LE(1)); }
  uint64_t Varint();
  uint32_t Varint32();
  int32_t Signed32();  // a zigzag varint
  // A count of things that take at least a byte each (four bytes): no more than is left.
  uint32_t Count();
  // A section: its length (four bytes, no more than is left), then its bytes.
  std::vector<uint8_t> Section();
  std::string Text(size_t N);  // N bytes as they are

  // Reads the next Length bytes (at most what is left) as if nothing followed them,
  // until Widen is given what Narrow returned.
  const uint8_t* Narrow(size_t Length);
  void Widen(const uint8_t* End) { FEnd = End; }

 private:
  const uint8_t* FAt;
  const uint8_t* FEnd;
  const char* FWhat;
  const char* FEndsEarly;
};

}  // namespace korvala
