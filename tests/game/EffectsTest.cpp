// Explosions, smoke and debris: what the three creating operations store, with and
// without high graphics; the smoke's growth, fading and end; the debris's flight, fall,
// trail and end; the explosion's frames; and their painting order in the game frame.
#include <gtest/gtest.h>

#include <vector>

#include "services/Random.h"
#include "tests/support/FormFixture.h"

namespace korvala {
namespace {

// Each painted command carries a Slot number, and the tests use these three to pick one effect's
// draws out of a pass or a whole frame.
constexpr int32_t SlotExplode = 15;
constexpr int32_t SlotSmoke = 16;
constexpr int32_t SlotParts = 17;

// Every test starts in a running game. It puts records into the effect lists, by the spawn
// functions or by hand, sets the clock or back-dates the records' ticks, and runs one stage
// through Pass or the whole game through Frame. It then checks both sides of the result: the
// stored record and the draw commands.
class EffectsTest : public test::TFormFixture {
 protected:
  void SetUp() override {
    StartGame(0);
    // Smoke and debris are created only with high graphics, so without this most tests here would
    // find empty lists.
    Form.State.Settings.FHighGraphics = true;
  }

  // One pass inside a frame bracket: what it drew.
  TDrawList Pass(void (*Step)(TForm1&)) { return Stage(Step); }
  // LastTick is the tick of the puff's last growth step, so callers back-date it to make a step
  // due. The reference points into FSmoke and ends when that list is cleared, which is why looping
  // tests fetch a new one each round.
  TSmokePuff& AddPuff(int32_t X, int32_t Y, int32_t Size, int32_t MaxSize, uint32_t LastTick,
                      int32_t Angle = 0) {
    Form.State.Mission.Effects.FSmoke.push_back({X, Y, Size, MaxSize, LastTick, Angle, false});
    return Form.State.Mission.Effects.FSmoke.back();
  }
  // The piece is born now, so its age is 0. LastTick keeps its default, with which the first pass
  // already moves the piece; a test of the step interval must set it itself.
  TDebris& AddPiece(int32_t X, int32_t Y, int32_t Heading, int32_t Speed, int32_t Spin = 0,
                    int32_t Frame = 0) {
    TDebris D;
    D.X = X;
    D.Y = Y;
    D.Heading = Heading;
    D.Speed = Speed;
    D.Spin = Spin;
    D.Frame = Frame;
    D.StartTick = Clock.TickCount();
    Form.State.Mission.Effects.FDebris.push_back(D);
    return Form.State.Mission.Effects.FDebris.back();
  }
};

TEST_F(EffectsTest, CreatingStoresTruncatedValuesAndOnlyExplosionsWithoutHighGraphics) {
  for (const bool High : {true, false}) {
    SCOPED_TRACE(High);
    Form.State.Settings.FHighGraphics = High;
    Form.State.Mission.Effects.FExplosions.clear();
    Form.State.Mission.Effects.FSmoke.clear();
    Form.State.Mission.Effects.FDebris.clear();
    const uint32_t Now = Clock.TickCount();
    // A copy of the generator taken before the calls. Repeating the expected draws on it predicts
    // the random fields, and equal seeds at the end show that nothing more and nothing less was
    // drawn.
    TRandom Expected = Form.State.Random;

    // The fractions tell truncation towards zero from rounding down or to nearest: -10.7 must
    // become -10, not -11, and 99.99 must become 99, not 100.
    SpawnExplosion(Form.State.Mission.Effects, Form.Frame().Clock, -10.7, 20.9);
    SpawnSmoke(Form.State.Mission.Effects, Form.Frame(), -3.5, 99.99, 70.9);
    SpawnDebris(Form.State.Mission.Effects, Form.Frame(), 5.5, -0.5, 359.9, 12.7);

    ASSERT_EQ(Form.State.Mission.Effects.FExplosions.size(), 1u);
    EXPECT_EQ(Form.State.Mission.Effects.FExplosions[0].StartTick, Now);
    EXPECT_EQ(Form.State.Mission.Effects.FExplosions[0].X, -10);
    EXPECT_EQ(Form.State.Mission.Effects.FExplosions[0].Y, 20);
    if (!High) {
      EXPECT_TRUE(Form.State.Mission.Effects.FSmoke.empty());
      EXPECT_TRUE(Form.State.Mission.Effects.FDebris.empty());
      EXPECT_EQ(Form.State.Random.Seed(), Expected.Seed());  // nothing drawn from the generator
      continue;
    }
    // These draws must keep the order of the calls above: the smoke's angle first, then the
    // debris's spin and picture. The explosion draws nothing when it is created.
    const int32_t Angle = Expected.Random(360);
    const int32_t Spin = Expected.Random(360);
    const int32_t Frame = Expected.Random(3);
    ASSERT_EQ(Form.State.Mission.Effects.FSmoke.size(), 1u);
    const TSmokePuff& P = Form.State.Mission.Effects.FSmoke[0];
    EXPECT_EQ(P.X, -3);
    EXPECT_EQ(P.Y, 99);
    // The starting size is 30 whatever the MaxSize; only the limit comes from the caller.
    EXPECT_EQ(P.Size, 30);
    EXPECT_EQ(P.MaxSize, 70);
    EXPECT_EQ(P.LastTick, Now);
    EXPECT_EQ(P.Angle, Angle);
    EXPECT_FALSE(P.Dead);
    ASSERT_EQ(Form.State.Mission.Effects.FDebris.size(), 1u);
    const TDebris& D = Form.State.Mission.Effects.FDebris[0];
    EXPECT_EQ(D.X, 5);
    EXPECT_EQ(D.Y, 0);
    EXPECT_EQ(D.Heading, 359);
    EXPECT_EQ(D.Speed, 12);
    EXPECT_EQ(D.Spin, Spin);
    EXPECT_EQ(D.Frame, Frame);
    EXPECT_EQ(D.StartTick, Now);
    // Unlike a puff, which starts with LastTick at now and must wait for its first step, a new
    // piece starts at 0 and so is normally due in its first pass.
    EXPECT_EQ(D.LastTick, 0u);
    EXPECT_FALSE(D.Dead);
    EXPECT_EQ(Form.State.Random.Seed(), Expected.Seed());
  }
}

TEST_F(EffectsTest, RandomPicturesAndAnglesCoverTheirRanges) {
  std::vector<int> Frames(3), Angles(360);
  for (int i = 0; i < 4000; ++i) {
    SpawnDebris(Form.State.Mission.Effects, Form.Frame(), 0, 0, 0, 0);
    SpawnSmoke(Form.State.Mission.Effects, Form.Frame(), 0, 0, 100);
    // at() throws on an index outside the vector, so this line also checks that no picture exceeds
    // 2 and, below, no angle exceeds 359.
    ++Frames.at(static_cast<size_t>(Form.State.Mission.Effects.FDebris.back().Frame));
    ++Angles.at(static_cast<size_t>(Form.State.Mission.Effects.FSmoke.back().Angle));
  }
  // An even spread gives about 1333 of each picture in 4000 draws, so 1000 leaves room for chance.
  for (int N : Frames) EXPECT_GT(N, 1000);
  EXPECT_GT(Angles.front(), 0);
  EXPECT_GT(Angles.back(), 0);
}

TEST_F(EffectsTest, APuffGrowsAndSinksOnlyWhenMoreThanThirtyMsHavePassed) {
  const uint32_t Now = Clock.TickCount();
  const struct {
    uint32_t Since;
    int32_t Size, Y;
  } Cases[] = {{0, 30, 200}, {30, 30, 200}, {31, 32, 210}, {5000, 32, 210}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Since);
    Form.State.Mission.Effects.FSmoke.clear();
    TSmokePuff& P = AddPuff(100, 200, 30, 100, Now - C.Since);
    Pass(test::TFormStage::RunSmoke);
    EXPECT_EQ(P.Size, C.Size);
    EXPECT_EQ(P.Y, C.Y);
    // A step sets LastTick to the current tick, not to the old one plus 30; without a step it
    // stays untouched.
    EXPECT_EQ(P.LastTick, C.Size == 30 ? Now - C.Since : Now);
  }
}

TEST_F(EffectsTest, APuffIsDrawnScaledAboutItsMiddleFadingWithItsSize) {
  Form.State.Shake.FShakeOffset = 5;
  // The puff is 31 ms behind, so it grows before it is drawn: size 48 becomes 50 and y 200 becomes
  // 210. The shake moves x only, from 100 to 105. The centre 12.5 is half of the scaled side, 50 x
  // 0.5 = 25.
  AddPuff(100, 200, 48, 100, Clock.TickCount() - 31, 45);
  const std::vector<TDrawCommand> Draws = OfSlot(Pass(test::TFormStage::RunSmoke), SlotSmoke);
  ASSERT_EQ(Draws.size(), 1u);
  const TDrawCommand& C = Draws[0];
  EXPECT_EQ(C.Source, (TRect{0, 0, 50, 50}));
  EXPECT_FALSE(C.WholeTexture);
  EXPECT_FLOAT_EQ(C.X, 105);
  EXPECT_FLOAT_EQ(C.Y, 210);
  EXPECT_FLOAT_EQ(C.ScaleX, 0.5f);
  EXPECT_FLOAT_EQ(C.ScaleY, 0.5f);
  EXPECT_FLOAT_EQ(C.CenterX, 12.5f);
  EXPECT_FLOAT_EQ(C.CenterY, 12.5f);
  EXPECT_FLOAT_EQ(C.Rotation, 45);  // the angle's value, handed on as radians
  EXPECT_EQ(C.Color, 0x64FFFFFFu);  // alpha 200 - 2 x 50
}

// A puff made at tick T and passed every 35 ms from T on: shown while its size is
// below MaxSize, finished after its 36th growth step, never shown again. A MaxSize above
// 100 (no caller makes one) shows the puff also in the frame that finishes it, with its
// opacity stopped at 0.
TEST_F(EffectsTest, APuffsLifeByMaxSize) {
  const struct {
    int32_t MaxSize;
    int Shown;
  } Cases[] = {{20, 0}, {30, 0}, {31, 1}, {40, 5}, {70, 20}, {100, 35}, {103, 37}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.MaxSize);
    Form.State.Mission.Effects.FSmoke.clear();
    SpawnSmoke(Form.State.Mission.Effects, Form.Frame(), 300, 100, C.MaxSize);
    // The reference stays usable to the end because a finished puff is only marked Dead and
    // remains in the list.
    const TSmokePuff& P = Form.State.Mission.Effects.FSmoke[0];
    int Shown = 0, DeadAt = -1;
    std::vector<uint32_t> Alphas;
    for (int f = 0; f < 45; ++f) {
      for (const TDrawCommand& D : OfSlot(Pass(test::TFormStage::RunSmoke), SlotSmoke)) {
        ++Shown;
        Alphas.push_back(D.Color >> 24);
      }
      if (P.Dead && DeadAt < 0) DeadAt = f;
      Clock.Advance(35);
    }
    EXPECT_EQ(Shown, C.Shown);
    // The 36th step is the first to pass 100, at 30 + 72 = 102. This limit does not depend on
    // MaxSize, so a puff with a small one lives on unseen until then.
    EXPECT_EQ(DeadAt, 36);
    EXPECT_EQ(P.Size, 102);
    EXPECT_EQ(P.Y, 100 + 360);
    // Opacity is 200 - 2 x size, which is 140 - 4i in pass i. It reaches 0 at size 100 in pass 35,
    // and size 102 would give -4; only the MaxSize 103 case gets that far.
    for (size_t i = 0; i < Alphas.size(); ++i) EXPECT_EQ(Alphas[i], i < 35 ? 140 - 4 * i : 0) << i;
  }
}

