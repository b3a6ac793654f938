// Shots and bonuses: the distance, player shots against enemies (radius, order,
// piercing, kills), enemy shots against the plane, bonuses falling and picked up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "services/Random.h"
#include "tests/support/FormFixture.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

// Checks shots and bonuses one game frame at a time. A test puts enemies, shots or bonuses
// straight into the form's state, runs a single stage through Stage, then compares the changed
// state and the returned draw commands, which OfSlot picks out by texture slot. Where the game
// draws random numbers, a second TRandom with the same seed, or reseeded from the same clock,
// predicts the values, so it has to make the same draws in the same order. Score counters carry
// over between the cases of a test, so tests compare them with a value taken beforehand.
class ProjectilesTest : public test::TFormFixture {
 protected:
  // The plane's reference point lies 64 right of and 32 below its position, unlike enemies and
  // bonuses, which use 32 both ways. Many expected numbers below are worked out from (364, 432),
  // so moving the plane here shifts them all.
  void SetUp() override {
    StartGame(0);
    Form.State.Mission.Player.FPlayerX = 300;  // reference point of shots and bonuses: (364, 432)
    Form.State.Mission.Player.FPlayerY = 400;
  }

  // An enemy whose hit reference point (X + 32, Y + 32) is (RefX, RefY).
  TEnemy& AddEnemy(int32_t RefX, int32_t RefY, int32_t HitPoints = 100, int32_t Reward = 100) {
    // The reference returned is to the stored enemy, not to E, so a test can still give it a
    // fractional position or another speed before the stage runs. Callers use it before they add
    // another enemy.
    TEnemy E;
    E.X = RefX - 32;
    E.Y = RefY - 32;
    E.HitPoints = HitPoints;
    E.Reward = Reward;
    E.Speed = 3;
    Form.State.Mission.Hostiles.FEnemies.push_back(E);
    return Form.State.Mission.Hostiles.FEnemies.back();
  }
  // Gun indexes FGuns, so it must be 0 to 4. Trail is copied from the gun when the shot is made,
  // just as the shot keeps its own position.
  TShot& AddShot(int32_t X, int32_t Y, int32_t Gun) {
    Form.State.Mission.Player.FShots.push_back(TShot{X, Y, Gun, Form.State.Pilot.FGuns[Gun].Trail});
    return Form.State.Mission.Player.FShots.back();
  }
};

// The bonus kind for a random draw r of 0..9.
int32_t KindOf(int32_t r) { return r < 4 ? 0 : r < 7 ? 1 : 2; }

TEST(Distance, IsEuclideanAlsoForFarApartPoints) {
  struct Case {
    TPoint A, B;
    double Want;
  };
  // The second row swaps the points of the first, as the order must not matter. In the last two
  // rows the squares no longer fit in 32 bits: 60000 * 60000 is 3.6 billion, above the int32_t
  // limit of about 2.147 billion.
  const Case Cases[] = {
      {{0, 0}, {3, 4}, 5},
      {{3, 4}, {0, 0}, 5},
      {{-10, 7}, {-10, 7}, 0},
      {{100, 100}, {130, 139}, std::sqrt(30.0 * 30 + 39 * 39)},
      {{0, 0}, {60000, 0}, 60000},
      {{-40000, -40000}, {40000, 40000}, 80000 * std::sqrt(2.0)},
  };
  for (const Case& C : Cases) {
    EXPECT_DOUBLE_EQ(Distance(C.A, C.B), C.Want) << C.B.X << "," << C.B.Y;
  }
}

// The shot is measured from where it stands at the start of the frame, before it climbs: with gun
// 0 an enemy at (30, 39) is 49.2 px away and is hit, though after a climb of 20 it would be out of
// reach.
TEST_F(ProjectilesTest, ShotHitsAnEnemyNearerThanItsGunsRadius) {
  struct Case {
    int32_t Gun, DX, DY;
    bool Hit;
  };
  // The radius is 50 for guns 0, 1 and 3, 40 for gun 2 and 70 for gun 4, and a distance equal to
  // it is a miss. The offset (30, 40) is exactly 50 away on the diagonal.
  const Case Cases[] = {
      {0, 49, 0, true},  {0, 50, 0, false}, {0, 30, 39, true}, {0, 30, 40, false},
      {1, 0, -49, true}, {1, 0, -50, false}, {2, 39, 0, true}, {2, 40, 0, false},
      {3, -49, 0, true}, {3, -50, 0, false}, {4, 69, 0, true}, {4, 70, 0, false},
  };
  for (const Case& C : Cases) {
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Player.FShots.clear();
    const int32_t Hits = Form.State.Score.FHits;
    AddShot(400, 300, C.Gun);
    // With 1000 hit points no gun kills in one hit, so the subtraction can be checked without a
    // kill moving the enemy.
    AddEnemy(400 + C.DX, 300 + C.DY, 1000);
    Stage(test::TFormStage::RunPlayerShots);
    const TEnemy& E = Form.State.Mission.Hostiles.FEnemies[0];
    EXPECT_EQ(Form.State.Score.FHits - Hits, C.Hit ? 1 : 0) << "gun " << C.Gun << " at " << C.DX << "," << C.DY;
    EXPECT_EQ(E.Burning, C.Hit);
    EXPECT_EQ(E.HitPoints, C.Hit ? 1000 - Form.State.Pilot.FGuns[C.Gun].Damage : 1000);
  }
}

