// Runs the built pakbuild program: packages it builds must read back byte for byte
// with the package reader, and every failure must be a message and exit status 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resources/XSPackage.h"
#include "tests/resources/Fixtures.h"
#include "tests/support/Paths.h"
#include "tests/support/RunTool.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

using ::testing::HasSubstr;
using testing::ReadFile;
using testing::TTempDir;
using testing::WriteFile;

// Runs the tool to its end and returns status, standard output and standard error. A failing run
// is not an error here: callers check Status themselves, since many of them expect 1.
test::TToolRun Pakbuild(const TTempDir& Dir, const std::vector<std::string>& Args) {
  return test::RunTool(test::BuiltFile("/tools/pakbuild/pakbuild"), Args, Dir.Path());
}

// Distinct bytes for each file, so a misplaced offset cannot go unnoticed.
std::string Content(size_t Size, unsigned Seed) {
  std::string Bytes(Size, '\0');
  // The term i / 251 breaks the period of 256 that i * 131 has by itself. With seed 1 the byte at
  // 0 is 7 and the byte at 256 is 8, so data shifted by a whole 256 bytes does not match either.
  // The seed moves the start of the pattern from file to file.
  for (size_t i = 0; i < Size; ++i) Bytes[i] = static_cast<char>((i * 131 + Seed * 7 + i / 251) & 0xFF);
  return Bytes;
}

// One line of the list command. Path uses backslashes and leaves out the Root folder and the file
// extension; Offset counts from the start of the package file, so the first entry's equals
// DataStart.
struct TListed {
  std::string Path;
  int64_t Size;
  int64_t Offset;
};

std::vector<TListed> ParseList(const std::string& Text) {
  std::vector<TListed> Lines;
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line)) {
    const size_t Tab1 = Line.find('\t');
    // When the line has no tab, Tab1 is npos and Tab1 + 1 wraps to 0. The second search then
    // starts at the beginning and finds nothing either, so testing Tab2 covers both missing tabs.
    const size_t Tab2 = Line.find('\t', Tab1 + 1);
    EXPECT_NE(Tab2, std::string::npos) << Line;
    // EXPECT_NE records a failure but does not leave the function. Without this break the
    // substrings below would be cut at wrong places and std::stoll could throw.
    if (Tab2 == std::string::npos) break;
    Lines.push_back({Line.substr(0, Tab1), std::stoll(Line.substr(Tab1 + 1, Tab2 - Tab1 - 1)),
                     std::stoll(Line.substr(Tab2 + 1))});
  }
  return Lines;
}

