// A started game form for frame and handler tests: the test package (every entry, a
// font whose glyphs decode back to text), a manual clock, a fake window, the timer
// stopped so the test runs frames itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/Hud.h"
#include "game/Stages.h"
#include "pixels/DrawList.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "shell/XSTimer.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace korvala::test {

// The form and everything it is given, with the test package written where start-up
// looks for it. Usable outside GoogleTest (benchmarks).
struct TFormRig {
  explicit TFormRig(uint32_t Start = 100000) : Clock(Start) { Game.Write(Dir.File("paka.pak")); }

  TGamePackage Game;
  TTempDir Dir;
  TManualClock Clock;
  TFakeWindow Window;
  TDXInput Input{Window};
  TDXSound Sound;
  TDXWaveList Waves{Sound};
  TForm1 Form{{Clock, Window, Input, Waves, nullptr, Dir.Path(), Dir.Path()}};

  // The next DoFrame draws: the frame gate opened as if a frame's time had passed.
  void OpenFrameGate() { Form.State.Flow.FLastFrameTick = Clock.TickCount() - kFrameGap - 1; }
};

// Stages of the game frame run on a form's state, as the form's game frame runs them.
struct TFormStage {
  static void RunEnemies(TForm1& F) {
    TGameState& G = F.State;
    korvala::RunEnemies(G.Mission.Hostiles, G.Mission.Player, G.Mission.Effects, G.Shake, G.Scenery, F.Frame());
  }
  static void RunPlayerShots(TForm1& F) {
    TGameState& G = F.State;
    korvala::RunPlayerShots(G.Mission.Player, G.Pilot, G.Mission.Hostiles, G.Mission.Effects, G.Score, G.Shake,
                            F.Frame());
  }
  static void RunEnemyShots(TForm1& F) {
    TGameState& G = F.State;
    korvala::RunEnemyShots(G.Mission.Hostiles, G.Mission.Player, G.Shake, G.Scenery, F.Frame());
  }
  static void RunDebris(TForm1& F) { korvala::RunDebris(F.State.Mission.Effects, F.State.Shake, F.Frame()); }
  static void RunBonuses(TForm1& F) {
    TGameState& G = F.State;
    korvala::RunBonuses(G.Mission.Hostiles, G.Mission.Player, G.Score, G.Hud, G.Shake, F.Frame());
  }
  static void DrawPlayer(TForm1& F) {
    korvala::DrawPlayer(F.State.Mission.Player, F.State.Mission.Effects, F.State.Shake, F.Frame());
  }
  static void RunSmoke(TForm1& F) { korvala::RunSmoke(F.State.Mission.Effects, F.State.Shake, F.Frame()); }
  static void RunExplosions(TForm1& F) { korvala::RunExplosions(F.State.Mission.Effects, F.State.Shake, F.Frame()); }
  static void DrawHud(TForm1& F) {
    TGameState& G = F.State;
    korvala::DrawHud(G.Mission.Player, G.Pilot, G.Hud, G.Shake, F.Frame(), *F.FontEngine());
  }
};

class TFormFixture : public ::testing::Test, public TFormRig {
 protected:
  explicit TFormFixture(uint32_t Start = 100000) : TFormRig(Start) {}

  // Start-up with this config.ini (none when empty); the timer is stopped afterwards.
  void Create(const std::string& Config = "") {
    if (!Config.empty()) Dir.Write("config.ini", Config);
    Form.FormCreate();
    Form.Timer()->SetEnabled(false);
  }
  // Start-up, then mission Mission started as the launch button does, seed fixed.
  void StartGame(int32_t Mission = 0, const std::string& Config = "") {
    Create(Config);
    Form.State.Flow.FMode = mdMenus;
    Form.State.Menus.FChosenMission = Mission;
    Form.StartMission();
    Form.State.Random.SetSeed(12345);
  }
  // One drawn frame at the current tick (the frame gate opened by hand): its list.
  TDrawList Frame() {
    OpenFrameGate();
    Form.DoFrame(nullptr);
    const TDrawList* List = Form.Sprites()->Frames().TakeNewest();
    return List ? *List : TDrawList{};
  }
  // Run inside a frame bracket of its own: what it drew.
  template <typename TRun>
  TDrawList InFrame(TRun&& Run) {
    Form.Sprites()->BeginFrame(0xFFFFFF);
    Run();
    Form.Sprites()->EndFrame();
    const TDrawList* List = Form.Sprites()->Frames().TakeNewest();
    return List ? *List : TDrawList{};
  }
  // One stage of the game frame (of TFormStage) in a frame of its own.
  TDrawList Stage(void (*Step)(TForm1&)) {
    return InFrame([&] { Step(Form); });
  }
  // A patrolling enemy of a created kind at (X, Y), aiming straight at the player's x
  // and already at its target height, so that it neither steers nor moves on its own;
  // its shot not due.
  TEnemy& AddPatrolling(int32_t Kind, double X, double Y) {
    SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, Kind);
    TEnemy& E = Form.State.Mission.Hostiles.FEnemies.back();
    E.X = X;
    E.Y = Y;
    E.Arrived = true;
    E.TargetY = static_cast<int32_t>(Y);
    E.AimOffset = static_cast<int32_t>(Form.State.Mission.Player.FPlayerX - X);
    E.LastShotTick = Clock.TickCount();
    return E;
  }
  // The draws of one texture slot in a list.
  static std::vector<TDrawCommand> OfSlot(const TDrawList& List, int32_t Slot) {
    std::vector<TDrawCommand> Out;
    for (const TDrawCommand& C : List.Commands) {
      if (C.Slot == Slot) Out.push_back(C);
    }
    return Out;
  }
};

}  // namespace korvala::test
