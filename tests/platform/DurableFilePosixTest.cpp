// The durable writer in the situations a folder may hold: each write runs in a child
// process (as "nobody" where the folder's permissions must count), and the folder, the
// file under the target's name and the failure are checked after.
#include "platform/DurableFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

using test::AsRoot;
using test::TTempDir;
namespace fs = std::filesystem;

// The lengths matter for the file-size case: the old text has 16 bytes and fits under the limit of
// 20, while the new one has 41 and does not.
const std::string kOldContent = "the old content\n";
const std::string New = "the new content, longer than the old one\n";

// What is under Path: its bytes, "<folder>", or "<none>".
std::string Content(const std::string& Path) {
  struct stat Info {};
  if (lstat(Path.c_str(), &Info) != 0) return "<none>";
  if (S_ISDIR(Info.st_mode)) return "<folder>";
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

struct TCase {
  const char* Name;
  std::function<void(const TTempDir&)> Make;  // what the folder holds before
  // Root passes over permission bits, so a refused write can be seen under root only with another
  // user as the writer.
  bool Unprivileged;                          // the writer is "nobody" under root
  bool FolderWritable;                        // for the writer
  rlim_t Limit;                               // file-size limit, 0 for none
  TDurableFile::TCommit How;
  TDurableFile::TResult Result;
  // Empty when no step failed, which includes dfExists: a taken name is a result of its own and
  // leaves no failure to print.
  const char* Failed;                         // the step that failed, and why
  std::string After;                          // what is under the target's name after
  mode_t Mode;                                // its permission bits after; 0: not checked
  std::vector<std::string> Files;             // what the folder holds after, sorted
  // Extra checks for one case; rows that need none leave it out and the null function is skipped.
  std::function<void(const TTempDir&)> Check = nullptr;
};

// The explicit chmod gives the exact mode whatever the umask is. A failed ASSERT here returns from
// this helper only, not from the test that called it.
void OldFile(const TTempDir& Dir, mode_t Mode) {
  Dir.Write("out", kOldContent);
  ASSERT_EQ(chmod(Dir.File("out").c_str(), Mode), 0);
}

TEST(DurableFile, TheOldFileOrTheWholeNewOneAndNoTemporary) {
  using D = TDurableFile;
  const std::vector<std::string> Only = {"out"};
  const TCase Cases[] = {
      {"new file, usual permissions", [](auto&) {}, false, true, 0, D::dcReplace, D::dfDone, "", New, 0644, Only},
      {"replaced, mode kept", [](auto& Dir) { OldFile(Dir, 0640); }, false, true, 0, D::dcReplace, D::dfDone, "",
       New, 0640, Only},
      {"replaced, owner kept", [](auto& Dir) {
         // Under root the old file is handed to "nobody", so a replacement that simply kept its
         // creator's ownership would be caught. An ordinary user cannot give files away, so there
         // the owner stays the user itself.
         OldFile(Dir, 0604);
         if (AsRoot) {
           ASSERT_EQ(chown(Dir.File("out").c_str(), test::Nobody, test::Nobody), 0);
         }
       }, false, true, 0, D::dcReplace, D::dfDone, "", New, 0604, Only,
       [](auto& Dir) {
         struct stat Info {};
         ASSERT_EQ(stat(Dir.File("out").c_str(), &Info), 0);
         EXPECT_EQ(Info.st_uid, AsRoot ? test::Nobody : geteuid());
       }},
      {"create only, the name is free", [](auto&) {}, false, true, 0, D::dcCreateOnly, D::dfDone, "", New, 0644,
       Only},
      {"create only, the name is taken", [](auto& Dir) { OldFile(Dir, 0600); }, false, true, 0, D::dcCreateOnly,
       D::dfExists, "", kOldContent, 0600, Only},
      {"a symbolic link is replaced, not written through", [](auto& Dir) {
         // If the writer followed the link, the victim would hold the new text. The expected mode
         // 0644 is read with lstat, so it also shows that a regular file has taken the link's
         // place.
         Dir.Write("victim", kOldContent);
         fs::create_symlink("victim", Dir.File("out"));
       }, false, true, 0, D::dcReplace, D::dfDone, "", New, 0644, {"out", "victim"},
       [](auto& Dir) { EXPECT_EQ(Content(Dir.File("victim")), kOldContent); }},
      {"the target is a folder", [](auto& Dir) { fs::create_directory(Dir.File("out")); }, false, true, 0,
       D::dcReplace, D::dfFailed, "rename: Is a directory", "<folder>", 0, Only,
       [](auto& Dir) { EXPECT_TRUE(fs::is_empty(Dir.File("out"))); }},
      {"a folder that is not writable", [](auto& Dir) { OldFile(Dir, 0666); }, true, false, 0, D::dcReplace,
       D::dfFailed, "create: Permission denied", kOldContent, 0666, Only},
      {"a file-size limit, as a full disk", [](auto& Dir) { OldFile(Dir, 0644); }, false, true, 20, D::dcReplace,
       D::dfFailed, "write: File too large", kOldContent, 0644, Only},
      {"no such folder", [](auto&) {}, false, true, 0, D::dcReplace, D::dfFailed, "create: No such file", "<none>",
       0, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Dir;
    C.Make(Dir);
    // Under root the folder belongs to root, and 0755 already keeps "nobody" from creating files
    // in it while letting it look inside. For an ordinary user, who owns the folder, the write bit
    // itself must go, hence 0500.
    const mode_t FolderMode = C.FolderWritable ? 0755 : (AsRoot && C.Unprivileged ? 0755 : 0500);
    // The parent "none" is never made, so the very first step must fail and the folder stays
    // empty.
    const std::string Target = std::string(C.Name) == "no such folder" ? Dir.File("none/out") : Dir.File("out");
    ASSERT_EQ(chmod(Dir.Path().c_str(), FolderMode), 0);
    const test::TOutcome Outcome = test::RunInChild(
        [&] {
          // Fixes the mode expected of a new file at 0644 whatever umask the tests were started
          // with; set in the child, it does not change the test process.
          umask(022);
          // Written in two parts, as the tools write large files.
          TDurableFile File;
          // Stays dfFailed when Begin or a Write fails, since Commit is then not reached.
          TDurableFile::TResult Result = TDurableFile::dfFailed;
          if (File.Begin(Target) && File.Write(std::string_view(New).substr(0, 10)) &&
              File.Write(std::string_view(New).substr(10))) {
            Result = File.Commit(C.How);
          }
          if (File.Failure()) {
            std::fprintf(stderr, "%s: %s", File.Failure().Step.c_str(), File.Failure().Reason.c_str());
          }
          return static_cast<int>(Result);
        },
        C.Unprivileged, C.Limit);
    // Restored before the checks, so that an ordinary user can delete the folder's entries again.
    chmod(Dir.Path().c_str(), 0700);

    EXPECT_EQ(Outcome.Exit, static_cast<int>(C.Result)) << Outcome.Said;
    if (*C.Failed) {
      // Tests for a prefix: "create: No such file" also matches a reason that goes on with "or
      // directory".
      EXPECT_EQ(Outcome.Said.rfind(C.Failed, 0), 0u) << Outcome.Said;
    } else {
      EXPECT_EQ(Outcome.Said, "");
    }
    EXPECT_EQ(Content(Target), C.After);
    if (C.Mode) {
      struct stat Info {};
      ASSERT_EQ(lstat(Target.c_str(), &Info), 0);
      EXPECT_EQ(Info.st_mode & 07777, C.Mode);
    }
    // In the cases that fail midway, such as the file-size limit after the first 10 bytes, this
    // shows that the partly written file was removed.
    EXPECT_EQ(test::FolderNames(Dir.Path()), C.Files) << "a temporary is left, or a file is lost";
    if (C.Check) C.Check(Dir);
  }
}

}  // namespace
}  // namespace korvala
