// The in-game HUD on the recording renderer: gun icons with their counts, the health
// gauge, the out-of-ammunition message and the ticker's slide-in, text and fade-out.
// The test font's glyphs are 2 px wide, so a text of n bytes is 2n px wide.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/FormFixture.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

using test::TDrawnText;

constexpr uint32_t kOpaque = 0xFFFFFFFF;

TDrawCommand Whole(int32_t Slot, float X, float Y, uint32_t Alpha = 255) {
  TDrawCommand C;
  C.Slot = Slot;
  C.X = X;
  C.Y = Y;
  C.Color = (Alpha << 24) | 0xFFFFFF;
  return C;
}
TDrawCommand Part(int32_t Slot, TRect Source, float X, float Y) {
  TDrawCommand C = Whole(Slot, X, Y);
  C.WholeTexture = false;
  C.Source = Source;
  return C;
}

class HudTest : public test::TFormFixture {
 protected:
  HudTest() {
    Create();
    Form.State.Mission.Player.FHealth = 100;
    Form.State.Hud.FShownHealth = 100;
    Form.State.Hud.FInfoTick = Clock.TickCount() - 10000;  // the ticker idle
  }
  // One DrawHud in a frame of its own: the frame's draws.
  TDrawList Hud() { return Stage(test::TFormStage::DrawHud); }
  std::array<int32_t, 5> Lifts() const {
    std::array<int32_t, 5> Out{};
    for (size_t g = 0; g < 5; ++g) Out[g] = Form.State.Pilot.FGuns[g].IconLift;
    return Out;
  }
};

TEST_F(HudTest, SelectedGunIconRisesAndTheOthersSink) {
  Form.State.Pilot.FCurrentGun = 2;
  Form.State.Pilot.FGuns[0].IconLift = 9;
  const std::array<std::array<int32_t, 5>, 4> Expected = {{
      {6, 0, 3, 0, 0},
      {3, 0, 6, 0, 0},
      {0, 0, 9, 0, 0},
      {0, 0, 9, 0, 0},
  }};
  for (const auto& After : Expected) {
    Hud();
    EXPECT_EQ(Lifts(), After);
  }
}

// The selected icon rises while below 8, the others sink while above 0, 3 at a time.
TEST_F(HudTest, IconLiftStopsRisingFromEightAndSinkingAtZero) {
  struct Case {
    int32_t Gun, Lift, After;  // gun 2 is selected
  };
  const Case Cases[] = {{2, 7, 10}, {2, 8, 8}, {0, 1, -2}, {0, 0, 0}};
  Form.State.Pilot.FCurrentGun = 2;
  for (const Case& C : Cases) {
    Form.State.Pilot.FGuns[static_cast<size_t>(C.Gun)].IconLift = C.Lift;
    Hud();
    EXPECT_EQ(Form.State.Pilot.FGuns[static_cast<size_t>(C.Gun)].IconLift, C.After) << "gun " << C.Gun << " from " << C.Lift;
  }
}

TEST_F(HudTest, IconsAndCountsStandAtTheBottomLeftWithTheShake) {
  const std::array<int32_t, 5> Ammo = {200, 5, 0, 1234, -3};
  const std::array<int32_t, 5> Lift = {0, 3, 6, 9, 9};
  for (size_t g = 0; g < 5; ++g) {
    Form.State.Pilot.FGuns[g].Ammo = Ammo[g];
    Form.State.Pilot.FGuns[g].IconLift = Lift[g];
  }
  Form.State.Pilot.FCurrentGun = 3;  // its icon stays at 9
  Form.State.Shake.FShakeOffset = 4;
  const TDrawList List = Hud();

  const std::vector<TDrawCommand> Icons = {
      Part(19, {0, 0, 50, 50}, 4, 560 - 0),      Part(19, {50, 0, 100, 50}, 54, 560 - 0),
      Part(19, {100, 0, 150, 50}, 104, 560 - 3), Part(19, {150, 0, 200, 50}, 154, 560 - 9),
      Part(19, {200, 0, 250, 50}, 204, 560 - 6),
  };
  EXPECT_EQ(OfSlot(List, 19), Icons);
  // Centred under each icon's middle: x = 50g + 25 + S - width div 2.
  const std::vector<TDrawnText> Counts = {
      {50 * 0 + 29 - 3, 575 - 0, "200"}, {50 * 1 + 29 - 1, 575 - 0, "5"},  {50 * 2 + 29 - 1, 575 - 3, "0"},
      {50 * 3 + 29 - 4, 575 - 9, "1234"}, {50 * 4 + 29 - 2, 575 - 6, "-3"},
  };
  EXPECT_EQ(test::DrawnTexts(List), Counts);
}

