// The player's plane: momentum steering and the edges, the trigger of each gun and the
// destruction with the end of the mission after it, on the plane's own state; then in
// the form's frames the banking picture, the smoke and the debris.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "services/Random.h"
#include "tests/support/FormFixture.h"
#include "tests/support/StageRig.h"

namespace korvala {
namespace {

// The plane's own stages on its state and a bare frame: no form, package or renderer.
class PlayerStageTest : public ::testing::Test, public test::TStageRig {
 protected:
  // The plane as a mission's launch leaves it, with the guns filled.
  void SetUp() override {
    Pilot.FGuns = InitialGuns();
    // The mission's ammunition replaces whatever the initial guns hold. The tests below count on
    // 200 rounds in the first gun, 500 in the second and ten in the fifth.
    for (size_t g = 0; g < Pilot.FGuns.size(); ++g) Pilot.FGuns[g].Ammo = kMissionAmmo[g];
  }

  // Each test gets fresh copies, as gtest builds a new fixture object per test. The expected
  // positions rest on the plane starting at rest at x 336, the middle of the range 0..672.
  TPlayerState Player;
  TPilot Pilot;
  TShake Shake;
};

// From rest a key adds 2 and the drag takes 1 back in the same frame. The place then moves by the
// speed that is left, so each case ends one pixel from its start.
TEST_F(PlayerStageTest, EachDirectionKeyAcceleratesAndDragTakesOneOff) {
  struct Case {
    uint16_t Key;
    int32_t VX, VY;  // after one frame from rest in mid-screen
  };
  const Case Cases[] = {
      {keyUp, 0, -1},    {keyK, 0, -1},     {keyKP8, 0, -1},  {keyDown, 0, 1},
      {keyJ, 0, 1},      {keyKP2, 0, 1},    {keyLeft, -1, 0}, {keyH, -1, 0},
      {keyKP4, -1, 0},   {keyRight, 1, 0},  {keyL, 1, 0},     {keyKP6, 1, 0},
  };
  for (const Case& C : Cases) {
    Player.FPlayerX = 300;
    Player.FPlayerY = 300;
    Player.FPlayerVX = Player.FPlayerVY = 0;
    Hold({C.Key});
    MovePlayer(Player, Frame());
    EXPECT_EQ(Player.FPlayerVX, C.VX) << "key " << C.Key;
    EXPECT_EQ(Player.FPlayerVY, C.VY) << "key " << C.Key;
    EXPECT_EQ(Player.FPlayerX, 300 + C.VX) << "key " << C.Key;
    EXPECT_EQ(Player.FPlayerY, 300 + C.VY) << "key " << C.Key;
  }
}

TEST_F(PlayerStageTest, WithoutKeysVelocitiesDecayTowardsZero) {
  struct Case {
    int32_t VX, VY, WantVX, WantVY;
  };
  // The drag stops at zero: a speed of 1 or -1 becomes 0 instead of swinging to the other sign.
  // The place uses the speed after the drag, so a speed of 5 moves the plane by 4.
  const Case Cases[] = {{5, -5, 4, -4}, {-1, 1, 0, 0}, {0, 0, 0, 0}, {-11, 7, -10, 6}};
  Hold({});
  for (const Case& C : Cases) {
    Player.FPlayerX = 300;
    Player.FPlayerY = 300;
    Player.FPlayerVX = C.VX;
    Player.FPlayerVY = C.VY;
    MovePlayer(Player, Frame());
    EXPECT_EQ(Player.FPlayerVX, C.WantVX) << C.VX;
    EXPECT_EQ(Player.FPlayerVY, C.WantVY) << C.VY;
    EXPECT_EQ(Player.FPlayerX, 300 + C.WantVX);
    EXPECT_EQ(Player.FPlayerY, 300 + C.WantVY);
  }
}

TEST_F(PlayerStageTest, HoldingRightOvershootsTheEdgeBouncesAndSettlesThere) {
  Hold({keyRight});
  std::vector<int32_t> Speeds, Xs;
  // From 336, the first 11 frames cover 1 + 2 + ... + 11 = 66 pixels and the next 26 alternate 10
  // and 11 for 273 more, which gives 675.
  for (int i = 0; i < 80; ++i) {
    MovePlayer(Player, Frame());
    Speeds.push_back(Player.FPlayerVX);
    Xs.push_back(Player.FPlayerX);
  }
  // Below 11 the held key gains 1 a frame. At 11 it stops pushing and the drag leaves 10; from 10
  // the push to 12 less the drag gives 11 again, so the speed alternates.
  const std::vector<int32_t> Rise = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 10, 11, 10, 11};
  EXPECT_EQ(std::vector<int32_t>(Speeds.begin(), Speeds.begin() + 15), Rise);
  // Frame 37 reaches 675, the next one bounces back at -10.
  EXPECT_EQ(Xs[36], 675);
  // At 675 the plane is beyond 672 and moving out, so 11 turns into -11 and the drag makes it -10.
  // The held key adds nothing here, because it pushes only while x is below 672.
  EXPECT_EQ(Speeds[37], -10);
  // The key drives the plane back over the edge twice more, but each swing is smaller: it peaks at
  // 674 and then 673 before it arrives at 672 with a speed of 1.
  EXPECT_EQ(*std::max_element(Xs.begin(), Xs.end()), 675);
  EXPECT_EQ(Xs[56], 672);
  // At exactly 672 the key no longer pushes and the bounce does not apply yet, so the drag takes
  // the last 1 off and the plane rests.
  for (size_t i = 57; i < Xs.size(); ++i) {
    EXPECT_EQ(Xs[i], 672) << "frame " << i;
    EXPECT_EQ(Speeds[i], 0) << "frame " << i;
  }
}

// The range 0..672 is symmetric about the start at 336, so a place x on the way right must match
// 672 - x on the way left. Sixty frames cover the overshoot, the bounces and the settling.
TEST_F(PlayerStageTest, HoldingLeftMirrorsHoldingRight) {
  std::vector<int32_t> RightX, RightVX;
  Hold({keyRight});
  for (int i = 0; i < 60; ++i) {
    MovePlayer(Player, Frame());
    RightX.push_back(Player.FPlayerX);
    RightVX.push_back(Player.FPlayerVX);
  }
  // Only the sideways values need putting back, as neither run holds a vertical key.
  Player.FPlayerX = 336;
  Player.FPlayerVX = 0;
  Hold({keyLeft});
  for (int i = 0; i < 60; ++i) {
    MovePlayer(Player, Frame());
    EXPECT_EQ(Player.FPlayerX, 672 - RightX[i]) << "frame " << i;
    EXPECT_EQ(Player.FPlayerVX, -RightVX[i]) << "frame " << i;
  }
}

// A key accelerates only while the speed and the plane's edge allow it: the exact
// limits, one frame each.
TEST_F(PlayerStageTest, KeysAccelerateUpToTheirExactSpeedAndEdgeLimits) {
  struct Case {
    uint16_t Key;
    int32_t X, Y, VX, VY;
    int32_t WantVX, WantVY;  // after the key and the drag
  };
  // The cases come in pairs: the last value at which a key still pushes, then the first at which
  // it does not. Upwards, -6 becomes -8 and the drag leaves -7, while -7 gets the drag alone and
  // ends at -6. At y 1 the key still works; at y 0 it is ignored.
  const Case Cases[] = {
      {keyUp, 300, 300, 0, -6, 0, -7},     {keyUp, 300, 300, 0, -7, 0, -6},
      {keyUp, 300, 1, 0, 0, 0, -1},        {keyUp, 300, 0, 0, 0, 0, 0},
      {keyDown, 300, 300, 0, 6, 0, 7},     {keyDown, 300, 300, 0, 7, 0, 6},
      {keyDown, 300, 535, 0, 0, 0, 1},     {keyDown, 300, 536, 0, 0, 0, 0},
      {keyLeft, 300, 300, -10, 0, -11, 0}, {keyLeft, 300, 300, -11, 0, -10, 0},
      {keyLeft, 1, 300, 0, 0, -1, 0},      {keyLeft, 0, 300, 0, 0, 0, 0},
      {keyRight, 300, 300, 10, 0, 11, 0},  {keyRight, 300, 300, 11, 0, 10, 0},
      {keyRight, 671, 300, 0, 0, 1, 0},    {keyRight, 672, 300, 0, 0, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "key " << C.Key << " at " << C.X << "," << C.Y << " speed "
                                    << C.VX << "," << C.VY);
    Player.FPlayerX = C.X;
    Player.FPlayerY = C.Y;
    Player.FPlayerVX = C.VX;
    Player.FPlayerVY = C.VY;
    Hold({C.Key});
    MovePlayer(Player, Frame());
    EXPECT_EQ(Player.FPlayerVX, C.WantVX);
    EXPECT_EQ(Player.FPlayerVY, C.WantVY);
    EXPECT_EQ(Player.FPlayerX, C.X + C.WantVX);
    EXPECT_EQ(Player.FPlayerY, C.Y + C.WantVY);
  }
}

// The sideways bounce: only beyond an edge (x below 0 or above 672) and only while
// moving further out.
TEST_F(PlayerStageTest, BouncesOnlyBeyondAnEdgeWhileMovingOut) {
  struct Case {
    int32_t X, VX, WantVX;  // after the bounce and the drag, no keys held
  };
  // At -1 a speed of -3 flips to 3 and the drag leaves 2. At 0 the same speed only slows to -2. A
  // plane outside but already heading back keeps its direction; flipping it as well would send it
  // out again.
  const Case Cases[] = {{-1, -3, 2}, {0, -3, -2}, {-1, 3, 2},    {-1, 0, 0},
                        {673, 3, -2}, {672, 3, 2}, {673, -3, -2}, {673, 0, 0}};
  Hold({});
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "x " << C.X << " speed " << C.VX);
    Player.FPlayerX = C.X;
    Player.FPlayerY = 300;
    Player.FPlayerVX = C.VX;
    Player.FPlayerVY = 0;
    MovePlayer(Player, Frame());
    EXPECT_EQ(Player.FPlayerVX, C.WantVX);
    EXPECT_EQ(Player.FPlayerX, C.X + C.WantVX);
  }
}

