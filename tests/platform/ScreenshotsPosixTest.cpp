// A screenshot the disk cannot take whole: the write runs in a child process under a
// file-size limit, which refuses it as a full disk would; and the picture's name is on
// the file only once it is whole, so a crash in the middle leaves no broken picture.
#include "platform/Screenshots.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

class ScreenshotsCutShort : public ::testing::Test {
 protected:
  void SetUp() override {
    Picture.Width = 16;
    Picture.Height = 16;
    for (int32_t I = 0; I < 256; ++I) {
      Picture.Pixels.push_back(0xFF000000u | static_cast<uint32_t>(I * 0x0A0703));
    }
    std::string Encoded;
    ASSERT_TRUE(EncodePng(Picture, Encoded));
    ASSERT_GT(Encoded.size(), Limit);
    Time.tm_year = 126;
    Time.tm_mday = 1;
  }
  // Writes the screenshot in a child under the limit; "path|error" comes back.
  test::TOutcome WriteUnderTheLimit() {
    return test::RunInChild(
        [&] {
          std::string Error;
          const std::string Path = WriteScreenshot(Picture, Time, Dir.Path(), Error);
          std::fprintf(stderr, "%s|%s", Path.c_str(), Error.c_str());
          return 0;
        },
        false, Limit);
  }
  static constexpr rlim_t Limit = 100;
  TImage Picture;
  std::tm Time{};
  test::TTempDir Dir;
};

TEST_F(ScreenshotsCutShort, ADiskThatRefusesThePictureIsReportedAndLeavesNoFile) {
  const test::TOutcome Outcome = WriteUnderTheLimit();
  ASSERT_EQ(Outcome.Exit, 0) << Outcome.Said;
  EXPECT_EQ(Outcome.Said.rfind("|cannot write " + Dir.Path() + "/korvala-2026-01-01_00-00-00.png: write: ", 0), 0u)
      << Outcome.Said;
  EXPECT_TRUE(std::filesystem::is_empty(Dir.Root()));
}

// A crash or a power cut can come at any moment of a write, so the picture's own name
// must never be on a file still being written: the folder is watched while a picture is
// written, and no write may be seen under that name.
TEST_F(ScreenshotsCutShort, APicturesNameIsGivenOnlyToTheWholeFile) {
  const int Watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(Watch, 0);
  ASSERT_GE(inotify_add_watch(Watch, Dir.Path().c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO), 0);
  std::string Error;
  const std::string Path = WriteScreenshot(Picture, Time, Dir.Path(), Error);
  ASSERT_EQ(Error, "");
  const std::string Name = std::filesystem::path(Path).filename().string();

  std::vector<std::string> WritesUnderTheName;
  bool Named = false;
  alignas(inotify_event) char Buffer[16384];
  for (ssize_t N; (N = read(Watch, Buffer, sizeof Buffer)) > 0;) {
    for (ssize_t At = 0; At < N;) {
      const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
      if (Event->len > 0 && Name == Event->name) {
        if (Event->mask & (IN_CREATE | IN_MOVED_TO)) Named = true;
        if (Event->mask & IN_MODIFY) WritesUnderTheName.push_back("modified");
        if (Event->mask & IN_CLOSE_WRITE) WritesUnderTheName.push_back("closed after writing");
      }
      At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
    }
  }
  close(Watch);
  EXPECT_TRUE(Named);
  EXPECT_EQ(WritesUnderTheName, std::vector<std::string>()) << Name << " was written under its own name";
}

}  // namespace
}  // namespace korvala