TEST(Pakbuild, BuildListAndExtractRoundTrip) {
  TTempDir Dir;
  const auto Art = Dir.Root() / "art";
  // Files in UTF-8 path order; the expected entry order is depth first, sorted by name.
  const std::map<std::string, std::string> Files = {
      {"font/font.fnt", Content(70000, 1)}, {"intro.png", Content(10, 2)},
      {"pics/boom.wav", Content(0, 3)},     {"pics/ku\xC4\xA3is.png", Content(5000, 4)},
      {"pics/ship.png", Content(4097, 5)},  {"pics2/a.b.c", Content(3, 6)},
      {"sub/deeper/x", Content(1, 7)},
  };
  for (const auto& [Path, Bytes] : Files) WriteFile(Art / Path, Bytes);
  // Names beginning with a dot, at the top or in a subfolder, and folders without files must give
  // no entry. They are missing from Expected, so the count comparison would show them.
  WriteFile(Art / ".hidden", "left out");
  WriteFile(Art / "pics" / ".swap.png", "left out");
  std::filesystem::create_directories(Art / "empty");
  // An entry's path is the file's path with backslashes and without its last extension: a.b.c
  // becomes a.b, and x, which has none, stays as it is.
  const std::vector<std::pair<std::string, std::string>> Expected = {
      {"font\\font", "font/font.fnt"},    {"intro", "intro.png"},
      {"pics\\boom", "pics/boom.wav"},    {"pics\\ku\xC4\xA3is", "pics/ku\xC4\xA3is.png"},
      {"pics\\ship", "pics/ship.png"},    {"pics2\\a.b", "pics2/a.b.c"},
      {"sub\\deeper\\x", "sub/deeper/x"},
  };

  const std::string Pak = Dir / "out.pak";
  const test::TToolRun Build = Pakbuild(Dir, {"build", Art.string(), Pak});
  ASSERT_EQ(Build.Status, 0) << Build.Err;
  EXPECT_EQ(Build.Err, "");

  const test::TToolRun List = Pakbuild(Dir, {"list", Pak});
  ASSERT_EQ(List.Status, 0) << List.Err;
  const std::vector<TListed> Listed = ParseList(List.Out);
  // Fatal on purpose: the loop below indexes Listed by position in Expected, so the counts have to
  // agree first.
  ASSERT_EQ(Listed.size(), Expected.size()) << List.Out;

  TXSPackage Package(Pak);
  Package.Open();
  ASSERT_EQ(Package.Resources().Count(), static_cast<int>(Expected.size()));
  // Entries lie back to back from DataStart. Relative to it the expected offsets are 0, 70000,
  // 70010, 70010, 75010, 79107 and 79110. The empty boom.wav shares its offset with the entry
  // after it, so an offset alone does not identify an entry.
  int64_t Offset = Package.DataStart();
  for (size_t i = 0; i < Expected.size(); ++i) {
    const auto& [Lookup, File] = Expected[i];
    const std::string& Bytes = Files.at(File);
    EXPECT_EQ(Listed[i].Path, Lookup);
    EXPECT_EQ(Listed[i].Size, static_cast<int64_t>(Bytes.size())) << Lookup;
    EXPECT_EQ(Listed[i].Offset, Offset) << Lookup;
    Offset += static_cast<int64_t>(Bytes.size());

    // The package keeps names in Windows-1257 while the tool's arguments and its listing are
    // UTF-8, hence the conversion here and none for the extract call below. The stored folder
    // begins with Root\, which the lookup may omit.
    const int Index = Package.FindEntry(Utf8ToWin1257(Lookup));
    EXPECT_EQ(Index, static_cast<int>(i)) << Lookup;
    EXPECT_EQ(Package.Resources()[Index].Folder.substr(0, 5), "Root\\");
    const auto Stream = Package.GetEntryStream(Index);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(Stream->Memory()), static_cast<size_t>(Stream->Size())),
        Bytes)
        << Lookup;

    const std::string Out = Dir / ("extracted" + std::to_string(i));
    const test::TToolRun Extract = Pakbuild(Dir, {"extract", Pak, Lookup, Out});
    EXPECT_EQ(Extract.Status, 0) << Extract.Err;
    EXPECT_EQ(ReadFile(Out), Bytes) << Lookup;
  }
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(Pak)), Offset);  // nothing after the last entry
  EXPECT_EQ(Package.Resources()[3].Name, W1257("kuģis"));
  EXPECT_EQ(Package.FindEntry(W1257("Root\\pics\\kuģis")), 3);
}

TEST(Pakbuild, OrderManifestPutsItsEntriesFirst) {
  TTempDir Dir;
  const auto Art = Dir.Root() / "art";
  for (const char* File : {"a.png", "b.png", "pics/c.png", "pics/d.png"}) WriteFile(Art / File, File);
  WriteFile(Dir.Root() / "order.txt", "# the intro first\npics/d\n\n  Root\\b  \r\npics\\c\n");
  const std::string Pak = Dir / "out.pak";
  const test::TToolRun Build = Pakbuild(Dir, {"build", "--order", Dir / "order.txt", Art.string(), Pak});
  ASSERT_EQ(Build.Status, 0) << Build.Err;
  const test::TToolRun List = Pakbuild(Dir, {"list", Pak});
  std::vector<std::string> Paths;
  for (const TListed& Line : ParseList(List.Out)) Paths.push_back(Line.Path);
  EXPECT_EQ(Paths, (std::vector<std::string>{"pics\\d", "b", "pics\\c", "a"}));
}

