// The error log where a write cannot complete: a file-size limit stands for a full disk.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/XSErrorLog.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

TEST(ErrorLog, AFailedWriteRaisesAndKeepsTheOldFile) {
  test::TTempDir Dir;
  TXSErrorLog Log(Dir.File("render.log"));
  Log.AddLine("first");
  const std::string Before = Dir.Read("render.log");
  // A file-size limit below the new log, as a full disk would: the new log cannot be written.
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  auto* OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = Before.size() + 1;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  EXPECT_THROW(Log.AddLine("second"), std::runtime_error);
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(Dir.Read("render.log"), Before);
  EXPECT_EQ(test::FolderNames(Dir.Path()), std::vector<std::string>{"render.log"}) << "no temporary is left";
  TXSErrorLog Nowhere(Dir.File("no/such/dir/render.log"));
  EXPECT_THROW(Nowhere.AddLine("x"), std::runtime_error);
}

}  // namespace
}  // namespace korvala
