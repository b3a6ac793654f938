// The Win32 side of the platform layer: paths with Latvian letters through the wide
// calls, the durable write and its refusals, the settings file's lock, and the choice
// of the data folder (beside korvala.exe, or %APPDATA%\Korvala when installed).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DataDirectory.h"
#include "platform/DurableFile.h"
#include "platform/Paths.h"
#include "platform/Streams.h"
#include "tests/support/TempDir.h"
#include "text/Utf16.h"

namespace korvala {
namespace {

using test::FolderNames;
using test::TTempDir;

// "Spēles": a folder name the ANSI code page of most systems cannot spell.
const std::string kGames = "Sp\xC4\x93les";

// Name is UTF-8 and is widened for the call. A failure is recorded without stopping the test, so
// the path is returned either way.
std::string MakeFolder(const TTempDir& Dir, const std::string& Name) {
  const std::string Path = Dir.File(Name);
  EXPECT_TRUE(CreateDirectoryW(Utf16(Path).c_str(), nullptr)) << Path;
  return Path;
}

// The file's bytes read with the wide call, or "<none>".
std::string ReadWide(const std::string& Path) {
  const HANDLE File = CreateFileW(Utf16(Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return "<none>";
  std::string Content(1 << 16, '\0');
  DWORD Got = 0;
  ReadFile(File, Content.data(), static_cast<DWORD>(Content.size()), &Got, nullptr);
  CloseHandle(File);
  Content.resize(Got);
  return Content;
}

TEST(PlatformWindows, PathsWithLatvianLettersReachTheWideCalls) {
  TTempDir Dir;
  const std::string Folder = MakeFolder(Dir, kGames);
  const std::string Config = JoinPath(Folder, "config.ini");
  // The returned failure tests as true when something went wrong, hence ASSERT_FALSE for a write
  // that must succeed.
  ASSERT_FALSE(WriteFileDurably(Config, "[profili]\nprofils=3\n"));
  EXPECT_EQ(ReadWide(Config), "[profili]\nprofils=3\n");  // the name the system sees is "Spēles"
  EXPECT_EQ(FolderNames(Folder), std::vector<std::string>{"config.ini"});

  TFileStream Stream(Config);
  std::string Read(static_cast<size_t>(Stream.Size()), '\0');
  Stream.ReadBuffer(Read.data(), Read.size());
  EXPECT_EQ(Read, "[profili]\nprofils=3\n");

  std::string Locked, Reason;
  EXPECT_EQ(ReadFileLocked(Config, Locked, Reason), TLockedRead::lrRead) << Reason;
  EXPECT_EQ(Locked, Read);
  EXPECT_TRUE(FileStamp(Config).has_value());
  EXPECT_TRUE(std::filesystem::is_regular_file(FsPath(Config)));
  // Converting to a filesystem path and back must give the same UTF-8 bytes, or names built from
  // the result would point elsewhere.
  EXPECT_EQ(PathText(FsPath(Config)), Config);
}

TEST(PlatformWindows, ProgramDirectoryIsTheExecutablesFolderInUtf8) {
  // Room for the longest path Windows allows, with its terminator. The call returns the length
  // without the terminator, so the resize below cuts the padding off.
  std::wstring Name(32768, L'\0');
  Name.resize(GetModuleFileNameW(nullptr, Name.data(), static_cast<DWORD>(Name.size())));
  std::string Expected = Utf8(Name);
  for (char& C : Expected) {
    if (C == '\\') C = '/';
  }
  // Keeps the last slash, so "C:/Games/korvala.exe" becomes "C:/Games/" and file names can be
  // appended directly.
  Expected.resize(Expected.rfind('/') + 1);
  EXPECT_EQ(ProgramDirectory(), Expected);
}

struct TUpdateCase {
  const char* Name;
  std::function<void(const std::string& Path)> Make;  // what is at the path before
  const char* FailedStep;                              // "" when the update is done
  const char* FailedReason;                            // "" when any reason will do
  std::string After;                                   // the file's bytes after
};

TEST(PlatformWindows, TheSettingsFileIsChangedWholeOrRefusedAndKept) {
  // An ASSERT inside this lambda leaves only the lambda; the case itself would run on.
  const auto Old = [](const std::string& Path) { ASSERT_FALSE(WriteFileDurably(Path, "old=1\n")); };
  const std::vector<TUpdateCase> Cases = {
      {"missing: created", [](const std::string&) {}, "", "", "new=2\n"},
      {"replaced", Old, "", "", "new=2\n"},
      {"read-only: refused",
       [&](const std::string& Path) {
         Old(Path);
         SetFileAttributesW(Utf16(Path).c_str(), FILE_ATTRIBUTE_READONLY);
       },
       "check", "the file is read-only", "old=1\n"},
      {"a folder: refused", [](const std::string& Path) { CreateDirectoryW(Utf16(Path).c_str(), nullptr); },
       "check", "not a regular file", "<none>"},
  };
  for (const TUpdateCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    const std::string Path = JoinPath(MakeFolder(Dir, kGames), "config.ini");
    Case.Make(Path);
    // The callback ignores the old content, so the file must end up holding either exactly
    // "new=2\n" or what Make left there.
    const TLockedUpdate Result = UpdateFileLocked(Path, [](const std::string&) { return std::string("new=2\n"); });
    EXPECT_EQ(Result.Failure.Step, Case.FailedStep);
    if (*Case.FailedReason) {
      EXPECT_EQ(Result.Failure.Reason, Case.FailedReason);
    }
    EXPECT_EQ(ReadWide(Path), Case.After);
    // No temporary is left beside it.
    EXPECT_EQ(FolderNames(JoinPath(Dir.Path(), kGames)), std::vector<std::string>{"config.ini"});
    // Windows refuses to delete a read-only file, so the attribute is cleared before Dir goes out
    // of scope.
    SetFileAttributesW(Utf16(Path).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST(PlatformWindows, AFileIsCreatedOnlyWhereTheNameIsFree) {
  TTempDir Dir;
  const std::string Path = Dir.File("replay.kvr");
  TFileFailure Failure;
  EXPECT_EQ(CreateFileDurably(Path, "first", Failure), TDurableFile::dfDone);
  // A taken name has its own result, apart from success, and the content check below shows that
  // "second" never reached the file.
  EXPECT_EQ(CreateFileDurably(Path, "second", Failure), TDurableFile::dfExists);
  EXPECT_EQ(ReadWide(Path), "first");
  EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"replay.kvr"});
}

TEST(PlatformWindows, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  TTempDir Dir;
  const std::string Path = Dir.File("config.ini");
  ASSERT_FALSE(WriteFileDurably(Path, "old"));
  // The target's name held by a folder: the move over it fails.
  const std::string Folder = Dir.File("taken");
  CreateDirectoryW(Utf16(Folder).c_str(), nullptr);
  const TFileFailure Failure = WriteFileDurably(Folder, "new");
  // Failing at "rename" means the new content had already been prepared, so the folder listing
  // below really tests that the temporary is removed.
  EXPECT_EQ(Failure.Step, "rename");
  EXPECT_FALSE(Failure.Reason.empty());
  EXPECT_EQ(ReadWide(Path), "old");
  EXPECT_EQ(FolderNames(Dir.Path()), (std::vector<std::string>{"config.ini", "taken"}));
}

// Another program holding the file's lock: the update waits for it, so neither loses
// the other's change; held too long, the update is refused and the file kept.
TEST(PlatformWindows, TwoCopiesTakeTurnsThroughTheLock) {
  // The short hold must be waited out and the long one given up on, so the update's own time limit
  // has to lie between the two.
  for (const int HoldMs : {300, 3000}) {
    SCOPED_TRACE(HoldMs);
    TTempDir Dir;
    const std::string Path = Dir.File("config.ini");
    ASSERT_FALSE(WriteFileDurably(Path, "a=1\n"));
    // The sharing flags let the update open the file, and even replace it, while this handle is
    // open. Only the byte lock taken below stands in its way.
    const HANDLE Other = CreateFileW(Utf16(Path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Other, INVALID_HANDLE_VALUE);
    OVERLAPPED At{};
    // Offset 0 with both length halves at their maximum covers the whole file and anything
    // appended later. The unlock in the thread must name the same range.
    ASSERT_TRUE(LockFileEx(Other, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &At));
    std::thread Release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(HoldMs));
      OVERLAPPED Whole{};
      UnlockFileEx(Other, 0, MAXDWORD, MAXDWORD, &Whole);
    });
    const auto Start = std::chrono::steady_clock::now();
    // Appending to Old shows that the callback receives the current content: "a=1\n" has to become
    // "a=1\nb=2\n".
    const TLockedUpdate Result = UpdateFileLocked(Path, [](const std::string& Old) { return Old + "b=2\n"; });
    const auto Waited = std::chrono::steady_clock::now() - Start;
    // The thread uses Other by reference, so it must finish before the handle is closed.
    // Destroying a joinable thread would also end the process.
    Release.join();
    CloseHandle(Other);
    if (HoldMs < 1000) {
      EXPECT_FALSE(Result.Failure) << Result.Failure.Step << ": " << Result.Failure.Reason;
      // The thread's sleep may begin before Start is taken, so the measured wait can fall a little
      // short of HoldMs; 250 ms is enough for the 300 ms hold.
      EXPECT_GE(Waited, std::chrono::milliseconds(HoldMs - 50));
      EXPECT_EQ(ReadWide(Path), "a=1\nb=2\n");
    } else {
      EXPECT_EQ(Result.Failure.Step, "lock");
      EXPECT_EQ(Result.Failure.Reason, "another program keeps it locked");
      EXPECT_EQ(ReadWide(Path), "a=1\n");
    }
  }
}

struct TPlaceCase {
  const char* Name;
  bool Installed;     // the installer's mark beside the program
  bool AppData;       // %APPDATA% known
  const char* Where;  // "program" or "appdata"
  bool Seeded;        // the data folder's config.ini is the program's copy
  bool Warned;
};

TEST(PlatformWindows, TheDataFolderIsBesideTheProgramUnlessInstalled) {
  const std::vector<TPlaceCase> Cases = {
      {"portable zip", false, true, "program", true, false},
      {"installed", true, true, "appdata", true, false},
      {"installed, no APPDATA", true, false, "program", true, true},
  };
  for (const TPlaceCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    // The trailing slash matters, because file names are appended to Program as they are and
    // Expected is compared with it exactly.
    const std::string Program = MakeFolder(Dir, kGames) + "/";
    ASSERT_FALSE(WriteFileDurably(Program + "config.ini", "[profili]\nprofils=2\n"));
    if (Case.Installed) {
      // The mark is written empty, so its presence alone has to count as installed.
      ASSERT_FALSE(WriteFileDurably(Program + kInstalledMark, ""));
    }
    TDataPlaces Places;
    Places.ProgramDirectory = Program;
    // Otherwise AppData keeps its default value, which stands for an unknown %APPDATA%. The
    // installed program then falls back to its own folder and must give a warning.
    if (Case.AppData) Places.AppData = MakeFolder(Dir, "J\xC4\x81nis");  // "Jānis"
    const TDataDirectory Data = ChooseDataDirectory(Places);
    const std::string Expected =
        std::string(Case.Where) == "program" ? Program : JoinPath(Places.AppData, "Korvala") + "/";
    EXPECT_EQ(Data.Directory, Expected);
    // In the "program" cases this is the file written above. In the "appdata" case the folder is
    // new, so the content can only match if ChooseDataDirectory copied it there.
    EXPECT_EQ(ReadWide(Data.Directory + "config.ini") == "[profili]\nprofils=2\n", Case.Seeded);
    EXPECT_EQ(!Data.Warning.empty(), Case.Warned) << Data.Warning;
  }
}

}  // namespace
}  // namespace korvala
