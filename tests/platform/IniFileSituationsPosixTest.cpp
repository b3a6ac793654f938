// config.ini in the situations a player's machine may hold: each write runs in a child
// process (as the unprivileged user "nobody" where the case needs permissions to count,
// since root ignores them), and the file, the folder and what was said are checked after.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/DurableFile.h"
#include "platform/IniFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

using test::TTempDir;
namespace fs = std::filesystem;

using test::AsRoot;
using test::Nobody;
using test::TOutcome;

// Runs the writes of Body in a child process (see test::RunInChild): exit 0 when Body
// returned true, 1 when not.
TOutcome RunInChild(const std::function<bool()>& Body, bool Unprivileged, rlim_t Limit = 0) {
  return test::RunInChild([&] { return Body() ? 0 : 1; }, Unprivileged, Limit);
}

std::set<std::string> Names(const std::string& Dir) {
  std::set<std::string> Result;
  for (const auto& Entry : fs::directory_iterator(Dir)) Result.insert(Entry.path().filename().string());
  return Result;
}

// The file's bytes, even when its mode keeps its owner from reading it.
std::string ReadBytes(const std::string& Path) {
  struct stat Info {};
  if (stat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) return "<none>";
  chmod(Path.c_str(), Info.st_mode | S_IRUSR);
  std::ifstream In(Path, std::ios::binary);
  std::string Bytes((std::istreambuf_iterator<char>(In)), {});
  chmod(Path.c_str(), Info.st_mode & 07777);
  return Bytes;
}

// Makes Path belong to the user the unprivileged child runs as.
void GiveToChild(const std::string& Path) {
  if (AsRoot) {
    ASSERT_EQ(lchown(Path.c_str(), Nobody, Nobody), 0) << Path;
  }
}

const std::string Bom = "\xEF\xBB\xBF";
// Longer than the file-size limit below, so that a new copy cannot be written.
const std::string kOriginal = "[profili]\nprofils=2\n[sound]\nvolume=30\n; " + std::string(1500, '-') +
                             "\n[prof1]\ncaption=Anna\nhowfar=1\n[prof2]\ncaption=Berta\nhowfar=3\n";

std::string ProfileChosen(std::string Content) {
  return Content.replace(Content.find("profils=2"), 9, "profils=5");
}
std::string Updated(std::string Content) {
  Content = ProfileChosen(Content);
  return Content.replace(Content.find("howfar=1"), 8, "howfar=12");
}
const std::string Fresh = "[profili]\nprofils=5\n[prof1]\nhowfar=12\n";

// What a profile choice and a progress step write.
bool TwoWrites(const std::string& Path) {
  TIniFile Ini(Path);
  const bool First = Ini.WriteInteger("profili", "profils", 5);
  const bool Second = Ini.WriteInteger("prof1", "howfar", 12);
  return First && Second;
}

struct TSituation {
  const char* Name;
  std::function<void(const TTempDir&)> Make;  // builds config.ini (and company) in the folder
  bool Unprivileged;                          // the writer is "nobody" under root
  bool FolderWritable;                        // for the writer
  rlim_t Limit;                               // file-size limit, 0 for none
  bool Written;                               // what the writes return
  std::string After;                          // the bytes of the file written through config.ini
  std::vector<const char*> Said;              // parts of the one line on stderr; none on success
  std::set<std::string> Files;                // what the folder holds after
  std::function<void(const TTempDir&)> Check = nullptr;  // anything more to look at
};

void Plain(const TTempDir& Dir, mode_t Mode, bool ToChild, const std::string& Content = kOriginal) {
  Dir.Write("config.ini", Content);
  ASSERT_EQ(chmod(Dir.File("config.ini").c_str(), Mode), 0);
  if (ToChild) GiveToChild(Dir.File("config.ini"));
}

mode_t ModeOf(const std::string& Path) {
  struct stat Info {};
  lstat(Path.c_str(), &Info);
  return Info.st_mode;
}

