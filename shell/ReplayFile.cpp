/*
 * Turns a replay into bytes and back. The file is a fixed header, three sections with their
 * lengths (snapshot, tape, digests) and a checksum over everything before it. Tape items and frame
 * digests are stored as differences from the ones before, so the encoder's remembered values and
 * the running values in DecodeTape and DecodeDigests must start alike and change at the same
 * points. DecodeReplay checks the frame of the file and its counts, and the other two decoders
 * rely on those counts when they reserve memory; ReadReplayFile runs the three in that order.
 */
#include "shell/ReplayFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/Input.h"
#include "platform/Paths.h"
#include "shell/ByteReader.h"

namespace korvala {

namespace {

constexpr char kMagic[8] = {'K', 'O', 'R', 'V', 'R', 'E', 'P', 'L'};
constexpr uint16_t kFlagDigests = 1;
constexpr size_t kMaxVersionText = 64;
// The low three bits of an item's first byte are its kind, which leaves room for eight kinds; the
// bits above are flags. Bit 0x80 is not in use, and DecodeTape rejects it.
constexpr uint8_t kTagKindMask = 0x07;
constexpr uint8_t kTagInput = 0x08;
constexpr uint8_t kTagActiveRead = 0x10;
constexpr uint8_t kTagActive = 0x20;
constexpr uint8_t kTagCounters = 0x40;

// Indexed by the outcome number stored in the file, so the order must follow TReplayOutcome.
constexpr const char* kOutcomeNames[roOutcomes] = {"completed", "shot down", "demo end",
                                                   "exited",    "closed",    "relaunched"};

[[noreturn]] void Fail(const std::string& What) { throw TReplayError(What); }

// ---- Byte output, as TByteReader reads it ----
void PutLE(std::vector<uint8_t>& Out, uint64_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<uint8_t>(V >> (8 * i)));
}
// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void PutVarint(std::vector<uint8_t>& Out, uint64_t V) {
  while (V >= 0x80) {
    Out.push_back(static_cast<uint8_t>(V | 0x80));
    V >>= 7;
  }
  Out.push_back(static_cast<uint8_t>(V));
}
// Folds the sign into the lowest bit so that small steps either way stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
uint64_t ZigZag(int64_t V) { return (static_cast<uint64_t>(V) << 1) ^ static_cast<uint64_t>(V >> 63); }
// A wrapping 32-bit step as a small signed number.
int32_t Step32(uint32_t From, uint32_t To) { return static_cast<int32_t>(To - From); }

}  // namespace

const char* OutcomeName(int Outcome) {
  return Outcome >= 0 && Outcome < roOutcomes ? kOutcomeNames[Outcome] : "?";
}

const char* DigestPartName(int Part) {
  if (Part == kDigestDraw) return "draw";
  if (Part == kDigestSound) return "sound";
  return StateGroupName(Part);
}

// ---- The file ----

std::vector<uint8_t> EncodeReplay(const TReplayFile& File) {
  std::vector<uint8_t> Out;
  Out.reserve(64 + File.Snapshot.size() + File.Tape.size() + File.Digests.size());
  for (const char C : kMagic) Out.push_back(static_cast<uint8_t>(C));
  PutLE(Out, File.Format, 2);
  PutLE(Out, File.Digests.empty() ? 0 : kFlagDigests, 2);
  // Cut to the length DecodeReplay accepts, which also fits the single length byte.
  const std::string Version = File.GameVersion.substr(0, kMaxVersionText);
  Out.push_back(static_cast<uint8_t>(Version.size()));
  Out.insert(Out.end(), Version.begin(), Version.end());
  PutLE(Out, File.PackageDigest, 8);
  PutLE(Out, static_cast<uint32_t>(File.Mission), 4);
  Out.push_back(File.Outcome);
  PutLE(Out, static_cast<uint32_t>(File.Points), 4);
  PutLE(Out, static_cast<uint32_t>(File.Hits), 4);
  PutLE(Out, static_cast<uint32_t>(File.Shots), 4);
  PutLE(Out, File.Frames, 4);
  PutLE(Out, File.Items, 4);
  PutLE(Out, File.EndDigest, 8);
  for (const std::vector<uint8_t>* Section : {&File.Snapshot, &File.Tape, &File.Digests}) {
    PutLE(Out, Section->size(), 4);
    Out.insert(Out.end(), Section->begin(), Section->end());
  }
  // The argument is worked out before PutLE appends, so the checksum does not cover itself.
  PutLE(Out, DigestOf(Out), 8);
  return Out;
}

