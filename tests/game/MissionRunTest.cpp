// Every mission played from launch to its end, frame by frame on the manual clock,
// with the whole game frame running: the script reaches its end screen, the progress
// is stored where the script says, and nothing in play grows without bound. The
// plane is kept alive so that the script, not the enemies, decides the end.
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "tests/support/FormFixture.h"

namespace korvala {
namespace {

class MissionRunTest : public test::TFormFixture {};

TEST_F(MissionRunTest, EveryMissionRunsToItsEndScreen) {
  Create("[profili]\nprofils=2\n");
  struct Case {
    int32_t Mission;
    int32_t EndScreen;
    int32_t Progress;  // stored by the mission's progress step; 0 when it has none
  };
  const Case Cases[] = {{0, 7, 1}, {1, 7, 2}, {2, 7, 2}, {3, 7, 3}, {4, 7, 4}, {5, 999, 0}};
  for (const Case& C : Cases) {
    Form.State.Settings.FProgress = 0;
    Form.State.Flow.FMode = mdMenus;
    Form.State.Flow.FScreen = scMissionStart;
    Form.State.Menus.FChosenMission = C.Mission;
    Form.StartMission();
    int32_t Frames = 0;
    size_t MostEnemies = 0;
    while (Form.State.Flow.FMode == mdGame && Frames < 10000) {  // 350 s of play at most
      Form.State.Mission.Player.FHealth = 10000;  // more than any frame of rams and hits can take
      Clock.Advance(35);
      Frame();
      MostEnemies = std::max(MostEnemies, Form.State.Mission.Hostiles.FEnemies.size());
      ++Frames;
    }
    EXPECT_EQ(Form.State.Flow.FMode, mdMenus) << "mission " << C.Mission << " did not end";
    EXPECT_EQ(Form.State.Flow.FScreen, C.EndScreen) << C.Mission;
    EXPECT_EQ(Form.State.Settings.FProgress, C.Progress) << C.Mission;
    if (C.Progress > 0) {
      EXPECT_EQ(TIniFile(Dir.File("config.ini")).ReadInteger("prof2", "howfar", -1), C.Progress) << C.Mission;
    }
    EXPECT_GT(MostEnemies, 0u) << C.Mission << " launched no enemy";
    // Each launch made exactly one enemy.
    EXPECT_EQ(Form.State.Mission.Runner.FLaunchCursor + 1, static_cast<int32_t>(Form.State.Mission.Hostiles.FEnemies.size())) << C.Mission;
    // The next frame is the end screen, drawn over a white clear.
    const TDrawList End = Frame();
    ASSERT_FALSE(End.Commands.empty());
    EXPECT_EQ(End.Commands.front().Slot, C.EndScreen == 7 ? 42 : 45) << C.Mission;
  }
}

}  // namespace
}  // namespace korvala