TEST_F(PlayerStageTest, LeftEdgeBouncesAMovingPlane) {
  Hold({});
  Player.FPlayerX = -3;
  Player.FPlayerVX = -5;
  MovePlayer(Player, Frame());
  // The speed of -5 flips to 5 and drops to 4 before the plane moves, so -3 + 4 puts it back
  // inside in the same frame.
  EXPECT_EQ(Player.FPlayerVX, 4);
  EXPECT_EQ(Player.FPlayerX, 1);
}

TEST_F(PlayerStageTest, VerticallyMomentumCarriesPastTheLimitsWithoutBounce) {
  Hold({keyUp});
  for (int i = 0; i < 150; ++i) MovePlayer(Player, Frame());
  // The climb reaches y 1 at speed -7. One more frame of drag carries it to -5, and from there the
  // key is ignored and the speed runs out over 5 + 4 + 3 + 2 + 1 pixels, ending at -20.
  EXPECT_EQ(Player.FPlayerY, -20);
  EXPECT_EQ(Player.FPlayerVY, 0);
  Hold({keyDown});
  for (int i = 0; i < 150; ++i) MovePlayer(Player, Frame());
  EXPECT_GT(Player.FPlayerY, 536);
  // The furthest possible stop is 563: a last push at y 535 with speed 6 moves the plane by 7 to
  // 542, and the drag then lets it coast 6 + 5 + ... + 1 = 21 more.
  EXPECT_LE(Player.FPlayerY, 536 + 27);
  EXPECT_EQ(Player.FPlayerVY, 0);
}

