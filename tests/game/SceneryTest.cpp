// The scrolling background and the view shake: scattering, the water's wrap, terrain
// patches and clouds moving, recycling and drawing, the shake's decay, and the
// high-graphics switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/support/FormFixture.h"

namespace korvala {
namespace {

// A draw's colour word for opaque white (alpha in the top byte).
constexpr uint32_t kOpaqueWhiteWord = 0xFFFFFFFF;

// Drives the background and shake stage functions one at a time on a seeded form, then checks both
// the state they leave and the draw commands they emit. Tests write layer positions, speeds and
// the shake offset straight into the form's state, run one stage inside a frame, and pick its
// commands out by texture slot. The offset shifts water and terrain sideways, while clouds ignore
// it. The last tests set the clock by hand, since the shake depends on elapsed time, and one runs
// whole frames to check the high-graphics switch.
class SceneryTest : public test::TFormFixture {
 protected:
  SceneryTest() {
    Create();
    // A fixed seed makes each run draw the same numbers, which the checks on exact smallest and
    // largest values rely on.
    Form.State.Random.SetSeed(777);
  }
  // Stage runs inside a frame of its own; the frame's draws.
  template <typename TRun>
  TDrawList Draw(TRun Run) {
    return InFrame(Run);
  }
  TDrawList WaterAndTerrain() {
    return Draw([this] { RunWaterAndTerrain(Form.State.Scenery, Form.State.Shake, Form.Frame()); });
  }
  TDrawList Clouds() {
    return Draw([this] { RunClouds(Form.State.Scenery, Form.Frame()); });
  }
  // Builds an expected command cut from part of a texture; the single Scale and Center each fill
  // both axes.
  static TDrawCommand Sprite(int32_t Slot, TRect Source, float X, float Y, float Scale, float Center,
                             float Rotation, uint32_t Color) {
    return TDrawCommand{Slot, false, Source, X, Y, Scale, Scale, Center, Center, Rotation, Color};
  }
  void HideAllTerrain() {
    // Y is 0 as well as Visible being false, because hidden patches still move and would be
    // recycled, perhaps visibly, once past 600.
    for (TTerrainPatch& P : Form.State.Scenery.FTerrain) P = TTerrainPatch{0, 0, 0, 0, 0, false};
  }
};

TEST_F(SceneryTest, ScatterUsesTheSceneryValues) {
  Form.State.Scenery.FCloudAlpha = 230;
  Form.State.Scenery.FCloudAlphaRange = 22;
  Form.State.Scenery.FCloudKind = 1;
  Form.State.Scenery.FTerrainKind = 2;
  Form.State.Scenery.FTerrainCount = 50;
  Form.State.Scenery.FTerrain[49].Visible = false;  // the last one below the count is shown
  Form.State.Scenery.FTerrain[50].Visible = false;  // from the count on a patch keeps its visibility
  Form.State.Scenery.FTerrain[70].Visible = true;
  Form.State.Scenery.FTerrain[80].Visible = false;
  ScatterScenery(Form.State.Scenery, Form.State.Random);

  // Collecting the values seen lets the test check that both ends of a range occur, not just that
  // nothing falls outside it.
  std::set<int32_t> Speeds, Scales, Alphas, Columns;
  for (const TCloud& C : Form.State.Scenery.FClouds) {
    EXPECT_GE(C.X, -100);
    EXPECT_LT(C.X, 900);
    EXPECT_GE(C.Y, -100);
    EXPECT_LT(C.Y, 600);
    EXPECT_EQ(C.Kind, 1);
    Speeds.insert(C.Speed);
    Scales.insert(C.Scale10);
    Alphas.insert(C.Alpha);
  }
  // The ends must really turn up among the clouds, so changing the number or order of random draws
  // in the scatter can fail these checks even with correct ranges.
  EXPECT_EQ(Speeds, (std::set<int32_t>{5, 6}));
  EXPECT_EQ(*Scales.begin(), 5);
  EXPECT_EQ(*Scales.rbegin(), 14);
  EXPECT_EQ(*Alphas.begin(), 230);
  // The range is exclusive at the top: 230 + 22 - 1 = 251.
  EXPECT_EQ(*Alphas.rbegin(), 251);

  for (size_t i = 0; i < Form.State.Scenery.FTerrain.size(); ++i) {
    const TTerrainPatch& P = Form.State.Scenery.FTerrain[i];
    EXPECT_GE(P.X, -100);
    EXPECT_LT(P.X, 500);
    EXPECT_GE(P.Y, -100);
    EXPECT_LT(P.Y, 600);
    EXPECT_GE(P.Angle, 0);
    EXPECT_LT(P.Angle, 360);
    // The row comes from FTerrainKind, the same for the whole table, while the column varies per
    // patch.
    EXPECT_EQ(P.Row, 2);
    Columns.insert(P.Column);
    if (i < 50) {
      EXPECT_TRUE(P.Visible) << i;
    }
  }
  EXPECT_EQ(Columns, (std::set<int32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(Form.State.Scenery.FTerrain[49].Visible);
  EXPECT_FALSE(Form.State.Scenery.FTerrain[50].Visible);
  EXPECT_TRUE(Form.State.Scenery.FTerrain[70].Visible);
  EXPECT_FALSE(Form.State.Scenery.FTerrain[80].Visible);
}

TEST_F(SceneryTest, WaterMovesAndResetsToZeroPastTheRepeat) {
  struct Case {
    int32_t Speed, Before, After;
  };
  // Each step is the scroll speed + 2, and the wrap is tested before the step. At speed 3, 1195
  // becomes 1200 and stays there for that frame; the next frame resets it to 0 and adds 5. The
  // overshoot is dropped: at speed 5, 1204 gives 7, not 11.
  const Case Cases[] = {
      {3, 0, 5},       {3, 1190, 1195}, {3, 1195, 1200}, {3, 1200, 5},
      {5, 1190, 1197}, {5, 1197, 1204}, {5, 1204, 7},    {0, 1199, 1201},
  };
  HideAllTerrain();
  for (const Case& C : Cases) {
    Form.State.Scenery.FScrollSpeed = C.Speed;
    Form.State.Scenery.FWaterY = C.Before;
    Form.State.Shake.FShakeOffset = 3;
    const TDrawList List = WaterAndTerrain();
    EXPECT_EQ(Form.State.Scenery.FWaterY, C.After) << C.Speed << " from " << C.Before;
    const std::vector<TDrawCommand> Water = OfSlot(List, 23);
    ASSERT_EQ(Water.size(), 2u);
    // The base is -100 and the shake adds 3. Y carries no shake, and the second copy lies exactly
    // 1200 below the first so that the pair scrolls as one surface.
    EXPECT_EQ(Water[0].X, -97);
    EXPECT_EQ(Water[0].Y, static_cast<float>(C.After - 1200));
    EXPECT_EQ(Water[1].X, -97);
    EXPECT_EQ(Water[1].Y, static_cast<float>(C.After));
    EXPECT_TRUE(Water[0].WholeTexture);
    EXPECT_EQ(Water[1].Color, kOpaqueWhiteWord);
    EXPECT_EQ(List.Commands.size(), 2u);  // every patch hidden
  }
}

TEST_F(SceneryTest, TerrainPatchesMoveRecycleAndDraw) {
  HideAllTerrain();
  Form.State.Scenery.FScrollSpeed = 4;
  Form.State.Shake.FShakeOffset = 6;
  Form.State.Scenery.FTerrainKind = 3;
  Form.State.Scenery.FTerrainCount = 5;
  Form.State.Scenery.FTerrain[1] = TTerrainPatch{120, 600, 33, 2, 1, true};   // exactly 600: still moves on
  Form.State.Scenery.FTerrain[2] = TTerrainPatch{10, 601, 33, 2, 1, true};    // below the screen: recycled
  Form.State.Scenery.FTerrain[3] = TTerrainPatch{-50, -30, 200, 3, 0, false}; // hidden: moves, not drawn
  // Index 9 is not below the count of 5, so recycling moves this patch to the top but also hides
  // it.
  Form.State.Scenery.FTerrain[9] = TTerrainPatch{0, 700, 0, 0, 0, true};      // recycled beyond the count
  const TDrawList List = WaterAndTerrain();

  EXPECT_EQ(Form.State.Scenery.FTerrain[1].Y, 606);
  EXPECT_EQ(Form.State.Scenery.FTerrain[3].Y, -24);
  const TTerrainPatch& New = Form.State.Scenery.FTerrain[2];
  // A recycled patch is placed at -400 without the frame's step of 4 + 2, unlike the patches that
  // move on.
  EXPECT_EQ(New.Y, -400);
  EXPECT_GE(New.X, -100);
  EXPECT_LT(New.X, 500);
  EXPECT_EQ(New.Row, 3);
  EXPECT_TRUE(New.Visible);
  EXPECT_FALSE(Form.State.Scenery.FTerrain[9].Visible);
  EXPECT_EQ(Form.State.Scenery.FTerrain[9].Y, -400);

  // Column and row pick a 400-pixel square: column 2, row 1 starts at (800, 400). X is 120 plus
  // the shake of 6, and Y is 600 plus the step of 6. Comparing the whole list also proves that
  // patches 3 and 9 are not drawn.
  const std::vector<TDrawCommand> Expected = {
      Sprite(22, {800, 400, 1200, 800}, 126, 606, 1, 200, 33, kOpaqueWhiteWord),
      // A recycled patch is already drawn at the top in the same frame.
      Sprite(22, {400 * New.Column, 1200, 400 * New.Column + 400, 1600}, static_cast<float>(New.X + 6), -400, 1,
             200, static_cast<float>(New.Angle), kOpaqueWhiteWord),
  };
  EXPECT_EQ(OfSlot(List, 22), Expected);
}

TEST_F(SceneryTest, RecycledPatchesFollowTheTerrainCount) {
  struct Case {
    int32_t Count;
    int32_t Visible;  // patches shown after all have been recycled
  };
  // A count of 255 exceeds the table, so all 101 patches show; a count of 0 hides even those that
  // were visible before.
  for (const Case& C : {Case{255, 101}, Case{0, 0}, Case{40, 40}}) {
    // Refilled for each case, since the previous one left the patches at -400; at 650 a single run
    // recycles them all.
    for (TTerrainPatch& P : Form.State.Scenery.FTerrain) P = TTerrainPatch{0, 650, 0, 0, 0, true};
    Form.State.Scenery.FTerrainCount = C.Count;
    const TDrawList List = WaterAndTerrain();
    const auto Shown = std::count_if(Form.State.Scenery.FTerrain.begin(), Form.State.Scenery.FTerrain.end(),
                                     [](const TTerrainPatch& P) { return P.Visible; });
    EXPECT_EQ(Shown, C.Visible) << C.Count;
    EXPECT_EQ(OfSlot(List, 22).size(), static_cast<size_t>(C.Visible)) << C.Count;
  }
}

TEST_F(SceneryTest, CloudsMoveRecycleAndDrawWithoutTheShake) {
  Form.State.Scenery.FScrollSpeed = 2;
  Form.State.Shake.FShakeOffset = 9;
  Form.State.Scenery.FCloudAlpha = 60;
  Form.State.Scenery.FCloudAlphaRange = 10;
  Form.State.Scenery.FCloudKind = 2;
  for (TCloud& C : Form.State.Scenery.FClouds) C = TCloud{10, -500, 5, 100, 10, 0};
  Form.State.Scenery.FClouds[0] = TCloud{40, 100, 6, 300, 14, 1};  // only the low 8 bits of the opacity
  Form.State.Scenery.FClouds[1] = TCloud{0, 601, 5, 80, 5, 0};     // recycled at the top
  Form.State.Scenery.FClouds[2] = TCloud{-60, 600, 5, 255, 5, 3};  // exactly 600: still moves on
  const TDrawList List = Clouds();

  const std::vector<TDrawCommand> Drawn = OfSlot(List, 1);
  ASSERT_EQ(Drawn.size(), 101u);
  // The cloud moves by its own speed plus the scroll speed, 100 + 6 + 2 = 108, and X stays 40
  // despite the shake of 9. Opacity 300 is 0x12C, of which 0x2C reaches the colour word.
  TDrawCommand First = Sprite(1, {200, 0, 400, 200}, 40, 108, 1.4f, 50, 0, 0x2CFFFFFF);
  EXPECT_EQ(Drawn[0], First);
  const TCloud& New = Form.State.Scenery.FClouds[1];
  // As with terrain, the recycled cloud takes no step in this frame.
  EXPECT_EQ(New.Y, -200);
  EXPECT_GE(New.X, -100);
  EXPECT_LT(New.X, 900);
  EXPECT_GE(New.Alpha, 60);
  EXPECT_LT(New.Alpha, 70);
  EXPECT_GE(New.Scale10, 5);
  EXPECT_LE(New.Scale10, 14);
  EXPECT_EQ(New.Kind, 2);
  const float Scale = static_cast<float>(New.Scale10) / 10;
  EXPECT_EQ(Drawn[1], Sprite(1, {400, 0, 600, 200}, static_cast<float>(New.X), -200, Scale, 50, 0,
                             (static_cast<uint32_t>(New.Alpha) << 24) | 0xFFFFFF));
  EXPECT_EQ(Drawn[2], Sprite(1, {600, 0, 800, 200}, -60, 607, 0.5f, 50, 0, kOpaqueWhiteWord));
  EXPECT_EQ(Drawn[100].Y, -493);
}

TEST_F(SceneryTest, WithoutHighGraphicsTheLayersStandStill) {
  Form.State.Settings.FHighGraphics = false;
  Form.State.Flow.FMode = mdMenus;
  Form.State.Menus.FChosenMission = 0;
  Form.StartMission();
  Frame();  // step 0 scatters
  // Noted only after the scattering frame, which gives the patches and clouds new positions.
  const int32_t Water = Form.State.Scenery.FWaterY;
  const TTerrainPatch Patch = Form.State.Scenery.FTerrain[4];
  const TCloud Cloud = Form.State.Scenery.FClouds[4];
  Clock.Advance(35);
  const TDrawList List = Frame();
  EXPECT_EQ(Form.State.Scenery.FWaterY, Water);
  EXPECT_EQ(Form.State.Scenery.FTerrain[4].Y, Patch.Y);
  EXPECT_EQ(Form.State.Scenery.FClouds[4].Y, Cloud.Y);
  for (const int32_t Slot : {1, 22, 23}) EXPECT_TRUE(OfSlot(List, Slot).empty()) << Slot;

  Form.State.Settings.FHighGraphics = true;
  Clock.Advance(35);
  const TDrawList High = Frame();
  // One step of 7, not two: the layers resume from where they stood, with no catching up for the
  // frame spent switched off.
  EXPECT_EQ(Form.State.Scenery.FWaterY, Water + 7);
  EXPECT_EQ(OfSlot(High, 23).size(), 2u);
  EXPECT_EQ(OfSlot(High, 1).size(), 101u);
}

// The largest offset the shake gives, over many frames at the same moment.
TEST_F(SceneryTest, ShakeShrinksLinearlyAndStops) {
  struct Case {
    uint32_t After;    // ms since the start
    int32_t Largest;   // the largest offset seen
    bool Shaking;
  };
  // The limit falls from 15 in proportion to the time left, is rounded down, and the offset stays
  // below it. At 500 ms, 7.5 becomes 7, so 6 is the largest; at 999 ms the limit is already 0
  // although the shake still runs.
  const Case Cases[] = {{0, 14, true}, {500, 6, true}, {999, 0, true}, {1000, 0, false}, {5000, 0, false}};
  for (const Case& C : Cases) {
    // The 32-bit counter wraps 256 ms later, so the cases from 500 ms on need the elapsed time
    // taken by unsigned subtraction.
    Clock.Set(0xFFFFFF00u);  // across the counter's wrap
    StartShake(Form.State.Shake, Form.Frame().Clock, 15, 1000);
    Clock.Advance(C.After);
    int32_t Largest = 0;
    // The clock stands still here, so each update only draws a new offset under the same limit;
    // 300 draws make the largest one all but certain to appear.
    for (int i = 0; i < 300; ++i) {
      UpdateShake(Form.State.Shake, Form.Frame());
      ASSERT_GE(Form.State.Shake.FShakeOffset, 0);
      Largest = std::max(Largest, Form.State.Shake.FShakeOffset);
    }
    EXPECT_EQ(Largest, C.Largest) << C.After;
    EXPECT_EQ(Form.State.Shake.FShaking, C.Shaking) << C.After;
  }
}

TEST_F(SceneryTest, ANewShakeReplacesTheRunningOne) {
  StartShake(Form.State.Shake, Form.Frame().Clock, 15, 1000);
  Clock.Advance(900);
  StartShake(Form.State.Shake, Form.Frame().Clock, 40, 3000);
  int32_t Largest = 0;
  for (int i = 0; i < 300; ++i) {
    UpdateShake(Form.State.Shake, Form.Frame());
    Largest = std::max(Largest, Form.State.Shake.FShakeOffset);
  }
  // Both strength and start time must be replaced: with the old start, 900 of 3000 ms would have
  // passed and the limit would be 28, giving 27 at most.
  EXPECT_EQ(Largest, 39);
  // The loop left the clock alone, so this is 2999 ms into the second shake, its last running
  // millisecond.
  Clock.Advance(2999);
  UpdateShake(Form.State.Shake, Form.Frame());
  EXPECT_TRUE(Form.State.Shake.FShaking);
  Clock.Advance(1);
  UpdateShake(Form.State.Shake, Form.Frame());
  EXPECT_FALSE(Form.State.Shake.FShaking);
  // The update that ends the shake also clears the offset, otherwise the view would stay shifted,
  // because later updates do not touch it.
  EXPECT_EQ(Form.State.Shake.FShakeOffset, 0);

  // Without a shake the offset is left as it is.
  Form.State.Shake.FShakeOffset = 7;
  UpdateShake(Form.State.Shake, Form.Frame());
  EXPECT_EQ(Form.State.Shake.FShakeOffset, 7);
}

}  // namespace
}  // namespace korvala
