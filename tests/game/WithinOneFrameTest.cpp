// Whole game frames in which something is destroyed: what the later stages of the same
// frame already show and sound (the explosion, the debris, a dropped bonus, the gauge,
// the destroyed plane's last picture), and what is gone from the next frame on.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/FormFixture.h"
#include "tests/support/SoundEar.h"

namespace korvala {
namespace {

using test::TSoundEar;

constexpr int32_t SlotShip = 0;
constexpr int32_t SlotHitFlash = 3;
constexpr int32_t SlotBullet = 4;
constexpr int32_t SlotEnemy = 9;
constexpr int32_t SlotBonus = 13;
constexpr int32_t SlotExplode = 15;
constexpr int32_t SlotParts = 17;
constexpr int32_t SlotGuns = 19;
constexpr int32_t SlotPanel = 20;

class WithinOneFrameTest : public test::TFormFixture {
 protected:
  void SetUp() override {
    Create();
    Form.State.Settings.FHighGraphics = true;
    Begin();
  }
  // A mission of one quiet step that never ends, so that no enemy comes but ours; its
  // first frame drawn, the gauge full.
  void Begin() {
    Form.State.Campaign.FMissions[0] = TMission{TMissionStep{}};
    Form.State.Flow.FMode = mdMenus;
    Form.State.Menus.FChosenMission = 0;
    Form.StartMission();
    Form.State.Random.SetSeed(12345);
    Frame();
    Form.State.Hud.FShownHealth = 100;
  }
  // The next frame, 35 ms after the last.
  TDrawList Next() {
    Clock.Advance(35);
    return Frame();
  }
};

// A first-gun shot finishes an enemy in stage 8: in that same frame its explosion and
// debris are drawn, a bonus it drops has fallen once and is drawn, the points and the
// hit are counted and "explode" sounds. The enemy itself was drawn in stage 7; from the
// next frame on it is not.
TEST_F(WithinOneFrameTest, AnEnemyShotDownShowsEverythingOfItsEndInThatFrame) {
  bool Dropped = false, Kept = false;
  for (uint32_t Seed = 1; Seed <= 200 && !(Dropped && Kept); ++Seed) {
    SCOPED_TRACE(Seed);
    Form.State.Mission.Hostiles.FEnemies.clear();
    Form.State.Mission.Player.FShots.clear();
    Form.State.Mission.Hostiles.FBonuses.clear();
    Form.State.Mission.Effects.FDebris.clear();
    Form.State.Mission.Effects.FExplosions.clear();
    TEnemy& E = AddPatrolling(4, 400, 200);  // reference point (432, 232), far from the plane
    E.HitPoints = 70;
    E.Reward = 300;
    Form.State.Mission.Player.FShots.push_back(TShot{432, 232, 0, false});
    const int32_t Points = Form.State.Score.FPoints, Hits = Form.State.Score.FHits;
    Form.State.Random.SetSeed(Seed);

    TSoundEar Ear(Form);
    const TDrawList Kill = Next();
    const TDrawList After = Next();
    const std::vector<uint32_t> Sounds = Ear.Frames();

    ASSERT_TRUE(E.Gone);
    EXPECT_EQ(Form.State.Score.FPoints - Points, 300);
    EXPECT_EQ(Form.State.Score.FHits - Hits, 1);
    EXPECT_EQ(OfSlot(Kill, SlotEnemy).size(), 1u);
    EXPECT_EQ(OfSlot(Kill, SlotHitFlash).size(), 1u);
    const std::vector<TDrawCommand> Boom = OfSlot(Kill, SlotExplode);
    ASSERT_EQ(Boom.size(), 1u);
    EXPECT_EQ(Boom[0].Source.Left, 0);  // its first picture
    EXPECT_EQ(Boom[0].Y, 200.0f);
    EXPECT_GE(OfSlot(Kill, SlotParts).size(), 8u);
    EXPECT_EQ(OfSlot(Kill, SlotParts).size(), Form.State.Mission.Effects.FDebris.size());
    ASSERT_EQ(Sounds.size(), 2u);
    EXPECT_EQ(Sounds[0], TSoundEar::Of({"explode"}));
    if (!Form.State.Mission.Hostiles.FBonuses.empty()) {
      Dropped = true;
      const std::vector<TDrawCommand> Bonus = OfSlot(Kill, SlotBonus);
      ASSERT_EQ(Bonus.size(), 1u);
      EXPECT_EQ(Bonus[0].Y, static_cast<float>(200 + E.Speed + 5));
    } else {
      Kept = true;
      EXPECT_TRUE(OfSlot(Kill, SlotBonus).empty());
    }

    EXPECT_TRUE(OfSlot(After, SlotEnemy).empty());
    EXPECT_EQ(OfSlot(After, SlotExplode).size(), 1u);
    EXPECT_EQ(Form.State.Score.FPoints - Points, 300);
    EXPECT_EQ(Sounds[1], TSoundEar::Of({}));
  }
  EXPECT_TRUE(Dropped && Kept);
}

// An enemy that rams the plane explodes at once; it still fires its due shot from y 700
// and is drawn there. A ram that takes the plane below 0 health also destroys the plane
// in that frame: it is drawn once more with the gauge, bursts into debris that is drawn
// from the next frame, and "explode" sounds a second time. Then the plane and the gauge
// are gone and only the gun icons remain.
TEST_F(WithinOneFrameTest, ARamAndThePlanesDestructionInTheSameFrame) {
  struct Case {
    int32_t Health;
    bool Destroyed;
  };
  for (const Case C : {Case{100, false}, Case{10, true}}) {
    SCOPED_TRACE(C.Health);
    Begin();
    Form.State.Mission.Player.FHealth = C.Health;
    // Kind 1 (300 hit points, a ram costs 50) 48 px above the plane's reference (368, 568).
    TEnemy& E = AddPatrolling(1, 368, 520);
    E.LastShotTick = Clock.TickCount() - 5000;

    TSoundEar Ear(Form);
    const TDrawList Ram = Next();
    const TDrawList After = Next();
    const std::vector<uint32_t> Sounds = Ear.Frames();

    EXPECT_TRUE(E.Gone);
    EXPECT_EQ(Form.State.Mission.Player.FHealth, C.Health - 50);
    const std::vector<TDrawCommand> Enemy = OfSlot(Ram, SlotEnemy);
    ASSERT_EQ(Enemy.size(), 1u);
    EXPECT_EQ(Enemy[0].Y, 700.0f);
    ASSERT_EQ(Form.State.Mission.Hostiles.FEnemyShots.size(), 1u);
    EXPECT_EQ(Form.State.Mission.Hostiles.FEnemyShots[0].X, 368);
    const std::vector<TDrawCommand> Boom = OfSlot(Ram, SlotExplode);
    ASSERT_EQ(Boom.size(), 1u);
    EXPECT_EQ(Boom[0].Y, 520.0f);
    EXPECT_EQ(OfSlot(Ram, SlotShip).size(), 1u);
    EXPECT_EQ(OfSlot(Ram, SlotPanel).size(), 2u);
    EXPECT_EQ(Form.State.Mission.Player.FPlayerDead, C.Destroyed);
    ASSERT_EQ(Sounds.size(), 2u);
    EXPECT_EQ(Sounds[0], C.Destroyed ? TSoundEar::Of({"explode", "gun2", "explode"})
                                     : TSoundEar::Of({"explode", "gun2"}));
    EXPECT_EQ(OfSlot(Ram, SlotParts).size(), 0u);

    EXPECT_TRUE(OfSlot(After, SlotEnemy).empty());
    EXPECT_EQ(Sounds[1], TSoundEar::Of({}));
    EXPECT_EQ(OfSlot(After, SlotShip).size(), C.Destroyed ? 0u : 1u);
    EXPECT_EQ(OfSlot(After, SlotPanel).size(), C.Destroyed ? 0u : 2u);
    EXPECT_EQ(OfSlot(After, SlotGuns).size(), 5u);
    if (C.Destroyed) {
      EXPECT_GE(OfSlot(After, SlotParts).size(), 50u);
      EXPECT_EQ(Form.State.Mission.Player.FPlayerX, 1000);
    }
  }
}

// An enemy shot that hits is drawn and flashes in its frame, and the gauge already moves
// towards the lowered health; the next frame no longer draws the shot.
TEST_F(WithinOneFrameTest, AnEnemyShotThatHitsIsFeltInItsFrameAndThenGone) {
  SpawnEnemyShot(Form.State.Mission.Hostiles, 368, 548, 20, 15, 0);  // lands 32 px left of the plane's (400, 568)
  const TDrawList Hit = Next();
  EXPECT_TRUE(Form.State.Mission.Hostiles.FEnemyShots[0].Gone);
  EXPECT_EQ(Form.State.Mission.Player.FHealth, 85);
  EXPECT_EQ(OfSlot(Hit, SlotBullet).size(), 1u);
  EXPECT_EQ(OfSlot(Hit, SlotHitFlash).size(), 1u);
  EXPECT_EQ(Form.State.Hud.FShownHealth, 95);
  const TDrawList After = Next();
  EXPECT_TRUE(OfSlot(After, SlotBullet).empty());
  EXPECT_EQ(Form.State.Mission.Player.FHealth, 85);
}

}  // namespace
}  // namespace korvala