TEST_F(PlayerStageTest, UpAndDownTogetherCancel) {
  // Both pushes are applied before the drag, so the sum is 0 and the drag has nothing to take.
  // This needs a y between the limits, since at an edge one of the two keys would be ignored.
  Hold({keyUp, keyDown});
  Player.FPlayerY = 300;
  for (int i = 0; i < 5; ++i) MovePlayer(Player, Frame());
  EXPECT_EQ(Player.FPlayerY, 300);
  EXPECT_EQ(Player.FPlayerVY, 0);
}

TEST_F(PlayerStageTest, OnePullFiresEachGunsShotsAndCostsOneRound) {
  struct Case {
    int32_t Gun;
    std::vector<TShot> Shots;  // with the plane at (300, 400)
  };
  // Every gun is centred on x + 59, here 359: the first fires one shot there, the others a pair
  // spaced evenly about it, such as 389 and 329 for the fifth. The pairs start 30 pixels below the
  // plane's y, the single shot level with it.
  const Case Cases[] = {
      {0, {{359, 400, 0, false}}},
      {1, {{364, 430, 1, false}, {354, 430, 1, false}}},
      {2, {{374, 430, 2, false}, {344, 430, 2, false}}},
      {3, {{379, 430, 3, false}, {339, 430, 3, false}}},
      {4, {{389, 430, 4, true}, {329, 430, 4, true}}},
  };
  Hold({keySpace});
  for (const Case& C : Cases) {
    Player.FShots.clear();
    Player.FPlayerX = 300;
    Player.FPlayerY = 400;
    Pilot.FCurrentGun = C.Gun;
    // The clock stands still in this test, so the last shot is dated back before each pull;
    // otherwise the wait between shots would block the next gun.
    Pilot.FLastFireTick = Clock.TickCount() - 5000;
    const int32_t Ammo = Pilot.FGuns[C.Gun].Ammo;
    FirePlayerGun(Player, Pilot, Frame());
    ASSERT_EQ(Player.FShots.size(), C.Shots.size()) << "gun " << C.Gun;
    for (size_t i = 0; i < C.Shots.size(); ++i) {
      EXPECT_EQ(Player.FShots[i].X, C.Shots[i].X) << "gun " << C.Gun << " shot " << i;
      EXPECT_EQ(Player.FShots[i].Y, C.Shots[i].Y) << "gun " << C.Gun << " shot " << i;
      EXPECT_EQ(Player.FShots[i].Gun, C.Shots[i].Gun);
      EXPECT_EQ(Player.FShots[i].Trail, C.Shots[i].Trail) << "gun " << C.Gun;
    }
    // A pair of shots still costs a single round.
    EXPECT_EQ(Pilot.FGuns[C.Gun].Ammo, Ammo - 1) << "gun " << C.Gun;
    EXPECT_EQ(Pilot.FLastFireTick, Clock.TickCount());
  }
}

