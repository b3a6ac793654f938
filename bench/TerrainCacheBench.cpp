// The heaviest scenery as the game plays it: 400 consecutive frames of mission 3 with
// every terrain patch shown (101 rotated 400 x 400 pictures), recorded once, then
// drawn on the software target with the real pictures of the built package: directly,
// every command of every frame, and with the water and terrain kept in a scrolled
// picture. One iteration draws one frame; the sequence runs on in order, so the kept
// picture sees the scroll, the recycled patches, the water's reset and the wrap back
// to the first frame (which composes the picture whole, like a new scatter). Counters:
// the mean of all frames and the heaviest single frame of play (the wrap left out), in
// ms of wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/SoftwareTarget.h"
#include "tests/support/BuiltPictures.h"
#include "tests/support/FormFixture.h"

namespace {

using namespace korvala;

struct TMissionFrames {
  TMissionFrames() {
    test::TFormRig Rig;
    TForm1& Form = Rig.Form;
    Form.FormCreate();
    Form.Timer()->SetEnabled(false);
    Form.State.Flow.FMode = mdMenus;
    Form.State.Menus.FChosenMission = 3;
    Form.StartMission();
    Form.State.Random.SetSeed(3);
    Form.State.Flow.FMode = mdGame;
    Form.State.Scenery.FTerrainCount = 255;
    Form.State.Scenery.FTerrainKind = 1;
    Form.State.Scenery.FScrollSpeed = 3;
    ScatterScenery(Form.State.Scenery, Form.State.Random);
    for (int F = 0; F < 400; ++F) {
      Rig.OpenFrameGate();
      Form.State.Mission.Player.FHealth = 100;
      Form.DoFrame(nullptr);
      if (const TDrawList* List = Form.Sprites()->Frames().TakeNewest()) Lists.push_back(*List);
      Rig.Clock.Advance(35);
    }
  }
  std::vector<TDrawList> Lists;
};

const TMissionFrames& Frames() {
  static const TMissionFrames Recorded;
  return Recorded;
}

std::unique_ptr<TSoftwareTarget> MakeTarget(bool Cache) {
  auto Target = std::make_unique<TSoftwareTarget>();
  Target->SetTerrainCache(Cache);
  test::UploadBuiltPictures([&](int32_t Slot, const TImage& Image) { Target->UploadTexture(Slot, Image); });
  return Target;
}

void DrawMissionFrames(benchmark::State& State, bool Cache) {
  const std::vector<TDrawList>& Lists = Frames().Lists;
  auto Target = MakeTarget(Cache);
  size_t Next = 0;
  double Heaviest = 0, Total = 0;
  int64_t Count = 0;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    Target->Present(Lists[Next]);
    const double Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    // The first frame, and the wrap back to it, compose the picture from nothing, like
    // the scatter at a mission's start; the heaviest frame is that of steady play.
    if (Next != 0) Heaviest = std::max(Heaviest, Ms);
    Total += Ms;
    ++Count;
    Next = (Next + 1) % Lists.size();
  }
  State.counters["mean_ms"] = Count ? Total / static_cast<double>(Count) : 0;
  State.counters["heaviest_ms"] = Heaviest;
  State.counters["draws"] = static_cast<double>(Lists.empty() ? 0 : Lists[0].Commands.size());
}

void BM_Mission3FramesDirect(benchmark::State& State) { DrawMissionFrames(State, false); }
void BM_Mission3FramesCached(benchmark::State& State) { DrawMissionFrames(State, true); }
BENCHMARK(BM_Mission3FramesDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mission3FramesCached)->Unit(benchmark::kMillisecond);

}  // namespace
