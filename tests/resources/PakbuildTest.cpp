// Runs the built pakbuild program: packages it builds must read back byte for byte
// with the package reader, and every failure must be a message and exit status 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Win1257.h"
#include "resources/XSPackage.h"
#include "tests/resources/Fixtures.h"
#include "tests/support/RunTool.h"

namespace korvala {
namespace {

using ::testing::HasSubstr;
using testing::ReadFile;
using testing::TTempDir;
using testing::WriteFile;

test::TToolRun Pakbuild(const TTempDir& Dir, const std::vector<std::string>& Args) {
  return test::RunTool(KORVALA_BINARY_DIR "/tools/pakbuild/pakbuild", Args, Dir.Path().string());
}

// Distinct bytes for each file, so a misplaced offset cannot go unnoticed.
std::string Content(size_t Size, unsigned Seed) {
  std::string Bytes(Size, '\0');
  for (size_t i = 0; i < Size; ++i) Bytes[i] = static_cast<char>((i * 131 + Seed * 7 + i / 251) & 0xFF);
  return Bytes;
}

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
    const size_t Tab2 = Line.find('\t', Tab1 + 1);
    EXPECT_NE(Tab2, std::string::npos) << Line;
    if (Tab2 == std::string::npos) break;
    Lines.push_back({Line.substr(0, Tab1), std::stoll(Line.substr(Tab1 + 1, Tab2 - Tab1 - 1)),
                     std::stoll(Line.substr(Tab2 + 1))});
  }
  return Lines;
}

TEST(Pakbuild, BuildListAndExtractRoundTrip) {
  TTempDir Dir;
  const auto Art = Dir.Path() / "art";
  // Files in UTF-8 path order; the expected entry order is depth first, sorted by name.
  const std::map<std::string, std::string> Files = {
      {"font/font.fnt", Content(70000, 1)}, {"intro.png", Content(10, 2)},
      {"pics/boom.wav", Content(0, 3)},     {"pics/ku\xC4\xA3is.png", Content(5000, 4)},
      {"pics/ship.png", Content(4097, 5)},  {"pics2/a.b.c", Content(3, 6)},
      {"sub/deeper/x", Content(1, 7)},
  };
  for (const auto& [Path, Bytes] : Files) WriteFile(Art / Path, Bytes);
  WriteFile(Art / ".hidden", "left out");
  WriteFile(Art / "pics" / ".swap.png", "left out");
  std::filesystem::create_directories(Art / "empty");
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
  ASSERT_EQ(Listed.size(), Expected.size()) << List.Out;

  TXSPackage Package(Pak);
  Package.Open();
  ASSERT_EQ(Package.Resources().Count(), static_cast<int>(Expected.size()));
  int64_t Offset = Package.DataStart();
  for (size_t i = 0; i < Expected.size(); ++i) {
    const auto& [Lookup, File] = Expected[i];
    const std::string& Bytes = Files.at(File);
    EXPECT_EQ(Listed[i].Path, Lookup);
    EXPECT_EQ(Listed[i].Size, static_cast<int64_t>(Bytes.size())) << Lookup;
    EXPECT_EQ(Listed[i].Offset, Offset) << Lookup;
    Offset += static_cast<int64_t>(Bytes.size());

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
  const auto Art = Dir.Path() / "art";
  for (const char* File : {"a.png", "b.png", "pics/c.png", "pics/d.png"}) WriteFile(Art / File, File);
  WriteFile(Dir.Path() / "order.txt", "# the intro first\npics/d\n\n  Root\\b  \r\npics\\c\n");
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
  std::filesystem::create_directories(Dir.Path() / "art");
  const test::TToolRun Build = Pakbuild(Dir, {"build", Dir / "art", Dir / "empty.pak"});
  ASSERT_EQ(Build.Status, 0) << Build.Err;
  TXSPackage Package(Dir / "empty.pak");
  Package.Open();
  EXPECT_EQ(Package.Resources().Count(), 0);
  EXPECT_EQ(Package.FindEntry("pics\\ship"), -1);
  EXPECT_EQ(Pakbuild(Dir, {"list", Dir / "empty.pak"}).Out, "");
}

TEST(Pakbuild, FailuresReportOnStderrWithStatus1) {
  TTempDir Dir;
  const auto Art = Dir.Path() / "art";
  WriteFile(Art / "pics" / "ship.png", "png");
  WriteFile(Art / "pics" / "ship.wav", "wav");  // same entry as ship.png
  WriteFile(Dir.Path() / "good" / "ship.png", "png");
  WriteFile(Dir.Path() / "cyrillic" / "\xD0\xB6.png", "x");
  WriteFile(Dir.Path() / "unknown.txt", "pics\\plane\n");
  WriteFile(Dir.Path() / "twice.txt", "ship\nRoot\\ship\n");
  WriteFile(Dir.Path() / "junk.pak", "this is not a package");
  {
    TXSPackage Short;  // claims 10 bytes, holds 3
    TPackageItem& Item = Short.Resources().Add();
    Item.Name = "ship";
    Item.Folder = "Root\\";
    Item.Size = 10;
    WriteFile(Dir.Path() / "short.pak", Short.EncodeDirectory() + "abc");
  }
  // Sparse files: sizes that reach 2 GiB alone or together with the directory.
  WriteFile(Dir.Path() / "huge" / "big.bin", "");
  std::filesystem::resize_file(Dir.Path() / "huge" / "big.bin", uint64_t{1} << 31);
  WriteFile(Dir.Path() / "nearly" / "big.bin", "");
  std::filesystem::resize_file(Dir.Path() / "nearly" / "big.bin", (uint64_t{1} << 31) - 20);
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
}

TEST(Pakbuild, HelpExplainsEveryCommand) {
  TTempDir Dir;
  const test::TToolRun Help = Pakbuild(Dir, {"--help"});
  EXPECT_EQ(Help.Status, 0);
  for (const char* Line : {"pakbuild build [--order FILE] DIR OUT.pak", "pakbuild list PAK",
                           "pakbuild extract PAK PATH OUTFILE", "smaller than 2 GiB"}) {
    EXPECT_THAT(Help.Out, HasSubstr(Line));
  }
}

}  // namespace
}  // namespace korvala