TReplayFile DecodeReplay(const uint8_t* Data, size_t Size) {
  TByteReader R(Data, Size, "replay file");
  // Tested before the checksum, so that a file of another sort is named as such and not as a
  // damaged replay.
  if (Size < sizeof kMagic || std::memcmp(Data, kMagic, sizeof kMagic) != 0) R.Bad("it is not a Korvala replay");
  // Keeps Size - 8 below from wrapping round on a very short file.
  if (Size < sizeof kMagic + 8) R.Bad("it ends early");
  if (DigestOf(Data, Size - 8) != TByteReader(Data + Size - 8, 8, "replay file").LE(8)) {
    R.Bad("its checksum does not match (the file is damaged or cut short)");
  }
  R.LE(sizeof kMagic);
  TReplayFile F;
  F.Format = static_cast<uint16_t>(R.LE(2));
  if (F.Format < kOldestReplayFormat || F.Format > kReplayFormat) {
    R.Bad("format " + std::to_string(F.Format) + " is not known to this game (it reads format " +
          std::to_string(kReplayFormat) + ")");
  }
  const auto Flags = static_cast<uint16_t>(R.LE(2));
  if (Flags & ~kFlagDigests) R.Bad("it has unknown flags");
  const uint8_t VersionLength = R.U8();
  if (VersionLength > kMaxVersionText || VersionLength > R.Left()) R.Bad("the game version is too long");
  F.GameVersion = R.Text(VersionLength);
  F.PackageDigest = R.LE(8);
  F.Mission = static_cast<int32_t>(R.LE(4));
  F.Outcome = R.U8();
  if (F.Outcome >= roOutcomes) R.Bad("the outcome is unknown");
  F.Points = static_cast<int32_t>(R.LE(4));
  F.Hits = static_cast<int32_t>(R.LE(4));
  F.Shots = static_cast<int32_t>(R.LE(4));
  F.Frames = static_cast<uint32_t>(R.LE(4));
  F.Items = static_cast<uint32_t>(R.LE(4));
  F.EndDigest = R.LE(8);
  F.Snapshot = R.Section();
  F.Tape = R.Section();
  F.Digests = R.Section();
  // EncodeReplay sets the flag exactly when the section has bytes, so either one without the other
  // is an error.
  if (((Flags & kFlagDigests) != 0) != !F.Digests.empty()) R.Bad("the digest flag does not fit its section");
  if (F.Frames > F.Items) R.Bad("it counts more frames than items");
  // Each item takes at least two bytes, each frame digest at least one.
  if (F.Items > F.Tape.size() / 2) R.Bad("it counts more items than the tape holds");
  // DecodeDigests reserves room by the frame count, so the count is held to what the section can
  // contain.
  if (!F.Digests.empty() && F.Frames > F.Digests.size()) R.Bad("it counts more frames than digests");
  // Steps over the checksum, which was compared at the start.
  R.LE(8);
  if (!R.AtEnd()) R.Bad("bytes follow its end");
  return F;
}

// ---- The tape and the digests ----

