// A replay file and its parts: the header, the game state at the launch, the tape of
// recorded calls and the per-frame digests, with their encoders and decoders side by
// side. The file format is in docs/replay-format.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Types.h"
#include "shell/GameState.h"
#include "shell/Version.h"

namespace korvala {

// Format 2 added the notice item; files of format 1 are read as they are.
inline constexpr uint16_t kReplayFormat = 2;
inline constexpr uint16_t kOldestReplayFormat = 1;

// How a recorded mission ended.
enum TReplayOutcome : uint8_t { roCompleted, roShotDown, roDemoEnd, roExited, roClosed, roRelaunched, roOutcomes };
const char* OutcomeName(int Outcome);

// Parts of a frame's digest: the state groups, then the draw list and the sounds.
inline constexpr int kDigestDraw = sgStateGroups;
inline constexpr int kDigestSound = sgStateGroups + 1;
inline constexpr int kDigestParts = sgStateGroups + 2;
using TFrameDigest = std::array<uint32_t, kDigestParts>;
const char* DigestPartName(int Part);

// One recorded call of the form.
// tkNotice: a message from outside the game put on the ticker (a screenshot was saved).
enum TTapeKind : uint8_t { tkFrame, tkKeyDown, tkKeyPress, tkMouseMove, tkMouseUp, tkNotice, tkKinds };

inline constexpr size_t kMaxNoticeText = 255;

struct TTapeItem {
  TTapeKind Kind = tkFrame;
  uint32_t Stamp = 0;  // tick count when the call was made (a frame's gate reading)
  // Handler arguments.
  uint16_t Key = 0;
  TShiftState Shift = 0;
  TMouseButton Button = TMouseButton::mbLeft;
  char Char = 0;
  int32_t X = 0, Y = 0;
  std::string Text;  // a notice's message, Windows-1257, at most kMaxNoticeText bytes
  // A frame's input states and the window's active state, if the frame read it.
  uint64_t Input = 0;
  bool ActiveRead = false;
  bool Active = false;
  struct TRun {
    uint32_t Value;
    uint32_t Count;  // readings in a row with this value, at least 1
  };
  std::vector<TRun> Ticks;         // tick-count readings in order, as runs
  std::vector<uint64_t> Counters;  // fine-counter readings (reseeds) in order
};

struct TReplayFile {
  uint16_t Format = kReplayFormat;
  std::string GameVersion = kGameVersion;
  uint64_t PackageDigest = 0;
  std::vector<uint8_t> Snapshot;  // game state at the launch
  std::vector<uint8_t> Tape;      // encoded items
  std::vector<uint8_t> Digests;   // encoded per-frame digests; may be empty
  uint64_t EndDigest = 0;
  int32_t Mission = 0;
  uint8_t Outcome = roCompleted;
  int32_t Points = 0, Hits = 0, Shots = 0;
  uint32_t Frames = 0;  // frame items on the tape
  uint32_t Items = 0;   // all items on the tape
};

std::vector<uint8_t> EncodeReplay(const TReplayFile& File);
// Throws TReplayError with what is wrong.
TReplayFile DecodeReplay(const uint8_t* Data, size_t Size);

// Puts items and frame digests on a replay as DecodeTape and DecodeDigests read them
// back: stamps and readings as steps from the ones before, a frame's input states and
// digest parts only where they changed. One encoder per recording.
class TTapeEncoder {
 public:
  // Appends Item to File's tape and counts it among its items (and frames).
  void AddItem(const TTapeItem& Item, TReplayFile& File);
  // Appends a frame's digest to File's digests.
  void AddDigest(const TFrameDigest& Digest, TReplayFile& File);

 private:
  uint32_t FLastTick = 0;  // the last reading put on the tape
  uint64_t FLastInput = 0;
  TFrameDigest FLastDigest{};
};

std::vector<TTapeItem> DecodeTape(const TReplayFile& File);
std::vector<TFrameDigest> DecodeDigests(const TReplayFile& File);

// Reads and decodes a file; throws TReplayError (also for a file that cannot be read).
TReplayFile ReadReplayFile(const std::string& Path);
// The digest of a whole file (the package), 0 when it cannot be read.
uint64_t FileDigest(const std::string& Path);

}  // namespace korvala