TEST_F(ProjectilesTest, EnemyReferencePointIsTruncatedTowardsZero) {
  // X + 32 = -0.5 truncates to 0, 49 px from the shot; rounding down would make it 50.
  TEnemy& E = AddEnemy(0, 100);
  // AddEnemy takes whole numbers and would leave X at -32, whose reference point is 0 under either
  // rounding. Only a fraction below zero tells truncation from rounding down.
  E.X = -32.5;
  AddShot(49, 100, 0);
  Stage(test::TFormStage::RunPlayerShots);
  EXPECT_EQ(Form.State.Score.FHits, 1);
}

TEST_F(ProjectilesTest, NonPiercingShotHitsOnlyTheFirstEnemyAndIsFinished) {
  // Both enemies are 20 px from the shot, so distance cannot decide between them: the one added
  // first is hit.
  AddEnemy(420, 300);
  AddEnemy(380, 300);
  AddShot(400, 300, 0);
  const TDrawList List = Stage(test::TFormStage::RunPlayerShots);
  EXPECT_TRUE(Form.State.Mission.Hostiles.FEnemies[0].Burning);
  EXPECT_FALSE(Form.State.Mission.Hostiles.FEnemies[1].Burning);
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemies[1].HitPoints, 100);
  EXPECT_EQ(Form.State.Score.FHits, 1);
  // Finished at -500, it still moves and is drawn once more, then is skipped.
  EXPECT_EQ(Form.State.Mission.Player.FShots[0].Y, -520);
  ASSERT_EQ(OfSlot(List, 4).size(), 1u);
  EXPECT_EQ(OfSlot(List, 4)[0].Y, -520.0f);
  // The shot is now far above the -200 limit and no longer active. The empty list also shows that
  // the flash lasts one frame and that this stage does not draw the enemies themselves.
  EXPECT_TRUE(Stage(test::TFormStage::RunPlayerShots).Commands.empty());
  EXPECT_EQ(Form.State.Mission.Player.FShots[0].Y, -520);
}

TEST_F(ProjectilesTest, PiercingShotHitsEveryEnemyInReachAndFliesOn) {
  AddEnemy(430, 300, 1000);
  AddEnemy(370, 300, 1000);
  AddShot(400, 300, 4);
  Stage(test::TFormStage::RunPlayerShots);
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemies[0].HitPoints, 800);
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemies[1].HitPoints, 800);
  EXPECT_EQ(Form.State.Mission.Player.FShots[0].Y, 290);
  // A piercing shot keeps no record of whom it has hit. From y 290 both enemies are still about
  // 31.6 px away, inside 70, so each loses another 200: 1000, 800, 600, and two frames make four
  // hits.
  Stage(test::TFormStage::RunPlayerShots);
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemies[0].HitPoints, 600);
  EXPECT_EQ(Form.State.Score.FHits, 4);
}

TEST_F(ProjectilesTest, EnemyIsShotDownWhenItsHitPointsRunOut) {
  struct Case {
    int32_t HitPoints, Gun, Hits;  // hits that leave it alive, then one more
  };
  // Gun 0 takes 70 a hit, so 70 hit points last one hit and 71 need a second. With 300 the enemy
  // is left with 230, 160, 90 and 20, and the fifth hit brings it to -50.
  const Case Cases[] = {{100, 0, 2}, {300, 0, 5}, {70, 0, 1}, {71, 0, 2}, {300, 4, 2}};
  for (const Case& C : Cases) {
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Player.FShots.clear();
    const int32_t Points = Form.State.Score.FPoints;
    AddEnemy(400, 300, C.HitPoints, 250);
    for (int32_t i = 1; i <= C.Hits; ++i) {
      AddShot(400, 300, C.Gun);
      Stage(test::TFormStage::RunPlayerShots);
      Form.State.Mission.Player.FShots.back().Y = -1000;  // out of play, so each round is one hit
      EXPECT_EQ(Form.State.Mission.Hostiles.FEnemies[0].Gone, i == C.Hits) << C.HitPoints << " after hit " << i;
    }
    const TEnemy& E = Form.State.Mission.Hostiles.FEnemies[0];
    // An enemy shot down is moved to y 700 and stays in the list, its hit points left at or below
    // zero rather than set to 0.
    EXPECT_EQ(E.Y, 700.0) << C.HitPoints;
    EXPECT_EQ(E.HitPoints, C.HitPoints - C.Hits * Form.State.Pilot.FGuns[C.Gun].Damage);
    EXPECT_EQ(Form.State.Score.FPoints - Points, 250);
    // Gone, it is hit no more.
    AddShot(400, 732, C.Gun);
    const int32_t Hits = Form.State.Score.FHits;
    Stage(test::TFormStage::RunPlayerShots);
    EXPECT_EQ(Form.State.Score.FHits, Hits);
  }
}

