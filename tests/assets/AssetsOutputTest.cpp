// How the assets tool writes its package: never into the font it reads, never through
// a link beside the output, and a failed write leaves the old package and no temporary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunTool.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;

using test::kAssetsFont;
using test::kAssetsTool;

TEST(AssetsOutput, TheFontCannotBeTheOutput) {
  TTempDir Dir;
  fs::copy_file(kAssetsFont, Dir.File("font.fnt"));
  const std::string Font = Dir.Read("font.fnt");
  fs::create_symlink(Dir.File("font.fnt"), Dir.File("link.pak"));
  fs::create_hard_link(Dir.File("font.fnt"), Dir.File("hard.pak"));
  for (const char* Out : {"font.fnt", "link.pak", "hard.pak"}) {
    const test::TToolRun Run = test::RunTool(kAssetsTool, {Dir.File(Out), "--font", Dir.File("font.fnt")}, Dir.Path());
    EXPECT_EQ(Run.Status, 1) << Out;
    EXPECT_NE(Run.Err.find("is the input"), std::string::npos) << Out << ": " << Run.Err;
    EXPECT_TRUE(Dir.Read("font.fnt") == Font) << Out;
  }
  EXPECT_TRUE(fs::is_symlink(Dir.File("link.pak")));
}

// The package is far larger than the limit, so the write fails after the temporary
// was made; a link at the old fixed temporary name stays untouched.
TEST(AssetsOutput, AFailedWriteLeavesTheOldPackageAndNoTemporary) {
  TTempDir Dir;
  fs::create_directories(Dir.File("out"));
  Dir.Write("out/paka.pak", "the old package");
  Dir.Write("victim.txt", "keep me");
  fs::create_symlink(Dir.File("victim.txt"), Dir.File("out/paka.pak.tmp"));
  const auto Before = test::FolderNames(Dir.File("out"));
  const test::TToolRun Run =
      test::RunToolWithFileLimit(kAssetsTool, {Dir.File("out/paka.pak"), "--font", kAssetsFont}, Dir.Path(), 64);
  EXPECT_EQ(Run.Status, 1);
  EXPECT_NE(Run.Err.find("cannot write"), std::string::npos) << Run.Err;
  EXPECT_TRUE(Dir.Read("out/paka.pak") == "the old package");
  EXPECT_TRUE(Dir.Read("victim.txt") == "keep me") << "written through the link";
  EXPECT_EQ(test::FolderNames(Dir.File("out")), Before);
}

}  // namespace
}  // namespace korvala
