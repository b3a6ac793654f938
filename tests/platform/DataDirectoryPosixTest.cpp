/*
 * Checks how the folder for settings and progress is chosen: beside the program, under the XDG
 * folder or under the home folder. Two plain tests pin down what counts as a writable folder and
 * as an installed program; a table of situations then drives the choice itself. For a table row
 * the test builds the folders and files, takes write permission away last, calls
 * ChooseDataDirectory, gives the permission back, and compares the returned path, the warning and
 * the files on disk with the row.
 */
#include "platform/DataDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace korvala {
namespace {
namespace fs = std::filesystem;

// Missing parent folders are made first, with the usual permissions rather than 0700. The stream
// is a temporary, so the file is closed when the statement ends and a later reader finds the whole
// text.
void WriteText(const fs::path& Name, const std::string& Text) {
  fs::create_directories(Name.parent_path());
  std::ofstream(Name, std::ios::binary) << Text;
}

// A file that is missing or cannot be opened reads as an empty string; the choice test relies on
// this where the program has no config.ini.
std::string ReadText(const fs::path& Name) {
  std::ifstream In(Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

TEST(DataDirectory, WritableFoldersAreJudgedByTheirPermissionBitsEvenForRoot) {
  test::TTempDir Root;
  const fs::path Open = fs::path(Root.Path()) / "open", Closed = fs::path(Root.Path()) / "closed";
  fs::create_directory(Open);
  fs::create_directory(Closed);
  // This is mode 0555. The kernel lets root write here all the same, so under root the refusal
  // expected below holds only if the mode bits themselves are examined.
  fs::permissions(Closed, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  WriteText(fs::path(Root.Path()) / "file", "x");
  EXPECT_TRUE(IsWritableDirectory(Open.string()));
  EXPECT_TRUE(IsWritableDirectory(Open.string() + "/"));
  EXPECT_FALSE(IsWritableDirectory(Closed.string()));
  EXPECT_FALSE(IsWritableDirectory(Root.File("file")));
  EXPECT_FALSE(IsWritableDirectory(Root.File("missing")));
  fs::permissions(Closed, fs::perms::owner_write, fs::perm_options::add);
}

TEST(DataDirectory, AnInstalledGameIsBinBesideShareKorvalaPaka) {
  test::TTempDir Root;
  const fs::path Prefix = Root.Path();
  fs::create_directories(Prefix / "bin");
  EXPECT_FALSE(IsInstalledProgramDirectory((Prefix / "bin").string() + "/"));  // no package yet
  WriteText(Prefix / "share" / "korvala" / "paka.pak", "pak");
  EXPECT_TRUE(IsInstalledProgramDirectory((Prefix / "bin").string() + "/"));
  EXPECT_TRUE(IsInstalledProgramDirectory((Prefix / "bin").string()));
  EXPECT_TRUE(IsInstalledProgramDirectory((Prefix / "bin" / ".." / "bin").string()));
  fs::create_directories(Prefix / "games");
  // This folder lies beside the same share/korvala/paka.pak that made bin count, so the package
  // alone is not enough.
  EXPECT_FALSE(IsInstalledProgramDirectory((Prefix / "games").string()));  // only bin/
}

// One situation of the choice, built under a fresh folder: the program folder, its
// config.ini, $XDG_CONFIG_HOME and $HOME.
struct TPlaceCase {
  const char* Name;
  bool ProgramWritable;
  bool Installed;         // the program in PREFIX/bin beside PREFIX/share/korvala/paka.pak
  bool ProgramConfig;     // a config.ini beside the program
  const char* Xdg;        // under the case's folder; "-" unset; "" and "./..." given as they are
  bool Home;              // $HOME is the case's home folder (else empty)
  // Concerns the plain xdg folder alone; the saved file of the "xdg-readonly" row is made by the
  // test from the Xdg value.
  bool XdgConfig;         // xdg/korvala/config.ini exists before the start
  const char* Expected;   // "program", "xdg" (the XDG folder's korvala/) or "home" (home/.config/korvala/)
  bool Seeded;            // the chosen folder's config.ini is a copy of the program's
  bool Warned;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const TPlaceCase& Case, std::ostream* Out) { *Out << Case.Name; }

class DataDirectoryChoice : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(DataDirectoryChoice, PicksCreatesAndSeedsTheRightFolder) {
  const TPlaceCase& Case = GetParam();
  test::TTempDir Root;
  const fs::path Base = Root.Path();
  const fs::path Program = Case.Installed ? Base / "prefix" / "bin" : Base / "game";
  fs::create_directories(Program);
  if (Case.Installed) WriteText(Base / "prefix" / "share" / "korvala" / "paka.pak", "pak");
  // The config.ini texts differ in one number, 3 beside the program, 7 under xdg and 5 under
  // xdg-readonly, so the text found later tells which file it came from.
  if (Case.ProgramConfig) WriteText(Program / "config.ini", "[profili]\nprofils=3\n");
  WriteText(Base / "plainfile", "not a folder");
  fs::create_directories(Base / "home");
  fs::create_directories(Base / "xdg");
  if (Case.XdgConfig) WriteText(Base / "xdg" / "korvala" / "config.ini", "[profili]\nprofils=7\n");
  if (std::string(Case.Xdg) == "xdg-readonly") {
    // The saved file must go in before the mode drops to 0555, since an ordinary user could not
    // create it afterwards.
    fs::create_directories(Base / "xdg-readonly" / "korvala");
    WriteText(Base / "xdg-readonly" / "korvala" / "config.ini", "[profili]\nprofils=5\n");
    chmod((Base / "xdg-readonly" / "korvala").c_str(), 0555);
  }
  if (!Case.ProgramWritable) chmod(Program.c_str(), 0555);

  TDataPlaces Places;
  Places.ProgramDirectory = Program.string() + "/";
  // With "-" the optional stays unset, which differs from the empty string. "xdg/a/b" becomes an
  // absolute path under Base, while "./relative/config" is passed on unchanged to show that a
  // relative path is not used.
  if (std::string(Case.Xdg) != "-") {
    Places.XdgConfigHome = Case.Xdg[0] == '.' || Case.Xdg[0] == '\0' ? std::string(Case.Xdg)
                                                                     : (Base / Case.Xdg).string();
  }
  if (Case.Home) Places.Home = (Base / "home").string();

  const TDataDirectory Data = ChooseDataDirectory(Places);
  // Write permission comes back before the first check, so even when an ASSERT ends the test early
  // an ordinary user can delete what the folders hold.
  chmod(Program.c_str(), 0755);
  if (std::string(Case.Xdg) == "xdg-readonly") chmod((Base / "xdg-readonly" / "korvala").c_str(), 0755);

  // XdgConfigHome is dereferenced only for rows that expect "xdg", and those all set it; a new row
  // expecting "xdg" with Xdg "-" would read an unset optional. The expected paths end in a slash,
  // as the returned one must.
  const std::string Expected = std::string(Case.Expected) == "program" ? Program.string() + "/"
                               : std::string(Case.Expected) == "xdg"   ? (fs::path(*Places.XdgConfigHome) / "korvala").string() + "/"
                                                                       : (Base / "home" / ".config" / "korvala").string() + "/";
  EXPECT_EQ(Data.Directory, Expected);
  EXPECT_EQ(Data.Warning.empty(), !Case.Warned) << Data.Warning;
  if (Case.Warned) {
    EXPECT_EQ(Data.Warning.find('\n'), std::string::npos) << "one line";
    EXPECT_TRUE(Data.Warning.starts_with("Korvala: settings and progress will not be saved: ")) << Data.Warning;
  }
  // A warned row is left out because its chosen folder is not writable.
  if (std::string(Case.Expected) != "program" && !Case.Warned) {
    struct stat Info {};
    ASSERT_EQ(stat(Data.Directory.c_str(), &Info), 0);
    // Where xdg/korvala existed before the start, WriteText made it with the usual permissions, so
    // 0700 is expected only of a folder the choice created.
    if (!Case.XdgConfig) {
      EXPECT_EQ(Info.st_mode & 0777, 0700u) << "created for the user alone";
    }
    EXPECT_TRUE(IsWritableDirectory(Data.Directory));
  }
  const fs::path Config = fs::path(Data.Directory) / "config.ini";
  if (Case.Seeded) {
    EXPECT_EQ(ReadText(Config), "[profili]\nprofils=3\n");
    // The exact list matters: a copy made under another name and left behind would show up as a
    // second entry.
    EXPECT_EQ(test::FolderNames(Data.Directory), std::vector<std::string>{"config.ini"}) << "no temporary is left";
  }
  if (Case.XdgConfig) {
    EXPECT_EQ(ReadText(Base / "xdg" / "korvala" / "config.ini"), "[profili]\nprofils=7\n") << "never seeded over";
  }
  if (std::string(Case.Expected) != "program") {
    // Seeding must copy and not move: the program's own file still holds its text. Where there was
    // none, the empty string shows that nothing was written there.
    EXPECT_EQ(ReadText(Program / "config.ini"), Case.ProgramConfig ? "[profili]\nprofils=3\n" : "");
  } else if (!Case.ProgramWritable || Case.Installed) {
    // Reached by the rows where nothing is writable. They pass no home folder, so the existing one
    // under Base must stay untouched.
    EXPECT_FALSE(fs::exists(Base / "home" / ".config")) << "nothing made where it is not used";
  }
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores. "plainfile/config" leads through a regular file, so no folder can be
// created there. In the last row the unwritable XDG folder wins over a usable home because it
// already holds a saved config.ini; the price is the warning.
INSTANTIATE_TEST_SUITE_P(
    Places, DataDirectoryChoice,
    ::testing::Values(
        // A built or copied game keeps its config.ini beside the program, whatever the XDG folder says.
        TPlaceCase{"WritableProgramFolder", true, false, true, "xdg", true, false, "program", false, false},
        TPlaceCase{"WritableProgramFolderWithoutConfig", true, false, false, "-", true, false, "program", false, false},
        // A read-only program folder: the XDG folder, seeded once from the program's config.ini.
        TPlaceCase{"ReadOnlySeedsXdg", false, false, true, "xdg", true, false, "xdg", true, false},
        TPlaceCase{"ReadOnlyWithoutConfig", false, false, false, "xdg", true, false, "xdg", false, false},
        TPlaceCase{"ReadOnlyKeepsTheSavedConfig", false, false, true, "xdg", true, true, "xdg", false, false},
        TPlaceCase{"ReadOnlyXdgUnset", false, false, true, "-", true, false, "home", true, false},
        TPlaceCase{"ReadOnlyXdgEmpty", false, false, true, "", true, false, "home", true, false},
        TPlaceCase{"ReadOnlyXdgRelativeIsIgnored", false, false, true, "./relative/config", true, false, "home", true,
                   false},
        TPlaceCase{"ReadOnlyXdgDeeperFolderIsCreated", false, false, false, "xdg/a/b", true, false, "xdg", false,
                   false},
        // An installed game never writes beside its binary, even when it could.
        TPlaceCase{"InstalledWritable", true, true, false, "xdg", true, false, "xdg", false, false},
        TPlaceCase{"InstalledXdgUnset", true, true, true, "-", true, false, "home", true, false},
        // Nothing writable: the game runs on what it can read and says so once.
        TPlaceCase{"NothingWritable", false, false, true, "plainfile/config", false, false, "program", false, true},
        TPlaceCase{"NoHomeNoXdg", false, false, false, "-", false, false, "program", false, true},
        TPlaceCase{"ReadOnlyXdgWithSavedConfig", false, false, true, "xdg-readonly", true, false, "xdg", false,
                   true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace korvala