TEST(IniFileSituations, NothingIsLostAndNothingIsLeftBehind) {
  const std::set<std::string> Only = {"config.ini"};
  // A temporary of a writer that still runs (this test; the writes run in a child).
  const std::string Running = "config.ini.tmp-" + std::to_string(getpid()) + "-4";
  const TSituation Situations[] = {
      {"plain file, mode kept", [](auto& D) { Plain(D, 0640, false); }, false, true, 0, true,
       Updated(kOriginal), {}, Only,
       [](auto& D) { EXPECT_EQ(ModeOf(D.File("config.ini")) & 07777, 0640u); }},
      {"temporaries of a killed writer and of a running one", [&](auto& D) {
         Plain(D, 0644, false);
         D.Write("config.ini.bak", "mine");
         const pid_t Gone = fork();
         if (Gone == 0) _exit(0);
         waitpid(Gone, nullptr, 0);
         D.Write("config.ini.tmp-" + std::to_string(Gone) + "-3", kOriginal);
         D.Write(Running, kOriginal);
       }, false, true, 0, true, Updated(kOriginal), {}, {"config.ini", "config.ini.bak", Running}},
      {"no file yet", [](auto&) {}, false, true, 0, true, Fresh, {}, Only},
      {"unreadable (mode 0200)", [](auto& D) { Plain(D, 0200, true); }, true, true, 0, false,
       kOriginal, {"read the current file", "Permission denied"}, Only},
      {"another user's file (mode 0600)", [](auto& D) { Plain(D, 0600, false); }, true, true, 0,
       false, kOriginal, {"read the current file", "Permission denied"}, Only},
      {"read-only file (mode 0444)", [](auto& D) { Plain(D, 0444, false); }, false, true, 0, false,
       kOriginal, {"read-only"}, Only,
       [](auto& D) { EXPECT_EQ(ModeOf(D.File("config.ini")) & 07777, 0444u); }},
      {"read-only folder, writable file", [](auto& D) { Plain(D, 0644, true); }, true, false, 0,
       true, Updated(kOriginal), {}, Only},
      {"read-only folder, no file", [](auto&) {}, true, false, 0, false, "<none>",
       {"create", "Permission denied"}, {}},
      {"symbolic link", [](auto& D) {
         Plain(D, 0600, false);
         fs::rename(D.File("config.ini"), D.File("real.ini"));
         fs::create_symlink("real.ini", D.File("config.ini"));
       }, false, true, 0, true, Updated(kOriginal), {}, {"config.ini", "real.ini"},
       [](auto& D) {
         EXPECT_TRUE(S_ISLNK(ModeOf(D.File("config.ini"))));
         EXPECT_EQ(ModeOf(D.File("real.ini")) & 07777, 0600u);
       }},
      {"dangling symbolic link", [](auto& D) { fs::create_symlink("real.ini", D.File("config.ini")); },
       false, true, 0, true, Fresh, {}, {"config.ini", "real.ini"},
       [](auto& D) { EXPECT_TRUE(S_ISLNK(ModeOf(D.File("config.ini")))); }},
      {"hard link", [](auto& D) {
         Plain(D, 0644, false);
         fs::create_hard_link(D.File("config.ini"), D.File("other.ini"));
       }, false, true, 0, true, Updated(kOriginal), {}, {"config.ini", "other.ini"},
       [](auto& D) {
         EXPECT_EQ(D.Read("other.ini"), Updated(kOriginal));
         // Shorter again: cut to length, both names still one file.
         ASSERT_TRUE(TIniFile(D.File("other.ini")).WriteInteger("prof1", "howfar", 1));
         EXPECT_EQ(D.Read("config.ini"), ProfileChosen(kOriginal));
         EXPECT_EQ(fs::hard_link_count(D.File("config.ini")), 2u);
       }},
      {"file-size limit", [](auto& D) { Plain(D, 0644, false); }, false, true, 1000, false,
       kOriginal, {"File too large"}, Only},
      {"file-size limit, rewritten in place", [](auto& D) { Plain(D, 0644, true); }, true, false,
       kOriginal.size(), false, ProfileChosen(kOriginal), {"File too large"}, Only},
      {"byte-order mark", [](auto& D) { Plain(D, 0644, false, Bom + kOriginal); }, false, true, 0,
       true, Bom + Updated(kOriginal), {}, Only,
       [](auto& D) { EXPECT_EQ(TIniFile(D.File("config.ini")).ReadInteger("sound", "volume", 100), 30); }},
      {"named pipe", [](auto& D) { ASSERT_EQ(mkfifo(D.File("config.ini").c_str(), 0644), 0); },
       false, true, 0, false, "<none>", {"not a regular file"}, Only,
       [](auto& D) {
         EXPECT_TRUE(S_ISFIFO(ModeOf(D.File("config.ini"))));
         testing::internal::CaptureStderr();
         EXPECT_EQ(TIniFile(D.File("config.ini")).ReadInteger("profili", "profils", 1), 1);
         EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
       }},
      {"folder", [](auto& D) { fs::create_directory(D.File("config.ini")); }, false, true, 0, false,
       "<none>", {"not a regular file"}, Only,
       [](auto& D) { EXPECT_TRUE(fs::is_empty(D.File("config.ini"))); }},
  };
  for (const TSituation& S : Situations) {
    SCOPED_TRACE(S.Name);
    TTempDir Dir;
    if (S.Unprivileged && !AsRoot && std::string(S.Name).find("another user") != std::string::npos) {
      continue;  // only root can give the file to another user
    }
    S.Make(Dir);
    // The folder: the child must reach it, and write into it only where the case says.
    const mode_t FolderMode = S.FolderWritable ? (AsRoot && S.Unprivileged ? 0777 : 0700)
                                               : (AsRoot && S.Unprivileged ? 0755 : 0500);
    ASSERT_EQ(chmod(Dir.Path().c_str(), FolderMode), 0);
    const std::string Path = Dir.File("config.ini");
    const TOutcome Outcome = RunInChild([&] { return TwoWrites(Path); }, S.Unprivileged, S.Limit);
    chmod(Dir.Path().c_str(), 0700);

    EXPECT_EQ(Outcome.Exit, S.Written ? 0 : 1) << Outcome.Said;
    const std::string Written = S.Files.count("real.ini") ? Dir.File("real.ini") : Path;
    EXPECT_EQ(ReadBytes(Written), S.After);
    EXPECT_EQ(Names(Dir.Path()), S.Files);
    if (S.Said.empty()) {
      EXPECT_EQ(Outcome.Said, "");
    } else {
      // Both writes fail for the same reason: it is said once, with the path.
      EXPECT_EQ(std::count(Outcome.Said.begin(), Outcome.Said.end(), '\n'), 1) << Outcome.Said;
      EXPECT_NE(Outcome.Said.find(Dir.Path()), std::string::npos) << Outcome.Said;
      for (const char* Part : S.Said) EXPECT_NE(Outcome.Said.find(Part), std::string::npos) << Outcome.Said;
    }
    if (S.Check) S.Check(Dir);
  }
}