// Both shots start 10 px below the enemy's reference point and each takes 200. The first frame
// brings 500 down to 100, and in the second the third hit brings it to -100.
TEST_F(ProjectilesTest, FifthGunsTwinShotsDownAKindThreeEnemyInTwoFrames) {
  AddEnemy(400, 300, 500, 300);
  Form.State.Pilot.FCurrentGun = 4;
  Form.State.Mission.Player.FPlayerX = 400 - 64;
  Form.State.Mission.Player.FPlayerY = 300 - 30 + 10;  // twin shots start 30 px below, then climb 10 a frame
  // The last shot is put 5000 ms back so that the wait between shots does not hold this one up.
  Form.State.Pilot.FLastFireTick = Clock.TickCount() - 5000;
  Window.Held = {keySpace};
  // The held key has to pass through Input.Update before FirePlayerGun runs, or the gun would not
  // see the space bar as pressed.
  Input.Update();
  FirePlayerGun(Form.State.Mission.Player, Form.State.Pilot, Form.Frame());
  ASSERT_EQ(Form.State.Mission.Player.FShots.size(), 2u);
  Stage(test::TFormStage::RunPlayerShots);
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemies[0].HitPoints, 100);
  EXPECT_FALSE(Form.State.Mission.Hostiles.FEnemies[0].Gone);
  Stage(test::TFormStage::RunPlayerShots);
  EXPECT_TRUE(Form.State.Mission.Hostiles.FEnemies[0].Gone);
  EXPECT_EQ(Form.State.Score.FHits, 3) << "the second shot finds the enemy already gone";
}

TEST_F(ProjectilesTest, HitFlashAtTheEnemyWithAJitterOfTenEachWay) {
  Form.State.Shake.FShakeOffset = 6;
  // Three hits of 70 leave 790 of the 1000 hit points, so no round turns into a kill.
  AddEnemy(400, 300, 1000);
  AddShot(400, 300, 0);
  for (const uint32_t Seed : {1u, 77u, 4242u}) {
    // The hit of the round before ended this shot and left it high above the screen, so it is put
    // back on the enemy before each round.
    Form.State.Mission.Player.FShots[0].Y = 300;
    Form.State.Random.SetSeed(Seed);
    TRandom Ref(Seed);
    // The X jitter takes the first draw and the Y jitter the second; declarators in one
    // declaration are evaluated left to right, so the order here is fixed. Each value runs from
    // -10 to 9.
    const int32_t JX = Ref.Random(20) - 10, JY = Ref.Random(20) - 10;
    const auto Flashes = OfSlot(Stage(test::TFormStage::RunPlayerShots), 3);
    ASSERT_EQ(Flashes.size(), 1u);
    EXPECT_TRUE(Flashes[0].WholeTexture);
    // 368 and 268 are the enemy's own X and Y, 32 less than its reference point. The shake of 6
    // moves the flash sideways only.
    EXPECT_EQ(Flashes[0].X, static_cast<float>(368 + JX + 6)) << Seed;
    EXPECT_EQ(Flashes[0].Y, static_cast<float>(268 + JY)) << Seed;
    EXPECT_EQ(Flashes[0].Color, 0xFFFFFFFFu);
  }
}

TEST_F(ProjectilesTest, ShotDownEnemyDropsABonusOnceInFifteen) {
  // Without high graphics the effects take nothing from the generator, so the draws
  // before the bonus chance are the flash's two and the smoke's two.
  Form.State.Settings.FHighGraphics = false;
  // Replays the draws of one killing hit: four are thrown away, and the fifth, 0 to 14, gives a
  // bonus when it is 0. Any change in how many draws come before the chance breaks this
  // prediction.
  auto ChanceIsZero = [](uint32_t Seed) {
    TRandom R(Seed);
    for (int i = 0; i < 4; ++i) R.Random(20);
    return R.Random(15) == 0;
  };
  // The seeds are searched for rather than written down, so the test does not depend on which
  // values the generator happens to give. Each ends as the lowest seed from 1 up with the wanted
  // outcome.
  uint32_t Drops = 1, Keeps = 1;
  while (!ChanceIsZero(Drops)) ++Drops;
  while (ChanceIsZero(Keeps)) ++Keeps;
  struct Case {
    uint32_t Seed;
    bool Bonus;
  };
  for (const Case C : {Case{Drops, true}, Case{Keeps, false}}) {
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Player.FShots.clear();
    Form.State.Mission.Hostiles.FBonuses.clear();
    // 50 hit points are fewer than gun 0's damage of 70, so the single shot kills.
    TEnemy& E = AddEnemy(400, 300, 50);
    E.X = 417.9;
    E.Y = 268.6;
    E.Speed = 4;
    AddShot(450, 300, 0);
    Form.State.Random.SetSeed(C.Seed);
    Stage(test::TFormStage::RunPlayerShots);
    ASSERT_TRUE(Form.State.Mission.Hostiles.FEnemies[0].Gone);
    ASSERT_EQ(Form.State.Mission.Hostiles.FBonuses.size(), C.Bonus ? 1u : 0u) << "seed " << C.Seed;
    if (!C.Bonus) continue;
    // SpawnBonus reseeds from the clock before it chooses the kind, so the kind follows from the
    // tick and not from C.Seed.
    TRandom Reseeded;
    Reseeded.Randomize(Clock);
    const TBonus& B = Form.State.Mission.Hostiles.FBonuses[0];
    EXPECT_EQ(B.X, 417);
    // The bonus appears where the enemy was hit, 268.6 cut to 268, and not at the y 700 to which
    // the enemy is moved. The position must therefore be used before that move.
    EXPECT_EQ(B.Y, 268);
    EXPECT_EQ(B.Speed, 4);
    EXPECT_EQ(B.Kind, KindOf(Reseeded.Random(10)));
    EXPECT_FALSE(B.Taken);
  }
}

