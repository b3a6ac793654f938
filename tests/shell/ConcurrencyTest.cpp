// The window thread and the frame timer's thread at once: the test thread plays the
// window thread (mouse, keys, focus), the timer's own thread runs the frames while a
// third thread moves the clock. Handlers and frames share one lock, so under the
// thread sanitizer any state touched outside it shows up here; shutdown must then
// stop the timer cleanly in the middle of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "platform/Input.h"
#include "tests/support/FormFixture.h"

namespace korvala {
namespace {

class ConcurrencyTest : public ::testing::Test, public test::TFormRig {};

TEST_F(ConcurrencyTest, HandlersAndFramesOnTwoThreads) {
  Window.Held = {keySpace, keyRight};  // fire and drift held all along
  Form.FormCreate();                   // the timer runs from here on, on its own thread
  // Paced by the real clock, not by sleeps, which Windows rounds to whole milliseconds
  // or to none: the game's clock runs at 20 times real time, a step comes every 100 us.
  using std::chrono::steady_clock;
  const steady_clock::time_point Start = steady_clock::now();
  const auto Until = [](steady_clock::time_point When) {
    while (steady_clock::now() < When) std::this_thread::yield();
  };
  std::atomic<bool> Stop{false};
  std::thread Time([&] {
    for (int64_t Ms = 1; !Stop.load(); ++Ms) {
      Until(Start + std::chrono::microseconds(50 * Ms));
      Clock.Advance(1);
    }
  });

  std::mt19937 Chance(7);
  const auto Pick = [&](int N) { return static_cast<int32_t>(Chance() % static_cast<unsigned>(N)); };
  // Buttons of every screen but the exit button, which would stop the frames.
  const TPoint Buttons[] = {{560, 200}, {560, 320}, {720, 575}, {400, 410}, {100, 565},
                            {700, 565}, {520, 555}, {500, 260}, {300, 300}};
  const char Typed[] = "12345wqe";
  const uint64_t FramesBefore = Form.Sprites()->Frames().Published();
  for (int Step = 0; Step < 4000; ++Step) {
    switch (Pick(4)) {
      case 0: {
        const TPoint P = Buttons[Pick(9)];
        Form.FormMouseMove({}, P.X, P.Y);
        Form.FormMouseUp(TMouseButton::mbLeft, {}, P.X, P.Y);
        break;
      }
      case 1:
        Form.FormKeyPress(Typed[Pick(8)]);
        break;
      case 2:
        Form.FormMouseMove({}, Pick(800), Pick(600));
        break;
      default:
        if (Pick(40) == 0) Window.FActive = !Window.FActive.load();
        break;
    }
    Until(Start + std::chrono::microseconds(100 * (Step + 1)));
  }
  const uint64_t Frames = Form.Sprites()->Frames().Published() - FramesBefore;
  Form.FormDestroy();  // stops the timer while frames are still running
  Stop = true;
  Time.join();

  EXPECT_GT(Frames, 5u);
  EXPECT_EQ(Form.Timer(), nullptr);
  EXPECT_TRUE(Form.State.Flow.FMode >= 0 && Form.State.Flow.FMode <= 2);
  // Game frames ran: only the HUD raises a gun's icon, and nothing lowers them all.
  int32_t Lift = 0;
  for (const TGun& Gun : Form.State.Pilot.FGuns) Lift = std::max(Lift, Gun.IconLift);
  EXPECT_GT(Lift, 0) << "no game frame ran";
}

}  // namespace
}  // namespace korvala