void TTapeEncoder::AddItem(const TTapeItem& I, TReplayFile& File) {
  std::vector<uint8_t>& T = File.Tape;
  const bool Frame = I.Kind == tkFrame;
  // A frame is stamped with its first clock reading; one that read no clock keeps the last stamp,
  // a step of 0.
  const uint32_t Stamp = Frame ? (I.Ticks.empty() ? FLastTick : I.Ticks.front().Value) : I.Stamp;
  uint8_t Tag = I.Kind;
  // The input states are written only when they differ from the last frame's; DecodeTape carries
  // the old ones on.
  if (Frame && I.Input != FLastInput) Tag |= kTagInput;
  if (Frame && I.ActiveRead) Tag |= kTagActiveRead | (I.Active ? kTagActive : 0);
  if (!I.Counters.empty()) Tag |= kTagCounters;
  T.push_back(Tag);
  PutVarint(T, ZigZag(Step32(FLastTick, Stamp)));
  FLastTick = Stamp;
  switch (I.Kind) {
    case tkFrame:
      if (Tag & kTagInput) PutVarint(T, I.Input);
      FLastInput = I.Input;
      break;
    case tkKeyDown:
      PutLE(T, I.Key, 2);
      T.push_back(I.Shift);
      break;
    case tkKeyPress:
      T.push_back(static_cast<uint8_t>(I.Char));
      break;
    case tkMouseUp:
      T.push_back(static_cast<uint8_t>(I.Button));
      // A mouse-up is its button followed by the same fields as a move.
      [[fallthrough]];
    case tkMouseMove:
      T.push_back(I.Shift);
      PutVarint(T, ZigZag(I.X));
      PutVarint(T, ZigZag(I.Y));
      break;
    case tkNotice: {
      const size_t Length = std::min(I.Text.size(), kMaxNoticeText);
      T.push_back(static_cast<uint8_t>(Length));
      T.insert(T.end(), I.Text.begin(), I.Text.begin() + static_cast<std::ptrdiff_t>(Length));
      break;
    }
    default:
      break;
  }
  PutVarint(T, I.Ticks.size());
  // Runs are steps too, the first one from the stamp. With the last stamp at 1000, a frame with
  // the runs {1016, 2} and {1017, 1} and no flags writes after its tag: 32 for the stamp step of
  // 16, 2 for the number of runs, then 0 and 1, then 2 and 0.
  uint32_t Value = Stamp;
  for (const TTapeItem::TRun& Run : I.Ticks) {
    PutVarint(T, ZigZag(Step32(Value, Run.Value)));
    // A run holds at least one reading, so one less is stored.
    PutVarint(T, Run.Count - 1);
    Value = Run.Value;
  }
  // The tag tells whether this part is there, so a count of 0 is never written and the decoder
  // refuses one.
  if (!I.Counters.empty()) {
    PutVarint(T, I.Counters.size());
    for (const uint64_t C : I.Counters) PutVarint(T, C);
  }
  ++File.Items;
  if (Frame) ++File.Frames;
}

std::vector<TTapeItem> DecodeTape(const TReplayFile& File) {
  TByteReader R(File.Tape.data(), File.Tape.size(), "replay tape");
  std::vector<TTapeItem> Items;
  Items.reserve(File.Items);
  uint32_t Last = 0;
  uint64_t Input = 0;
  uint32_t Frames = 0;
  while (!R.AtEnd()) {
    if (Items.size() == File.Items) R.Bad("it holds more items than the file counts");
    // The reserve above and the check before this line keep the vector from growing beyond its
    // room, so earlier items are not moved.
    TTapeItem& I = Items.emplace_back();
    const uint8_t Tag = R.U8();
    if (Tag & 0x80) R.Bad("an item has unknown flags");
    const uint8_t Kind = Tag & kTagKindMask;
    // Notices came with format 2, so an older file that holds one is malformed.
    if (Kind >= tkKinds || (Kind == tkNotice && File.Format < 2)) R.Bad("an item is of an unknown kind");
    I.Kind = static_cast<TTapeKind>(Kind);
    if (I.Kind != tkFrame && (Tag & (kTagInput | kTagActiveRead | kTagActive))) R.Bad("a handler item has frame flags");
    // Unsigned addition undoes Step32 even where the tick count wraps: from 0xFFFFFFF0 a step of
    // 32 leads to 0x10.
    I.Stamp = Last + static_cast<uint32_t>(R.Signed32());
    Last = I.Stamp;
    switch (I.Kind) {
      case tkFrame:
        ++Frames;
        if (Tag & kTagInput) Input = R.Varint();
        // A bit at or above isStateCount would stand for an input this build does not have.
        if (Input >> isStateCount) R.Bad("a frame has unknown input states");
        I.Input = Input;
        I.ActiveRead = (Tag & kTagActiveRead) != 0;
        I.Active = (Tag & kTagActive) != 0;
        break;
      case tkKeyDown:
        I.Key = static_cast<uint16_t>(R.LE(2));
        I.Shift = R.U8();
        break;
      case tkKeyPress:
        I.Char = static_cast<char>(R.U8());
        break;
      case tkMouseMove:
      case tkMouseUp:
        if (I.Kind == tkMouseUp) {
          const uint8_t Button = R.U8();
          if (Button > static_cast<uint8_t>(TMouseButton::mbMiddle)) R.Bad("a mouse button is unknown");
          I.Button = static_cast<TMouseButton>(Button);
        }
        I.Shift = R.U8();
        I.X = R.Signed32();
        I.Y = R.Signed32();
        break;
      case tkNotice: {
        const uint8_t Length = R.U8();
        if (Length > R.Left()) R.Bad("a notice is longer than the tape");
        I.Text = R.Text(Length);
        break;
      }
      default:
        break;
    }
    const uint32_t Runs = R.Varint32();
    // A run takes at least two bytes, a step and a count, so this bounds the reserve before a
    // damaged count can ask for a huge one.
    if (Runs > R.Left() / 2) R.Bad("an item counts more readings than the tape holds");
    I.Ticks.reserve(Runs);
    uint32_t Value = I.Stamp;
    for (uint32_t k = 0; k < Runs; ++k) {
      Value += static_cast<uint32_t>(R.Signed32());
      const uint32_t Repeats = R.Varint32();
      // Adding the one back would wrap the count to 0, a run that TickCount could not use up
      // properly.
      if (Repeats == 0xFFFFFFFFu) R.Bad("a run of readings is too long");
      I.Ticks.push_back({Value, Repeats + 1});
    }
    if (Tag & kTagCounters) {
      const uint32_t Count = R.Varint32();
      if (Count == 0 || Count > R.Left()) R.Bad("an item counts more counter readings than the tape holds");
      I.Counters.reserve(Count);
      for (uint32_t k = 0; k < Count; ++k) I.Counters.push_back(R.Varint());
    }
  }
  if (Items.size() != File.Items || Frames != File.Frames) R.Bad("it holds fewer items than the file counts");
  return Items;
}