TEST(Pakbuild, AnEmptyFolderGivesAnEmptyPackage) {
  TTempDir Dir;
  std::filesystem::create_directories(Dir.Root() / "art");
  const test::TToolRun Build = Pakbuild(Dir, {"build", Dir / "art", Dir / "empty.pak"});
  ASSERT_EQ(Build.Status, 0) << Build.Err;
  TXSPackage Package(Dir / "empty.pak");
  Package.Open();
  EXPECT_EQ(Package.Resources().Count(), 0);
  // A lookup in a package without entries returns -1 and does not throw.
  EXPECT_EQ(Package.FindEntry("pics\\ship"), -1);
  EXPECT_EQ(Pakbuild(Dir, {"list", Dir / "empty.pak"}).Out, "");
}

TEST(Pakbuild, FailuresReportOnStderrWithStatus1) {
  TTempDir Dir;
  const auto Art = Dir.Root() / "art";
  WriteFile(Art / "pics" / "ship.png", "png");
  WriteFile(Art / "pics" / "ship.wav", "wav");  // same entry as ship.png
  WriteFile(Dir.Root() / "good" / "ship.png", "png");
  // The two bytes are the UTF-8 form of a Cyrillic letter. The name is valid on disk but cannot be
  // stored as Windows-1257.
  WriteFile(Dir.Root() / "cyrillic" / "\xD0\xB6.png", "x");
  WriteFile(Dir.Root() / "unknown.txt", "pics\\plane\n");
  WriteFile(Dir.Root() / "twice.txt", "ship\nRoot\\ship\n");
  WriteFile(Dir.Root() / "junk.pak", "this is not a package");
  {
    // The directory is encoded from a package object in memory and three bytes of data are put
    // behind it. Listing needs the directory alone; the mismatch shows when the entry's data is
    // read, which gives the last case its message.
    TXSPackage Short;  // claims 10 bytes, holds 3
    TPackageItem& Item = Short.Resources().Add();
    Item.Name = "ship";
    Item.Folder = "Root\\";
    Item.Size = 10;
    WriteFile(Dir.Root() / "short.pak", Short.EncodeDirectory() + "abc");
  }
  // Sparse files: sizes that reach 2 GiB alone or together with the directory.
  WriteFile(Dir.Root() / "huge" / "big.bin", "");
  // 2 to the power 31 is 2147483648 bytes, exactly the limit, and a package must be smaller than
  // that. The second file is 20 bytes below the limit, so it fits by itself and is refused only
  // once the directory's size is added.
  std::filesystem::resize_file(Dir.Root() / "huge" / "big.bin", uint64_t{1} << 31);
  WriteFile(Dir.Root() / "nearly" / "big.bin", "");
  std::filesystem::resize_file(Dir.Root() / "nearly" / "big.bin", (uint64_t{1} << 31) - 20);
  const std::string Out = Dir / "out.pak";
  struct Case {
    std::vector<std::string> Args;
    const char* Message;
  };
  const Case Cases[] = {
      {{}, "no command given"},
      {{"pack"}, "unknown command pack"},
      {{"build", Art.string()}, "build takes DIR and OUT.pak"},
      {{"build", "--order"}, "--order needs a file"},
      {{"list"}, "list takes PAK"},
      {{"extract", Out, "x"}, "extract takes PAK, PATH and OUTFILE"},
      {{"build", Dir / "missing", Out}, "is not a folder"},
      {{"build", Art.string(), Out}, "entry pics\\ship comes from both"},
      {{"build", Dir / "cyrillic", Out}, "has characters outside Windows-1257"},
      {{"build", "--order", Dir / "unknown.txt", Dir / "good", Out},
       "unknown.txt:1: no file gives the entry pics\\plane"},
      {{"build", "--order", Dir / "twice.txt", Dir / "good", Out}, "twice.txt:2: entry ship is listed twice"},
      {{"build", "--order", Dir / "none.txt", Dir / "good", Out}, "cannot read order file"},
      {{"build", Dir / "huge", Out}, "a package must be smaller than 2 GiB (2147483648 bytes)"},
      {{"build", Dir / "nearly", Out}, "a package must be smaller than 2 GiB"},
      {{"list", Dir / "missing.pak"}, "missing.pak: Package File does not exist."},
      {{"list", Dir / "junk.pak"}, "junk.pak: Invalid stream format"},
      {{"extract", Dir / "short.pak", "pics\\plane", Dir / "x"}, "no entry pics\\plane in"},
      {{"extract", Dir / "short.pak", "ship", Dir / "x"}, "Stream read error"},
  };
  // A failing run prints nothing on standard output, so a caller that captures it cannot mistake
  // part of a message for a result.
  for (const Case& C : Cases) {
    const test::TToolRun Run = Pakbuild(Dir, C.Args);
    std::string Label;
    for (const std::string& Arg : C.Args) Label += Arg + " ";
    EXPECT_EQ(Run.Status, 1) << Label;
    EXPECT_THAT(Run.Err, HasSubstr(C.Message)) << Label;
    EXPECT_THAT(Run.Err, ::testing::StartsWith("pakbuild: ")) << Label;
    EXPECT_EQ(Run.Out, "") << Label;
  }
  // A failed build or extraction leaves no output file, not even a partial one.
  EXPECT_FALSE(std::filesystem::exists(Out));
  EXPECT_FALSE(std::filesystem::exists(Dir / "x"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "out.pak.tmp"));
  for (const std::string& Name : test::FolderNames(Dir.Path())) {
    EXPECT_FALSE(Name.starts_with(".out.pak.")) << Name << " is a temporary left behind";
  }
}

