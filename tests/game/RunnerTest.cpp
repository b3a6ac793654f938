// The mission script runner: entering steps, timing them, the step kinds and the launch
// queue with its gap on the runner's own state; then the runner inside the form's whole
// game frames (the package's first mission, end, progress, pause, restart).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/IniFile.h"
#include "services/FormWindow.h"
#include "tests/support/FormFixture.h"
#include "tests/support/StageRig.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

TMissionStep Plain(int32_t Duration, std::vector<TSpawnGroup> Groups = {}) {
  TMissionStep Step;
  Step.Groups = std::move(Groups);
  Step.Duration = Duration;
  return Step;
}
TMissionStep OfKind(const char* Kind, int32_t Number, int32_t Duration) {
  TMissionStep Step = Plain(Duration);
  Step.Kind = Kind;
  Step.Number = Number;
  return Step;
}
TMissionStep Attack(int32_t Every, int32_t Kinds, int32_t Duration) {
  TMissionStep Step = OfKind("ATTACK", Every, Duration);
  Step.EnemyKinds = Kinds;
  return Step;
}
TMissionStep Message(const char* Text, int32_t Duration) {
  TMissionStep Step = Plain(Duration);
  Step.Text = Text;
  return Step;
}

// The runner on its own state and a bare frame: no form, package or renderer.
class RunnerStageTest : public ::testing::Test, public test::TStageRig {
 protected:
  // Steps started as mission 0, the runner's state as a mission's launch leaves it.
  void Begin(TMission Steps) {
    Campaign.FMissions = {std::move(Steps)};
    Runner = {};
    Hostiles = {};
  }
  // One runner frame Ms after the last.
  TScriptReport Tick(uint32_t Ms) {
    Clock.Advance(Ms);
    return RunMissionScript(Runner, Waves, Campaign, Scenery, Hud, Hostiles, Frame());
  }

  TRunner Runner;
  TWaveTiming Waves;
  TCampaign Campaign;
  TScenery Scenery;
  THud Hud;
  THostiles Hostiles;
};

class RunnerTest : public test::TFormFixture {
 protected:
  // Start-up, then Steps started as mission 0.
  void Run(TMission Steps, const std::string& Config = "") {
    Create(Config);
    Begin(std::move(Steps));
  }
  // Steps started as mission 0 the way the launch button starts one.
  void Begin(TMission Steps) {
    Form.State.Campaign.FMissions[0] = std::move(Steps);
    Form.State.Flow.FMode = mdMenus;
    Form.State.Menus.FChosenMission = 0;
    Form.StartMission();
    Form.State.Random.SetSeed(12345);
  }
  // One runner frame Ms after the last.
  void Tick(uint32_t Ms) {
    Clock.Advance(Ms);
    TGameState& G = Form.State;
    Form.TakeScriptReport(RunMissionScript(G.Mission.Runner, G.Waves, G.Campaign, G.Scenery, G.Hud,
                                           G.Mission.Hostiles, Form.Frame()));
  }
  std::string Howfar(const char* Section) {
    return TIniFile(Dir.File("config.ini")).ReadString(Section, "howfar", "-");
  }
};

TEST_F(RunnerStageTest, SceneryOfALaterStepIsCopiedWithoutScattering) {
  TMissionStep Later = Plain(1000);
  Later.ApplyScenery = true;
  Later.CloudAlpha = 200;
  Later.CloudKind = 1;
  Later.CloudAlphaRange = 55;
  Later.TerrainKind = 2;
  Later.TerrainCount = 7;
  Later.ScrollSpeed = 4;
  TMissionStep Quiet = Plain(1000);
  Quiet.CloudAlpha = 99;  // without ApplyScenery the values are ignored
  Scenery.FCloudAlpha = Scenery.FCloudAlphaRange = 50;  // as start-up leaves the scenery
  ScatterScenery(Scenery, Random);
  Begin({Plain(100), Later, Quiet, OfKind("END", 0, 0)});
  const auto Clouds = Scenery.FClouds;
  const auto Terrain = Scenery.FTerrain;
  Tick(0);
  EXPECT_EQ(Scenery.FCloudAlpha, 50);  // step 0 sets nothing
  Tick(101);
  EXPECT_EQ(Runner.FStep, 1);
  EXPECT_EQ(Scenery.FCloudAlpha, 50) << "a step reached by an advance is entered in the next frame";
  Tick(35);
  EXPECT_EQ(Runner.FStep, 1);
  EXPECT_EQ(std::vector<int32_t>({Scenery.FCloudAlpha, Scenery.FCloudKind, Scenery.FCloudAlphaRange,
                                  Scenery.FTerrainKind, Scenery.FTerrainCount, Scenery.FScrollSpeed}),
            std::vector<int32_t>({200, 1, 55, 2, 7, 4}));
  EXPECT_EQ(Scenery.FClouds[5].Kind, Clouds[5].Kind);
  EXPECT_EQ(Scenery.FClouds[5].Y, Clouds[5].Y);
  EXPECT_EQ(Scenery.FTerrain[5].Row, Terrain[5].Row);
  Tick(1001);
  Tick(35);
  EXPECT_EQ(Runner.FStep, 2);
  EXPECT_EQ(Scenery.FCloudAlpha, 200);
}

