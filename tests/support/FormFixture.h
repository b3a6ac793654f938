// A started game form for frame and handler tests: the test package (every entry, a
// font whose glyphs decode back to text), a manual clock, a fake window, the timer
// stopped so the test runs frames itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/DrawList.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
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
    Form.Flow.FMode = 1;
    Form.Menus.FChosenMission = Mission;
    Form.StartMission();
    Form.FRandom.SetSeed(12345);
  }
  // One drawn frame at the current tick (the frame gate opened by hand): its list.
  TDrawList Frame() {
    Form.Flow.FLastFrameTick = Clock.TickCount() - 35;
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
  // One stage of the game frame (a TForm1 member) in a frame of its own.
  TDrawList Stage(void (TForm1::*Step)()) {
    return InFrame([&] { (Form.*Step)(); });
  }
  // A patrolling enemy of a created kind at (X, Y), aiming straight at the player's x
  // and already at its target height, so that it neither steers nor moves on its own;
  // its shot not due.
  TEnemy& AddPatrolling(int32_t Kind, double X, double Y) {
    Form.SpawnEnemy(Kind);
    TEnemy& E = Form.Hostiles.FEnemies.back();
    E.X = X;
    E.Y = Y;
    E.Arrived = true;
    E.TargetY = static_cast<int32_t>(Y);
    E.AimOffset = static_cast<int32_t>(Form.Player.FPlayerX - X);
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