TEST_F(ProjectilesTest, HitSmokesAndAKillExplodesAndScattersDebris) {
  TEnemy& E = AddEnemy(400, 300, 100, 100);
  E.X = 417.9;  // reference point (449, 300)
  E.Y = 268.6;
  E.Speed = 5;
  AddShot(450, 300, 0);
  Stage(test::TFormStage::RunPlayerShots);
  ASSERT_EQ(Form.State.Mission.Effects.FSmoke.size(), 1u);
  EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].MaxSize, 20);
  // The smoke is placed within 10 px of the enemy's truncated position (417, 268), not of its
  // reference point.
  EXPECT_GE(Form.State.Mission.Effects.FSmoke[0].X, 407);
  EXPECT_LE(Form.State.Mission.Effects.FSmoke[0].X, 427);
  EXPECT_GE(Form.State.Mission.Effects.FSmoke[0].Y, 258);
  EXPECT_LE(Form.State.Mission.Effects.FSmoke[0].Y, 278);
  EXPECT_TRUE(Form.State.Mission.Effects.FExplosions.empty());
  EXPECT_TRUE(Form.State.Mission.Effects.FDebris.empty());

  // The first shot ended with its hit, so the kill needs a new one. It takes the remaining 30 hit
  // points to -40.
  AddShot(450, 300, 0);
  Stage(test::TFormStage::RunPlayerShots);
  ASSERT_TRUE(Form.State.Mission.Hostiles.FEnemies[0].Gone);
  ASSERT_EQ(Form.State.Mission.Effects.FExplosions.size(), 1u);
  EXPECT_EQ(Form.State.Mission.Effects.FExplosions[0].X, 417);
  EXPECT_EQ(Form.State.Mission.Effects.FExplosions[0].Y, 268);
  EXPECT_FALSE(Form.State.Mission.Effects.FDebris.empty());
  for (const TDebris& D : Form.State.Mission.Effects.FDebris) {
    EXPECT_EQ(D.X, 417);
    EXPECT_EQ(D.Y, 268);
    // The enemy's own speed of 5 is the lower bound and 14 is 9 above it, so a piece is never
    // slower than the enemy it came from.
    EXPECT_GE(D.Speed, 5);
    EXPECT_LE(D.Speed, 14);
  }
}

TEST_F(ProjectilesTest, AKillScattersEightToSeventeenPieces) {
  // Both start outside the expected range, so the first round replaces them. The seeds are fixed,
  // so every run sees the same 300 kills, and both ends of the range must turn up among them.
  size_t Fewest = 1000, Most = 0;
  for (uint32_t Seed = 1; Seed <= 300; ++Seed) {
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Player.FShots.clear();
    // The debris of earlier kills would otherwise be added to this round's count.
    Form.State.Mission.Effects.FDebris.clear();
    AddEnemy(400, 300, 10);
    AddShot(400, 300, 0);
    Form.State.Random.SetSeed(Seed);
    Stage(test::TFormStage::RunPlayerShots);
    ASSERT_TRUE(Form.State.Mission.Hostiles.FEnemies[0].Gone);
    Fewest = std::min(Fewest, Form.State.Mission.Effects.FDebris.size());
    Most = std::max(Most, Form.State.Mission.Effects.FDebris.size());
  }
  EXPECT_EQ(Fewest, 8u);
  EXPECT_EQ(Most, 17u);
}

TEST_F(ProjectilesTest, TrailingShotLeavesAPuffWhereItWasEachFrame) {
  AddShot(400, 300, 4);
  // Gun 0 leaves no trail, so this second shot must add nothing and the count of one puff belongs
  // to gun 4.
  AddShot(300, 300, 0);
  Stage(test::TFormStage::RunPlayerShots);
  ASSERT_EQ(Form.State.Mission.Effects.FSmoke.size(), 1u);
  // The puff sits 4 px left of and 10 px below the shot's position at the start of the frame.
  // Starting the next frame from y 290, the shot leaves its second puff at 300.
  EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].X, 396);
  EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].Y, 310);
  EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].MaxSize, 70);
  Stage(test::TFormStage::RunPlayerShots);
  ASSERT_EQ(Form.State.Mission.Effects.FSmoke.size(), 2u);
  EXPECT_EQ(Form.State.Mission.Effects.FSmoke[1].Y, 300);
}