// Writes a mask of the parts that changed, then four bytes for each of them. If only parts 0 and 2
// changed, that is a mask of 5 and eight bytes; a frame without changes is a single 0 byte. The
// mask is 64 bits wide, so kDigestParts must stay below 64.
void TTapeEncoder::AddDigest(const TFrameDigest& Digest, TReplayFile& File) {
  uint64_t Mask = 0;
  for (int p = 0; p < kDigestParts; ++p) {
    if (Digest[static_cast<size_t>(p)] != FLastDigest[static_cast<size_t>(p)]) Mask |= uint64_t{1} << p;
  }
  PutVarint(File.Digests, Mask);
  for (int p = 0; p < kDigestParts; ++p) {
    if (Mask & (uint64_t{1} << p)) PutLE(File.Digests, Digest[static_cast<size_t>(p)], 4);
  }
  FLastDigest = Digest;
}

std::vector<TFrameDigest> DecodeDigests(const TReplayFile& File) {
  std::vector<TFrameDigest> Out;
  // A replay without digests gives an empty list, against which Check compares nothing.
  if (File.Digests.empty()) return Out;
  TByteReader R(File.Digests.data(), File.Digests.size(), "replay digests");
  Out.reserve(File.Frames);
  TFrameDigest Last{};
  for (uint32_t f = 0; f < File.Frames; ++f) {
    const uint64_t Mask = R.Varint();
    if (Mask >> kDigestParts) R.Bad("a frame digest has unknown parts");
    for (int p = 0; p < kDigestParts; ++p) {
      if (Mask & (uint64_t{1} << p)) Last[static_cast<size_t>(p)] = static_cast<uint32_t>(R.LE(4));
    }
    // Last keeps the unchanged parts, so each entry is a complete digest and not just the
    // difference.
    Out.push_back(Last);
  }
  if (!R.AtEnd()) R.Bad("bytes follow the last frame digest");
  return Out;
}

TReplayFile ReadReplayFile(const std::string& Path) {
  std::ifstream In(FsPath(Path), std::ios::binary);
  if (!In) Fail("Cannot open the replay " + Path + ": " + std::strerror(errno) + ".");
  std::vector<uint8_t> Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) Fail("Cannot read the replay " + Path + ".");
  TReplayFile File = DecodeReplay(Data.data(), Data.size());
  // The results of these two calls are dropped; they run for their checks, so that a malformed
  // tape or digest section is reported on reading and not in the middle of playback.
  DecodeTape(File);
  DecodeDigests(File);
  return File;
}

// A file that cannot be opened gives 0 instead of an error.
uint64_t FileDigest(const std::string& Path) {
  std::ifstream In(FsPath(Path), std::ios::binary);
  if (!In) return 0;
  TDigest D;
  char Buffer[65536];
  // The last, partly filled read fails but still has bytes to count. A file of 65636 bytes gives a
  // full block, then a failed read with 100 bytes, then one with none, which ends the loop.
  while (In.read(Buffer, sizeof Buffer) || In.gcount() > 0) {
    D.Bytes(reinterpret_cast<const uint8_t*>(Buffer), static_cast<size_t>(In.gcount()));
  }
  return D.Value();
}

}  // namespace korvala
