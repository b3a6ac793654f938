#include "platform/IniFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <vector>

namespace korvala {
namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\v' || C == '\f'; }

std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C; };
    if (Lower(A[i]) != Lower(B[i])) return false;
  }
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view Content) {
  std::vector<std::string_view> Lines;
  size_t Start = 0;
  while (Start < Content.size()) {
    size_t End = Content.find('\n', Start);
    if (End == std::string_view::npos) End = Content.size();
    std::string_view Line = Content.substr(Start, End - Start);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    Lines.push_back(Line);
    Start = End + 1;
  }
  return Lines;
}

// The section name of a "[name]" line, if it is one.
std::optional<std::string_view> SectionOf(std::string_view Line) {
  Line = Trim(Line);
  if (Line.empty() || Line.front() != '[') return std::nullopt;
  const size_t Close = Line.find(']');
  if (Close == std::string_view::npos) return std::nullopt;
  return Trim(Line.substr(1, Close - 1));
}

// The key of a "key=value" line, if it is one; Value receives the raw value.
std::optional<std::string_view> KeyOf(std::string_view Line, std::string_view* Value) {
  const size_t Eq = Line.find('=');
  if (Eq == std::string_view::npos) return std::nullopt;
  if (Value) *Value = Line.substr(Eq + 1);
  return Trim(Line.substr(0, Eq));
}

constexpr std::string_view Bom = "\xEF\xBB\xBF";

// ---- Reports: each distinct message once per file, until a write to it succeeds.

std::mutex& ReportLock() {
  static std::mutex Lock;
  return Lock;
}
std::set<std::string>& Reported() {
  static std::set<std::string> Said;
  return Said;
}

void Report(const std::string& Path, const std::string& Text) {
  std::lock_guard<std::mutex> Guard(ReportLock());
  if (!Reported().insert(Path + '\0' + Text).second) return;
  std::fprintf(stderr, "Korvala: %s\n", Text.c_str());
}

void ForgetReports(const std::string& Path) {
  std::lock_guard<std::mutex> Guard(ReportLock());
  const std::string Prefix = Path + '\0';
  auto It = Reported().lower_bound(Prefix);
  while (It != Reported().end() && It->compare(0, Prefix.size(), Prefix) == 0) {
    It = Reported().erase(It);
  }
}

bool WriteFailed(const std::string& Path, const std::string& Step, const std::string& Reason) {
  Report(Path, "could not write " + Path + " (" + Step + ": " + Reason +
                   "); the file was left as it was.");
  return false;
}
bool WriteFailed(const std::string& Path, const std::string& Step, int Error) {
  return WriteFailed(Path, Step, std::strerror(Error));
}

void ReadFailed(const std::string& Path, const std::string& Reason) {
  Report(Path, "could not read " + Path + " (" + Reason + "); its settings are the defaults.");
}

