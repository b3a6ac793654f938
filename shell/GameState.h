// The complete game state as a byte stream, and its digest. The stream is written field
// by field, fixed-width little-endian, doubles and floats by bit pattern, so it depends
// neither on pointer values nor on padding. Fields are grouped by what they belong to;
// each group is written as its number, its length and its fields, so a difference can be
// named by group and a reader can check every length against what is left.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/ByteReader.h"  // TReplayError

namespace korvala {

class TForm1;

enum TStateGroup : uint8_t {
  sgModes,       // mode, screen, pause, frame and intro ticks
  sgMenus,       // mouse, hover items, chosen mission, gun-cycle tick
  sgSettings,    // settings and the profile's progress
  sgRunner,      // script position, step timer, launch queue, entered steps
  sgScenery,     // water, terrain patches, clouds and the scenery values
  sgShake,       // view shake
  sgPlayer,      // plane position, speed, health, death, gun choice
  sgGuns,        // the gun table with its ammunition
  sgShots,       // player shots
  sgEnemies,     // enemies
  sgEnemyShots,  // enemy shots
  sgBonuses,     // bonuses
  sgEffects,     // explosions, smoke, debris
  sgCounters,    // points, hits, barrages, HUD ticker and health bar
  sgRandom,      // the generator
  sgStateGroups,
};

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

// The whole state of Form as a stream (appended to Out).
void WriteGameState(const TForm1& Form, std::vector<uint8_t>& Out);
// Reads a stream written by WriteGameState into Form. Throws TReplayError on a malformed
// stream; Form is then partly written. Entered-step flags are applied to the missions
// the catalogue has, as far as their step lists reach.
void ReadGameState(TForm1& Form, const uint8_t* Data, size_t Size);

// The settings a stream holds, read without a form (a replay sets up its config from them).
// Throws TReplayError on a malformed stream.
struct TSettings;
TSettings SettingsOfState(const uint8_t* Data, size_t Size);

// The digest of each group of Form's state, without building the stream. With Cursors
// (kept from frame to frame of one mission, zero at its launch) the finished entries at
// the front of each list are passed over; the end digest of a replay is taken over the
// whole stream instead, so it still sees every entry.
struct TDigestCursors {
  std::array<size_t, 6> Finished{};  // per list with a Live test, in stream order
};
using TGroupDigests = std::array<uint64_t, sgStateGroups>;
void DigestGameState(const TForm1& Form, TGroupDigests& Out, TDigestCursors* Cursors = nullptr);

}  // namespace korvala