TEST_F(EffectsTest, APieceFliesAlongItsHeadingAndFallsTenPerStep) {
  struct Case {
    int32_t X, Y, Heading, Speed, Spin;
    int32_t WantX, WantY, WantSpin;
  };
  // Heading 0 points down and 90 to the right, so x moves by speed times sine and y by speed times
  // cosine, plus 10. The spin grows by the heading in radians, truncated: 180 degrees are 3.14 and
  // add 3, while 45 degrees are 0.79 and add nothing.
  const Case Cases[] = {
      {100, 200, 0, 10, 100, 100, 220, 100},   // straight down: flight plus fall
      {100, 200, 180, 10, 100, 100, 200, 103}, // straight up: the fall cancels it
      {100, 200, 90, 10, 5, 110, 210, 6},      // to the right
      {100, 200, 270, 5, 5, 95, 210, 9},       // to the left
      {0, 0, 45, 10, 0, 7, 17, 0},             // 7.07 each way, truncated
      {0, 0, 225, 10, 0, -7, 3, 3},            // -7.07 truncated towards zero
      {-3, -50, 359, 0, 350, -3, -40, 356},    // no speed: only the fall
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "heading " << C.Heading << " speed " << C.Speed);
    Form.State.Mission.Effects.FDebris.clear();
    TDebris& D = AddPiece(C.X, C.Y, C.Heading, C.Speed, C.Spin);
    Pass(test::TFormStage::RunDebris);
    EXPECT_EQ(D.X, C.WantX);
    EXPECT_EQ(D.Y, C.WantY);
    EXPECT_EQ(D.Spin, C.WantSpin);
    EXPECT_EQ(D.LastTick, Clock.TickCount());
    EXPECT_FALSE(D.Dead);
  }
}