TEST_F(ProjectilesTest, ShotsClimbAtTheirGunsSpeedAndAreDrawnWithTheShake) {
  Form.State.Shake.FShakeOffset = -4;
  for (int32_t Gun = 0; Gun < 5; ++Gun) {
    Form.State.Mission.Player.FShots.clear();
    Form.State.Random.SetSeed(99);
    TRandom Ref(99);
    AddShot(400, 300, Gun);
    const auto Draws = OfSlot(Stage(test::TFormStage::RunPlayerShots), 4);
    const TGun& G = Form.State.Pilot.FGuns[Gun];
    // The reference generator draws only for a gun that wobbles, as the shot's sideways step takes
    // a number only then.
    const int32_t WantX = G.Wobble ? 400 + Ref.Random(50) - 25 : 400;
    EXPECT_EQ(Form.State.Mission.Player.FShots[0].X, WantX) << "gun " << Gun;
    EXPECT_EQ(Form.State.Mission.Player.FShots[0].Y, 300 - G.ShotSpeed) << "gun " << Gun;
    ASSERT_EQ(Draws.size(), 1u);
    EXPECT_EQ(Draws[0].Source, (TRect{10 * Gun, 0, 10 * Gun + 10, 20}));
    // The shake changes the drawn X alone. The stored X, checked above, stays free of it, so a
    // shake never shifts where a shot hits.
    EXPECT_EQ(Draws[0].X, static_cast<float>(WantX - 4));
    EXPECT_EQ(Draws[0].Y, static_cast<float>(300 - G.ShotSpeed));
    EXPECT_EQ(Draws[0].ScaleX, 1.0f);
    EXPECT_EQ(Draws[0].Rotation, 0.0f);
    EXPECT_EQ(Draws[0].Color, 0xFFFFFFFFu);
  }
}

TEST_F(ProjectilesTest, WobblingShotJittersWithinItsSpread) {
  AddShot(400, 500, 2);
  int32_t Low = 0, High = 0;
  for (int i = 0; i < 20; ++i) {
    const int32_t X = Form.State.Mission.Player.FShots[0].X;
    Stage(test::TFormStage::RunPlayerShots);
    // The step is measured from the position of the frame before, as jitter adds up from frame to
    // frame and the shot may drift away from the column it was fired in.
    const int32_t Step = Form.State.Mission.Player.FShots[0].X - X;
    EXPECT_GE(Step, -25);
    EXPECT_LE(Step, 24);
    // Low and High start at 0, so the closing checks hold only if the shot moved left at least
    // once and right at least once.
    Low = std::min(Low, Step);
    High = std::max(High, Step);
  }
  EXPECT_LT(Low, 0);
  EXPECT_GT(High, 0);
}

TEST_F(ProjectilesTest, ShotIsActiveWhileAboveMinusTwoHundred) {
  AddShot(400, -199, 0);
  // The limit itself is already out: this shot stays at -200 and is not drawn, while the one at
  // -199 still moves by 20 and is drawn at -219.
  AddShot(400, -200, 0);
  const auto Draws = OfSlot(Stage(test::TFormStage::RunPlayerShots), 4);
  ASSERT_EQ(Draws.size(), 1u);
  EXPECT_EQ(Form.State.Mission.Player.FShots[0].Y, -219);
  EXPECT_EQ(Form.State.Mission.Player.FShots[1].Y, -200);
}

TEST_F(ProjectilesTest, SpawnEnemyShotAppendsALiveShot) {
  // The numbers are X, Y, speed, damage and frame. All are plain integers, so the compiler would
  // not notice two that were swapped.
  SpawnEnemyShot(Form.State.Mission.Hostiles, 10, 20, 15, 5, 2);
  SpawnEnemyShot(Form.State.Mission.Hostiles, -3, 700, 0, 0, 0);
  ASSERT_EQ(Form.State.Mission.Hostiles.FEnemyShots.size(), 2u);
  const TEnemyShot& T = Form.State.Mission.Hostiles.FEnemyShots[0];
  EXPECT_EQ(T.X, 10);
  EXPECT_EQ(T.Y, 20);
  EXPECT_EQ(T.Speed, 15);
  EXPECT_EQ(T.Damage, 5);
  EXPECT_EQ(T.Frame, 2);
  EXPECT_FALSE(T.Gone);
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemyShots[1].Y, 700);
}