// ---- Files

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
    Why = "not a regular file";
    return TOpened::Failed;
  }
  Fd.Reset(open(Path.c_str(), Flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (Fd.Get() < 0) {
    if (errno == ENOENT) return TOpened::Missing;
    Why = std::strerror(errno);
    return TOpened::Failed;
  }
  if (fstat(Fd.Get(), &Info) != 0 || !S_ISREG(Info.st_mode)) {
    Why = "not a regular file";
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
    const ssize_t N = TIniFile::ReadCall(Fd, Buffer, sizeof Buffer);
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
    const std::optional<int32_t> Pid = TIniFile::ParseInteger(Rest.substr(0, Dash));
    if (Dash == std::string_view::npos || !Pid || *Pid <= 0 || *Pid == getpid()) continue;
    if (kill(*Pid, 0) != 0 && errno == ESRCH) unlinkat(dirfd(Folder), Entry->d_name, 0);
  }
  closedir(Folder);
}

// A new file in Target's folder, not yet under Target's name: an unnamed file where the
// file system has them (nothing is left behind if the program dies), else a named
// temporary, which goes with this object unless it was renamed.
struct TNewFile {
  TFd Fd;
  std::string Name;  // empty for an unnamed file
  ~TNewFile() {
    if (!Name.empty()) unlink(Name.c_str());
  }
};

// Creates File; false with Error when no file can be made in the folder.
bool MakeNewFile(const std::string& Target, TNewFile& File, int& Error) {
  File.Fd.Reset(open(DirName(Target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
  if (File.Fd.Get() >= 0) return true;
  if (NoRoomForFiles(errno)) {
    Error = errno;
    return false;
  }
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    std::string Name = TemporaryName(Target);
    File.Fd.Reset(open(Name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666));
    if (File.Fd.Get() >= 0) {
      File.Name = std::move(Name);
      return true;
    }
    if (errno != EEXIST) break;
  }
  Error = errno;
  return false;
}

// Gives the new file the name Name: links an unnamed file there (failing with EEXIST
// when Name exists), or renames a named temporary over it.
bool NameNewFile(TNewFile& File, const std::string& Name, bool Replace, int& Error) {
  if (File.Name.empty()) {
    const std::string Self = "/proc/self/fd/" + std::to_string(File.Fd.Get());
    if (!Replace) {
      if (linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
      Error = errno;
      return false;
    }
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
      std::string Temp = TemporaryName(Name);
      if (linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        File.Name = std::move(Temp);
        break;
      }
      if (errno != EEXIST) {
        Error = errno;
        return false;
      }
    }
    if (File.Name.empty()) {
      Error = EEXIST;
      return false;
    }
  }
  if (Replace ? rename(File.Name.c_str(), Name.c_str()) != 0
              : link(File.Name.c_str(), Name.c_str()) != 0) {
    Error = errno;
    return false;  // the temporary goes with File
  }
  if (Replace) File.Name.clear();  // it is Name now
  return true;
}

// The content with Key set to Value in the first section named Section; everything else
// is kept byte for byte.
std::string WithKey(std::string Content, std::string_view Section, std::string_view Key,
                    std::string_view Value) {
  std::string Mark;
  if (Content.compare(0, Bom.size(), Bom) == 0) {
    Mark = Bom;
    Content.erase(0, Bom.size());
  }
  const size_t FirstBreak = Content.find('\n');
  const std::string Eol =
      (FirstBreak != std::string::npos && FirstBreak > 0 && Content[FirstBreak - 1] == '\r')
          ? "\r\n"
          : "\n";
  const std::string NewLine = std::string(Key) + "=" + std::string(Value);

  // Walk the lines by their offsets in Content so everything else is copied verbatim.
  size_t SectionEnd = std::string::npos;  // where a new key goes: after the section's last line
  bool InSection = false;
  bool SectionSeen = false;
  size_t Start = 0;
  while (Start < Content.size()) {
    size_t End = Content.find('\n', Start);
    const size_t Next = (End == std::string::npos) ? Content.size() : End + 1;
    if (End == std::string::npos) End = Content.size();
    std::string_view Line(Content.data() + Start, End - Start);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    if (auto Name = SectionOf(Line)) {
      if (InSection) break;
      InSection = !SectionSeen && SameName(*Name, Section);
      SectionSeen = SectionSeen || InSection;
      if (InSection) SectionEnd = Next;
    } else if (InSection) {
      if (auto KeyName = KeyOf(Line, nullptr); KeyName && SameName(*KeyName, Key)) {
        Content.replace(Start, Line.size(), NewLine);
        return Mark + Content;
      }
      if (!Trim(Line).empty()) SectionEnd = Next;
    }
    Start = Next;
  }

  auto EndsWithBreak = [](const std::string& S, size_t At) {
    return At == 0 || S[At - 1] == '\n';
  };
  if (SectionSeen) {
    std::string Insert = NewLine + Eol;
    if (!EndsWithBreak(Content, SectionEnd)) Insert = Eol + Insert;
    Content.insert(SectionEnd, Insert);
  } else {
    if (!EndsWithBreak(Content, Content.size())) Content += Eol;
    Content += "[" + std::string(Section) + "]" + Eol + NewLine + Eol;
  }
  return Mark + Content;
}

// Rewrites the locked file Fd in place: the new content in one write, padded with
// blank lines to the old length when shorter, flushed, then cut to length. A write of up
// to a page is done by the kernel at once, so a kill leaves the old or the new settings;
// one between the write and the cut leaves the new ones followed by blank lines, which
// stay. When the disk refuses the data, the old content is put back.
bool RewriteInPlace(const std::string& Path, int Fd, const std::string& Old,
                    const std::string& New) {
  int Error = 0;
  std::string Padded = New;
  if (Padded.size() < Old.size()) Padded.resize(Old.size(), '\n');
  if (!WriteAll(Fd, Padded, 0, Error) || (fsync(Fd) != 0 && (Error = errno))) {
    int Ignored = 0;
    WriteAll(Fd, Old, 0, Ignored);
    (void)!ftruncate(Fd, static_cast<off_t>(Old.size()));
    fsync(Fd);
    return WriteFailed(Path, "write", Error);
  }
  if (New.size() < Old.size() &&
      (ftruncate(Fd, static_cast<off_t>(New.size())) != 0 || fsync(Fd) != 0)) {
    Report(Path, "could not cut " + Path + " to length (" + std::strerror(errno) +
                     "); its new settings are followed by blank lines.");
  }
  return true;
}

enum class TReplaced { Done, Failed, InPlace };

// Writes New to a new file in Target's folder with Info's owner and permissions and
// renames it over Target. InPlace when the folder takes no new file or the owner
// cannot be kept.
TReplaced ReplaceByRename(const std::string& Target, const struct stat& Info,
                          const std::string& New) {
  TNewFile File;
  int Error = 0;
  if (!MakeNewFile(Target, File, Error)) {
    if (NoRoomForFiles(Error)) return TReplaced::InPlace;
    WriteFailed(Target, "create a new file", Error);
    return TReplaced::Failed;
  }
  struct stat Made {};
  if (fstat(File.Fd.Get(), &Made) != 0 ||
      ((Made.st_uid != Info.st_uid || Made.st_gid != Info.st_gid) &&
       fchown(File.Fd.Get(), Info.st_uid, Info.st_gid) != 0)) {
    return TReplaced::InPlace;
  }
  const char* Step = nullptr;
  if (!WriteAll(File.Fd.Get(), New, 0, Error)) {
    Step = "write";
  } else if (fchmod(File.Fd.Get(), Info.st_mode & 07777) != 0) {
    Step = "set permissions";
    Error = errno;
  } else if (fsync(File.Fd.Get()) != 0) {
    Step = "flush";
    Error = errno;
  } else if (!NameNewFile(File, Target, true, Error)) {
    Step = "rename";
  }
  if (Step) {
    WriteFailed(Target, Step, Error);
    return TReplaced::Failed;
  }
  SyncFolder(DirName(Target));
  return TReplaced::Done;
}

enum class TCreated { Done, Failed, Exists };

TCreated CreateFile(const std::string& Target, const std::string& New) {
  TNewFile File;
  int Error = 0;
  const char* Step = nullptr;
  if (!MakeNewFile(Target, File, Error)) {
    Step = "create";
  } else if (!WriteAll(File.Fd.Get(), New, 0, Error)) {
    Step = "write";
  } else if (fsync(File.Fd.Get()) != 0) {
    Step = "flush";
    Error = errno;
  } else if (!NameNewFile(File, Target, false, Error)) {
    if (Error == EEXIST) return TCreated::Exists;
    Step = "create";
  }
  if (Step) {
    WriteFailed(Target, Step, Error);
    return TCreated::Failed;
  }
  SyncFolder(DirName(Target));
  return TCreated::Done;
}

constexpr int ReadLockWaitMs = 200;
constexpr int WriteLockWaitMs = 2000;

// The whole file, under a shared lock; false (reported unless the file is missing) when
// it cannot be read completely.
bool ReadWhole(const std::string& Path, std::string& Content) {
  TFd Fd;
  struct stat Info {};
  std::string Why;
  const TOpened Opened = OpenRegular(Path, O_RDONLY, Fd, Info, Why);
  if (Opened == TOpened::Missing) return false;
  if (Opened == TOpened::Failed) {
    ReadFailed(Path, Why);
    return false;
  }
  // Waits out an in-place rewrite by another copy; a lock held for longer is ignored.
  (void)Lock(Fd.Get(), LOCK_SH, ReadLockWaitMs);
  int Error = 0;
  if (!ReadAll(Fd.Get(), Content, Error)) {
    ReadFailed(Path, std::strerror(Error));
    return false;
  }
  return true;
}

}  // namespace

TIniFile::TReadCall TIniFile::ReadCall = ::read;

std::optional<TIniFile::TStamp> TIniFile::Stamp() const {
  struct stat Info {};
  if (::stat(FFileName.c_str(), &Info) != 0) return std::nullopt;
  return TStamp{static_cast<int64_t>(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec,
                static_cast<int64_t>(Info.st_size), static_cast<uint64_t>(Info.st_ino)};
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Key,
                                 std::string_view Default) const {
  std::string Content;
  if (!ReadWhole(FFileName, Content)) return std::string(Default);
  bool InSection = false;
  bool SectionSeen = false;
  std::string_view Text = Content;
  if (Text.substr(0, Bom.size()) == Bom) Text.remove_prefix(Bom.size());
  for (std::string_view Line : SplitLines(Text)) {
    if (auto Name = SectionOf(Line)) {
      // Only the first section of a name counts.
      if (InSection) break;
      InSection = !SectionSeen && SameName(*Name, Section);
      SectionSeen = SectionSeen || InSection;
      continue;
    }
    if (!InSection) continue;
    std::string_view Value;
    if (auto KeyName = KeyOf(Line, &Value); KeyName && SameName(*KeyName, Key)) {
      Value = Trim(Value);
      if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
          Value.back() == Value.front()) {
        Value = Value.substr(1, Value.size() - 2);
      }
      return std::string(Value.substr(0, MaxValueLength));
    }
  }
  return std::string(Default);
}

std::optional<int32_t> TIniFile::ParseInteger(std::string_view Text) {
  Text = Trim(Text);
  bool Negative = false;
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  unsigned Base = 10;
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    Base = 16;
    Text.remove_prefix(2);
  } else if (Text.size() > 1 && Text[0] == '$') {
    Base = 16;
    Text.remove_prefix(1);
  }
  if (Text.empty()) return std::nullopt;
  uint64_t Value = 0;
  for (char C : Text) {
    unsigned Digit;
    if (C >= '0' && C <= '9') {
      Digit = static_cast<unsigned>(C - '0');
    } else if (Base == 16 && C >= 'a' && C <= 'f') {
      Digit = static_cast<unsigned>(C - 'a' + 10);
    } else if (Base == 16 && C >= 'A' && C <= 'F') {
      Digit = static_cast<unsigned>(C - 'A' + 10);
    } else {
      return std::nullopt;
    }
    Value = Value * Base + Digit;
    if (Value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (Base == 16) {
    // Hexadecimal is a bit pattern: "$FFFFFFFF" is -1.
    const auto Bits = static_cast<int32_t>(static_cast<uint32_t>(Value));
    return Negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(Bits)) : Bits;
  }
  if (Negative) {
    if (Value > 0x80000000ull) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(Value));
  }
  if (Value > 0x7FFFFFFFull) return std::nullopt;
  return static_cast<int32_t>(Value);
}

int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Key,
                              int32_t Default) const {
  const std::string Text = ReadString(Section, Key, "");
  return ParseInteger(Text).value_or(Default);
}

