// Enemies: the kinds as created, the entry descent and arrival, sideways and vertical
// steering, new targets, ramming, the fire rhythm, drawing and the burning smoke.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "services/Random.h"
#include "tests/support/FormFixture.h"

namespace korvala {
namespace {

constexpr int32_t SlotEnemy = 9;

class EnemiesTest : public test::TFormFixture {
 protected:
  void SetUp() override {
    StartGame(0);
    Form.State.Mission.Player.FPlayerX = 300;  // ramming reference point: (332, 432)
    Form.State.Mission.Player.FPlayerY = 400;
    Form.State.Scenery.FScrollSpeed = 4;
    Form.State.Settings.FHighGraphics = true;
  }

  // The enemy stage inside a frame bracket: what it drew.
  TDrawList Run() { return Stage(test::TFormStage::RunEnemies); }
};

TEST_F(EnemiesTest, SpawnEnemyMakesEachKindFromItsRow) {
  struct Case {
    int32_t Kind;
    int32_t HitPoints, Reward, SpeedBase, SpeedRange, Radius;
    bool CanFire;
    int32_t FireInterval, ShotSpeed, ShotDamage, Gun;
  };
  const Case Cases[] = {
      {0, 100, 100, 3, 3, 100, true, 1500, 15, 20, 0},
      {1, 300, 200, 2, 2, 100, true, 2000, 20, 15, 1},
      {2, 100, 100, 3, 3, 100, true, 1000, 20, 5, 2},
      {3, 500, 300, 2, 0, 80, false, 0, 0, 0, 3},
      {4, 150, 300, 3, 2, 100, false, 0, 0, 0, 0},
      {17, 150, 300, 3, 2, 100, false, 0, 0, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    TRandom Expected = Form.State.Random;
    const int32_t WantX = 60 + Expected.Random(700);
    const int32_t WantSpeed = C.SpeedBase + (C.SpeedRange ? Expected.Random(C.SpeedRange) : 0);
    SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, C.Kind);
    const TEnemy& E = Form.State.Mission.Hostiles.FEnemies.back();
    EXPECT_EQ(Form.State.Random.Seed(), Expected.Seed());  // no draw beyond x and speed
    EXPECT_EQ(E.Kind, C.Kind);
    EXPECT_EQ(E.X, WantX);
    EXPECT_EQ(E.Y, -100);
    EXPECT_EQ(E.Speed, WantSpeed);
    EXPECT_EQ(E.HitPoints, C.HitPoints);
    EXPECT_EQ(E.Reward, C.Reward);
    EXPECT_EQ(E.Radius, C.Radius);
    EXPECT_EQ(E.CanFire, C.CanFire);
    EXPECT_EQ(E.FireInterval, C.FireInterval);
    EXPECT_EQ(E.ShotSpeed, C.ShotSpeed);
    EXPECT_EQ(E.ShotDamage, C.ShotDamage);
    EXPECT_EQ(E.Gun, C.Gun);
    EXPECT_EQ(E.AimOffset, 0);
    EXPECT_EQ(E.TargetY, 0);
    EXPECT_EQ(E.LastShotTick, 0u);
    EXPECT_EQ(E.VX, 0);
    EXPECT_EQ(E.VY, 0);
    EXPECT_FALSE(E.Gone || E.Burning || E.Arrived);
  }
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemies.size(), std::size(Cases));
}

TEST_F(EnemiesTest, SpawnedXCoversSixtyToSevenFiftyNineAndSpeedsTheirRanges) {
  std::set<double> Xs;
  std::set<int32_t> Speeds[4];
  for (int i = 0; i < 5000; ++i) {
    SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, i % 4);
    Xs.insert(Form.State.Mission.Hostiles.FEnemies.back().X);
    Speeds[i % 4].insert(Form.State.Mission.Hostiles.FEnemies.back().Speed);
  }
  EXPECT_EQ(*Xs.begin(), 60);
  EXPECT_EQ(*Xs.rbegin(), 759);
  EXPECT_EQ(Speeds[0], (std::set<int32_t>{3, 4, 5}));
  EXPECT_EQ(Speeds[1], (std::set<int32_t>{2, 3}));
  EXPECT_EQ(Speeds[2], (std::set<int32_t>{3, 4, 5}));
  EXPECT_EQ(Speeds[3], (std::set<int32_t>{2}));
}

