// DurableFile on POSIX systems with Linux's unnamed files (O_TMPFILE), falling back to
// named temporaries where the file system has none.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/DurableFile.h"

namespace korvala {

TFileReadCall FileReadCall = [](int Handle, void* Buffer, size_t Count) -> std::ptrdiff_t {
  return ::read(Handle, Buffer, Count);
};

namespace {

class TFd {
 public:
  TFd() = default;
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() { Reset(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  void Reset(int Fd = -1) {
    if (FFd >= 0) close(FFd);
    FFd = Fd;
  }

 private:
  int FFd = -1;
};

std::string DirName(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

TFileFailure FailureOf(const char* Step, int Error) { return {Step, std::strerror(Error)}; }

// A file-size limit then fails a write with EFBIG, which is reported and cleaned up,
// instead of killing the program with its temporary left behind.
void IgnoreFileSizeSignal() {
  static std::once_flag Once;
  std::call_once(Once, [] { signal(SIGXFSZ, SIG_IGN); });
}

// The file Path names once symbolic links are followed; it need not exist yet.
bool FollowLinks(const std::string& Path, std::string& Target, int& Error) {
  Target = Path;
  for (int Hops = 0; Hops < 40; ++Hops) {
    struct stat Info {};
    if (lstat(Target.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return true;
    std::string Link(PATH_MAX, '\0');
    const ssize_t N = readlink(Target.c_str(), Link.data(), Link.size());
    if (N <= 0) {
      Error = N < 0 ? errno : ENOENT;
      return false;
    }
    Link.resize(static_cast<size_t>(N));
    Target = Link.front() == '/' ? Link : DirName(Target) + "/" + Link;
  }
  Error = ELOOP;
  return false;
}

enum class TOpened { Missing, Open, Failed };

constexpr const char* kNotRegular = "not a regular file";

// Opens Path when it is a regular file. A FIFO or device is never opened: the type is
// checked before open (which does not block either way) and again on the descriptor.
TOpened OpenRegular(const std::string& Path, int Flags, TFd& Fd, struct stat& Info,
                    std::string& Why) {
  if (stat(Path.c_str(), &Info) != 0) {
    if (errno == ENOENT) return TOpened::Missing;
    Why = std::strerror(errno);
    return TOpened::Failed;
  }
  if (!S_ISREG(Info.st_mode)) {
    Why = kNotRegular;
    return TOpened::Failed;
  }
  Fd.Reset(open(Path.c_str(), Flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (Fd.Get() < 0) {
    if (errno == ENOENT) return TOpened::Missing;
    Why = std::strerror(errno);
    return TOpened::Failed;
  }
  if (fstat(Fd.Get(), &Info) != 0 || !S_ISREG(Info.st_mode)) {
    Why = kNotRegular;
    return TOpened::Failed;
  }
  return TOpened::Open;
}

// flock, waiting at most WaitMs for another holder; 0 or the error.
int Lock(int Fd, int Operation, int WaitMs) {
  for (int Waited = 0;;) {
    if (flock(Fd, Operation | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || Waited >= WaitMs) return errno;
    const timespec Pause{0, 5 * 1000 * 1000};
    nanosleep(&Pause, nullptr);
    Waited += 5;
  }
}

bool ReadAll(int Fd, std::string& Content, int& Error) {
  Content.clear();
  char Buffer[65536];
  for (;;) {
    const std::ptrdiff_t N = FileReadCall(Fd, Buffer, sizeof Buffer);
    if (N == 0) return true;
    if (N < 0) {
      if (errno == EINTR) continue;
      Error = errno;
      return false;
    }
    Content.append(Buffer, static_cast<size_t>(N));
  }
}

bool WriteAll(int Fd, std::string_view Data, off_t Offset, int& Error) {
  while (!Data.empty()) {
    const ssize_t N = pwrite(Fd, Data.data(), Data.size(), Offset);
    if (N < 0) {
      if (errno == EINTR) continue;
      Error = errno;
      return false;
    }
    Data.remove_prefix(static_cast<size_t>(N));
    Offset += N;
  }
  return true;
}

// The rename itself reaches the disk with the folder; a folder that cannot be flushed
// (some file systems refuse) does not undo a finished write.
void SyncFolder(const std::string& Dir) {
  TFd Fd(open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (Fd.Get() >= 0) fsync(Fd.Get());
}

bool NoRoomForFiles(int Error) { return Error == EACCES || Error == EPERM || Error == EROFS; }

// Temporaries are named after the file, the writing process and a count.
std::string TemporaryName(const std::string& Target) {
  static std::atomic<unsigned> Counter{0};
  return Target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(Counter++);
}

// The process number in a temporary's name, 0 when it is none.
pid_t PidOf(std::string_view Digits) {
  if (Digits.empty() || Digits.size() > 9) return 0;
  pid_t Pid = 0;
  for (const char C : Digits) {
    if (C < '0' || C > '9') return 0;
    Pid = Pid * 10 + (C - '0');
  }
  return Pid;
}

// Removes the temporaries beside Target of processes that no longer run (killed between
// naming a temporary and renaming it). Called under Target's exclusive lock.
void SweepTemporaries(const std::string& Target) {
  const std::string Dir = DirName(Target);
  const size_t Slash = Target.rfind('/');
  const std::string Prefix = (Slash == std::string::npos ? Target : Target.substr(Slash + 1)) + ".tmp-";
  DIR* Folder = opendir(Dir.c_str());
  if (!Folder) return;
  while (const dirent* Entry = readdir(Folder)) {
    const std::string_view Name = Entry->d_name;
    if (Name.substr(0, Prefix.size()) != Prefix) continue;
    const std::string_view Rest = Name.substr(Prefix.size());
    const size_t Dash = Rest.find('-');
    const pid_t Pid = PidOf(Rest.substr(0, Dash));
    if (Dash == std::string_view::npos || Pid <= 0 || Pid == getpid()) continue;
    if (kill(Pid, 0) != 0 && errno == ESRCH) unlinkat(dirfd(Folder), Entry->d_name, 0);
  }
  closedir(Folder);
}

// Gives the new file Fd the name Name: links an unnamed file there (failing with EEXIST
// when Name exists), or renames (links, when not Replace) the named Temporary to it. An
// unnamed file that replaces Name is linked under a temporary name first, which
// Temporary then holds.
bool NameNewFile(int Fd, std::string& Temporary, const std::string& Name, bool Replace, int& Error) {
  if (Temporary.empty()) {
    const std::string Self = "/proc/self/fd/" + std::to_string(Fd);
    if (!Replace) {
      if (linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
      Error = errno;
      return false;
    }
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
      std::string Temp = TemporaryName(Name);
      if (linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        Temporary = std::move(Temp);
        break;
      }
      if (errno != EEXIST) {
        Error = errno;
        return false;
      }
    }
    if (Temporary.empty()) {
      Error = EEXIST;
      return false;
    }
  }
  if (Replace ? rename(Temporary.c_str(), Name.c_str()) != 0 : link(Temporary.c_str(), Name.c_str()) != 0) {
    Error = errno;
    return false;  // the temporary is removed with the file
  }
  if (Replace) Temporary.clear();  // it is Name now
  return true;
}

}  // namespace

// ---- A new file

TDurableFile::~TDurableFile() { Discard(); }

void TDurableFile::Discard() {
  if (FHandle >= 0) close(static_cast<int>(FHandle));
  FHandle = -1;
  if (!FTemporary.empty()) unlink(FTemporary.c_str());
  FTemporary.clear();
}

bool TDurableFile::Fail(const char* Step, int Error) {
  FFailure = FailureOf(Step, Error);
  Discard();
  return false;
}

bool TDurableFile::Begin(const std::string& Target) {
  Discard();
  FTarget = Target;
  FSize = 0;
  FNoRoom = false;
  FFailure = {};
  IgnoreFileSizeSignal();
  // An unnamed file where the file system has them: nothing is left behind if the
  // program dies.
  int Fd = open(DirName(Target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (Fd >= 0) {
    FHandle = Fd;
    return true;
  }
  int Error = errno;
  if (!NoRoomForFiles(Error)) {
    // Else a named temporary, created exclusively: an existing name (a link too) is
    // never opened.
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
      std::string Name = TemporaryName(Target);
      Fd = open(Name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
      if (Fd >= 0) {
        FHandle = Fd;
        FTemporary = std::move(Name);
        return true;
      }
      Error = errno;
      if (Error != EEXIST) break;
    }
  }
  FNoRoom = NoRoomForFiles(Error);
  return Fail("create", Error);
}

bool TDurableFile::Write(const void* Data, size_t Size) {
  if (FHandle < 0) return false;
  int Error = 0;
  if (!WriteAll(static_cast<int>(FHandle), {static_cast<const char*>(Data), Size}, static_cast<off_t>(FSize),
                Error)) {
    return Fail("write", Error);
  }
  FSize += Size;
  return true;
}

TDurableFile::TResult TDurableFile::Commit(TCommit How) {
  if (FHandle < 0) return dfFailed;
  const int Fd = static_cast<int>(FHandle);
  struct stat Old {};
  if (How == dcReplace && lstat(FTarget.c_str(), &Old) == 0 && S_ISREG(Old.st_mode)) {
    // The owner only where this process may give it (root may, a user may pick one of
    // its groups); the permissions after it, as a change of owner clears set-id bits.
    struct stat Made {};
    if (fstat(Fd, &Made) == 0 && (Made.st_uid != Old.st_uid || Made.st_gid != Old.st_gid)) {
      (void)!fchown(Fd, Old.st_uid, Old.st_gid);
    }
    if (fchmod(Fd, Old.st_mode & 07777) != 0) {
      Fail("set permissions", errno);
      return dfFailed;
    }
  }
  if (fsync(Fd) != 0) {
    Fail("flush", errno);
    return dfFailed;
  }
  int Error = 0;
  if (!NameNewFile(Fd, FTemporary, FTarget, How == dcReplace, Error)) {
    if (How == dcCreateOnly && Error == EEXIST) {
      Discard();
      return dfExists;
    }
    Fail(How == dcReplace ? "rename" : "create", Error);
    return dfFailed;
  }
  Discard();
  SyncFolder(DirName(FTarget));
  return dfDone;
}

// ---- The settings file

namespace {

constexpr int ReadLockWaitMs = 200;
constexpr int WriteLockWaitMs = 2000;

// Rewrites the locked file Fd in place: the new content in one write, padded with
// line breaks to the old length when shorter, flushed, then cut to length. A write of
// up to a page is done by the kernel at once, so a kill leaves the old or the new
// content; one between the write and the cut leaves the new one followed by line
// breaks, which stay. When the disk refuses the data, the old content is put back.
void RewriteInPlace(int Fd, const std::string& Old, const std::string& New, TLockedUpdate& Result) {
  int Error = 0;
  std::string Padded = New;
  if (Padded.size() < Old.size()) Padded.resize(Old.size(), '\n');
  if (!WriteAll(Fd, Padded, 0, Error) || (fsync(Fd) != 0 && (Error = errno))) {
    int Ignored = 0;
    WriteAll(Fd, Old, 0, Ignored);
    (void)!ftruncate(Fd, static_cast<off_t>(Old.size()));
    fsync(Fd);
    Result.Failure = FailureOf("write", Error);
    return;
  }
  if (New.size() < Old.size() && (ftruncate(Fd, static_cast<off_t>(New.size())) != 0 || fsync(Fd) != 0)) {
    Result.CutShort = FailureOf("cut to length", errno);
  }
}

}  // namespace

struct TDurableFileSystem {
  enum TReplaced { Done, Failed, InPlace };

  // Writes New to a new file with Info's owner and permissions and renames it over
  // Target. InPlace when the folder takes no new file or the owner cannot be kept.
  static TReplaced ReplaceByRename(const std::string& Target, const struct stat& Info, const std::string& New,
                                   TFileFailure& Why) {
    TDurableFile File;
    if (!File.Begin(Target)) {
      if (File.FNoRoom) return InPlace;
      Why = {"create a new file", File.Failure().Reason};
      return Failed;
    }
    struct stat Made {};
    const int Fd = static_cast<int>(File.FHandle);
    if (fstat(Fd, &Made) != 0 ||
        ((Made.st_uid != Info.st_uid || Made.st_gid != Info.st_gid) && fchown(Fd, Info.st_uid, Info.st_gid) != 0)) {
      return InPlace;
    }
    if (File.Write(New) && File.Commit() == TDurableFile::dfDone) return Done;
    Why = File.Failure();
    return Failed;
  }
};

TLockedRead ReadFileLocked(const std::string& Path, std::string& Content, std::string& Reason) {
  TFd Fd;
  struct stat Info {};
  const TOpened Opened = OpenRegular(Path, O_RDONLY, Fd, Info, Reason);
  if (Opened == TOpened::Missing) return TLockedRead::lrMissing;
  if (Opened == TOpened::Failed) return TLockedRead::lrFailed;
  // Waits out an in-place rewrite by another program; a lock held for longer is ignored.
  (void)Lock(Fd.Get(), LOCK_SH, ReadLockWaitMs);
  int Error = 0;
  if (!ReadAll(Fd.Get(), Content, Error)) {
    Reason = std::strerror(Error);
    return TLockedRead::lrFailed;
  }
  return TLockedRead::lrRead;
}

TLockedUpdate UpdateFileLocked(const std::string& Path,
                               const std::function<std::string(const std::string& Old)>& Change) {
  TLockedUpdate Result;
  Result.Path = Path;
  std::string Target;
  int Error = 0;
  if (!FollowLinks(Path, Target, Error)) {
    Result.Failure = FailureOf("follow the link", Error);
    return Result;
  }
  Result.Path = Target;
  IgnoreFileSizeSignal();

  for (int Attempt = 0; Attempt < 50; ++Attempt) {
    TFd Fd;
    struct stat Info {};
    std::string Why;
    const TOpened Opened = OpenRegular(Target, O_RDWR | O_NOFOLLOW, Fd, Info, Why);
    if (Opened == TOpened::Missing) {
      if (CreateFileDurably(Target, Change(""), Result.Failure) == TDurableFile::dfExists) {
        continue;  // another writer made it meanwhile
      }
      return Result;
    }
    if (Opened == TOpened::Failed) {
      if (Why == kNotRegular) {
        Result.Failure = {"check", Why};
        return Result;
      }
      // Tell a file this user may read but not write from one it cannot read at all.
      struct stat Mode {};
      if (stat(Target.c_str(), &Mode) == 0 && (Mode.st_mode & 0222) == 0) {
        Result.Failure = {"check", "the file is read-only"};
        return Result;
      }
      TFd Reader(open(Target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
      Result.Failure = {Reader.Get() >= 0 ? "open for writing" : "read the current file", Why};
      return Result;
    }
    // Root may open a file without write permission; it stays read-only all the same.
    if ((Info.st_mode & 0222) == 0) {
      Result.Failure = {"check", "the file is read-only"};
      return Result;
    }
    if (const int Locked = Lock(Fd.Get(), LOCK_EX, WriteLockWaitMs); Locked != 0) {
      Result.Failure = {"lock", Locked == EWOULDBLOCK ? "another program keeps it locked" : std::strerror(Locked)};
      return Result;
    }
    // A writer that renamed a new file over Target while this one waited for the lock
    // leaves this descriptor on the old file: start again on the new one.
    struct stat Now {};
    if (stat(Target.c_str(), &Now) != 0 || Now.st_ino != Info.st_ino || Now.st_dev != Info.st_dev) {
      continue;
    }
    if (fstat(Fd.Get(), &Info) != 0) {
      Result.Failure = FailureOf("check", errno);
      return Result;
    }
    std::string Old;
    if (!ReadAll(Fd.Get(), Old, Error)) {
      Result.Failure = FailureOf("read the current file", Error);
      return Result;
    }
    const std::string New = Change(Old);
    SweepTemporaries(Target);
    if (New == Old) return Result;
    const TDurableFileSystem::TReplaced Replaced =
        Info.st_nlink > 1 ? TDurableFileSystem::InPlace
                          : TDurableFileSystem::ReplaceByRename(Target, Info, New, Result.Failure);
    if (Replaced == TDurableFileSystem::InPlace) RewriteInPlace(Fd.Get(), Old, New, Result);
    return Result;
  }
  Result.Failure = {"lock", "the file kept being replaced"};
  return Result;
}

std::optional<TFileStamp> FileStamp(const std::string& Path) {
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) != 0) return std::nullopt;
  return TFileStamp{static_cast<int64_t>(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec,
                    static_cast<int64_t>(Info.st_size), static_cast<uint64_t>(Info.st_ino)};
}

}  // namespace korvala