bool TIniFile::ReadBool(std::string_view Section, std::string_view Key, bool Default) const {
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

bool TIniFile::WriteString(std::string_view Section, std::string_view Key,
                           std::string_view Value) {
  // A line break in a value would split it into lines of its own; keep the first line.
  Value = Value.substr(0, Value.find_first_of("\r\n"));
  std::string Target;
  int Error = 0;
  if (!FollowLinks(FFileName, Target, Error)) return WriteFailed(FFileName, "follow the link", Error);

  for (int Attempt = 0; Attempt < 50; ++Attempt) {
    TFd Fd;
    struct stat Info {};
    std::string Why;
    const TOpened Opened = OpenRegular(Target, O_RDWR | O_NOFOLLOW, Fd, Info, Why);
    if (Opened == TOpened::Missing) {
      const TCreated Created = CreateFile(Target, WithKey("", Section, Key, Value));
      if (Created == TCreated::Exists) continue;  // another writer made it meanwhile
      if (Created == TCreated::Failed) return false;
      ForgetReports(Target);
      return true;
    }
    if (Opened == TOpened::Failed) {
      if (Why == "not a regular file") return WriteFailed(Target, "check", Why);
      // Tell a file this user may read but not write from one it cannot read at all.
      struct stat Mode {};
      if (stat(Target.c_str(), &Mode) == 0 && (Mode.st_mode & 0222) == 0) {
        return WriteFailed(Target, "check", "the file is read-only");
      }
      TFd Reader(open(Target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
      return WriteFailed(Target, Reader.Get() >= 0 ? "open for writing" : "read the current file",
                         Why);
    }
    // Root may open a file without write permission; it stays read-only all the same.
    if ((Info.st_mode & 0222) == 0) return WriteFailed(Target, "check", "the file is read-only");
    if (const int Locked = Lock(Fd.Get(), LOCK_EX, WriteLockWaitMs); Locked != 0) {
      return WriteFailed(Target, "lock",
                         Locked == EWOULDBLOCK ? "another program keeps it locked"
                                               : std::strerror(Locked));
    }
    // A writer that renamed a new file over Target while this one waited for the lock
    // leaves this descriptor on the old file: start again on the new one.
    struct stat Now {};
    if (stat(Target.c_str(), &Now) != 0 || Now.st_ino != Info.st_ino || Now.st_dev != Info.st_dev) {
      continue;
    }
    if (fstat(Fd.Get(), &Info) != 0) return WriteFailed(Target, "check", errno);
    std::string Old;
    if (!ReadAll(Fd.Get(), Old, Error)) return WriteFailed(Target, "read the current file", Error);
    const std::string New = WithKey(Old, Section, Key, Value);
    SweepTemporaries(Target);
    bool Written = true;
    if (New != Old) {
      TReplaced Replaced = Info.st_nlink > 1 ? TReplaced::InPlace : ReplaceByRename(Target, Info, New);
      if (Replaced == TReplaced::InPlace) Written = RewriteInPlace(Target, Fd.Get(), Old, New);
      else Written = Replaced == TReplaced::Done;
    }
    if (Written) ForgetReports(Target);
    return Written;
  }
  return WriteFailed(Target, "lock", "the file kept being replaced");
}

bool TIniFile::WriteInteger(std::string_view Section, std::string_view Key, int32_t Value) {
  return WriteString(Section, Key, std::to_string(Value));
}

}  // namespace korvala