// From y -100 the enemy falls Speed + 2 per frame, arrives in the first frame that
// finds it at 100 or below the line, and a firing kind shoots in that very frame.
TEST_F(EnemiesTest, EntryDescentArrivesAndFiresAtOnce) {
  SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, 0);
  TEnemy& E = Form.State.Mission.Hostiles.FEnemies.back();
  const double Step = E.Speed + 2;
  int Frames = 0;
  while (E.Y < 100) {
    const double Before = E.Y;
    Run();
    EXPECT_EQ(E.Y, Before + Step);
    EXPECT_FALSE(E.Arrived);
    EXPECT_TRUE(Form.State.Mission.Hostiles.FEnemyShots.empty());
    Clock.Advance(35);
    ++Frames;
  }
  EXPECT_EQ(Frames, static_cast<int>(std::ceil(200 / Step)));

  TRandom Expected = Form.State.Random;
  const int32_t TargetY = Expected.Random(300);
  const double Line = E.Y;
  Run();
  EXPECT_TRUE(E.Arrived);
  EXPECT_EQ(E.LastShotTick, Clock.TickCount());
  ASSERT_EQ(Form.State.Mission.Hostiles.FEnemyShots.size(), 1u);
  const TEnemyShot& S = Form.State.Mission.Hostiles.FEnemyShots[0];
  EXPECT_EQ(S.X, static_cast<int32_t>(E.X));
  EXPECT_EQ(S.Y, static_cast<int32_t>(E.Y) + 30);
  EXPECT_EQ(S.Speed, 15);
  EXPECT_EQ(S.Damage, 20);
  EXPECT_EQ(S.Frame, 0);
  // The patrol already ran in the arrival frame: one vertical step towards the target.
  EXPECT_EQ(E.VY, TargetY > Line ? 2 : TargetY < Line ? -2 : 0);
}

TEST_F(EnemiesTest, FiresWhenMoreThanItsIntervalHasPassed) {
  struct Case {
    int32_t Kind;
    uint32_t Interval;
    int32_t Speed, Damage, Frame;
  };
  const Case Cases[] = {{0, 1500, 15, 20, 0}, {1, 2000, 20, 15, 1}, {2, 1000, 20, 5, 2}};
  // Also across the wrap of the tick counter.
  for (const uint32_t Last : {100000u, 0xFFFFFF00u}) {
    for (const Case& C : Cases) {
      SCOPED_TRACE(testing::Message() << "kind " << C.Kind << " last " << Last);
      Form.State.Mission.Hostiles.FEnemies.clear();
      Form.State.Mission.Hostiles.FEnemyShots.clear();
      TEnemy& E = AddPatrolling(C.Kind, 200, 150);
      E.LastShotTick = Last;
      Clock.Set(Last + C.Interval);
      Run();
      EXPECT_TRUE(Form.State.Mission.Hostiles.FEnemyShots.empty());
      EXPECT_EQ(E.LastShotTick, Last);
      Clock.Advance(1);
      Run();
      ASSERT_EQ(Form.State.Mission.Hostiles.FEnemyShots.size(), 1u);
      EXPECT_EQ(E.LastShotTick, Last + C.Interval + 1);
      const TEnemyShot& S = Form.State.Mission.Hostiles.FEnemyShots[0];
      EXPECT_EQ(S.X, static_cast<int32_t>(E.X));
      EXPECT_EQ(S.Y, static_cast<int32_t>(E.Y) + 30);
      EXPECT_EQ(S.Speed, C.Speed);
      EXPECT_EQ(S.Damage, C.Damage);
      EXPECT_EQ(S.Frame, C.Frame);
      EXPECT_FALSE(S.Gone);
    }
  }
}

// The entry descent goes on while the enemy is above y 100; at 100 it arrives and
// stops descending.
TEST_F(EnemiesTest, EntryEndsAtYOneHundred) {
  const struct {
    double Y;
    bool Arrives;
  } Cases[] = {{-100, false}, {99.5, false}, {100, true}, {100.5, true}};
  Form.State.Mission.Player.FPlayerY = 5000;  // out of reach
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Y);
    Form.State.Mission.Hostiles.FEnemies.clear();
    SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, 4);  // steers on neither axis
    TEnemy& E = Form.State.Mission.Hostiles.FEnemies.back();
    E.Y = C.Y;
    Run();
    EXPECT_EQ(E.Arrived, C.Arrives);
    EXPECT_EQ(E.Y, C.Arrives ? C.Y : C.Y + E.Speed + 2);
  }
}