TEST_F(ProjectilesTest, EnemyShotFallsAndIsDrawnWithoutTheShake) {
  Form.State.Shake.FShakeOffset = 9;
  SpawnEnemyShot(Form.State.Mission.Hostiles, 100, 50, 15, 20, 2);
  const auto Draws = OfSlot(Stage(test::TFormStage::RunEnemyShots), 4);
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemyShots[0].Y, 65);
  ASSERT_EQ(Draws.size(), 1u);
  // Enemy shots come from the same texture slot as the player's, with the frame choosing a cell 10
  // px wide: frame 2 covers x 20 to 30.
  EXPECT_EQ(Draws[0].Source, (TRect{20, 0, 30, 20}));
  EXPECT_EQ(Draws[0].X, 100.0f);
  EXPECT_EQ(Draws[0].Y, 65.0f);
  EXPECT_EQ(Draws[0].Color, 0xFFFFFFFFu);
}

TEST_F(ProjectilesTest, EnemyShotNearerThanFiftyHitsThePlane) {
  struct Case {
    int32_t DX, DY;  // from the plane's reference point after the fall
    bool Hit;
  };
  const Case Cases[] = {{49, 0, true}, {50, 0, false}, {0, -49, true}, {-30, 40, false},
                        {-30, 39, true}, {0, 0, true}};
  Form.State.Scenery.FScrollSpeed = 4;
  Form.State.Shake.FShakeOffset = 2;
  for (const Case& C : Cases) {
    Form.State.Mission.Hostiles.FEnemyShots.clear();
    Form.State.Mission.Player.FHealth = 100;
    // A hit leaves the shake switched on, so without this the next miss would seem to have started
    // one.
    Form.State.Shake.FShaking = false;
    // An enemy shot falls first and is tested afterwards, the reverse of a player shot. Starting
    // 20 higher with speed 20 puts it exactly at the offset of the case when it is measured.
    SpawnEnemyShot(Form.State.Mission.Hostiles, 364 + C.DX, 432 + C.DY - 20, 20, 15, 0);
    Form.State.Random.SetSeed(5);
    TRandom Ref(5);
    const TDrawList List = Stage(test::TFormStage::RunEnemyShots);
    const auto Flashes = OfSlot(List, 3);
    EXPECT_EQ(OfSlot(List, 4).size(), 1u) << "drawn also in the frame it hits";
    EXPECT_EQ(Form.State.Mission.Player.FHealth, C.Hit ? 85 : 100) << C.DX << "," << C.DY;
    EXPECT_EQ(Form.State.Mission.Hostiles.FEnemyShots[0].Gone, C.Hit);
    EXPECT_EQ(Form.State.Shake.FShaking, C.Hit);
    ASSERT_EQ(Flashes.size(), C.Hit ? 1u : 0u);
    if (!C.Hit) continue;
    EXPECT_EQ(Form.State.Shake.FShakeAmplitude, 12);
    EXPECT_EQ(Form.State.Shake.FShakeDuration, 1000);
    const int32_t JX = Ref.Random(20) - 10, JY = Ref.Random(20) - 10;
    // The flash is centred on the shot's position after the fall and does take the shake of 2,
    // although the shot itself is drawn without it.
    EXPECT_EQ(Flashes[0].X, static_cast<float>(364 + C.DX + JX + 2));
    EXPECT_EQ(Flashes[0].Y, static_cast<float>(432 + C.DY + JY));
  }
}

TEST_F(ProjectilesTest, EnemyShotThatMissesFallsForeverAndOneThatHitIsSkipped) {
  SpawnEnemyShot(Form.State.Mission.Hostiles, 50, 500, 20, 15, 1);
  // With speed 0 and a start on the plane's reference point this shot hits in the first frame. The
  // other falls at x 50, 314 px to the side, and can never come within reach.
  SpawnEnemyShot(Form.State.Mission.Hostiles, 364, 432, 0, 15, 1);
  Stage(test::TFormStage::RunEnemyShots);
  ASSERT_TRUE(Form.State.Mission.Hostiles.FEnemyShots[1].Gone);
  const int32_t Health = Form.State.Mission.Player.FHealth;
  for (int i = 0; i < 50; ++i) {
    const auto Draws = OfSlot(Stage(test::TFormStage::RunEnemyShots), 4);
    ASSERT_EQ(Draws.size(), 1u);
    // One frame has run before the loop, so pass 0 sees the second fall: 500 + 2 * 20 = 540. The
    // last pass reaches 1520, and the shot is still moved and drawn there.
    EXPECT_EQ(Draws[0].Y, static_cast<float>(500 + 20 * (i + 2)));
  }
  EXPECT_EQ(Form.State.Mission.Hostiles.FEnemyShots.size(), 2u);
  EXPECT_FALSE(Form.State.Mission.Hostiles.FEnemyShots[0].Gone);
  EXPECT_EQ(Form.State.Mission.Player.FHealth, Health);
}

