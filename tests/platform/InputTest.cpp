/*
 * Drives TDXInput through a fake window whose held keys, controller bits and active flag the tests
 * set by hand. Update() turns these into a 64-bit mask with one bit per TDXInputState, and
 * States() and State() read that mask until the next Update(). Setting the window therefore has no
 * visible effect before Update() is called.
 */
#include "platform/Input.h"

#include <gtest/gtest.h>

#include "tests/support/FakeWindow.h"

namespace korvala {
namespace {

TEST(Input, EveryBoundKeyHoldsItsState) {
  const std::pair<uint16_t, TDXInputState> Bindings[] = {
      {keyK, isUp},       {keyUp, isUp},         {keyKP8, isUp},
      {keyJ, isDown},     {keyDown, isDown},     {keyKP2, isDown},
      {keyH, isLeft},     {keyLeft, isLeft},     {keyKP4, isLeft},
      {keyL, isRight},    {keyRight, isRight},   {keyKP6, isRight},
      {keyZ, isButton1},  {keySpace, isButton1}, {keyX, isButton2},
      {keyReturn, isButton2}, {keyF2, isButton9},
  };
  test::TFakeWindow Window;
  TDXInput Input(Window);
  for (const auto& [Key, State] : Bindings) {
    Window.Held = {Key};
    Input.Update();
    // Equality with a single bit also proves that the previous key's state was dropped, since one
    // Input serves the whole table.
    EXPECT_EQ(Input.States(), uint64_t{1} << State) << "key " << Key;
  }
  Window.Held = {keyEscape, 4 /* A */};  // unbound keys
  Input.Update();
  EXPECT_EQ(Input.States(), 0u);
}

TEST(Input, StatesCombineAndUpdateOncePerCall) {
  test::TFakeWindow Window;
  TDXInput Input(Window);
  // keyUp and keyK both map to isUp, so two held keys must merge into one state.
  Window.Held = {keyUp, keyK, keyRight, keySpace};
  Input.Update();
  EXPECT_TRUE(Input.State(isUp));
  EXPECT_TRUE(Input.State(isRight));
  EXPECT_TRUE(Input.State(isButton1));
  EXPECT_FALSE(Input.State(isDown));
  Window.Held.clear();
  EXPECT_TRUE(Input.State(isUp));  // unchanged until the next update
  Input.Update();
  EXPECT_FALSE(Input.State(isUp));
}

TEST(Input, NothingIsReportedWhileTheWindowIsInactive) {
  test::TFakeWindow Window;
  TDXInput Input(Window);
  Window.Held = {keyUp, keyZ};
  Window.FActive = false;
  Input.Update();
  EXPECT_EQ(Input.States(), 0u);
  Window.FActive = true;
  // The keys stayed in Held throughout, so becoming active again needs no new key press.
  Input.Update();
  EXPECT_TRUE(Input.State(isUp));
}

TEST(Input, ControllerStatesJoinTheKeysOnlyWhileActive) {
  test::TFakeWindow Window;
  TDXInput Input(Window);
  Window.Held = {keyUp};
  Window.PadHeld = (uint64_t{1} << isLeft) | (uint64_t{1} << isButton1);
  Input.Update();
  EXPECT_EQ(Input.States(), (uint64_t{1} << isUp) | (uint64_t{1} << isLeft) | (uint64_t{1} << isButton1));
  Window.PadHeld = ~uint64_t{0};  // bits beyond the 36 states are not states
  Window.Held.clear();
  Input.Update();
  // With 36 states the mask is 2^36 - 1: bits 0 to 35 set, 36 to 63 dropped.
  EXPECT_EQ(Input.States(), (uint64_t{1} << isStateCount) - 1);
  Window.FActive = false;
  Input.Update();
  EXPECT_EQ(Input.States(), 0u);
}

}  // namespace
}  // namespace korvala