TEST_F(EnemiesTest, AnEnemyStillEnteringDoesNotFire) {
  SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, 2);
  Form.State.Mission.Hostiles.FEnemies.back().Y = 50;
  Clock.Advance(5000);
  Run();
  EXPECT_TRUE(Form.State.Mission.Hostiles.FEnemyShots.empty());
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemies.back().LastShotTick, 0u);
}

// Kind 3 only moves up and down and never fires; other kinds stay where they arrive.
TEST_F(EnemiesTest, KindThreeAndUnknownKindsOverManyFrames) {
  struct Case {
    int32_t Kind;
    bool MovesUpAndDown;
  };
  for (const Case C : {Case{3, true}, Case{6, false}}) {
    SCOPED_TRACE(C.Kind);
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Hostiles.FEnemyShots.clear();
    Form.State.Mission.Player.FPlayerX = 700;  // far to one side
    SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, C.Kind);
    const TEnemy& E = Form.State.Mission.Hostiles.FEnemies.back();
    const double X = E.X;
    std::set<double> Heights;
    for (int i = 0; i < 400; ++i) {
      Run();
      if (E.Arrived) Heights.insert(E.Y);
      Clock.Advance(35);
    }
    EXPECT_TRUE(E.Arrived);
    EXPECT_FALSE(E.Gone);
    EXPECT_EQ(E.X, X);
    EXPECT_EQ(E.VX, 0);
    EXPECT_TRUE(Form.State.Mission.Hostiles.FEnemyShots.empty());
    EXPECT_EQ(Heights.size() > 10, C.MovesUpAndDown);
    EXPECT_LT(*Heights.rbegin(), 320);
    EXPECT_GT(*Heights.begin(), -20);
  }
}

TEST_F(EnemiesTest, SidewaysSteeringStepsAndLimitsByKind) {
  struct Case {
    int32_t Kind;
    double VX;
    int32_t PlayerX;  // the enemy aims at 400
    double WantVX;
  };
  const Case Cases[] = {
      {0, 0, 600, 0.5},   {0, 9.9, 600, 10.4}, {0, 10, 600, 10},   {0, 10, 200, 9.5},
      {0, -10, 200, -10}, {0, 3, 400, 3},      {1, 0, 600, 1.5},   {1, 4, 600, 5.5},
      {1, 5, 600, 5},     {1, -5, 200, -5},    {1, 0, 200, -1.5},  {2, 0, 600, 0.2},
      {2, 1, 600, 1},     {2, -0.9, 200, -1.1}, {2, -1, 200, -1},  {3, 0, 600, 0},
      {3, 0, 200, 0},     {5, 0, 600, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << C.Kind << " vx " << C.VX << " player " << C.PlayerX);
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Player.FPlayerX = C.PlayerX;
    TEnemy& E = AddPatrolling(C.Kind, 350, 150);
    E.AimOffset = 50;
    E.VX = C.VX;
    Run();
    EXPECT_DOUBLE_EQ(E.VX, C.WantVX);
    EXPECT_DOUBLE_EQ(E.X, 350 + C.WantVX);
  }
}

TEST_F(EnemiesTest, VerticalSteeringStepsAndLimitsByKind) {
  struct Case {
    int32_t Kind;
    double VY;
    int32_t TargetY;  // the enemy is at 150
    double WantVY;
  };
  const Case Cases[] = {
      {0, 0, 250, 2},   {0, 9, 250, 11},  {0, 10, 250, 10}, {0, 0, 50, -2},  {0, -10, 50, -10},
      {1, 0, 250, 2},   {2, -9, 50, -11}, {3, 0, 250, 1},   {3, 4.5, 250, 5.5}, {3, 5, 250, 5},
      {3, 0, 50, -1},   {3, -5, 50, -5},  {4, 0, 250, 0},   {4, 3, 250, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << C.Kind << " vy " << C.VY << " target " << C.TargetY);
    Form.State.Mission.Hostiles.FEnemies.clear();
    TEnemy& E = AddPatrolling(C.Kind, 400, 150);
    E.TargetY = C.TargetY;
    E.VY = C.VY;
    Run();
    EXPECT_DOUBLE_EQ(E.VY, C.WantVY);
    EXPECT_DOUBLE_EQ(E.Y, 150 + C.WantVY);
    EXPECT_EQ(E.TargetY, C.TargetY);  // still far from the target: no new one
  }
}