TEST_F(EffectsTest, APieceStepsOnlyWhenMoreThanTwentyMsHavePassed) {
  // The limit is exclusive: at exactly 20 ms the piece stays at y 200, and at 21 ms it moves by
  // speed 10 plus fall 10 to 220.
  for (const uint32_t Since : {0u, 20u, 21u}) {
    SCOPED_TRACE(Since);
    Form.State.Mission.Effects.FDebris.clear();
    TDebris& D = AddPiece(100, 200, 0, 10);
    D.LastTick = Clock.TickCount() - Since;
    Pass(test::TFormStage::RunDebris);
    EXPECT_EQ(D.Y, Since > 20 ? 220 : 200);
  }
}

TEST_F(EffectsTest, APieceTrailsSmokeAndIsDrawnSpinningAboutItsMiddle) {
  Form.State.Shake.FShakeOffset = 3;
  AddPiece(100, 200, 90, 10, 5, 2);
  // A dead piece beside the live one, to show that it is neither drawn nor trails smoke.
  AddPiece(400, 300, 0, 0, 7, 1).Dead = true;
  const std::vector<TDrawCommand> Draws = OfSlot(Pass(test::TFormStage::RunDebris), SlotParts);
  ASSERT_EQ(Draws.size(), 1u);
  const TDrawCommand& C = Draws[0];
  EXPECT_EQ(C.Source, (TRect{40, 0, 60, 20}));
  // The piece flies from 100 to 110 and the shake of 3 is added for drawing only; the trail puff
  // below is stored at 110.
  EXPECT_FLOAT_EQ(C.X, 113);
  EXPECT_FLOAT_EQ(C.Y, 210);
  EXPECT_EQ(C.ScaleX, 1);
  EXPECT_EQ(C.ScaleY, 1);
  EXPECT_EQ(C.CenterX, 10);
  EXPECT_EQ(C.CenterY, 10);
  EXPECT_FLOAT_EQ(C.Rotation, 6);
  EXPECT_EQ(C.Color, 0xFFFFFFFFu);
  ASSERT_EQ(Form.State.Mission.Effects.FSmoke.size(), 1u);  // from the live piece only, where it now is
  EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].X, 110);
  EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].Y, 210);
  EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].MaxSize, 40);
}