// The tests that start several runs at once or limit the file size hand the program's path to
// their helpers directly and do not go through Pakbuild.
const std::string kPakbuild = test::BuiltFile("/tools/pakbuild/pakbuild");

// Two builds into one output at the same moment, round after round: each leaves a
// whole package, one or the other, never a mixture of both.
TEST(Pakbuild, TwoBuildsAtOnceEachLeaveAWholePackage) {
  TTempDir Dir;
  for (unsigned i = 0; i < 6; ++i) {
    // The two folders give the same entry names but different contents and sizes, about 9.0 MB
    // against 8.4 MB of data. A mixture, or a longer package overwritten by a shorter one without
    // being cut, would equal neither reference.
    WriteFile(Dir.Root() / "a" / ("part" + std::to_string(i) + ".bin"), Content(1500000 + i * 1000, i));
    WriteFile(Dir.Root() / "b" / ("part" + std::to_string(i) + ".bin"), Content(1400000 + i * 3000, i + 50));
  }
  const std::string Out = Dir / "out/game.pak";
  std::filesystem::create_directories(Dir.Root() / "out");
  // The references are built one at a time, under other output names. Comparing them with the
  // shared output relies on a build giving the same bytes for the same folder whatever the output
  // is called.
  ASSERT_EQ(Pakbuild(Dir, {"build", Dir / "a", Dir / "a.pak"}).Status, 0);
  ASSERT_EQ(Pakbuild(Dir, {"build", Dir / "b", Dir / "b.pak"}).Status, 0);
  const std::string A = ReadFile(Dir / "a.pak"), B = ReadFile(Dir / "b.pak");
  for (int Round = 0; Round < 5; ++Round) {
    const auto Runs = test::RunToolsAtOnce(
        kPakbuild, {{"build", Dir / "a", Out}, {"build", Dir / "b", Out}}, Dir.Path());
    for (const test::TToolRun& Run : Runs) EXPECT_EQ(Run.Status, 0) << "round " << Round << ": " << Run.Err;
    const std::string Got = ReadFile(Out);
    EXPECT_TRUE(Got == A || Got == B) << "round " << Round << ": a mixture of " << Got.size() << " bytes";
    // Apart from the package nothing may remain in the folder, so both runs have to remove or
    // rename their temporaries. From the second round on, the builds also replace an existing
    // package.
    EXPECT_EQ(test::FolderNames(Dir / "out"), std::vector<std::string>{"game.pak"}) << "round " << Round;
  }
}