TEST_F(PlayerStageTest, TriggerWaitsMoreThanTheGunsIntervalAcrossTheCounterWrap) {
  for (int32_t Gun = 0; Gun < 5; ++Gun) {
    Pilot.FCurrentGun = Gun;
    const int32_t Interval = Pilot.FGuns[Gun].FireInterval;
    // The counter stands 10 ms short of its highest value, so a longer interval carries it past
    // zero. The elapsed time must come from unsigned subtraction; comparing the ticks directly
    // would give the wrong answer here.
    Clock.Set(0xFFFFFFFFu - 10);
    Pilot.FLastFireTick = Clock.TickCount();
    Hold({keyZ});
    const size_t Before = Player.FShots.size();
    Clock.Advance(static_cast<uint32_t>(Interval));
    FirePlayerGun(Player, Pilot, Frame());
    // The wait must be strictly longer than the interval. This refused pull must also leave the
    // last-fire tick alone, or the pull 1 ms later would be refused too.
    EXPECT_EQ(Player.FShots.size(), Before) << "gun " << Gun << " at exactly its interval";
    Clock.Advance(1);
    FirePlayerGun(Player, Pilot, Frame());
    EXPECT_GT(Player.FShots.size(), Before) << "gun " << Gun << " just past its interval";
  }
}

TEST_F(PlayerStageTest, NoShotWithoutTheButtonOrWithoutAmmunition) {
  // The wait is long over, so only the missing key, and further down the empty gun, can hold the
  // shot back.
  Pilot.FLastFireTick = Clock.TickCount() - 5000;
  Hold({});
  FirePlayerGun(Player, Pilot, Frame());
  EXPECT_TRUE(Player.FShots.empty());
  EXPECT_EQ(Pilot.FGuns[0].Ammo, 200);

  Hold({keySpace});
  Pilot.FGuns[0].Ammo = 0;
  FirePlayerGun(Player, Pilot, Frame());
  EXPECT_TRUE(Player.FShots.empty());
  EXPECT_EQ(Pilot.FGuns[0].Ammo, 0);
}

