// The settings file on a POSIX system where a write cannot complete: a file-size limit
// stands for a full disk.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "platform/IniFile.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

using test::TTempDir;

// A write that cannot complete (here: the file size limit, as a full disk would)
// leaves the old file as it was, says so, and leaves no temporary file behind.
TEST(IniFile, FailedWriteLeavesTheOldFileIntact) {
  TTempDir Dir;
  const std::string Original = "[prof1]\ncaption=Anna\nhowfar=1\n" + std::string(4000, ';') + "\n";
  Dir.Write("config.ini", Original);
  TIniFile Ini(Dir.File("config.ini"));

  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  auto* OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = 2048;  // below the file, above the captured message
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  testing::internal::CaptureStderr();
  const bool Written = Ini.WriteInteger("prof1", "howfar", 4);
  const std::string Said = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);

  EXPECT_FALSE(Written);
  EXPECT_EQ(Dir.Read("config.ini"), Original);
  EXPECT_NE(Said.find(Dir.File("config.ini")), std::string::npos) << Said;
  EXPECT_NE(Said.find("File too large"), std::string::npos) << Said;
  EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1);
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path())) {
    (void)Entry;
    ++Files;
  }
  EXPECT_EQ(Files, 1);
}

}  // namespace
}  // namespace korvala