// A read that fails part-way refuses the write instead of writing back what was read.
TEST(IniFileSituations, AReadErrorPartWayRefusesTheWrite) {
  TTempDir Dir;
  Dir.Write("config.ini", kOriginal);
  const std::string Path = Dir.File("config.ini");
  const TOutcome Outcome = RunInChild(
      [&] {
        FileReadCall = [](int Fd, void* Buffer, size_t) -> std::ptrdiff_t {
          static bool Once = false;
          if (std::exchange(Once, true)) {
            errno = EIO;
            return -1;
          }
          return read(Fd, Buffer, 40);
        };
        return TwoWrites(Path);
      },
      false);
  EXPECT_EQ(Outcome.Exit, 1);
  EXPECT_EQ(Dir.Read("config.ini"), kOriginal);
  EXPECT_NE(Outcome.Said.find("Input/output error"), std::string::npos) << Outcome.Said;
  EXPECT_EQ(Names(Dir.Path()), std::set<std::string>{"config.ini"});
}

// After a failure is fixed and a write succeeds, the same failure is reported again.
TEST(IniFileSituations, AFailureIsReportedAgainAfterASuccess) {
  TTempDir Dir;
  Dir.Write("config.ini", kOriginal);
  const std::string Path = Dir.File("config.ini");
  const TOutcome Outcome = RunInChild(
      [&] {
        TIniFile Ini(Path);
        chmod(Path.c_str(), 0444);
        bool Ok = !Ini.WriteInteger("prof1", "howfar", 2) && !Ini.WriteInteger("prof1", "howfar", 3);
        chmod(Path.c_str(), 0644);
        Ok = Ok && Ini.WriteInteger("prof1", "howfar", 4);
        chmod(Path.c_str(), 0444);
        return Ok && !Ini.WriteInteger("prof1", "howfar", 5);
      },
      false);
  EXPECT_EQ(Outcome.Exit, 0);
  EXPECT_EQ(std::count(Outcome.Said.begin(), Outcome.Said.end(), '\n'), 2) << Outcome.Said;
  EXPECT_EQ(TIniFile(Path).ReadInteger("prof1", "howfar", 0), 4);
}

