// A controller plugged in through SDL's virtual joystick, its events fed to the
// window's controller handling as the event loop feeds them.
#include "platform/Gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"

namespace korvala {
namespace {

// Records the handler calls a controller causes.
class TRecordedEvents final : public IFormEvents {
 public:
  void FormKeyDown(uint16_t Key, TShiftState) override { Calls.push_back("down " + std::to_string(Key)); }
  void FormKeyPress(char Key) override { Calls.push_back(std::string("press ") + Key); }
  void FormMouseMove(TShiftState, int32_t X, int32_t Y) override {
    Calls.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
  }
  void FormMouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y) override {
    Calls.push_back("click " + std::to_string(X) + "," + std::to_string(Y));
  }
  bool PointerInUse() override { return InMenus; }
  std::vector<std::string> Calls;
  bool InMenus = true;
};

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Pads = std::make_unique<TGamepads>();
    Pump();
    ASSERT_EQ(Pads->Count(), 0);
  }
  void TearDown() override {
    Pads.reset();
    SDL_Quit();
  }
  // Feeds every waiting event to the controllers, as the window's loop does.
  void Pump() {
    SDL_GameControllerUpdate();
    SDL_Event E;
    while (SDL_PollEvent(&E)) Pads->HandleEvent(E, Events);
  }
  int Plug() {
    const int Index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(Index, 0) << SDL_GetError();
    Pump();
    Joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(Index));
    return Index;
  }
  void Button(SDL_GameControllerButton B, bool Down) {
    SDL_JoystickSetVirtualButton(Joystick, B, Down ? 1 : 0);
    Pump();
  }
  void Axis(SDL_GameControllerAxis A, int16_t Value) {
    SDL_JoystickSetVirtualAxis(Joystick, A, Value);
    Pump();
  }
  std::unique_ptr<TGamepads> Pads;
  TRecordedEvents Events;
  SDL_Joystick* Joystick = nullptr;
};

TEST_F(GamepadTest, PluggedInItFliesFiresAndPressesTheGameKeys) {
  const int Index = Plug();
  ASSERT_EQ(Pads->Count(), 1);
  ASSERT_NE(Joystick, nullptr);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(Pads->States(), (uint64_t{1} << isLeft) | (uint64_t{1} << isUp));
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_EQ(Pads->States(), 0u);

  Events.InMenus = false;  // in play: A fires and does not click
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(Pads->States(), uint64_t{1} << isButton1);
  Button(SDL_CONTROLLER_BUTTON_A, false);
  for (SDL_GameControllerButton B : {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                     SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_B,
                                     SDL_CONTROLLER_BUTTON_START}) {
    Button(B, true);
    Button(B, false);
  }
  EXPECT_EQ(Events.Calls, (std::vector<std::string>{"press Q", "press W", "press E", "down 27",
                                                     std::string("press ") + char(27)}));

  // Pulled out: nothing is held any more, and it can come back.
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  EXPECT_EQ(Pads->States(), uint64_t{1} << isDown);
  ASSERT_EQ(SDL_JoystickDetachVirtual(Index), 0);
  Pump();
  EXPECT_EQ(Pads->Count(), 0);
  EXPECT_EQ(Pads->States(), 0u);
  Plug();
  EXPECT_EQ(Pads->Count(), 1);
}

TEST_F(GamepadTest, InTheMenusTheStickMovesTheCursorAndAClicks) {
  Plug();
  Pads->SetCursor(400, 300);  // where the mouse left it
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  ASSERT_TRUE(Pads->Pushed());
  const uint32_t Start = SDL_GetTicks();
  Pads->Step(Events, Start + 50);  // 50 ms at full push: 35 px
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_FALSE(Pads->Pushed());
  Pads->Step(Events, Start + 100);  // centred: no move
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Button(SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_EQ(Events.Calls.size(), 2u);
  EXPECT_EQ(Events.Calls[1], "click " + Events.Calls[0].substr(5));
  const int X = std::stoi(Events.Calls[0].substr(5));
  EXPECT_GE(X, 434);
  EXPECT_LE(X, 436);
  EXPECT_EQ(Events.Calls[0].substr(Events.Calls[0].find(',')), ",300");
  // In play the stick does not move the cursor.
  Events.InMenus = false;
  Events.Calls.clear();
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Pads->Step(Events, SDL_GetTicks() + 50);
  EXPECT_TRUE(Events.Calls.empty());
}

}  // namespace
}  // namespace korvala