TEST_F(ProjectilesTest, SpawnBonusTruncatesAndDrawsItsKindFromTheReseededGenerator) {
  struct Case {
    double X, Y, Speed;
    int32_t WantX, WantY, WantSpeed;
  };
  // The negative row tells truncation from rounding down, which would give -4 and -100 instead of
  // -3 and -99. The speed is cut in the same way, 2.99 to 2.
  const Case Cases[] = {{417.9, 268.6, 4, 417, 268, 4}, {-3.7, -99.5, 2.99, -3, -99, 2}};
  for (const Case& C : Cases) {
    for (const uint32_t Tick : {1000u, 1001u, 123456u, 0xFFFFFFF0u}) {
      Form.State.Mission.Hostiles.FBonuses.clear();
      Clock.Set(Tick);
      Form.State.Random.SetSeed(Tick * 7 + 3);  // whatever came before does not matter
      SpawnBonus(Form.State.Mission.Hostiles, Form.Frame(), C.X, C.Y, C.Speed);
      TRandom Ref;
      Ref.Randomize(Clock);
      ASSERT_EQ(Form.State.Mission.Hostiles.FBonuses.size(), 1u);
      const TBonus& B = Form.State.Mission.Hostiles.FBonuses[0];
      EXPECT_EQ(B.X, C.WantX);
      EXPECT_EQ(B.Y, C.WantY);
      EXPECT_EQ(B.Speed, C.WantSpeed);
      EXPECT_EQ(B.Kind, KindOf(Ref.Random(10))) << "tick " << Tick;
      // Equal seeds show that SpawnBonus takes exactly one number after reseeding. This check must
      // follow the one above, where Ref makes its own single draw.
      EXPECT_EQ(Form.State.Random.Seed(), Ref.Seed());
      EXPECT_FALSE(B.Taken);
    }
  }
}

TEST_F(ProjectilesTest, BonusKindsAreFortyThirtyThirtyOfTheDraw) {
  // Written out as a table rather than taken from KindOf, so that a mistake in that helper would
  // show up here.
  const int32_t Want[10] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
  bool Seen[3] = {};
  for (uint32_t Tick = 5000; Tick < 5200; ++Tick) {
    Clock.Set(Tick);
    SpawnBonus(Form.State.Mission.Hostiles, Form.Frame(), 0, 0, 0);
    TRandom Ref;
    Ref.Randomize(Clock);
    // The list is not cleared between ticks, so the newest bonus is the last one.
    const int32_t Kind = Form.State.Mission.Hostiles.FBonuses.back().Kind;
    EXPECT_EQ(Kind, Want[Ref.Random(10)]) << "tick " << Tick;
    // Makes sure the 200 ticks reach all three kinds; otherwise the comparison could pass without
    // ever testing one of them.
    Seen[Kind] = true;
  }
  EXPECT_TRUE(Seen[0] && Seen[1] && Seen[2]);
}

TEST_F(ProjectilesTest, BonusFallsFiveFasterThanItsSpeedAndIsDrawnWithTheShake) {
  Form.State.Shake.FShakeOffset = 3;
  Form.State.Mission.Hostiles.FBonuses.push_back(TBonus{100, 50, 3, 1, false});
  // A bonus already marked Taken stays in the list but neither falls nor is drawn, hence y 50 and
  // a single draw.
  Form.State.Mission.Hostiles.FBonuses.push_back(TBonus{200, 50, 0, 2, true});
  const auto Draws = OfSlot(Stage(test::TFormStage::RunBonuses), 13);
  EXPECT_EQ(Form.State.Mission.Hostiles.FBonuses[0].Y, 58);
  EXPECT_EQ(Form.State.Mission.Hostiles.FBonuses[1].Y, 50);
  ASSERT_EQ(Draws.size(), 1u);
  EXPECT_EQ(Draws[0].Source, (TRect{64, 0, 128, 64}));
  EXPECT_EQ(Draws[0].X, 103.0f);
  EXPECT_EQ(Draws[0].Y, 58.0f);
  EXPECT_EQ(Draws[0].Color, 0xFFFFFFFFu);
}

TEST_F(ProjectilesTest, PickedUpBonusRepairsPaysOrAddsABarrage) {
  const std::string Repaired = W1257("Lidmašīna atjaunota!");
  const std::string Earned = W1257("Tu nopelniji 100 Latus");
  struct Case {
    int32_t Kind, Health;
    int32_t WantHealth, WantPoints, WantSpecial;
    const std::string* Message;
  };
  // A repair adds 50 and stops at 100. The message comes only when the whole 50 fits: 50 gives
  // exactly 100 and is announced, 51 is capped and silent. Health below zero is repaired like any
  // other, -5 to 45. Kind 3 has no effect, yet the bonus is still used up.
  const Case Cases[] = {
      {0, 50, 100, 0, 0, &Repaired}, {0, 51, 100, 0, 0, nullptr}, {0, 10, 60, 0, 0, &Repaired},
      {0, 99, 100, 0, 0, nullptr},   {0, -5, 45, 0, 0, &Repaired}, {1, 40, 40, 100, 0, &Earned},
      {2, 40, 40, 0, 1, nullptr},    {3, 40, 40, 0, 0, nullptr},
  };
  for (const Case& C : Cases) {
    Form.State.Mission.Hostiles.FBonuses.clear();
    Form.State.Mission.Player.FHealth = C.Health;
    // A message left from the case before would hide one that is missing, or look like one where
    // none is due.
    Form.State.Hud.FInfoText.clear();
    const int32_t Points = Form.State.Score.FPoints, Special = Form.State.Score.FSpecialCount;
    // Centre (X + 32, Y + 32) lands on the plane's (364, 432) after a fall of 5.
    Form.State.Mission.Hostiles.FBonuses.push_back(TBonus{332, 395, 0, C.Kind, false});
    Stage(test::TFormStage::RunBonuses);
    EXPECT_TRUE(Form.State.Mission.Hostiles.FBonuses[0].Taken) << "kind " << C.Kind << " health " << C.Health;
    EXPECT_EQ(Form.State.Mission.Player.FHealth, C.WantHealth) << "kind " << C.Kind << " health " << C.Health;
    EXPECT_EQ(Form.State.Score.FPoints - Points, C.WantPoints);
    EXPECT_EQ(Form.State.Score.FSpecialCount - Special, C.WantSpecial);
    EXPECT_EQ(Form.State.Hud.FInfoText, C.Message ? *C.Message : std::string()) << "kind " << C.Kind;
    if (C.Message) {
      EXPECT_EQ(Form.State.Hud.FInfoTick, Clock.TickCount());
    }
  }
}