TEST_F(HudTest, GaugeMovesFiveAFrameTowardsTheHealth) {
  struct Case {
    int32_t Shown, Health, After;
  };
  const Case Cases[] = {
      {0, 100, 5}, {100, 97, 95}, {95, 97, 95}, {98, 100, 98}, {50, 50, 50}, {60, -20, 55}, {-3, 0, -3},
  };
  Form.State.Shake.FShakeOffset = 3;
  for (const Case& C : Cases) {
    Form.State.Hud.FShownHealth = C.Shown;
    Form.State.Mission.Player.FHealth = C.Health;
    const TDrawList List = Hud();
    EXPECT_EQ(Form.State.Hud.FShownHealth, C.After) << C.Shown << " towards " << C.Health;
    // The panel and the filling move down with the shake, not sideways.
    const std::vector<TDrawCommand> Gauge = {
        Whole(20, 780, 403),
        Part(20, {20, 0, 40, 200}, 780, static_cast<float>(605 - 2 * C.After)),
    };
    EXPECT_EQ(OfSlot(List, 20), Gauge) << C.Shown << " towards " << C.Health;
  }
}

TEST_F(HudTest, TickerSlidesInShowsTheTextAndFadesOutEmpty) {
  struct Case {
    uint32_t Elapsed;
    bool Panel;
    float X;  // the panel's left edge
    uint32_t Alpha;
    bool Text;
  };
  // "Uzmanam teritoriju": 18 glyphs of 2 px and one space, so the panel's right edge
  // stands at 36 + 40 + 15 = 91.
  const Case Cases[] = {
      {0, true, -800, 255, false},         {50, true, 91 * 0.25 - 800, 255, false},
      {100, true, 91 * 0.5 - 800, 255, false}, {101, true, 91 * 0.505 - 800, 255, true},
      {200, true, -709, 255, true},        {2999, true, -709, 255, true},
      {3000, false, 0, 0, false},          {3001, true, -709, 254, false},
      {3254, true, -709, 1, false},        {3255, false, 0, 0, false},
      {60000, false, 0, 0, false},
  };
  Form.State.Shake.FShakeOffset = 2;
  Form.State.Hud.FInfoText = W1257("Uzmanam teritoriju");
  for (const Case& C : Cases) {
    Form.State.Hud.FInfoTick = Clock.TickCount() - C.Elapsed;
    const TDrawList List = Hud();
    const std::vector<TDrawCommand> Panel = OfSlot(List, 18);
    ASSERT_EQ(Panel.size(), C.Panel ? 1u : 0u) << C.Elapsed;
    if (C.Panel) {
      EXPECT_FLOAT_EQ(Panel[0].X, C.X) << C.Elapsed;
      EXPECT_EQ(Panel[0].Y, 527) << C.Elapsed;
      EXPECT_TRUE(Panel[0].WholeTexture);
      EXPECT_EQ(Panel[0].Color, (C.Alpha << 24) | 0xFFFFFF) << C.Elapsed;
    }
    const std::vector<TDrawnText> Texts = test::DrawnTexts(List);
    const bool Shown = !Texts.empty() && Texts.back() == TDrawnText{20, 532, Form.State.Hud.FInfoText};
    EXPECT_EQ(Shown, C.Text) << C.Elapsed;
  }
}