TEST_F(PlayerStageTest, SecondGunEmptiesAfterFiveHundredPulls) {
  Hold({keySpace});
  Pilot.FCurrentGun = 1;
  for (int i = 0; i < 520; ++i) {
    Clock.Advance(101);
    FirePlayerGun(Player, Pilot, Frame());
  }
  // 500 rounds at two shots each make 1000; the last 20 pulls find the gun empty. Only the
  // trigger's stage runs, so no shot is moved or removed and the list counts them all.
  EXPECT_EQ(Player.FShots.size(), 1000u);
  EXPECT_EQ(Pilot.FGuns[1].Ammo, 0);
}

TEST_F(PlayerStageTest, FifthGunFiresTenTimesAtMostOncePerSecond) {
  Hold({keySpace});
  Pilot.FCurrentGun = 4;
  for (int i = 0; i < 200; ++i) {
    Clock.Advance(100);
    FirePlayerGun(Player, Pilot, Frame());
  }
  // 20 s of holding in 100 ms steps: a pull every 1100 ms until the ten rounds are spent.
  EXPECT_EQ(Player.FShots.size(), 20u);
  EXPECT_EQ(Pilot.FGuns[4].Ammo, 0);
}

TEST_F(PlayerStageTest, HealthBelowZeroDestroysThePlaneZeroDoesNot) {
  struct Case {
    int32_t Health;
    bool Destroyed;
  };
  const Case Cases[] = {{1, false}, {0, false}, {-1, true}, {-80, true}};
  for (const Case& C : Cases) {
    // The cases share one state, and a plane already marked dead is not destroyed again, so both
    // flags are cleared first.
    Player.FPlayerDead = false;
    Shake.FShaking = false;
    Player.FPlayerX = 300;
    Player.FPlayerY = 500;
    Player.FHealth = C.Health;
    // The result says whether the mission is over, not whether the plane was hit, so it is false
    // even in the frame of the destruction.
    EXPECT_FALSE(CheckPlayerDestroyed(Player, Pilot, Shake, Frame())) << "health " << C.Health;
    EXPECT_EQ(Player.FPlayerDead, C.Destroyed) << "health " << C.Health;
    EXPECT_EQ(Shake.FShaking, C.Destroyed) << "health " << C.Health;
    if (C.Destroyed) {
      EXPECT_EQ(Player.FPlayerX, 1000);
      EXPECT_EQ(Player.FPlayerY, -200);
      EXPECT_EQ(Pilot.FDeathTick, Clock.TickCount());
      EXPECT_EQ(Shake.FShakeAmplitude, 20);
      EXPECT_EQ(Shake.FShakeDuration, 5000);
    } else {
      EXPECT_EQ(Player.FPlayerX, 300);
    }
  }
}

TEST_F(PlayerStageTest, MissionEndsMoreThanThreeSecondsAfterTheDestructionAcrossTheWrap) {
  // The counter wraps 1001 ms from here, inside the three seconds of waiting.
  Clock.Set(0xFFFFFFFFu - 1000);
  Player.FHealth = -1;
  EXPECT_FALSE(CheckPlayerDestroyed(Player, Pilot, Shake, Frame()));
  const uint32_t DeathTick = Pilot.FDeathTick;
  Clock.Advance(3000);
  EXPECT_FALSE(CheckPlayerDestroyed(Player, Pilot, Shake, Frame()));
  // The health is still below zero on this call, so the dead flag must keep the tick from being
  // set again; a new tick each frame would put off the mission's end for good.
  EXPECT_EQ(Pilot.FDeathTick, DeathTick) << "the destruction happens once";
  Clock.Advance(1);
  EXPECT_TRUE(CheckPlayerDestroyed(Player, Pilot, Shake, Frame())) << "the statistics are due";
  EXPECT_TRUE(Player.FPlayerDead);
}

class PlayerTest : public test::TFormFixture {
 protected:
  void SetUp() override { StartGame(0); }

  // Holds exactly these keys and reads them into the input states.
  void Hold(std::initializer_list<uint16_t> Keys) {
    // The stages called directly read the input states and not the window, so the keys must be
    // taken over here before such a call.
    Window.Held = Keys;
    Input.Update();
  }
};

