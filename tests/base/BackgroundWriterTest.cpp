#include "base/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace korvala {
namespace {

// Jobs run one after another in the order they came; Flush returns when all are done;
// the end does what is still queued.
TEST(BackgroundWriter, JobsInOrderFlushWaitsTheEndDrains) {
  std::vector<int> Done;  // only the writer's thread adds, until Flush or the end
  const auto Job = [&Done](int N) {
    return [&Done, N] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      Done.push_back(N);
    };
  };
  {
    TBackgroundWriter Writer;
    for (int N = 0; N < 5; ++N) Writer.Add(Job(N));
    Writer.Flush();
    EXPECT_EQ(Done, (std::vector<int>{0, 1, 2, 3, 4}));
    Writer.Flush();  // nothing queued: returns at once
    for (int N = 5; N < 8; ++N) Writer.Add(Job(N));
  }
  EXPECT_EQ(Done, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Without a thread of its own (the browser) a job is done as it is added, on the
// caller's thread, and Flush has nothing to wait for.
TEST(BackgroundWriter, WithoutAThreadEachJobIsDoneAsItIsAdded) {
  std::vector<std::thread::id> Ran;
  TBackgroundWriter Writer(false);
  Writer.Add([&Ran] { Ran.push_back(std::this_thread::get_id()); });
  ASSERT_EQ(Ran.size(), 1u);
  EXPECT_EQ(Ran[0], std::this_thread::get_id());
  Writer.Add([&Ran] { Ran.push_back(std::this_thread::get_id()); });
  Writer.Flush();
  EXPECT_EQ(Ran.size(), 2u);
}

}  // namespace
}  // namespace korvala