// Two copies of the game writing at once, each its own keys, through a plain file and
// through a hard link (rewritten in place): no update of either is lost.
TEST(IniFileSituations, TwoWritersLoseNothing) {
  constexpr int Rounds = 60;
  for (const bool Linked : {false, true}) {
    SCOPED_TRACE(Linked ? "hard link" : "plain file");
    TTempDir Dir;
    Dir.Write("config.ini", kOriginal);
    if (Linked) fs::create_hard_link(Dir.File("config.ini"), Dir.File("other.ini"));
    const std::string Path = Dir.File("config.ini");
    auto Writer = [&](const char* Section) {
      return [&, Section] {
        TIniFile Ini(Path);
        bool Ok = true;
        for (int I = 0; I < Rounds; ++I) Ok = Ini.WriteInteger(Section, "k" + std::to_string(I), I) && Ok;
        return Ok;
      };
    };
    pid_t Second = fork();
    if (Second == 0) _exit(RunInChild(Writer("prof2"), false).Exit);
    const TOutcome First = RunInChild(Writer("prof1"), false);
    int Status = 0;
    waitpid(Second, &Status, 0);
    EXPECT_EQ(First.Exit, 0) << First.Said;
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    TIniFile Ini(Path);
    for (int I = 0; I < Rounds; ++I) {
      EXPECT_EQ(Ini.ReadInteger("prof1", "k" + std::to_string(I), -1), I);
      EXPECT_EQ(Ini.ReadInteger("prof2", "k" + std::to_string(I), -1), I);
    }
    EXPECT_EQ(Ini.ReadString("prof2", "caption", ""), "Berta");
    EXPECT_EQ(Ini.ReadInteger("sound", "volume", 0), 30);
    EXPECT_EQ(Names(Dir.Path()).size(), Linked ? 2u : 1u);
  }
}

// A write into the first section after a byte-order mark changes that section and adds
// no second one.
TEST(IniFileSituations, AByteOrderMarkHidesNoSection) {
  TTempDir Dir;
  Dir.Write("config.ini", Bom + "[profili]\r\nprofils=2\r\n");
  TIniFile Ini(Dir.File("config.ini"));
  EXPECT_EQ(Ini.ReadInteger("profili", "profils", 1), 2);
  ASSERT_TRUE(Ini.WriteInteger("profili", "profils", 7));
  EXPECT_EQ(Dir.Read("config.ini"), Bom + "[profili]\r\nprofils=7\r\n");
}

}  // namespace
}  // namespace korvala