// The frame that finds a piece older than 700 ms still moves it, trails its smoke and
// draws it; from the next frame on it is skipped.
TEST_F(EffectsTest, APieceEndsAfterSevenHundredMsWithOneLastStep) {
  for (const uint32_t Age : {700u, 701u}) {
    SCOPED_TRACE(Age);
    Form.State.Mission.Effects.FDebris.clear();
    Form.State.Mission.Effects.FSmoke.clear();
    TDebris& D = AddPiece(100, 200, 0, 10);
    D.StartTick = Clock.TickCount() - Age;
    EXPECT_EQ(OfSlot(Pass(test::TFormStage::RunDebris), SlotParts).size(), 1u);
    EXPECT_EQ(D.Dead, Age > 700);
    EXPECT_EQ(D.Y, 220);
    EXPECT_EQ(Form.State.Mission.Effects.FSmoke.size(), 1u);
    // 35 ms exceed the 20 ms step limit, so a live piece moves again. The piece aged 700 is now
    // 735 ms old, which makes this its last step: still drawn, moved to 240, and leaving a second
    // puff.
    Clock.Advance(35);
    EXPECT_EQ(OfSlot(Pass(test::TFormStage::RunDebris), SlotParts).size(), Age > 700 ? 0u : 1u);
    EXPECT_EQ(D.Y, Age > 700 ? 220 : 240);
    EXPECT_EQ(Form.State.Mission.Effects.FSmoke.size(), Age > 700 ? 1u : 2u);
  }
}

