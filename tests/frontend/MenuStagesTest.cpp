// The menus as stages on bare state, without a form, a package or a renderer: what a
// click or a key changes and what it asks of the program.
#include <gtest/gtest.h>

#include <optional>

#include "frontend/Menus.h"
#include "services/Clock.h"
#include "tests/support/StageRig.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

// Flow, Menus, Settings and Campaign are plain members, so a stage's effect is read straight from
// them; the clock and the recorded sounds come from the rig.
class MenuStageTest : public ::testing::Test, public test::TStageRig {
 protected:
  // The pointer moved to X, Y and clicked there on Screen.
  TMenuRequest ClickOn(int32_t Screen, int32_t X, int32_t Y) {
    Flow.FMode = mdMenus;
    Flow.FScreen = Screen;
    // The move has to come first: it turns X and Y into the hover item kept in Menus. MenuMouseUp
    // acts on that item and takes only Y, which tells the profile rows apart: 230 gives (230 -
    // 173) / 25 + 1 = 3.
    MenuMouseMove(Menus, Flow, X, Y);
    return MenuMouseUp(Flow, Menus, Settings, Campaign, Y);
  }

  TFlow Flow;
  TMenuState Menus;
  TSettings Settings;
  TCampaign Campaign;
};

TEST_F(MenuStageTest, AClickAsksForAProfileTheEndOrALaunchAndChangesTheScreen) {
  struct Case {
    const char* What;
    int32_t Screen, X, Y;
    bool Close, Launch;
    std::optional<int32_t> Profile;
    int32_t ScreenAfter;
  };
  const Case Cases[] = {
      {"exit", scMain, 550, 450, true, false, std::nullopt, scMain},
      {"first profile", scProfiles, 500, 180, false, false, 1, scMain},
      {"third profile", scProfiles, 500, 230, false, false, 3, scMain},
      {"last profile", scProfiles, 500, 372, false, false, 8, scMain},
      {"launch", scMissionStart, 700, 560, false, true, std::nullopt, scMissionStart},
      {"start", scMain, 500, 200, false, false, std::nullopt, scMails},
      {"beside the launch button", scMissionStart, 600, 560, false, false, std::nullopt, scMissionStart},
  };
  for (const Case& C : Cases) {
    // Clears the FStopped that the exit case sets, or the next case would fail its check. Menus
    // may stay, since the move sets the hover item anew.
    Flow = {};
    const TMenuRequest Request = ClickOn(C.Screen, C.X, C.Y);
    EXPECT_EQ(Request.Close, C.Close) << C.What;
    EXPECT_EQ(Flow.FStopped, C.Close) << C.What;
    EXPECT_EQ(Request.Launch, C.Launch) << C.What;
    EXPECT_EQ(Request.Profile, C.Profile) << C.What;
    EXPECT_EQ(Flow.FScreen, C.ScreenAfter) << C.What;
  }
}

TEST_F(MenuStageTest, EscapeAsksToCloseOnlyFromTheMenusOutsideAPause) {
  Flow.FMode = mdGame;
  EXPECT_FALSE(MenuEscape(Flow).Close);
  EXPECT_TRUE(Flow.FPaused);
  EXPECT_EQ(Flow.FMode, mdMenus);
  // The second Escape finds the pause set by the first, so it resumes play instead of closing; the
  // third comes with no pause left and closes.
  EXPECT_FALSE(MenuEscape(Flow).Close);
  EXPECT_EQ(Flow.FMode, mdGame);
  Flow.FMode = mdMenus;
  EXPECT_TRUE(MenuEscape(Flow).Close);
  EXPECT_TRUE(Flow.FStopped);
}

TEST_F(MenuStageTest, TheBarrageKeyFiresPlaysAndTellsWhileThereAreBarrages) {
  TPilot Pilot;
  TScore Score;
  Score.FSpecialCount = 1;
  TPlayerState Player;
  TShake Shake;
  THud Hud;
  // One barrage is in stock, so the second press must change nothing: 43 shots rather than 86, one
  // sound, and a count that stops at 0 instead of -1.
  for (int Press = 0; Press < 2; ++Press) {
    GameKeyPress('e', Pilot, Menus, Score, Player, Shake, Hud, Clock, Sounds());
  }
  EXPECT_EQ(Player.FShots.size(), 43u);
  EXPECT_EQ(Played, std::vector<TSound>{snGun5});
  EXPECT_EQ(Hud.FInfoText, W1257("Iznīcības spēks!"));
  EXPECT_TRUE(Shake.FShaking);
  EXPECT_EQ(Score.FSpecialCount, 0);
}

}  // namespace
}  // namespace korvala