TEST_F(ProjectilesTest, BonusIsPickedUpNearerThanFifty) {
  struct Case {
    int32_t DX, DY;
    bool Taken;
  };
  const Case Cases[] = {{49, 0, true}, {50, 0, false}, {0, -49, true}, {30, -40, false}};
  for (const Case& C : Cases) {
    Form.State.Mission.Hostiles.FBonuses.clear();
    const int32_t Points = Form.State.Score.FPoints;
    // At offset 0 the centre meets the plane's reference point after the fall of 5, so DX and DY
    // are the exact distances tested. As with shots, 50 is out of reach.
    Form.State.Mission.Hostiles.FBonuses.push_back(TBonus{332 + C.DX, 395 + C.DY, 0, 1, false});
    Stage(test::TFormStage::RunBonuses);
    EXPECT_EQ(Form.State.Mission.Hostiles.FBonuses[0].Taken, C.Taken) << C.DX << "," << C.DY;
    EXPECT_EQ(Form.State.Score.FPoints - Points, C.Taken ? 100 : 0);
  }
}

// The pick-up comes before the test for the bottom: a bonus that falls past y 600
// within reach of the plane is still picked up.
TEST_F(ProjectilesTest, ABonusLeavingTheScreenWithinReachIsStillPickedUp) {
  Form.State.Mission.Player.FPlayerY = 560;  // reference point (364, 592)
  Form.State.Mission.Hostiles.FBonuses.push_back(TBonus{332, 596, 0, 1, false});  // falls to 601: centre (364, 633)
  const int32_t Points = Form.State.Score.FPoints;
  Stage(test::TFormStage::RunBonuses);
  EXPECT_EQ(Form.State.Mission.Hostiles.FBonuses[0].Y, 601);
  EXPECT_TRUE(Form.State.Mission.Hostiles.FBonuses[0].Taken);
  // Falling off the bottom sets Taken as well, so that flag cannot tell the two outcomes apart;
  // the points and the message can. The centre at 633 is 41 px from the plane's 592, within reach.
  EXPECT_EQ(Form.State.Score.FPoints - Points, 100);
  EXPECT_EQ(Form.State.Hud.FInfoText, W1257("Tu nopelniji 100 Latus"));
}

TEST_F(ProjectilesTest, BonusFallingPastTheBottomIsFinishedAfterItsLastDraw) {
  // At speed 0 it falls 5 a frame: 595, 600, 605. Its centre is at x 82, far from the plane, so
  // only the bottom can finish it, in the third frame, which still draws it.
  Form.State.Mission.Hostiles.FBonuses.push_back(TBonus{50, 590, 0, 0, false});
  ASSERT_EQ(OfSlot(Stage(test::TFormStage::RunBonuses), 13).size(), 1u);
  EXPECT_EQ(Form.State.Mission.Hostiles.FBonuses[0].Y, 595);
  EXPECT_FALSE(Form.State.Mission.Hostiles.FBonuses[0].Taken);
  ASSERT_EQ(OfSlot(Stage(test::TFormStage::RunBonuses), 13).size(), 1u);
  EXPECT_EQ(Form.State.Mission.Hostiles.FBonuses[0].Y, 600);
  EXPECT_FALSE(Form.State.Mission.Hostiles.FBonuses[0].Taken) << "600 is not past the bottom";
  ASSERT_EQ(OfSlot(Stage(test::TFormStage::RunBonuses), 13).size(), 1u);
  EXPECT_TRUE(Form.State.Mission.Hostiles.FBonuses[0].Taken);
  EXPECT_TRUE(Stage(test::TFormStage::RunBonuses).Commands.empty());
  EXPECT_EQ(Form.State.Mission.Player.FHealth, 100);
}

}  // namespace
}  // namespace korvala
