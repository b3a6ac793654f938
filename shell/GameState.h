// The complete game state as a byte stream, and its digest. The stream is written field
// by field, fixed-width little-endian, doubles and floats by bit pattern, so it depends
// neither on pointer values nor on padding. Fields are grouped by what they belong to;
// each group is written as its number, its length and its fields, so a difference can be
// named by group and a reader can check every length against what is left.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/State.h"
#include "shell/ByteReader.h"  // TReplayError

namespace korvala {

// The name of a group of the stream, "?" for a number that names none.
const char* StateGroupName(int Group);

// A streaming 64-bit digest of bytes: eight bytes at a time (little-endian), each word
// mixed in by a bijective step, so any one changed word changes the result.
class TDigest {
 public:
  void Bytes(const uint8_t* Data, size_t Size) {
    for (size_t i = 0; i < Size; ++i) Byte(Data[i]);
  }
  void Byte(uint8_t B) {
    FWord |= static_cast<uint64_t>(B) << (8 * FFill);
    if (++FFill == 8) Flush();
  }
  void Word(uint64_t W) {  // eight bytes, as Bytes would take them in little-endian order
    if (FFill == 0) {
      Mix(W);
      FLength += 8;
    } else {
      for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(W >> (8 * i)));
    }
  }
  uint64_t Value() const;

 private:
  void Mix(uint64_t W) {
    FHash = (FHash ^ W) * 0x9E3779B97F4A7C15ull;
    FHash ^= FHash >> 29;
  }
  void Flush() {
    Mix(FWord);
    FWord = 0;
    FFill = 0;
    FLength += 8;
  }
  uint64_t FHash = 0x6A09E667F3BCC908ull;
  uint64_t FWord = 0;
  int FFill = 0;
  uint64_t FLength = 0;
};

uint64_t DigestOf(const uint8_t* Data, size_t Size);
inline uint64_t DigestOf(const std::vector<uint8_t>& Data) { return DigestOf(Data.data(), Data.size()); }

// The whole state as a stream (appended to Out).
void WriteGameState(const TGameState& State, std::vector<uint8_t>& Out);
// Reads a stream written by WriteGameState into State. Throws TReplayError on a malformed
// stream; State is then partly written. Entered-step flags are applied to the missions
// the campaign has, as far as their step lists reach.
void ReadGameState(TGameState& State, const uint8_t* Data, size_t Size);

// The settings a stream holds, read without a game (a replay sets up its config from
// them). Throws TReplayError on a malformed stream.
TSettings SettingsOfState(const uint8_t* Data, size_t Size);

// The digest of each group of the state, without building the stream. With Cursors
// (kept from frame to frame of one mission, reset at its launch) the finished entries at
// the front of each list are passed over; the end digest of a replay is taken over the
// whole stream instead, so it still sees every entry.
struct TDigestCursors {
  std::vector<size_t> Finished;  // per list with a Live test, in stream order
  void Reset() { std::fill(Finished.begin(), Finished.end(), size_t{0}); }
};
using TGroupDigests = std::array<uint64_t, sgStateGroups>;
void DigestGameState(const TGameState& State, TGroupDigests& Out, TDigestCursors* Cursors = nullptr);

}  // namespace korvala