TEST_F(RunnerStageTest, GroupsAreQueuedInOrderWithTheGroupGap) {
  struct Case {
    std::vector<TSpawnGroup> Groups;
    std::vector<int32_t> Queue;
  };
  const Case Cases[] = {
      {{{3, 2}, {2, 5}}, {3, 3, 2, 2, 2, 2, 2}},
      {{{1, 0}, {4, -3}, {0, 1}}, {0}},  // no copies for a count of 0 or less
      {{}, {}},
  };
  for (const Case& C : Cases) {
    Begin({Plain(1000, C.Groups), OfKind("END", 0, 0)});
    Waves.FLaunchGap = 7;
    Waves.FLastLaunchTick = 0;
    Tick(0);
    EXPECT_EQ(Runner.FSpawnQueue, C.Queue);
    EXPECT_EQ(Waves.FLaunchGap, C.Queue.empty() ? 7 : 300);
    EXPECT_EQ(Waves.FLastLaunchTick, C.Queue.empty() ? 0u : Clock.TickCount());
    EXPECT_EQ(Runner.FLaunchCursor, -1);  // the gap holds the first launch back
    Clock.Advance(5000);
  }
}

TEST_F(RunnerStageTest, AttackStepQueuesARandomKindEveryNumberMs) {
  struct Case {
    int32_t Kinds;
    int32_t Highest;  // largest kind that may be queued
  };
  for (const Case& C : {Case{0, 0}, Case{1, 0}, Case{3, 2}}) {
    Begin({Attack(2000, C.Kinds, 200000), OfKind("END", 0, 0)});
    Waves.FLastAttackTick = Clock.TickCount();
    Tick(2000);
    EXPECT_TRUE(Runner.FSpawnQueue.empty()) << "not more than 2000 ms yet";
    Tick(1);
    ASSERT_EQ(Runner.FSpawnQueue.size(), 1u);
    EXPECT_EQ(Waves.FLastAttackTick, Clock.TickCount());
    // The last launch was long ago, so the new entry is launched in the same frame.
    EXPECT_EQ(Runner.FLaunchCursor, 0);
    EXPECT_EQ(Hostiles.FEnemies.size(), 1u);
    EXPECT_GE(Waves.FLaunchGap, 150);
    EXPECT_LT(Waves.FLaunchGap, 400);
    for (int i = 0; i < 60; ++i) Tick(2001);
    std::vector<bool> Seen(static_cast<size_t>(C.Highest) + 1);
    for (const int32_t Kind : Runner.FSpawnQueue) {
      ASSERT_GE(Kind, 0);
      ASSERT_LE(Kind, C.Highest) << "EnemyKinds " << C.Kinds;
      Seen[static_cast<size_t>(Kind)] = true;
    }
    EXPECT_EQ(Seen, std::vector<bool>(Seen.size(), true)) << "EnemyKinds " << C.Kinds;
  }
}