TEST_F(EffectsTest, ExplosionFramesByAgeAndNothingFromFourHundredMs) {
  const struct {
    uint32_t Age;
    int32_t Frame;  // -1: not drawn
  } Cases[] = {{0, 0}, {99, 0}, {100, 1}, {250, 2}, {399, 3}, {400, -1}, {100000, -1}};
  Form.State.Shake.FShakeOffset = 9;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Age);
    Form.State.Mission.Effects.FExplosions.clear();
    Form.State.Mission.Effects.FExplosions.push_back({Clock.TickCount() - C.Age, 50, -20});
    // The angle is drawn from the generator at painting time, not stored with the explosion, so
    // the copy must be taken right before the pass.
    TRandom Expected = Form.State.Random;
    const std::vector<TDrawCommand> Draws = OfSlot(Pass(test::TFormStage::RunExplosions), SlotExplode);
    ASSERT_EQ(Draws.size(), C.Frame < 0 ? 0u : 1u);
    if (C.Frame < 0) {
      EXPECT_EQ(Form.State.Random.Seed(), Expected.Seed());  // no angle for a finished one
      continue;
    }
    const TDrawCommand& D = Draws[0];
    EXPECT_EQ(D.Source, (TRect{128 * C.Frame, 0, 128 * C.Frame + 128, 128}));
    EXPECT_FLOAT_EQ(D.X, 59);
    EXPECT_FLOAT_EQ(D.Y, -20);
    EXPECT_EQ(D.ScaleX, 1);
    EXPECT_EQ(D.ScaleY, 1);
    EXPECT_EQ(D.CenterX, 64);
    EXPECT_EQ(D.CenterY, 64);
    EXPECT_FLOAT_EQ(D.Rotation, static_cast<float>(Expected.Random(360)));
    EXPECT_EQ(D.Color, 0xFFFFFFFFu);
  }
}

TEST_F(EffectsTest, AgesAreCountedAcrossTheTickCounterWrap) {
  // The start ticks below lie just before the 32-bit counter wraps. Unsigned subtraction still
  // gives the right age: 0x100 - 0xFFFFFFF0 is 272.
  Clock.Set(0x100);
  Form.State.Mission.Effects.FExplosions.push_back({0xFFFFFFF0u, 0, 0});  // 272 ms old: frame 2
  Form.State.Mission.Effects.FDebris.push_back({});
  Form.State.Mission.Effects.FDebris.back().StartTick = 0xFFFFFF00u;  // 512 ms old: alive
  AddPuff(0, 0, 30, 100, 0xFFFFFFF0u);           // 272 ms since its last step: grows
  const std::vector<TDrawCommand> Explosions = OfSlot(Pass(test::TFormStage::RunExplosions), SlotExplode);
  ASSERT_EQ(Explosions.size(), 1u);
  EXPECT_EQ(Explosions[0].Source.Left, 256);
  Pass(test::TFormStage::RunDebris);
  EXPECT_FALSE(Form.State.Mission.Effects.FDebris[0].Dead);
  Pass(test::TFormStage::RunSmoke);
  // The debris pass may append a trail puff, but it goes to the end of the list, so index 0 is
  // still the puff added by hand.
  EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].Size, 32);
}

// In the game frame debris lies under smoke, and smoke under explosions; a piece's
// trail puff of this frame is already shown.
TEST_F(EffectsTest, PaintingOrderInTheGameFrame) {
  SpawnExplosion(Form.State.Mission.Effects, Form.Frame().Clock, 300, 300);
  SpawnDebris(Form.State.Mission.Effects, Form.Frame(), 200, 200, 90, 5);
  // Long enough for the piece to take a step, yet the explosion, at 35 of its 400 ms, is still
  // painted.
  Clock.Advance(35);
  const TDrawList List = Frame();
  int LastParts = -1, FirstSmoke = -1, LastSmoke = -1, FirstExplode = -1;
  for (int i = 0; i < static_cast<int>(List.Commands.size()); ++i) {
    const int32_t Slot = List.Commands[static_cast<size_t>(i)].Slot;
    if (Slot == SlotParts) LastParts = i;
    if (Slot == SlotSmoke && FirstSmoke < 0) FirstSmoke = i;
    if (Slot == SlotSmoke) LastSmoke = i;
    if (Slot == SlotExplode && FirstExplode < 0) FirstExplode = i;
  }
  // These come first because an index left at -1 would let the order checks pass without anything
  // drawn. LastSmoke needs no check of its own, as it is set whenever FirstSmoke is.
  ASSERT_GE(LastParts, 0);
  ASSERT_GE(FirstSmoke, 0);
  ASSERT_GE(FirstExplode, 0);
  // Comparing the last command of the lower layer with the first of the upper one covers all the
  // commands between them.
  EXPECT_LT(LastParts, FirstSmoke);
  EXPECT_LT(LastSmoke, FirstExplode);
}

}  // namespace
}  // namespace korvala
