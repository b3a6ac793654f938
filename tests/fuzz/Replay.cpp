// Any bytes as a replay file: reading never crashes, never allocates by a length it was
// told, and either refuses the file with a reason or yields a tape, digests and a state
// that reads back. The bytes are also tried with a correct checksum appended, so that the
// mutations reach the sections behind it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shell/GameState.h"
#include "shell/Replay.h"

namespace {

using namespace korvala;

void Read(const uint8_t* Data, size_t Size) {
  static TGameState State;
  try {
    const TReplayFile File = DecodeReplay(Data, Size);
    const std::vector<TTapeItem> Items = DecodeTape(File);
    const std::vector<TFrameDigest> Digests = DecodeDigests(File);
    if (Items.size() != File.Items || Digests.size() > File.Frames) std::abort();
    for (const TTapeItem& Item : Items) {
      if (Item.Kind >= tkKinds) std::abort();
      for (const TTapeItem::TRun& Run : Item.Ticks) {
        if (Run.Count == 0) std::abort();
      }
    }
    (void)SettingsOfState(File.Snapshot.data(), File.Snapshot.size());
    ReadGameState(State, File.Snapshot.data(), File.Snapshot.size());
    // What was read writes out as a stream that reads back to the same state.
    std::vector<uint8_t> Once, Twice;
    WriteGameState(State, Once);
    ReadGameState(State, Once.data(), Once.size());
    WriteGameState(State, Twice);
    if (Once != Twice) std::abort();
  } catch (const TReplayError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Read(Data, Size);
  std::vector<uint8_t> Sealed(Data, Data + Size);
  const uint64_t Sum = DigestOf(Sealed);
  for (int i = 0; i < 8; ++i) Sealed.push_back(static_cast<uint8_t>(Sum >> (8 * i)));
  Read(Sealed.data(), Sealed.size());
  return 0;
}