TEST_F(RunnerStageTest, EveryQueuedEnemyIsLaunchedOnceInOrderAtMostOnePerFrame) {
  Begin({Plain(60000, {{4, 3}, {1, 2}}), OfKind("END", 0, 0)});
  Tick(0);
  ASSERT_EQ(Runner.FSpawnQueue.size(), 5u);
  std::vector<uint32_t> LaunchTicks;
  for (int Frame = 0; Frame < 200; ++Frame) {
    const int32_t Before = Runner.FLaunchCursor;
    Tick(35);
    ASSERT_LE(Runner.FLaunchCursor - Before, 1);
    if (Runner.FLaunchCursor != Before) {
      EXPECT_EQ(Waves.FLastLaunchTick, Clock.TickCount());
      LaunchTicks.push_back(Clock.TickCount());
    }
  }
  EXPECT_EQ(Runner.FLaunchCursor, 4);  // entry 0 first, the last one included
  ASSERT_EQ(LaunchTicks.size(), 5u);
  for (size_t i = 1; i < LaunchTicks.size(); ++i) EXPECT_EQ(LaunchTicks[i] - LaunchTicks[i - 1], 315u);

  // A gap that has just passed launches right away.
  Runner.FSpawnQueue.push_back(2);
  Waves.FLastLaunchTick = Clock.TickCount() - 300;
  Tick(0);
  EXPECT_EQ(Runner.FLaunchCursor, 4);
  Tick(1);
  EXPECT_EQ(Runner.FLaunchCursor, 5);
}

// A step without a duration is never timed and never ends.
TEST_F(RunnerStageTest, AStepOfDurationZeroNeverEnds) {
  Begin({Message("wait", 0), OfKind("END", 0, 0)});
  Tick(0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Tick(100000).EndScreen, scNone);
  EXPECT_EQ(Runner.FStep, 0);
  EXPECT_FALSE(Runner.FStepTiming);
}

TEST_F(RunnerStageTest, StepsAdvanceAcrossTheTickCounterWrap) {
  Clock.Set(0xFFFFFF00u);
  Begin({Plain(1000), Plain(1000), OfKind("END", 0, 0)});
  Tick(0);
  Tick(1000);
  EXPECT_EQ(Runner.FStep, 0);
  Tick(1);
  EXPECT_EQ(Runner.FStep, 1);
}

TEST_F(RunnerTest, FirstStepOfTheFirstMissionSetsTheSceneryAndTheMessage) {
  StartGame(0);
  ASSERT_EQ(Form.State.Mission.Runner.FStep, 0);
  Tick(0);
  EXPECT_EQ(Form.State.Hud.FInfoText, W1257("Uzmanam teritoriju"));
  EXPECT_EQ(Form.State.Hud.FInfoTick, Clock.TickCount());
  EXPECT_EQ(Form.State.Scenery.FScrollSpeed, 5);
  EXPECT_EQ(Form.State.Scenery.FCloudAlpha, 100);
  EXPECT_EQ(Form.State.Scenery.FCloudAlphaRange, 20);
  EXPECT_EQ(Form.State.Scenery.FTerrainCount, 100);
  // Scattered with those values: the clouds had all been zero.
  for (const TCloud& C : Form.State.Scenery.FClouds) {
    EXPECT_GE(C.Alpha, 100);
    EXPECT_LT(C.Alpha, 120);
    EXPECT_GE(C.Speed, 5);
  }
  EXPECT_TRUE(Form.State.Scenery.FTerrain[99].Visible);
  EXPECT_TRUE(Form.State.Campaign.FMissions[0][0].Started);

  // Entered once: the message is not set again.
  Tick(35);
  EXPECT_EQ(Form.State.Hud.FInfoTick, Clock.TickCount() - 35);
  // 5000 ms from the first frame; the step ends only when more have passed.
  Tick(4965);
  EXPECT_EQ(Form.State.Mission.Runner.FStep, 0);
  Tick(1);
  EXPECT_EQ(Form.State.Mission.Runner.FStep, 1);
  EXPECT_FALSE(Form.State.Mission.Runner.FStepTiming);
  // The attack step already queues in the frame of the advance.
  EXPECT_EQ(Form.State.Mission.Runner.FSpawnQueue, std::vector<int32_t>{0});
}

// The kind checks run in the frame in which the step becomes current.
TEST_F(RunnerTest, EndingStepsLeaveTheGameInTheFrameOfTheAdvance) {
  struct Case {
    const char* Kind;
    int32_t Mode, Screen;
  };
  constexpr int32_t Other = 4;  // a screen of no step kind's: one an unknown kind leaves alone
  const Case Cases[] = {
      {"END", mdMenus, scStatistics}, {"END_DEMO", mdMenus, scThanks}, {"end", mdGame, Other}, {"JUMPED", mdGame, Other}};
  Create();
  for (const Case& C : Cases) {
    Begin({Plain(500), OfKind(C.Kind, 0, 0)});
    Form.State.Flow.FScreen = Other;
    Tick(0);
    Tick(500);
    EXPECT_EQ(Form.State.Flow.FMode, mdGame) << C.Kind;
    Tick(1);
    EXPECT_EQ(Form.State.Mission.Runner.FStep, 1) << C.Kind;
    EXPECT_EQ(Form.State.Flow.FMode, C.Mode) << C.Kind;
    EXPECT_EQ(Form.State.Flow.FScreen, C.Screen) << C.Kind;
  }
}

