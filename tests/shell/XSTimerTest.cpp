#include "shell/XSTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Synchronize.h"

namespace korvala {
namespace {

// Records the clock at every call of a handler, thread-safely.
class TCallLog {
 public:
  explicit TCallLog(TManualClock& Clock) : FClock(Clock) {}
  void Called() {
    std::lock_guard Lock(FMutex);
    FTimes.push_back(FClock.TickCount());
  }
  std::vector<uint32_t> Times() {
    std::lock_guard Lock(FMutex);
    return FTimes;
  }

 private:
  TManualClock& FClock;
  std::mutex FMutex;
  std::vector<uint32_t> FTimes;
};

class TimerTest : public ::testing::Test {
 protected:
  // Moves time forward one millisecond at a time, letting the timer thread catch up.
  void Step(uint32_t Ms) {
    for (uint32_t i = 0; i < Ms; ++i) {
      Clock.Advance(1);
      ASSERT_TRUE(Clock.WaitUntilIdle());
    }
  }
  TManualClock Clock{1000};
  TCallLog Log{Clock};
};

TEST_F(TimerTest, DefaultsAndIdleWithoutHandler) {
  TXSTimer Timer(nullptr, Clock);
  EXPECT_TRUE(Timer.Enabled());
  EXPECT_EQ(Timer.Interval(), 20u);
  EXPECT_EQ(Timer.FrameRate(), 0.0f);
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Step(100);  // no handler: the thread waits without limit and nothing is called
  EXPECT_EQ(Clock.TimedWaits(), 0u);
}

TEST_F(TimerTest, SameIntervalKeepsTheScheduleAndAHandlerRestartsIt) {
  TXSTimer Timer(nullptr, Clock);
  TComponent Owner(nullptr);
  TObject* SeenSender = nullptr;
  Timer.SetOnAsyncTimer([&](TObject* Sender) {
    SeenSender = Sender;
    Log.Called();
  });  // at 1000: first tick due at 1020
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Step(15);
  Timer.SetInterval(20);  // the same value: no restart
  Step(5);
  EXPECT_EQ(Log.Times(), (std::vector<uint32_t>{1020}));
  Step(5);  // 1025; next tick due at 1040
  Timer.SetOnAsyncTimer([&](TObject*) { Log.Called(); });  // restarts: due at 1045
  Step(15);
  EXPECT_EQ(Log.Times(), (std::vector<uint32_t>{1020}));
  Step(5);
  EXPECT_EQ(Log.Times(), (std::vector<uint32_t>{1020, 1045}));
  EXPECT_EQ(SeenSender, nullptr);  // the owner is the sender; this timer has none
}

TEST_F(TimerTest, AsyncHandlerGetsTheOwnerAsSender) {
  TComponent Owner(nullptr);
  TXSTimer Timer(&Owner, Clock);
  std::atomic<TObject*> Seen{nullptr};
  Timer.SetInterval(1);
  Timer.SetOnAsyncTimer([&](TObject* Sender) { Seen = Sender; });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Step(1);
  EXPECT_EQ(Seen.load(), &Owner);
}

TEST_F(TimerTest, IntervalZeroCallsBackToBack) {
  TXSTimer Timer(nullptr, Clock);
  std::atomic<int> Calls{0};
  Timer.SetInterval(0);
  Timer.SetOnAsyncTimer([&](TObject*) {
    if (++Calls == 50) Timer.SetEnabled(false);
  });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  EXPECT_EQ(Calls.load(), 50);
  EXPECT_EQ(Clock.TimedWaits(), 0u);  // never waited with a timeout
}

// A handler that takes longer than the interval: the following ticks come without
// waiting until the schedule has caught up; beyond ten intervals the backlog is dropped.
struct LateCase {
  uint32_t Interval;
  uint32_t FirstCallTakes;
  std::vector<uint32_t> Expected;  // times of the calls, relative to the start
};

class TimerLateTest : public TimerTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(TimerLateTest, CatchesUpOrDropsTheBacklog) {
  const LateCase& C = GetParam();
  TXSTimer Timer(nullptr, Clock);
  std::atomic<int> Calls{0};
  Timer.SetInterval(C.Interval);
  Timer.SetOnAsyncTimer([&](TObject*) {
    Log.Called();
    if (++Calls == 1) Clock.Advance(C.FirstCallTakes);
  });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  const uint32_t Start = 1000;
  while (Clock.TickCount() < Start + C.Expected.back()) Step(1);
  std::vector<uint32_t> Relative;
  for (uint32_t T : Log.Times()) Relative.push_back(T - Start);
  EXPECT_EQ(Relative, C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, TimerLateTest,
    ::testing::Values(
        // 5 ms handler on 1 ms: the four missed ticks come back to back.
        LateCase{1, 5, {1, 6, 6, 6, 6, 6, 7, 8}},
        // 50 ms on 10 ms: four missed ticks replayed at once, then regular spacing.
        LateCase{10, 50, {10, 60, 60, 60, 60, 60, 70, 80}},
        // 150 ms on 10 ms: one immediate call, then spacing from that moment.
        LateCase{10, 150, {10, 160, 170, 180}}),
    [](const auto& Info) {
      return "Interval" + std::to_string(Info.param.Interval) + "Takes" +
             std::to_string(Info.param.FirstCallTakes);
    });

TEST_F(TimerTest, SlowHandlerOnOneMillisecondGetsBackToBackCalls) {
  TXSTimer Timer(nullptr, Clock);
  std::atomic<int> Calls{0};
  Timer.SetInterval(1);
  Timer.SetOnAsyncTimer([&](TObject*) {
    Log.Called();
    if (++Calls <= 3) Clock.Advance(5);
  });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  const uint64_t WaitsBefore = Clock.TimedWaits();
  Step(1);
  // 1001 (late 0), 1006 (late 4), 1011 (late 8), 1016 (late 12 > 10: dropped, due now).
  EXPECT_EQ(Log.Times(), (std::vector<uint32_t>{1001, 1006, 1011, 1016}));
  EXPECT_EQ(Clock.TimedWaits(), WaitsBefore + 1);  // only the wait after the last call
}

// A handler that has nothing to do for a while holds the timer: one sleep instead of a
// tick every millisecond, the next tick exactly when the hold ends, then the regular
// spacing again. A hold that ends before the next regular tick changes nothing.
TEST_F(TimerTest, AHoldSleepsUntilItsEndAndSkipsTheTicksBetween) {
  TXSTimer Timer(nullptr, Clock);
  std::atomic<int> Calls{0};
  Timer.SetInterval(1);
  Timer.SetOnAsyncTimer([&](TObject*) {
    Log.Called();
    const int N = ++Calls;
    if (N == 1) Timer.HoldUntil(Clock.TimeGetTime() + 34);  // 1001: next at 1035
    if (N == 3) Timer.HoldUntil(Clock.TimeGetTime());       // already due: no effect
  });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  const uint64_t WaitsBefore = Clock.TimedWaits();
  Step(40);
  EXPECT_EQ(Log.Times(), (std::vector<uint32_t>{1001, 1035, 1036, 1037, 1038, 1039, 1040}));
  // One timed wait per call, not one per millisecond of the hold.
  EXPECT_EQ(Clock.TimedWaits() - WaitsBefore, 7u);
}

// A property change cancels a hold: the schedule restarts from the change. A hold set
// from another thread wakes the sleeping timer, which then sleeps until the hold ends.
TEST_F(TimerTest, APropertyChangeCancelsAHoldAndAHoldFromOutsideTakesEffect) {
  TXSTimer Timer(nullptr, Clock);
  Timer.SetInterval(10);
  Timer.SetOnAsyncTimer([&](TObject*) { Log.Called(); });  // due at 1010
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Timer.HoldUntil(1100);
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Step(50);
  EXPECT_TRUE(Log.Times().empty());
  Timer.SetInterval(5);  // at 1050: the hold is gone, due at 1055
  ASSERT_TRUE(Clock.WaitUntilIdle());  // the timer has seen the change before time moves on
  Step(10);
  EXPECT_EQ(Log.Times(), (std::vector<uint32_t>{1055, 1060}));
}

TEST_F(TimerTest, DisablingInsideTheHandlerStopsTicksUntilEnabledAgain) {
  TXSTimer Timer(nullptr, Clock);
  Timer.SetInterval(10);
  Timer.SetOnAsyncTimer([&](TObject*) {
    Log.Called();
    Timer.SetEnabled(false);
  });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Step(200);
  EXPECT_EQ(Log.Times(), (std::vector<uint32_t>{1010}));
  Timer.SetEnabled(true);  // at 1200: due at 1210
  Step(10);
  EXPECT_EQ(Log.Times(), (std::vector<uint32_t>{1010, 1210}));
}

TEST_F(TimerTest, FailedWaitEndsTheThreadWithItsCode) {
  class TFailingClock final : public IClock {
   public:
    uint32_t TickCount() override { return 0; }
    uint32_t TimeGetTime() override { return 0; }
    uint64_t PerformanceCounter() override { return 0; }
    TWaitResult WaitForEvent(TEvent&, uint32_t) override { return TWaitResult::wrFailed; }
  } Failing;
  std::atomic<int> Calls{0};
  TXSTimer Timer(nullptr, Failing);
  Timer.SetOnAsyncTimer([&](TObject*) { ++Calls; });
  for (int i = 0; i < 500 && Timer.ThreadError().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(Timer.ThreadError(), "DXTimer: WaitResult = -1?");
  EXPECT_EQ(Calls.load(), 0);
}

TEST_F(TimerTest, HandlerErrorEndsTheThread) {
  TXSTimer Timer(nullptr, Clock);
  Timer.SetInterval(1);
  Timer.SetOnAsyncTimer([&](TObject*) {
    Log.Called();
    throw std::runtime_error("boom");
  });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Clock.Advance(1);
  for (int i = 0; i < 500 && Timer.ThreadError().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(Timer.ThreadError(), "boom");
  Clock.Advance(100);
  EXPECT_EQ(Log.Times().size(), 1u);
}

TEST_F(TimerTest, DestroyingReleasesAThreadBlockedWithoutLimit) {
  auto Timer = std::make_unique<TXSTimer>(nullptr, Clock);
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Timer.reset();  // must return: the thread is woken and joined
  SUCCEED();
}

TEST_F(TimerTest, DestroyingWaitsForARunningHandler) {
  auto Timer = std::make_unique<TXSTimer>(nullptr, Clock);
  TXSTimer* Raw = Timer.get();
  std::promise<void> Entered, Release;
  std::shared_future<void> Released = Release.get_future().share();
  std::atomic<bool> Once{false}, Finished{false};
  Timer->SetInterval(1);
  Timer->SetOnAsyncTimer([&](TObject*) {
    if (!Once.exchange(true)) Entered.set_value();
    Released.wait();
    (void)Raw->Interval();  // touches the timer after the release
    Finished = true;
  });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Clock.Advance(1);
  Entered.get_future().wait();
  auto Destroyed = std::async(std::launch::async, [&] { Timer.reset(); });
  EXPECT_EQ(Destroyed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  Release.set_value();
  Destroyed.wait();
  EXPECT_TRUE(Finished.load());
}

// A window thread for the synchronised path: runs queued calls when woken.
class TFakeWindowThread {
 public:
  TFakeWindowThread() {
    Sync.SetWake([this] {
      std::lock_guard Lock(FMutex);
      FWoken = true;
      FCond.notify_all();
    });
    FThread = std::thread([this] {
      std::unique_lock Lock(FMutex);
      while (!FStop) {
        FCond.wait(Lock, [&] { return FWoken || FStop; });
        FWoken = false;
        Lock.unlock();
        Sync.RunPending();
        Lock.lock();
      }
    });
  }
  ~TFakeWindowThread() {
    {
      std::lock_guard Lock(FMutex);
      FStop = true;
      FCond.notify_all();
    }
    FThread.join();
  }
  TSynchronizer Sync;
  std::thread::id Id() const { return FThread.get_id(); }

 private:
  std::mutex FMutex;
  std::condition_variable FCond;
  bool FWoken = false, FStop = false;
  std::thread FThread;
};

TEST_F(TimerTest, OnTimerRunsOnTheWindowThreadAndCountsTheFrameRate) {
  TFakeWindowThread Window;
  std::atomic<int> Calls{0};
  std::atomic<bool> OnWindowThread{true};
  std::atomic<TObject*> Sender{nullptr};
  {
    TXSTimer Timer(nullptr, Clock, &Window.Sync);
    Timer.SetOnTimer([&](TObject* S) {
      Sender = S;
      if (std::this_thread::get_id() != Window.Id()) OnWindowThread = false;
      ++Calls;
    });
    ASSERT_TRUE(Clock.WaitUntilIdle());
    // The rate counter starts at tick 0; the clock starts at 1000, so the first call
    // already measures over more than a second: 1 call in 1.02 s.
    Step(20);
    EXPECT_NEAR(Timer.FrameRate(), 1.0f / 1.02f, 1e-4);
    Step(1000);  // 50 more calls over exactly one second
    EXPECT_EQ(Calls.load(), 51);
    EXPECT_NEAR(Timer.FrameRate(), 50.0f, 1e-3);
    EXPECT_EQ(Sender.load(), &Timer);
  }
  EXPECT_TRUE(OnWindowThread.load());
}

TEST_F(TimerTest, FrameRateStaysZeroWithOnlyTheAsyncHandler) {
  TXSTimer Timer(nullptr, Clock);
  Timer.SetOnAsyncTimer([&](TObject*) { Log.Called(); });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Step(2000);
  EXPECT_EQ(Log.Times().size(), 100u);
  EXPECT_EQ(Timer.FrameRate(), 0.0f);
}

TEST_F(TimerTest, DestroyingWhileATickWaitsForTheWindowThread) {
  // Nobody runs the window side: the timer's thread is stuck in the hand-over.
  TSynchronizer Sync;
  auto Timer = std::make_unique<TXSTimer>(nullptr, Clock, &Sync);
  Timer->SetInterval(1);
  Timer->SetOnTimer([&](TObject*) { ADD_FAILURE() << "never runs"; });
  ASSERT_TRUE(Clock.WaitUntilIdle());
  Clock.Advance(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Timer.reset();  // aborts the queued call and joins
  Sync.RunPending();
}

}  // namespace
}  // namespace korvala
