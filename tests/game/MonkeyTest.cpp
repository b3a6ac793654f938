// A long random session: the mouse wanders and clicks, keys are typed and held,
// Escape pauses and continues, barrages are fired, all mixed with frames on the
// manual clock. Whatever the order, the program keeps its state in range and never
// reads outside its tables; under the sanitizers this is where a stray index shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include "platform/Input.h"
#include "tests/support/FormFixture.h"

namespace korvala {
namespace {

class MonkeyTest : public test::TFormFixture {};

// KORVALA_MONKEY_STEPS and KORVALA_MONKEY_SEED make longer or other walks by hand.
int EnvOr(const char* Name, int Default) {
  const char* Value = std::getenv(Name);
  return Value ? std::atoi(Value) : Default;
}

TEST_F(MonkeyTest, TenThousandRandomStepsKeepTheStateInRange) {
  Create("[prof4]\nhowfar=9\n[profili]\nprofils=4\n");  // a progress edited past the mails
  std::mt19937 Chance(static_cast<unsigned>(EnvOr("KORVALA_MONKEY_SEED", 20261212)));
  const int Steps = EnvOr("KORVALA_MONKEY_STEPS", 10000);
  const auto Pick = [&](int N) { return static_cast<int>(Chance() % static_cast<unsigned>(N)); };
  const uint16_t Movement[] = {keyLeft, keyRight, keyUp, keyDown, keySpace, keyZ};
  const char Typed[] = "12345wqeWQEx ";
  const std::set<int32_t> Screens = {0, 1, 2, 3, 5, 7, 999};
  int Games = 0;
  for (int Step = 0; Step < Steps; ++Step) {
    switch (Pick(8)) {
      case 0:
        Form.FormMouseMove({}, Pick(820) - 10, Pick(620) - 10);
        break;
      case 1: {
        // Half the clicks land on a button of some screen, so the walk gets into play.
        static constexpr TPoint Buttons[] = {{560, 200}, {560, 320}, {560, 450}, {720, 575},
                                             {400, 410}, {400, 435}, {100, 565}, {700, 565},
                                             {520, 555}, {500, 260}, {500, 190}};
        const TPoint Aim = Pick(2) ? Buttons[Pick(11)] : TPoint{Pick(800), Pick(600)};
        const int32_t X = Aim.X, Y = Aim.Y;
        Form.FormMouseMove({}, X, Y);
        Form.FormMouseUp(TMouseButton::mbLeft, {}, X, Y);
        // The exit button stops the frames; a real window would now close.
        Form.State.Flow.FStopped = false;
        break;
      }
      case 2:
        Form.FormKeyPress(Typed[Pick(sizeof Typed - 1)]);
        break;
      case 3: {
        const uint16_t Key = Movement[Pick(6)];
        if (Window.Held.count(Key)) {
          Window.Held.erase(Key);
        } else {
          Window.Held.insert(Key);
        }
        break;
      }
      case 4:
        if (Form.State.Flow.FMode == mdGame || Form.State.Flow.FPaused) Form.FormKeyDown(VK_ESCAPE, {});
        break;
      case 5:
        if (Pick(20) == 0) Form.State.Score.FSpecialCount += 1;
        if (Pick(50) == 0) Window.FActive = !Window.FActive;
        break;
      default:
        break;
    }
    Clock.Advance(static_cast<uint32_t>(1 + Pick(80)));
    Frame();
    Games += Form.State.Flow.FMode == mdGame ? 1 : 0;

    ASSERT_TRUE(Form.State.Flow.FMode >= mdIntro && Form.State.Flow.FMode <= mdGame) << Step;
    ASSERT_TRUE(Screens.count(Form.State.Flow.FScreen)) << Step << ": screen " << Form.State.Flow.FScreen;
    ASSERT_TRUE(Form.State.Pilot.FCurrentGun >= 0 && Form.State.Pilot.FCurrentGun <= 4) << Step;
    ASSERT_TRUE(Form.State.Mission.Runner.FMission >= 0 && Form.State.Mission.Runner.FMission < 6) << Step;
    ASSERT_LE(Form.State.Mission.Player.FPlayerVX, 11) << Step;
    ASSERT_GE(Form.State.Mission.Player.FPlayerVX, -11) << Step;
    ASSERT_LE(Form.State.Mission.Player.FHealth, 100) << Step;
    ASSERT_LE(Form.State.Mission.Hostiles.FEnemies.size(), Form.State.Mission.Runner.FSpawnQueue.size()) << Step;
  }
  // The walk did reach play, so the game frame ran too.
  EXPECT_GT(Games, Steps / 10) << Games;
}

}  // namespace
}  // namespace korvala