// Within 10 px of its target height (exclusive) an enemy picks a new height and a new
// aiming offset.
TEST_F(EnemiesTest, NewTargetOnlyStrictlyWithinTenPixels) {
  const struct {
    double Y;
    bool Retargets;
  } Cases[] = {{140, false}, {140.5, true}, {150, true}, {159.9, true}, {160, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Y);
    Form.State.Mission.Hostiles.FEnemies.clear();
    TEnemy& E = AddPatrolling(4, 400, C.Y);  // a kind that does not steer
    E.TargetY = 150;
    E.AimOffset = 7;
    TRandom Expected = Form.State.Random;
    const int32_t WantTarget = Expected.Random(300);
    const int32_t WantAim = Expected.Random(200) - 100;
    Run();
    EXPECT_EQ(E.Y, C.Y);
    EXPECT_EQ(E.TargetY, C.Retargets ? WantTarget : 150);
    EXPECT_EQ(E.AimOffset, C.Retargets ? WantAim : 7);
  }
}

TEST_F(EnemiesTest, AimOffsetsAndTargetsStayInTheirRanges) {
  Form.State.Mission.Player.FPlayerX = 400;
  for (int i = 0; i < 6; ++i) SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, i % 3);
  std::set<int32_t> Aims, Targets;
  Form.State.Mission.Player.FPlayerY = 5000;  // out of ramming reach
  for (int i = 0; i < 3000; ++i) {
    Run();
    for (const TEnemy& E : Form.State.Mission.Hostiles.FEnemies) {
      if (!E.Arrived) continue;
      Aims.insert(E.AimOffset);
      Targets.insert(E.TargetY);
    }
    Clock.Advance(35);
  }
  EXPECT_GE(*Aims.begin(), -100);
  EXPECT_LE(*Aims.rbegin(), 99);
  EXPECT_GE(*Targets.begin(), 0);
  EXPECT_LE(*Targets.rbegin(), 299);
  EXPECT_GT(Targets.size(), 100u);
}

// An enemy whose truncated position comes nearer than its radius to (FPlayerX + 32,
// FPlayerY + 32) rams: the player loses its remaining hit points div 6.
TEST_F(EnemiesTest, RammingCostsTheRemainingHitPointsDivSix) {
  struct Case {
    int32_t Kind;
    int32_t HitPoints;  // -1: as created
    double Gap;         // px straight above the player's reference point
    bool Rams;
    int32_t Loss;
  };
  const Case Cases[] = {
      {0, -1, 50, true, 16},    {2, -1, 0, true, 16},      {1, -1, 99, true, 50},
      {1, -1, 100, false, 0},   {3, -1, 79, true, 83},     {3, -1, 80, false, 0},
      {5, -1, 60, true, 25},    {1, 40, 10, true, 6},      {0, 5, 10, true, 0},
      {4, -1, 98.9, true, 25},  {4, -1, 99.1, false, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << C.Kind << " gap " << C.Gap);
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Effects.FExplosions.clear();
    Form.State.Shake.FShaking = false;
    Form.State.Mission.Player.FHealth = 100;
    const int32_t Points = Form.State.Score.FPoints;
    const double Y = 432 - C.Gap;  // tested truncated: y 332.9 counts as 332, 100 px away
    TEnemy& E = AddPatrolling(C.Kind, 332, Y);
    if (C.HitPoints >= 0) E.HitPoints = C.HitPoints;
    Run();
    EXPECT_EQ(Form.State.Mission.Player.FHealth, 100 - C.Loss);
    EXPECT_EQ(E.Gone, C.Rams);
    EXPECT_EQ(Form.State.Shake.FShaking, C.Rams);
    EXPECT_EQ(Form.State.Score.FPoints, Points);
    EXPECT_TRUE(Form.State.Mission.Hostiles.FBonuses.empty());
    if (!C.Rams) {
      EXPECT_TRUE(Form.State.Mission.Effects.FExplosions.empty());
      continue;
    }
    EXPECT_EQ(E.Y, 700);
    ASSERT_EQ(Form.State.Mission.Effects.FExplosions.size(), 1u);
    EXPECT_EQ(Form.State.Mission.Effects.FExplosions[0].X, 332);
    EXPECT_EQ(Form.State.Mission.Effects.FExplosions[0].Y, static_cast<int32_t>(Y));
    EXPECT_EQ(Form.State.Mission.Effects.FExplosions[0].StartTick, Clock.TickCount());
    EXPECT_EQ(Form.State.Shake.FShakeAmplitude, 20);
    EXPECT_EQ(Form.State.Shake.FShakeDuration, 1000);
    EXPECT_EQ(Form.State.Shake.FShakeStart, Clock.TickCount());
  }
}