TEST_F(HudTest, EverySpaceWidensThePanelByFifteen) {
  struct Case {
    const char* Text;
    float X;
  };
  const Case Cases[] = {{"abcde", 10 + 40 - 800}, {"a b c", 10 + 40 + 30 - 800}, {"", 40 - 800}, {"  ", 4 + 40 + 30 - 800}};
  for (const Case& C : Cases) {
    ShowInfoText(Form.State.Hud, Form.Frame().Clock, C.Text);
    Clock.Advance(500);
    const std::vector<TDrawCommand> Panel = OfSlot(Hud(), 18);
    ASSERT_EQ(Panel.size(), 1u) << C.Text;
    EXPECT_EQ(Panel[0].X, C.X) << C.Text;
  }
}

TEST_F(HudTest, EmptySelectedGunRaisesItsMessageEveryFrame) {
  const std::string OutOfAmmo = W1257("Lodes beidzās!");
  Form.State.Pilot.FCurrentGun = 1;
  Form.State.Pilot.FGuns[1].Ammo = 0;
  Form.State.Hud.FInfoText = "Dienvidi";
  Form.State.Hud.FInfoTick = Clock.TickCount() - 500;
  for (int Frame = 0; Frame < 3; ++Frame) {
    const TDrawList List = Hud();
    EXPECT_EQ(Form.State.Hud.FInfoText, OutOfAmmo);
    EXPECT_EQ(Form.State.Hud.FInfoTick, Clock.TickCount());
    // Stuck at the start of the slide-in: the panel off the screen, no text.
    ASSERT_EQ(OfSlot(List, 18).size(), 1u);
    EXPECT_EQ(OfSlot(List, 18)[0].X, -800);
    EXPECT_EQ(test::DrawnTexts(List).size(), 5u);  // the five counts only
    Clock.Advance(35);
  }
  // Less than nothing counts as empty too.
  Form.State.Pilot.FGuns[1].Ammo = -1;
  Clock.Advance(35);
  Hud();
  EXPECT_EQ(Form.State.Hud.FInfoTick, Clock.TickCount());

  // Another gun with ammunition: the message runs its course.
  Form.State.Pilot.FCurrentGun = 0;
  Clock.Advance(150);
  const TDrawList List = Hud();
  EXPECT_EQ(Form.State.Hud.FInfoTick, Clock.TickCount() - 150);
  EXPECT_EQ(test::DrawnTexts(List).back(), (TDrawnText{20, 530, OutOfAmmo}));
}

TEST_F(HudTest, DestroyedPlaneLeavesOnlyTheGunIcons) {
  Form.State.Mission.Player.FPlayerDead = true;
  Form.State.Hud.FShownHealth = 40;
  Form.State.Pilot.FCurrentGun = 4;
  Form.State.Pilot.FGuns[4].Ammo = 0;
  Form.State.Hud.FInfoText = "abc";
  Form.State.Hud.FInfoTick = Clock.TickCount() - 500;
  const TDrawList List = Hud();
  EXPECT_EQ(OfSlot(List, 19).size(), 5u);
  EXPECT_EQ(test::DrawnTexts(List).size(), 5u);
  EXPECT_EQ(OfSlot(List, 19).size() + OfSlot(List, 46).size(), List.Commands.size());  // nothing else
  EXPECT_EQ(Form.State.Hud.FShownHealth, 40);
  EXPECT_EQ(Form.State.Hud.FInfoText, "abc");
  EXPECT_EQ(Form.State.Pilot.FGuns[4].IconLift, 3);  // the icons still animate
}

TEST_F(HudTest, ShowInfoTextRestartsEvenWithTheSameText) {
  ShowInfoText(Form.State.Hud, Form.Frame().Clock, "abc");
  Clock.Advance(1000);
  ShowInfoText(Form.State.Hud, Form.Frame().Clock, "abc");
  EXPECT_EQ(Form.State.Hud.FInfoTick, Clock.TickCount());
  EXPECT_EQ(Form.State.Hud.FInfoText, "abc");
}

TEST(HudCountSpaces, CountsSpaceCharactersOnly) {
  struct Case {
    const char* Text;
    int32_t Spaces;
  };
  for (const Case& C : {Case{"", 0}, Case{"abc", 0}, Case{" a  b ", 4}, Case{"a\tb\nc", 0}}) {
    EXPECT_EQ(CountSpaces(C.Text), C.Spaces) << C.Text;
  }
}

}  // namespace
}  // namespace korvala