// Links where the old fixed temporary name was, or anywhere in the folder, are left
// alone: whatever they point at keeps its bytes.
TEST(Pakbuild, LinksBesideTheOutputAreNeverFollowed) {
  TTempDir Dir;
  WriteFile(Dir.Root() / "art" / "ship.png", Content(5000, 1));
  WriteFile(Dir.Root() / "victim.txt", "keep me");
  std::filesystem::create_directories(Dir.Root() / "out");
  for (const char* Name : {"out.pak.tmp", "ship.bin.tmp", ".out.pak.tmp", "dangling.tmp"}) {
    // Three links lead to a file with known text and one to a path that does not exist. Writing
    // through the first kind would change the text; writing through the last would create the file
    // nowhere, which is why its absence is checked as well.
    std::filesystem::create_symlink(std::string(Name) == "dangling.tmp" ? Dir / "nowhere" : Dir / "victim.txt",
                                    Dir.Root() / "out" / Name);
  }
  const auto Before = test::FolderNames(Dir / "out");
  test::TToolRun Run = Pakbuild(Dir, {"build", Dir / "art", Dir / "out/out.pak"});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  Run = Pakbuild(Dir, {"extract", Dir / "out/out.pak", "ship", Dir / "out/ship.bin"});
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_TRUE(ReadFile(Dir / "victim.txt") == "keep me") << "written through a link";
  EXPECT_FALSE(std::filesystem::exists(Dir / "nowhere"));
  EXPECT_EQ(ReadFile(Dir / "out/ship.bin"), Content(5000, 1));
  auto After = Before;
  // The folder must hold what it held before plus the two outputs. The list is sorted again
  // because the comparison depends on order.
  After.insert(After.end(), {"out.pak", "ship.bin"});
  std::sort(After.begin(), After.end());
  EXPECT_EQ(test::FolderNames(Dir / "out"), After);
  // The check on names would also pass if the link had been replaced by an ordinary file of that
  // name, so its kind is tested separately.
  EXPECT_TRUE(std::filesystem::is_symlink(Dir.Root() / "out" / "out.pak.tmp"));
}

// An output that is one of the inputs, by any name, is refused and the input keeps
// its bytes.
TEST(Pakbuild, AnOutputThatIsAnInputIsRefused) {
  TTempDir Dir;
  const auto Art = Dir.Root() / "art";
  WriteFile(Art / "pics" / "ship.png", Content(3000, 2));
  WriteFile(Art / "boom.wav", Content(2000, 3));
  // The manifest is valid for this folder, and the package built next does contain the entry boom.
  // The refusals below can therefore come only from the choice of output.
  WriteFile(Dir.Root() / "order.txt", "boom\n");
  ASSERT_EQ(Pakbuild(Dir, {"build", Art.string(), Dir / "game.pak"}).Status, 0);
  const std::string Package = ReadFile(Dir / "game.pak");
  std::filesystem::create_symlink(Art / "pics" / "ship.png", Dir.Root() / "ship-link.png");
  // A hard link has a path of its own and nothing in it points to the other name. Comparing paths,
  // even resolved ones, would not reveal that both names are one file.
  std::filesystem::create_hard_link(Art / "boom.wav", Dir.Root() / "boom-hard.wav");
  std::filesystem::create_symlink(Dir.Root() / "game.pak", Dir.Root() / "game-link.pak");
  const struct {
    std::vector<std::string> Args;
    std::string Input;  // the file that must keep its bytes
  } Cases[] = {
      {{"build", Art.string(), (Art / "pics" / "ship.png").string()}, (Art / "pics" / "ship.png").string()},
      {{"build", Art.string(), Dir / "ship-link.png"}, (Art / "pics" / "ship.png").string()},
      {{"build", Art.string(), Dir / "boom-hard.wav"}, (Art / "boom.wav").string()},
      {{"build", Art.string(), (Art / "pics" / ".." / "boom.wav").string()}, (Art / "boom.wav").string()},
      {{"build", "--order", Dir / "order.txt", Art.string(), Dir / "order.txt"}, Dir / "order.txt"},
      {{"extract", Dir / "game.pak", "boom", Dir / "game.pak"}, Dir / "game.pak"},
      {{"extract", Dir / "game.pak", "boom", Dir / "game-link.pak"}, Dir / "game.pak"},
  };
  for (const auto& C : Cases) {
    // The bytes are read anew before each run because the cases share their files; damage done by
    // one case is then reported there and not again in later ones.
    const std::string Bytes = ReadFile(C.Input);
    const test::TToolRun Run = Pakbuild(Dir, C.Args);
    std::string Label;
    for (const std::string& Arg : C.Args) Label += Arg + " ";
    EXPECT_EQ(Run.Status, 1) << Label;
    EXPECT_THAT(Run.Err, HasSubstr("is the input")) << Label;
    EXPECT_TRUE(ReadFile(C.Input) == Bytes) << Label << ": the input changed";
  }
  EXPECT_TRUE(ReadFile(Dir / "game.pak") == Package);
  // Renaming a finished file onto the link would leave the picture's bytes intact but replace the
  // link, so the link itself is checked too.
  EXPECT_TRUE(std::filesystem::is_symlink(Dir.Root() / "ship-link.png"));
}