TEST_F(EnemiesTest, ARammedEnemyIsSkippedFromTheNextFrameOn) {
  Form.State.Mission.Player.FPlayerDead = true;  // the invisible destroyed plane is still rammed
  Form.State.Mission.Player.FHealth = 0;
  TEnemy& E = AddPatrolling(1, 332, 400);
  Run();
  EXPECT_TRUE(E.Gone);
  EXPECT_EQ(Form.State.Mission.Player.FHealth, -50);
  Clock.Advance(5000);
  const TDrawList After = Run();
  EXPECT_TRUE(OfSlot(After, SlotEnemy).empty());
  EXPECT_EQ(E.Y, 700);
  EXPECT_EQ(Form.State.Mission.Player.FHealth, -50);
}

// Only below y 600 does an enemy count as gone; it is still drawn in that turn.
TEST_F(EnemiesTest, BelowTheScreenAnEnemyIsGoneAfterOneLastTurn) {
  const struct {
    double Y;
    bool Gone;
  } Cases[] = {{599.5, false}, {600, false}, {600.5, true}, {650, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Y);
    Form.State.Mission.Hostiles.FEnemies.clear();
    TEnemy& E = AddPatrolling(4, 100, C.Y);
    const TDrawList Last = Run();
    EXPECT_EQ(E.Gone, C.Gone);
    EXPECT_EQ(OfSlot(Last, SlotEnemy).size(), 1u);
    EXPECT_EQ(OfSlot(Run(), SlotEnemy).size(), C.Gone ? 0u : 1u);
  }
}

// An enemy destroyed in its own turn, rammed or gone below the screen, still finishes
// that turn: it fires if its shot is due, is drawn (a rammed one at y 700) and trails
// smoke.
TEST_F(EnemiesTest, AnEnemyDestroyedInItsTurnFinishesIt) {
  struct Case {
    int32_t PlayerY;  // the plane's ramming reference is (332, PlayerY + 32)
    double Y;
    bool Rams;
  };
  const Case Cases[] = {{400, 400, true}, {5000, 610, false}, {560, 610, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "plane " << C.PlayerY << " enemy " << C.Y);
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Hostiles.FEnemyShots.clear();
    Form.State.Mission.Effects.FExplosions.clear();
    Form.State.Mission.Effects.FSmoke.clear();
    Form.State.Mission.Player.FHealth = 100;
    Form.State.Mission.Player.FPlayerY = C.PlayerY;
    TEnemy& E = AddPatrolling(1, 332, C.Y);
    E.Burning = true;
    E.LastShotTick = Clock.TickCount() - 2001;
    const TDrawList List = Run();
    const double Y = C.Rams ? 700 : C.Y;
    EXPECT_TRUE(E.Gone);
    EXPECT_EQ(E.Y, Y);
    EXPECT_EQ(Form.State.Mission.Player.FHealth, C.Rams ? 50 : 100);
    EXPECT_EQ(Form.State.Mission.Effects.FExplosions.size(), C.Rams ? 1u : 0u);
    ASSERT_EQ(Form.State.Mission.Hostiles.FEnemyShots.size(), 1u);
    EXPECT_EQ(Form.State.Mission.Hostiles.FEnemyShots[0].Y, static_cast<int32_t>(Y) + 30);
    const std::vector<TDrawCommand> Draws = OfSlot(List, SlotEnemy);
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_EQ(Draws[0].Y, static_cast<float>(Y));
    ASSERT_EQ(Form.State.Mission.Effects.FSmoke.size(), 1u);
    EXPECT_GE(Form.State.Mission.Effects.FSmoke[0].Y, static_cast<int32_t>(Y) + 16);
    EXPECT_TRUE(OfSlot(Run(), SlotEnemy).empty());
  }
}

