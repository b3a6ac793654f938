// Packages among the kinds of file only POSIX systems have in their folders: named
// pipes, devices, symbolic links.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "resources/XSPackage.h"
#include "tests/resources/Fixtures.h"

namespace korvala {
namespace {

using ::testing::HasSubstr;
using testing::TTempDir;
using testing::WriteFile;

// Only a regular file is a package: a named pipe would block the opening until some
// writer came, a device or a folder cannot hold one. Each is refused at once, with
// what was found in the detail.
TEST(XSPackage, OnlyARegularFileIsAPackage) {
  TTempDir Dir;
  const std::string Fifo = Dir / "fifo.pak";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  const std::string Link = Dir / "link.pak";
  ASSERT_EQ(::symlink(Fifo.c_str(), Link.c_str()), 0);
  const struct {
    std::string Path;
    const char* Detail;
  } Cases[] = {
      {Fifo, "a named pipe, not a regular file"},
      {Link, "a named pipe, not a regular file"},  // the link's target counts
      {"/dev/null", "a device, not a regular file"},
      {Dir.Path(), "a folder, not a file"},
      {Dir / "paka.pak", "no such file"},
  };
  for (const auto& Case : Cases) {
    try {
      TXSPackage Package(Case.Path);
      Package.Open();
      FAIL() << "opened " << Case.Path;
    } catch (const EPackageError& Error) {
      EXPECT_STREQ(Error.what(), "Package File does not exist.");
      EXPECT_EQ(Error.Detail(), Case.Detail) << Case.Path;
    }
  }
  // A regular file replaced by a pipe between creation and opening is refused too.
  const std::string Swapped = Dir / "swapped.pak";
  WriteFile(Swapped, TXSPackage().EncodeDirectory());
  TXSPackage Package(Swapped);
  ASSERT_EQ(::unlink(Swapped.c_str()), 0);
  ASSERT_EQ(::mkfifo(Swapped.c_str(), 0600), 0);
  try {
    Package.Open();
    FAIL() << "opened a pipe";
  } catch (const EPackageError& Error) {
    EXPECT_THAT(Error.Detail(), HasSubstr("named pipe"));
  }
  EXPECT_FALSE(Package.IsOpen());
}

}  // namespace
}  // namespace korvala