TEST_F(RunnerTest, EndFinishesDrawingTheGameFrameAndTheNextFrameIsTheStatistics) {
  Run({Plain(500), OfKind("END", 0, 0)});
  Frame();
  Clock.Advance(501);
  const TDrawList Last = Frame();
  EXPECT_EQ(Form.State.Flow.FMode, mdMenus);
  EXPECT_EQ(Form.State.Flow.FScreen, scStatistics);
  EXPECT_EQ(OfSlot(Last, 19).size(), 5u);  // the HUD's gun icons, the last stage but one
  Clock.Advance(35);
  const TDrawList Menu = Frame();
  EXPECT_TRUE(OfSlot(Menu, 19).empty());
  EXPECT_FALSE(Menu.Commands.empty());
}

TEST_F(RunnerTest, JumpStoresTheProgressOfTheCurrentProfile) {
  Run({Plain(500), OfKind("JUMP", 2, 1), OfKind("END", 0, 0)},
      "[profili]\nprofils=3\n[prof3]\nhowfar=1\n[prof1]\nhowfar=4\n");
  ASSERT_EQ(Form.State.Settings.FProfile, 3);
  Tick(0);
  Tick(501);
  EXPECT_EQ(Form.State.Mission.Runner.FStep, 1);
  EXPECT_EQ(Form.State.Settings.FProgress, 2);
  EXPECT_EQ(Howfar("prof3"), "2");
  EXPECT_EQ(Howfar("prof1"), "4");

  // Written again in the next frame, when its own timer starts; the end one frame later.
  Dir.Write("config.ini", "[prof3]\nhowfar=0\n");
  Tick(35);
  EXPECT_EQ(Howfar("prof3"), "2");
  EXPECT_EQ(Form.State.Flow.FMode, mdGame);
  Tick(35);
  EXPECT_EQ(Form.State.Mission.Runner.FStep, 2);
  EXPECT_EQ(Form.State.Flow.FMode, mdMenus);
  EXPECT_EQ(Form.State.Flow.FScreen, scStatistics);
}

TEST_F(RunnerTest, ANewMissionStartsItsFirstStepAfresh) {
  Run({Message("go", 3000), OfKind("END", 0, 0)});
  Tick(0);
  Tick(2000);
  ASSERT_TRUE(Form.State.Mission.Runner.FStepTiming);
  // The player is destroyed, the statistics come, and the mission is started again.
  Form.State.Flow.FMode = mdMenus;
  Clock.Advance(5000);
  Form.StartMission();
  Tick(0);
  EXPECT_EQ(Form.State.Hud.FInfoTick, Clock.TickCount());  // entered again
  Tick(3000);
  EXPECT_EQ(Form.State.Mission.Runner.FStep, 0);
  Tick(1);
  EXPECT_EQ(Form.State.Mission.Runner.FStep, 1);
}

TEST_F(RunnerTest, AStepThatEndsDuringAPauseEndsInTheFirstFrameAfterIt) {
  Run({Plain(20000), Attack(1000, 0, 20000), OfKind("END", 0, 0)});
  Frame();
  Clock.Advance(35);
  Frame();
  Form.FormKeyDown(VK_ESCAPE, 0);  // pause into the main menu
  ASSERT_TRUE(Form.State.Flow.FPaused);
  Clock.Advance(30000);
  Frame();
  EXPECT_EQ(Form.State.Mission.Runner.FStep, 0);
  Form.FormKeyDown(VK_ESCAPE, 0);  // continue
  Clock.Advance(35);
  Frame();
  EXPECT_EQ(Form.State.Mission.Runner.FStep, 1);
  EXPECT_EQ(Form.State.Mission.Runner.FSpawnQueue.size(), 1u);  // the attack step queues in that frame
}

}  // namespace
}  // namespace korvala