TEST_F(PlayerTest, PlaneBanksWithItsSidewaysSpeed) {
  struct Case {
    int32_t VX, Column;
  };
  // The column is 5 plus half the speed, truncated towards zero: -9 gives 5 - 4 = 1, and -1, 0 and
  // 1 all give the level picture 5. Speeds of -11 and 11 stay within the columns 0..10.
  const Case Cases[] = {{-11, 0}, {-10, 0}, {-9, 1}, {-2, 4}, {-1, 5}, {0, 5},
                        {1, 5},   {2, 6},   {9, 9},  {10, 10}, {11, 10}};
  Form.State.Mission.Player.FHealth = 100;
  Form.State.Mission.Player.FPlayerX = 200;
  Form.State.Mission.Player.FPlayerY = 450;
  Form.State.Shake.FShakeOffset = -7;
  for (const Case& C : Cases) {
    Form.State.Mission.Player.FPlayerVX = C.VX;
    const auto Draws = OfSlot(Stage(test::TFormStage::DrawPlayer), 0);
    ASSERT_EQ(Draws.size(), 1u) << "vx " << C.VX;
    const TDrawCommand& D = Draws[0];
    EXPECT_FALSE(D.WholeTexture);
    EXPECT_EQ(D.Source, (TRect{128 * C.Column, 0, 128 * C.Column + 128, 80})) << "vx " << C.VX;
    // The shake moves the picture sideways only: 200 - 7 = 193, while y stays 450.
    EXPECT_EQ(D.X, 193.0f);
    EXPECT_EQ(D.Y, 450.0f);
    EXPECT_EQ(D.ScaleX, 1.0f);
    EXPECT_EQ(D.ScaleY, 1.0f);
    EXPECT_EQ(D.Rotation, 0.0f);
    EXPECT_EQ(D.Color, 0xFFFFFFFFu);
  }
}

TEST_F(PlayerTest, DestroyedPlaneIsNotDrawn) {
  Form.State.Mission.Player.FPlayerDead = true;
  EXPECT_TRUE(Stage(test::TFormStage::DrawPlayer).Commands.empty());
}

TEST_F(PlayerTest, DamagedPlaneTrailsOnePuffAFrame) {
  struct Case {
    int32_t Health;
    bool Dead, Smokes;
  };
  // Smoke starts below 35 and depends on the dead flag, not on the health's sign: at -5 a plane
  // not yet marked dead still smokes.
  const Case Cases[] = {{35, false, false}, {34, false, true}, {0, false, true},
                        {-5, false, true},  {-5, true, false}};
  Form.State.Mission.Player.FPlayerX = 200;
  Form.State.Mission.Player.FPlayerY = 450;
  for (const Case& C : Cases) {
    Form.State.Mission.Effects.FSmoke.clear();
    Form.State.Mission.Player.FHealth = C.Health;
    Form.State.Mission.Player.FPlayerDead = C.Dead;
    Form.State.Random.SetSeed(31);
    // A second generator with the same seed foretells the puff's place. The puff must take the
    // first number drawn, before the burst of a plane below zero takes its own.
    TRandom Ref(31);
    Stage(test::TFormStage::DrawPlayer);
    ASSERT_EQ(Form.State.Mission.Effects.FSmoke.size(), C.Smokes ? 1u : 0u) << "health " << C.Health;
    if (!C.Smokes) continue;
    EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].X, 250 + Ref.Random(20));
    EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].Y, 470);
    EXPECT_EQ(Form.State.Mission.Effects.FSmoke[0].MaxSize, 100);
  }
}

