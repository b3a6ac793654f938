// The heaviest recorded mission played back headless on the recording renderer, once
// per iteration: the game's own work per frame (the frame procedure and the handlers fed
// from the tape) and the replay's work per frame (digesting the state, the draw list and
// the sounds, as recording and playback both do), reported as counters in microseconds.
#include <benchmark/benchmark.h>

#include <chrono>

#include "shell/Form1.h"
#include "shell/GameState.h"
#include "shell/Replay.h"
#include "shell/XSTimer.h"
#include "tests/support/FormFixture.h"
#include "tests/support/Paths.h"

namespace {

using namespace korvala;
using TClock = std::chrono::steady_clock;

void BM_ReplayHeaviestMission(benchmark::State& State) {
  const TReplayFile File = ReadReplayFile(test::SourceFile("/tests/replays/mission5.kvr"));
  const std::vector<TTapeItem> Items = DecodeTape(File);
  const std::vector<TFrameDigest> Expected = DecodeDigests(File);
  double Game = 0, Tape = 0;
  uint64_t Frames = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Rig = std::make_unique<test::TFormRig>();
    Rig->Form.Tape().StartPlayback(Expected);
    Rig->Form.FormCreate();
    Rig->Form.Timer()->SetEnabled(false);
    ReadGameState(Rig->Form.State, File.Snapshot.data(), File.Snapshot.size());
    State.ResumeTiming();
    for (const TTapeItem& Item : Items) {
      const auto T0 = TClock::now();
      Rig->Form.Tape().Run(Rig->Form, Item);
      const auto T1 = TClock::now();
      Rig->Form.Tape().Check(Rig->Form.State, Item);
      const auto T2 = TClock::now();
      Game += std::chrono::duration<double, std::micro>(T1 - T0).count();
      Tape += std::chrono::duration<double, std::micro>(T2 - T1).count();
    }
    Frames += File.Frames;
    State.PauseTiming();
    Rig.reset();
    State.ResumeTiming();
  }
  State.counters["frames"] = static_cast<double>(File.Frames);
  State.counters["game_us_per_frame"] = Game / static_cast<double>(Frames);
  State.counters["replay_us_per_frame"] = Tape / static_cast<double>(Frames);
}
BENCHMARK(BM_ReplayHeaviestMission)->Unit(benchmark::kMillisecond);

}  // namespace
