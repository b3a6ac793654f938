// DurableFile's system calls on POSIX systems: Linux's unnamed files (O_TMPFILE), with
// named temporaries where the file system has none, linked or renamed into place; the
// settings file's lock is flock.
#include <dirent.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/DurableFile.h"
#include "platform/DurableFileSystem.h"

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

// In the browser a file's bytes reach the disk when the page writes its storage, which
// it does when told that a file has changed.
void TellPageFilesChanged() {
#ifdef __EMSCRIPTEN__
  EM_ASM({
    if (Module.filesChanged) Module.filesChanged();
  });
#endif
}

// The rename itself reaches the disk with the folder; a folder that cannot be flushed
// (some file systems refuse) does not undo a finished write.
void SyncFolder(const std::string& Dir) {
  TFd Fd(open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (Fd.Get() >= 0) fsync(Fd.Get());
  TellPageFilesChanged();
}

// A second name for the file From, failing with EEXIST where To exists. The browser's
// file system has no hard links; there the program is alone with its files (one thread,
// one page), so a test and a rename do the same.
bool LinkNew(const std::string& From, const std::string& To) {
#ifdef __EMSCRIPTEN__
  struct stat Info {};
  if (lstat(To.c_str(), &Info) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(From.c_str(), To.c_str()) == 0;
#else
  return link(From.c_str(), To.c_str()) == 0;
#endif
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
      std::string Temp = durable::TemporaryName(Name);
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
  if (Replace ? rename(Temporary.c_str(), Name.c_str()) != 0 : !LinkNew(Temporary, Name)) {
    Error = errno;
    return false;  // the temporary is removed with the file
  }
  if (Replace) Temporary.clear();  // it is Name now
  return true;
}

}  // namespace

// ---- A new file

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

// ---- The system's calls beneath the shared policy (DurableFileSystem.h)

struct TDurableFileSystem {
  // Writes New to a new file with Old's owner and permissions and renames it over
  // Target. InPlace when the folder takes no new file or the owner cannot be kept.
  static durable::TReplaced ReplaceByRename(const std::string& Target, const durable::TOpenFile& Old,
                                            const std::string& New, TFileFailure& Why) {
    TDurableFile File;
    if (!File.Begin(Target)) {
      if (File.FNoRoom) return durable::TReplaced::InPlace;
      Why = {"create a new file", File.Failure().Reason};
      return durable::TReplaced::Failed;
    }
    struct stat Made {};
    const int Fd = static_cast<int>(File.FHandle);
    if (fstat(Fd, &Made) != 0 ||
        ((Made.st_uid != Old.Owner || Made.st_gid != Old.Group) && fchown(Fd, Old.Owner, Old.Group) != 0)) {
      return durable::TReplaced::InPlace;
    }
    if (File.Write(New) && File.Commit() == TDurableFile::dfDone) return durable::TReplaced::Done;
    Why = File.Failure();
    return durable::TReplaced::Failed;
  }
};

namespace durable {

std::string Reason(int Error) { return std::strerror(Error); }

bool OpenUnnamed(const std::string& Target, intptr_t& Handle, int& Error) {
#ifdef __EMSCRIPTEN__
  // The browser's file system has no unnamed files: a named temporary stands in.
  (void)Target;
  (void)Handle;
  Error = EOPNOTSUPP;
  return false;
#endif
  const int Fd = open(DirName(Target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (Fd < 0) {
    Error = errno;
    return false;
  }
  Handle = Fd;
  return true;
}

bool CreateExclusive(const std::string& Name, intptr_t& Handle, int& Error) {
  const int Fd = open(Name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
  if (Fd < 0) {
    Error = errno;
    return false;
  }
  Handle = Fd;
  return true;
}

bool AlreadyExists(int Error) { return Error == EEXIST; }

bool NoRoomForFiles(int Error) { return Error == EACCES || Error == EPERM || Error == EROFS; }

void Close(intptr_t Handle) { close(static_cast<int>(Handle)); }

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }

bool ProcessRuns(uint32_t Pid) { return !(kill(static_cast<pid_t>(Pid), 0) != 0 && errno == ESRCH); }

const char* const kSeparators = "/";

std::vector<std::string> NamesStartingWith(const std::string& Folder, const std::string& Prefix) {
  std::vector<std::string> Names;
  DIR* Dir = opendir(Folder.empty() ? "." : Folder.c_str());
  if (!Dir) return Names;
  while (const dirent* Entry = readdir(Dir)) {
    const std::string_view Name = Entry->d_name;
    if (Name.substr(0, Prefix.size()) == Prefix) Names.emplace_back(Name);
  }
  closedir(Dir);
  return Names;
}

void RemoveFile(const std::string& Path) { unlink(Path.c_str()); }

// A file-size limit then fails a write with EFBIG, which is reported and cleaned up,
// instead of killing the program with its temporary left behind.
void PrepareWrites() {
  static std::once_flag Once;
  std::call_once(Once, [] { signal(SIGXFSZ, SIG_IGN); });
}

// The file Path names once symbolic links are followed; it need not exist yet.
bool ResolveTarget(const std::string& Path, std::string& Target, int& Error) {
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

TOpenFile::~TOpenFile() {
  if (Handle != -1) Close(Handle);
}

namespace {

void Describe(const struct stat& Info, TOpenFile& File) {
  File.ReadOnly = (Info.st_mode & 0222) == 0;
  File.Links = static_cast<uint32_t>(Info.st_nlink);
  File.Device = static_cast<uint64_t>(Info.st_dev);
  File.Number = static_cast<uint64_t>(Info.st_ino);
  File.Owner = Info.st_uid;
  File.Group = Info.st_gid;
}

}  // namespace

// The type is checked before open (which does not block either way) and again on the
// descriptor. For writing, a symbolic link is not followed.
TOpened OpenRegular(const std::string& Path, bool ForWriting, TOpenFile& File, std::string& Why) {
  struct stat Info {};
  if (stat(Path.c_str(), &Info) != 0) {
    if (errno == ENOENT) return TOpened::Missing;
    Why = std::strerror(errno);
    return TOpened::Failed;
  }
  if (!S_ISREG(Info.st_mode)) {
    Why = kNotRegular;
    return TOpened::Failed;
  }
  const int Flags = ForWriting ? O_RDWR | O_NOFOLLOW : O_RDONLY;
  File.Handle = open(Path.c_str(), Flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (File.Handle < 0) {
    if (errno == ENOENT) return TOpened::Missing;
    Why = std::strerror(errno);
    return TOpened::Failed;
  }
  if (fstat(static_cast<int>(File.Handle), &Info) != 0 || !S_ISREG(Info.st_mode)) {
    Why = kNotRegular;
    return TOpened::Failed;
  }
  Describe(Info, File);
  return TOpened::Open;
}

bool NameIsReadOnly(const std::string& Path) {
  struct stat Mode {};
  return stat(Path.c_str(), &Mode) == 0 && (Mode.st_mode & 0222) == 0;
}

bool CanOpenForReading(const std::string& Path) {
  TFd Reader(open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  return Reader.Get() >= 0;
}

int TryLock(const TOpenFile& File, bool Exclusive) {
  for (;;) {
    if (flock(static_cast<int>(File.Handle), (Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

bool LockIsHeld(int Error) { return Error == EWOULDBLOCK; }

void Unlock(const TOpenFile& File) { flock(static_cast<int>(File.Handle), LOCK_UN); }

const bool kLocksKeepReadsOut = false;

TStill StillNamed(const std::string& Target, TOpenFile& File, TFileFailure& Failure) {
  struct stat Now {};
  if (stat(Target.c_str(), &Now) != 0 || static_cast<uint64_t>(Now.st_ino) != File.Number ||
      static_cast<uint64_t>(Now.st_dev) != File.Device) {
    return TStill::Replaced;
  }
  struct stat Info {};
  if (fstat(static_cast<int>(File.Handle), &Info) != 0) {
    Failure = FailureOf("check", errno);
    return TStill::Failed;
  }
  Describe(Info, File);
  return TStill::Same;
}

bool WriteAt(intptr_t Handle, std::string_view Data, uint64_t Offset, int& Error) {
  return WriteAll(static_cast<int>(Handle), Data, static_cast<off_t>(Offset), Error);
}

bool Flush(intptr_t Handle, int& Error) {
  if (fsync(static_cast<int>(Handle)) == 0) {
    TellPageFilesChanged();
    return true;
  }
  Error = errno;
  return false;
}

bool CutTo(intptr_t Handle, uint64_t Size, int& Error) {
  if (ftruncate(static_cast<int>(Handle), static_cast<off_t>(Size)) == 0) return true;
  Error = errno;
  return false;
}

TReplaced ReplaceByRename(const std::string& Target, const TOpenFile& Old, const std::string& New,
                          TFileFailure& Why) {
  return TDurableFileSystem::ReplaceByRename(Target, Old, New, Why);
}

}  // namespace durable

std::optional<TFileStamp> FileStamp(const std::string& Path) {
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) != 0) return std::nullopt;
  return TFileStamp{static_cast<int64_t>(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec,
                    static_cast<int64_t>(Info.st_size), static_cast<uint64_t>(Info.st_ino)};
}

}  // namespace korvala