// A write that fails part-way, or a rename that cannot happen, is a message and
// status 1; the old output stays and no temporary is left in its folder.
TEST(Pakbuild, AFailedWriteLeavesTheOldOutputAndNoTemporary) {
  TTempDir Dir;
  WriteFile(Dir.Root() / "big" / "data.bin", Content(400000, 4));
  WriteFile(Dir.Root() / "out" / "game.pak", "the old package");
  std::filesystem::create_directories(Dir.Root() / "out" / "folder.pak");
  // Taken before the cases are built, because the runs happen inside the initializer of Cases and
  // not in the loop, which merely looks at their results.
  const auto Before = test::FolderNames(Dir / "out");
  const struct {
    const char* What;
    test::TToolRun Run;
  } Cases[] = {
      {"file-size limit", test::RunToolWithFileLimit(kPakbuild, {"build", Dir / "big", Dir / "out/game.pak"},
                                                     Dir.Path(), 100)},
      {"extract under a file-size limit",
       [&] {
         EXPECT_EQ(Pakbuild(Dir, {"build", Dir / "big", Dir / "big.pak"}).Status, 0);
         return test::RunToolWithFileLimit(kPakbuild, {"extract", Dir / "big.pak", "data", Dir / "out/game.pak"},
                                           Dir.Path(), 100);
       }()},
      {"output is a folder", Pakbuild(Dir, {"build", Dir / "big", Dir / "out/folder.pak"})},
      {"output folder missing", Pakbuild(Dir, {"build", Dir / "big", Dir / "out/none/game.pak"})},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Run.Status, 1) << C.What;
    EXPECT_THAT(C.Run.Err, HasSubstr("cannot write")) << C.What;
    EXPECT_THAT(C.Run.Err, ::testing::StartsWith("pakbuild: ")) << C.What;
  }
  EXPECT_TRUE(ReadFile(Dir / "out/game.pak") == "the old package");
  // Equal names also show that the tool did not create the missing folder none and that folder.pak
  // is still there.
  EXPECT_EQ(test::FolderNames(Dir / "out"), Before);
  if (geteuid() != 0) {  // permissions do not stop root
    std::filesystem::permissions(Dir.Root() / "out", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const test::TToolRun Run = Pakbuild(Dir, {"build", Dir / "big", Dir / "out/game.pak"});
    // Write permission is given back before the results are checked, so the temporary directory
    // can be removed even when an expectation fails. Without it the tool could not create a file
    // in the folder, so the build has to fail before any temporary exists.
    std::filesystem::permissions(Dir.Root() / "out", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(Run.Status, 1);
    EXPECT_THAT(Run.Err, HasSubstr("cannot write"));
    EXPECT_EQ(test::FolderNames(Dir / "out"), Before);
  }
}

TEST(Pakbuild, HelpExplainsEveryCommand) {
  TTempDir Dir;
  const test::TToolRun Help = Pakbuild(Dir, {"--help"});
  // Help that was asked for is a success: status 0 and text on standard output, unlike the call
  // without a command, which is an error reported on standard error.
  EXPECT_EQ(Help.Status, 0);
  for (const char* Line : {"pakbuild build [--order FILE] DIR OUT.pak", "pakbuild list PAK",
                           "pakbuild extract PAK PATH OUTFILE", "smaller than 2 GiB"}) {
    EXPECT_THAT(Help.Out, HasSubstr(Line));
  }
}

}  // namespace
}  // namespace korvala