TEST_F(EnemiesTest, DrawsEachLiveEnemyItsKindsPictureWithTheShake) {
  Form.State.Shake.FShakeOffset = 7;
  const double Xs[] = {100.75, 250, 400.5, 560, 700};
  for (int32_t Kind = 0; Kind < 5; ++Kind) AddPatrolling(Kind, Xs[Kind], 120.25 + Kind);
  Form.State.Mission.Hostiles.FEnemies[1].Gone = true;
  const std::vector<TDrawCommand> Draws = OfSlot(Run(), SlotEnemy);
  ASSERT_EQ(Draws.size(), 4u);
  size_t d = 0;
  for (const TEnemy& E : Form.State.Mission.Hostiles.FEnemies) {
    if (E.Gone) continue;
    SCOPED_TRACE(E.Kind);
    const TDrawCommand& C = Draws[d++];
    EXPECT_EQ(C.Source, (TRect{128 * E.Kind, 0, 128 * E.Kind + 128, 100}));
    EXPECT_FALSE(C.WholeTexture);
    EXPECT_FLOAT_EQ(C.X, static_cast<float>(E.X + 7 - 32));
    EXPECT_FLOAT_EQ(C.Y, static_cast<float>(E.Y));
    EXPECT_EQ(C.ScaleX, 1);
    EXPECT_EQ(C.ScaleY, 1);
    EXPECT_EQ(C.CenterX, 0);
    EXPECT_EQ(C.CenterY, 0);
    EXPECT_EQ(C.Rotation, 0);
    EXPECT_EQ(C.Color, 0xFFFFFFFFu);
  }
}

// The smoke's two random offsets are drawn even without high graphics, where no puff
// is made.
TEST_F(EnemiesTest, ABurningEnemyTrailsSmoke) {
  for (const bool High : {true, false}) {
    SCOPED_TRACE(High);
    Form.State.Settings.FHighGraphics = High;
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Effects.FSmoke.clear();
    AddPatrolling(4, 200.5, 150.5).Burning = true;
    AddPatrolling(4, 500, 150);  // not burning
    TRandom Expected = Form.State.Random;
    Expected.Random(300);  // the first enemy's new target and aim: it is at its target
    Expected.Random(200);
    const int32_t DX = Expected.Random(32);
    const int32_t DY = Expected.Random(36);
    Run();
    if (!High) {
      EXPECT_TRUE(Form.State.Mission.Effects.FSmoke.empty());
      Expected.Random(300);  // the second enemy's new target and aim
      Expected.Random(200);
      EXPECT_EQ(Form.State.Random.Seed(), Expected.Seed());
      continue;
    }
    ASSERT_EQ(Form.State.Mission.Effects.FSmoke.size(), 1u);
    EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].X, static_cast<int32_t>(200.5 + DX + 16));
    EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].Y, static_cast<int32_t>(150.5 + DY + 16));
    EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].MaxSize, 100);
  }
}

// In the running game: a launched kind-0 enemy comes down, is drawn every frame, and
// fires every 1500 ms once it has arrived.
TEST_F(EnemiesTest, InTheGameFrameAnEnemyDescendsAndFiresInRhythm) {
  Form.State.Mission.Player.FPlayerY = 5000;  // out of reach
  SpawnEnemy(Form.State.Mission.Hostiles, Form.State.Random, 0);
  const TEnemy& E = Form.State.Mission.Hostiles.FEnemies[0];
  std::vector<uint32_t> ShotTicks;
  for (int i = 0; i < 120; ++i) {
    Clock.Advance(35);
    const TDrawList List = Frame();
    EXPECT_EQ(OfSlot(List, SlotEnemy).size(), 1u);
    if (Form.State.Mission.Hostiles.FEnemyShots.size() > ShotTicks.size()) ShotTicks.push_back(Clock.TickCount());
  }
  ASSERT_TRUE(E.Arrived);
  ASSERT_GE(ShotTicks.size(), 2u);
  for (size_t i = 1; i < ShotTicks.size(); ++i) {
    EXPECT_GT(ShotTicks[i] - ShotTicks[i - 1], 1500u);
    EXPECT_LE(ShotTicks[i] - ShotTicks[i - 1], 1535u);
  }
}

}  // namespace
}  // namespace korvala