TEST_F(PlayerTest, PlaneBurstsIntoDebrisOnlyInTheFrameOfItsDestruction) {
  struct Case {
    int32_t Health;
    bool Dead, Bursts;
  };
  const Case Cases[] = {{0, false, false}, {-1, false, true}, {-1, true, false}};
  for (const Case& C : Cases) {
    size_t Fewest = 1000, Most = 0;
    // The seeds are fixed, so the outcome repeats; 400 of them are enough for both ends of the
    // piece count to turn up.
    for (uint32_t Seed = 1; Seed <= 400; ++Seed) {
      Form.State.Mission.Effects.FDebris.clear();
      Form.State.Mission.Player.FPlayerX = 200;
      Form.State.Mission.Player.FPlayerY = 450;
      Form.State.Mission.Player.FHealth = C.Health;
      Form.State.Mission.Player.FPlayerDead = C.Dead;
      Form.State.Random.SetSeed(Seed);
      Stage(test::TFormStage::DrawPlayer);
      if (!C.Bursts) {
        EXPECT_TRUE(Form.State.Mission.Effects.FDebris.empty()) << "health " << C.Health << " dead " << C.Dead;
        continue;
      }
      Fewest = std::min(Fewest, Form.State.Mission.Effects.FDebris.size());
      Most = std::max(Most, Form.State.Mission.Effects.FDebris.size());
      for (const TDebris& D : Form.State.Mission.Effects.FDebris) {
        // Pieces start from 25 pixels before the plane's place to 24 beyond it on both axes, here
        // around (200, 450).
        EXPECT_GE(D.X, 175);
        EXPECT_LE(D.X, 224);
        EXPECT_GE(D.Y, 425);
        EXPECT_LE(D.Y, 474);
        EXPECT_GE(D.Heading, 0);
        EXPECT_LE(D.Heading, 359);
        EXPECT_GE(D.Speed, 10);
        EXPECT_LE(D.Speed, 29);
      }
    }
    // Over many bursts the piece count spans exactly 50..99.
    if (C.Bursts) {
      EXPECT_EQ(Fewest, 50u);
      EXPECT_EQ(Most, 99u);
    }
  }
}

TEST_F(PlayerTest, InTheFrameOfTheDestructionThePlaneIsStillDrawnThenNoMore) {
  Form.State.Mission.Player.FHealth = -1;
  // The plane is drawn and bursts at its old place before the destruction moves it to x 1000 and
  // marks it dead. With the order reversed, neither the last picture nor the debris would appear.
  EXPECT_EQ(OfSlot(Frame(), 0).size(), 1u);
  EXPECT_TRUE(Form.State.Mission.Player.FPlayerDead);
  EXPECT_EQ(Form.State.Mission.Player.FPlayerX, 1000);
  Clock.Advance(35);
  EXPECT_TRUE(OfSlot(Frame(), 0).empty());
  EXPECT_EQ(Form.State.Flow.FMode, mdGame);
}

TEST_F(PlayerTest, TheDestroyedPlaneStillMovesAndFires) {
  Form.State.Mission.Player.FHealth = -1;
  Frame();
  Hold({keyLeft, keySpace});
  Form.State.Pilot.FLastFireTick = Clock.TickCount() - 5000;
  MovePlayer(Form.State.Mission.Player, Form.Frame());
  FirePlayerGun(Form.State.Mission.Player, Form.State.Pilot, Form.Frame());
  // At x 1000 the plane is at rest, so the edge does not bounce it, and the left key works at any
  // x above 0: one frame gives -1.
  EXPECT_EQ(Form.State.Mission.Player.FPlayerX, 999);
  ASSERT_EQ(Form.State.Mission.Player.FShots.size(), 1u);
  EXPECT_EQ(Form.State.Mission.Player.FShots[0].X, 999 + 59);
  // Calling the two stages directly leaves out the shots' climb, so the shot is still where it was
  // fired.
  EXPECT_EQ(Form.State.Mission.Player.FShots[0].Y, -200);
}

TEST_F(PlayerTest, AGameFrameMovesFiresAndDrawsTheNewShot) {
  // The keys are set on the window alone, as the whole frame reads the input itself.
  Window.Held = {keyRight, keySpace};
  const TDrawList List = Frame();
  EXPECT_EQ(Form.State.Mission.Player.FPlayerX, 337);
  ASSERT_EQ(Form.State.Mission.Player.FShots.size(), 1u);
  // Fired from the moved plane, then climbed 20 px in the same frame.
  EXPECT_EQ(Form.State.Mission.Player.FShots[0].X, 337 + 59);
  EXPECT_EQ(Form.State.Mission.Player.FShots[0].Y, 536 - 20);
  const auto Shots = OfSlot(List, 4);
  ASSERT_EQ(Shots.size(), 1u);
  EXPECT_EQ(Shots[0].Y, 516.0f);
  const auto Plane = OfSlot(List, 0);
  ASSERT_EQ(Plane.size(), 1u);
  // The new speed of 1 still shows the level picture, column 5, which starts at 5 * 128 = 640.
  EXPECT_EQ(Plane[0].Source, (TRect{640, 0, 768, 80}));
}

}  // namespace
}  // namespace korvala
