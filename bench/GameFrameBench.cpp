// A busy game frame: every stage of a running mission with full lists of enemies,
// shots, bonuses and effects. The lists are put back before each frame, so every
// iteration does the same work. Also counts the heap allocations the frame makes:
// the game's lists keep their capacity, so a steady frame should make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/Input.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "shell/XSTimer.h"
#include "tests/support/FormFixture.h"

namespace {
std::atomic<uint64_t> GAllocations{0};
}

// The replaced operators pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t Size) {
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* P = std::malloc(Size == 0 ? 1 : Size)) return P;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace {

using namespace korvala;

struct TGameRig : test::TFormRig {
  TGameRig() {
    Form.FormCreate();
    Form.Timer()->SetEnabled(false);
    Form.State.Menus.FChosenMission = 0;
    Form.StartMission();
    Form.State.Random.SetSeed(7);
    Form.State.Scenery.FScrollSpeed = 5;
    for (int32_t i = 0; i < 40; ++i) SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, i % 5);
    for (TEnemy& E : Form.State.Mission.Hostiles.FEnemies) E.Y = 40 + (E.X / 8);  // on screen, spread out
    for (int32_t i = 0; i < 200; ++i) Form.State.Mission.Player.FShots.push_back({i * 4, 100 + i * 2, i % 5, i % 5 == 4});
    for (int32_t i = 0; i < 60; ++i) Form.State.Mission.Hostiles.FEnemyShots.push_back({i * 13, i * 9, 15, 20, i % 4, false});
    for (int32_t i = 0; i < 10; ++i) Form.State.Mission.Hostiles.FBonuses.push_back({i * 70, i * 40, 3, i % 3, false});
    for (int32_t i = 0; i < 20; ++i) SpawnExplosion(Form.State.Mission.Effects, Form.Frame().Clock, i * 40.0, i * 25.0);
    for (int32_t i = 0; i < 60; ++i) SpawnSmoke(Form.State.Mission.Effects, Form.Frame(), i * 13.0, i * 9.0, 100);
    for (int32_t i = 0; i < 30; ++i) SpawnDebris(Form.State.Mission.Effects, Form.Frame(), i * 25.0, i * 17.0, i * 12.0, 6);
    ShowInfoText(Form.State.Hud, Form.Frame().Clock, "Pretinieki");
    Saved = {Form.State.Scenery, Form.State.Mission.Player, Form.State.Mission.Hostiles, Form.State.Mission.Effects};
    for (int i = 0; i < 3; ++i) Frame();  // lists and the draw list reach their sizes
  }
  // Puts the state the frame changes back as it was; assignment keeps each list's storage.
  void Restore() {
    Form.State.Scenery = Saved.Scenery;
    Form.State.Mission.Player = Saved.Player;
    Form.State.Mission.Hostiles = Saved.Hostiles;
    Form.State.Mission.Effects = Saved.Effects;
    Form.State.Flow.FMode = mdGame;
  }
  void Frame() {
    Restore();
    Clock.Advance(35);
    OpenFrameGate();
    Form.DoFrame(nullptr);
  }

  struct {
    TScenery Scenery;
    TPlayerState Player;
    THostiles Hostiles;
    TEffects Effects;
  } Saved;
};

void BM_BusyGameFrame(benchmark::State& State) {
  TGameRig Rig;
  uint64_t Allocations = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Rig.Restore();
    Rig.Clock.Advance(35);
    Rig.OpenFrameGate();
    const uint64_t Before = GAllocations.load(std::memory_order_relaxed);
    State.ResumeTiming();
    Rig.Form.DoFrame(nullptr);
    State.PauseTiming();
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
    benchmark::DoNotOptimize(Rig.Form.Sprites()->Frames().TakeNewest());
    State.ResumeTiming();
  }
  State.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(Allocations), benchmark::Counter::kAvgIterations);
  State.counters["draws"] = static_cast<double>(Rig.Form.Sprites()->Frames().Current()
                                                    ? Rig.Form.Sprites()->Frames().Current()->Commands.size()
                                                    : 0);
}
BENCHMARK(BM_BusyGameFrame);

}  // namespace
