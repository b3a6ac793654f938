// DurableFile on Windows: a named temporary beside the target ("<target>.tmp-<process>-
// <count>"), flushed and moved over the target with MoveFileExW; the settings file's
// lock is a byte-range lock over the whole file (LockFileEx). Paths arrive as UTF-8 and
// go to the wide calls as UTF-16.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/DurableFile.h"
#include "platform/Win32Error.h"
#include "text/Utf16.h"

namespace korvala {

// The settings file's handle travels as an int: Windows keeps handles within 32 bits
// so that 32- and 64-bit programs can share them.
namespace {
HANDLE AsHandle(int Handle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(Handle)); }
int AsInt(HANDLE Handle) { return static_cast<int>(reinterpret_cast<intptr_t>(Handle)); }
}  // namespace

TFileReadCall FileReadCall = [](int Handle, void* Buffer, size_t Count) -> std::ptrdiff_t {
  DWORD Got = 0;
  const DWORD Asked = Count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Count);
  if (!ReadFile(AsHandle(Handle), Buffer, Asked, &Got, nullptr)) {
    errno = EIO;
    return -1;
  }
  return static_cast<std::ptrdiff_t>(Got);
};

namespace {

class THandle {
 public:
  THandle() = default;
  explicit THandle(HANDLE Handle) : FHandle(Handle) {}
  ~THandle() { Reset(); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE Handle = INVALID_HANDLE_VALUE) {
    if (Valid()) CloseHandle(FHandle);
    FHandle = Handle;
  }

 private:
  HANDLE FHandle = INVALID_HANDLE_VALUE;
};

std::string ReasonOf(DWORD Error) { return Win32ErrorText(Error); }

TFileFailure FailureOf(const char* Step, DWORD Error) { return {Step, ReasonOf(Error)}; }

std::wstring Wide(const std::string& Path) { return Utf16(Path); }

size_t LastSeparator(const std::string& Path) { return Path.find_last_of("/\\"); }

bool NoRoomForFiles(DWORD Error) {
  return Error == ERROR_ACCESS_DENIED || Error == ERROR_WRITE_PROTECT || Error == ERROR_PRIVILEGE_NOT_HELD;
}

std::string TemporaryName(const std::string& Target) {
  static std::atomic<unsigned> Counter{0};
  return Target + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(Counter++);
}

bool WriteAll(HANDLE File, std::string_view Data, DWORD& Error) {
  while (!Data.empty()) {
    const DWORD Chunk = Data.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Data.size());
    DWORD Written = 0;
    if (!WriteFile(File, Data.data(), Chunk, &Written, nullptr)) {
      Error = GetLastError();
      return false;
    }
    Data.remove_prefix(Written);
  }
  return true;
}

bool SeekTo(HANDLE File, uint64_t Offset) {
  LARGE_INTEGER To;
  To.QuadPart = static_cast<LONGLONG>(Offset);
  return SetFilePointerEx(File, To, nullptr, FILE_BEGIN) != 0;
}

// A lock over the whole file, waiting at most WaitMs for another holder; 0 or the error.
DWORD Lock(HANDLE File, bool Exclusive, int WaitMs) {
  for (int Waited = 0;;) {
    OVERLAPPED At{};
    if (LockFileEx(File, (Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &At)) {
      return 0;
    }
    const DWORD Error = GetLastError();
    if (Error != ERROR_LOCK_VIOLATION || Waited >= WaitMs) return Error;
    Sleep(5);
    Waited += 5;
  }
}

enum class TOpened { Missing, Open, Failed };
constexpr const char* kNotRegular = "not a regular file";

// Opens Path when it is a plain disk file, shared so that others may read it, and
// replace or remove its name, while this handle is open.
TOpened OpenRegular(const std::string& Path, DWORD Access, THandle& File, std::string& Why) {
  const DWORD Attributes = GetFileAttributesW(Wide(Path).c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND) return TOpened::Missing;
    Why = ReasonOf(Error);
    return TOpened::Failed;
  }
  if ((Attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    Why = kNotRegular;
    return TOpened::Failed;
  }
  File.Reset(CreateFileW(Wide(Path).c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!File.Valid()) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND) return TOpened::Missing;
    Why = ReasonOf(Error);
    return TOpened::Failed;
  }
  if (GetFileType(File.Get()) != FILE_TYPE_DISK) {
    Why = kNotRegular;
    return TOpened::Failed;
  }
  return TOpened::Open;
}

bool ReadAll(HANDLE File, std::string& Content, int& Error) {
  Content.clear();
  char Buffer[65536];
  for (;;) {
    const std::ptrdiff_t N = FileReadCall(AsInt(File), Buffer, sizeof Buffer);
    if (N == 0) return true;
    if (N < 0) {
      Error = errno;
      return false;
    }
    Content.append(Buffer, static_cast<size_t>(N));
  }
}

// Whether the process that wrote a temporary still runs.
bool ProcessRuns(DWORD Pid) {
  const HANDLE Process = OpenProcess(SYNCHRONIZE, FALSE, Pid);
  // A process of another user may not be opened: then it runs.
  if (Process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool Runs = WaitForSingleObject(Process, 0) == WAIT_TIMEOUT;
  CloseHandle(Process);
  return Runs;
}

// Removes the temporaries beside Target of processes that no longer run (ended between
// making a temporary and moving it). Called under Target's exclusive lock.
void SweepTemporaries(const std::string& Target) {
  const size_t Slash = LastSeparator(Target);
  const std::string Dir = Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1);
  const std::string Prefix = (Slash == std::string::npos ? Target : Target.substr(Slash + 1)) + ".tmp-";
  WIN32_FIND_DATAW Found;
  const HANDLE Search = FindFirstFileW(Wide(Dir + Prefix + "*").c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string Name = Utf8(Found.cFileName);
    if (Name.compare(0, Prefix.size(), Prefix) != 0) continue;
    const std::string Rest = Name.substr(Prefix.size());
    const size_t Dash = Rest.find('-');
    if (Dash == std::string::npos || Dash == 0 || Dash > 9) continue;
    DWORD Pid = 0;
    bool Digits = true;
    for (size_t I = 0; I < Dash; ++I) {
      if (Rest[I] < '0' || Rest[I] > '9') Digits = false;
      Pid = Pid * 10 + static_cast<DWORD>(Rest[I] - '0');
    }
    if (!Digits || Pid == 0 || Pid == GetCurrentProcessId() || ProcessRuns(Pid)) continue;
    DeleteFileW(Wide(Dir + Name).c_str());
  } while (FindNextFileW(Search, &Found));
  FindClose(Search);
}

}  // namespace

// ---- A new file

TDurableFile::~TDurableFile() { Discard(); }

void TDurableFile::Discard() {
  if (FHandle != -1) CloseHandle(AsHandle(static_cast<int>(FHandle)));
  FHandle = -1;
  if (!FTemporary.empty()) DeleteFileW(Wide(FTemporary).c_str());
  FTemporary.clear();
}

bool TDurableFile::Fail(const char* Step, int Error) {
  FFailure = FailureOf(Step, static_cast<DWORD>(Error));
  Discard();
  return false;
}

bool TDurableFile::Begin(const std::string& Target) {
  Discard();
  FTarget = Target;
  FSize = 0;
  FNoRoom = false;
  FFailure = {};
  DWORD Error = 0;
  // Created exclusively: an existing name is never opened.
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    std::string Name = TemporaryName(Target);
    const HANDLE File = CreateFileW(Wide(Name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File != INVALID_HANDLE_VALUE) {
      FHandle = AsInt(File);
      FTemporary = std::move(Name);
      return true;
    }
    Error = GetLastError();
    if (Error != ERROR_FILE_EXISTS && Error != ERROR_ALREADY_EXISTS) break;
  }
  FNoRoom = NoRoomForFiles(Error);
  return Fail("create", static_cast<int>(Error));
}

bool TDurableFile::Write(const void* Data, size_t Size) {
  if (FHandle == -1) return false;
  DWORD Error = 0;
  if (!WriteAll(AsHandle(static_cast<int>(FHandle)), {static_cast<const char*>(Data), Size}, Error)) {
    return Fail("write", static_cast<int>(Error));
  }
  FSize += Size;
  return true;
}

TDurableFile::TResult TDurableFile::Commit(TCommit How) {
  if (FHandle == -1) return dfFailed;
  const HANDLE File = AsHandle(static_cast<int>(FHandle));
  if (!FlushFileBuffers(File)) {
    Fail("flush", static_cast<int>(GetLastError()));
    return dfFailed;
  }
  CloseHandle(File);
  FHandle = -1;
  const std::wstring Target = Wide(FTarget);
  const std::wstring Temporary = Wide(FTemporary);
  // A replaced file keeps its attributes (hidden, archive, ...); its access rights are
  // the folder's, which the new file inherits as the old one did.
  if (How == dcReplace) {
    const DWORD Old = GetFileAttributesW(Target.c_str());
    if (Old != INVALID_FILE_ATTRIBUTES && (Old & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      const DWORD Kept = Old & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
      if (Kept != 0 && !SetFileAttributesW(Temporary.c_str(), Kept)) {
        Fail("set attributes", static_cast<int>(GetLastError()));
        return dfFailed;
      }
    }
  }
  const DWORD Flags = MOVEFILE_WRITE_THROUGH | (How == dcReplace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(Temporary.c_str(), Target.c_str(), Flags)) {
    const DWORD Error = GetLastError();
    if (How == dcCreateOnly && (Error == ERROR_ALREADY_EXISTS || Error == ERROR_FILE_EXISTS)) {
      Discard();
      return dfExists;
    }
    Fail(How == dcReplace ? "rename" : "create", static_cast<int>(Error));
    return dfFailed;
  }
  FTemporary.clear();
  Discard();
  return dfDone;
}

// ---- The settings file

namespace {

constexpr int ReadLockWaitMs = 200;
constexpr int WriteLockWaitMs = 2000;

// Rewrites the locked file in place: the new content in one write, padded with line
// breaks to the old length when shorter, flushed, then cut to length. When the disk
// refuses the data, the old content is put back.
void RewriteInPlace(HANDLE File, const std::string& Old, const std::string& New, TLockedUpdate& Result) {
  DWORD Error = 0;
  std::string Padded = New;
  if (Padded.size() < Old.size()) Padded.resize(Old.size(), '\n');
  if (!SeekTo(File, 0) || !WriteAll(File, Padded, Error) || (!FlushFileBuffers(File) && (Error = GetLastError()))) {
    if (Error == 0) Error = GetLastError();
    DWORD Ignored = 0;
    if (SeekTo(File, 0)) WriteAll(File, Old, Ignored);
    if (SeekTo(File, Old.size())) SetEndOfFile(File);
    FlushFileBuffers(File);
    Result.Failure = FailureOf("write", Error);
    return;
  }
  if (New.size() < Old.size() && (!SeekTo(File, New.size()) || !SetEndOfFile(File) || !FlushFileBuffers(File))) {
    Result.CutShort = FailureOf("cut to length", GetLastError());
  }
}

}  // namespace

struct TDurableFileSystem {
  enum TReplaced { Done, Failed, InPlace };

  // Writes New to a new file and moves it over Target. InPlace when the folder takes
  // no new file, or when Windows refuses to replace a file that is open (older
  // Windows while another program reads it).
  static TReplaced ReplaceByRename(const std::string& Target, const std::string& New, TFileFailure& Why) {
    TDurableFile File;
    if (!File.Begin(Target)) {
      if (File.FNoRoom) return InPlace;
      Why = {"create a new file", File.Failure().Reason};
      return Failed;
    }
    if (!File.Write(New)) {
      Why = File.Failure();
      return Failed;
    }
    const TDurableFile::TResult Result = File.Commit();
    if (Result == TDurableFile::dfDone) return Done;
    const std::string Denied = ReasonOf(ERROR_ACCESS_DENIED), Shared = ReasonOf(ERROR_SHARING_VIOLATION);
    if (File.Failure().Reason == Denied || File.Failure().Reason == Shared) return InPlace;
    Why = File.Failure();
    return Failed;
  }
};

TLockedRead ReadFileLocked(const std::string& Path, std::string& Content, std::string& Reason) {
  THandle File;
  const TOpened Opened = OpenRegular(Path, GENERIC_READ, File, Reason);
  if (Opened == TOpened::Missing) return TLockedRead::lrMissing;
  if (Opened == TOpened::Failed) return TLockedRead::lrFailed;
  // Waits out an in-place rewrite by another program; a lock held for longer is
  // ignored, but Windows then refuses the read of the locked bytes, which says so.
  const bool Locked = Lock(File.Get(), false, ReadLockWaitMs) == 0;
  int Error = 0;
  const bool Read = ReadAll(File.Get(), Content, Error);
  if (Locked) {
    OVERLAPPED At{};
    UnlockFileEx(File.Get(), 0, MAXDWORD, MAXDWORD, &At);
  }
  if (!Read) {
    Reason = Locked ? std::strerror(Error) : "another program keeps it locked";
    return TLockedRead::lrFailed;
  }
  return TLockedRead::lrRead;
}

TLockedUpdate UpdateFileLocked(const std::string& Path,
                               const std::function<std::string(const std::string& Old)>& Change) {
  TLockedUpdate Result;
  Result.Path = Path;
  const std::string& Target = Path;

  for (int Attempt = 0; Attempt < 50; ++Attempt) {
    THandle File;
    std::string Why;
    const TOpened Opened = OpenRegular(Target, GENERIC_READ | GENERIC_WRITE, File, Why);
    if (Opened == TOpened::Missing) {
      if (CreateFileDurably(Target, Change(""), Result.Failure) == TDurableFile::dfExists) {
        continue;  // another writer made it meanwhile
      }
      return Result;
    }
    const DWORD Attributes = GetFileAttributesW(Wide(Target).c_str());
    if (Opened == TOpened::Failed) {
      if (Why == kNotRegular) {
        Result.Failure = {"check", Why};
        return Result;
      }
      if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        Result.Failure = {"check", "the file is read-only"};
        return Result;
      }
      THandle Reader(CreateFileW(Wide(Target).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
      Result.Failure = {Reader.Valid() ? "open for writing" : "read the current file", Why};
      return Result;
    }
    // An administrator may open a read-only file for writing; it stays read-only.
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      Result.Failure = {"check", "the file is read-only"};
      return Result;
    }
    if (const DWORD Locked = Lock(File.Get(), true, WriteLockWaitMs); Locked != 0) {
      Result.Failure = {"lock", Locked == ERROR_LOCK_VIOLATION ? "another program keeps it locked"
                                                               : ReasonOf(Locked)};
      return Result;
    }
    // A writer that moved a new file over Target while this one waited for the lock
    // leaves this handle on the old file: start again on the new one.
    BY_HANDLE_FILE_INFORMATION Info{};
    if (!GetFileInformationByHandle(File.Get(), &Info)) {
      Result.Failure = FailureOf("check", GetLastError());
      return Result;
    }
    {
      THandle Now(CreateFileW(Wide(Target).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      BY_HANDLE_FILE_INFORMATION NowInfo{};
      if (!Now.Valid() || !GetFileInformationByHandle(Now.Get(), &NowInfo) ||
          NowInfo.nFileIndexHigh != Info.nFileIndexHigh || NowInfo.nFileIndexLow != Info.nFileIndexLow ||
          NowInfo.dwVolumeSerialNumber != Info.dwVolumeSerialNumber) {
        continue;
      }
    }
    std::string Old;
    int Error = 0;
    if (!ReadAll(File.Get(), Old, Error)) {
      Result.Failure = {"read the current file", std::strerror(Error)};
      return Result;
    }
    const std::string New = Change(Old);
    SweepTemporaries(Target);
    if (New == Old) return Result;
    const TDurableFileSystem::TReplaced Replaced =
        Info.nNumberOfLinks > 1 ? TDurableFileSystem::InPlace
                                : TDurableFileSystem::ReplaceByRename(Target, New, Result.Failure);
    if (Replaced == TDurableFileSystem::InPlace) RewriteInPlace(File.Get(), Old, New, Result);
    return Result;
  }
  Result.Failure = {"lock", "the file kept being replaced"};
  return Result;
}

std::optional<TFileStamp> FileStamp(const std::string& Path) {
  THandle File(CreateFileW(Wide(Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION Info{};
  if (!File.Valid() || !GetFileInformationByHandle(File.Get(), &Info)) return std::nullopt;
  const auto Join = [](DWORD High, DWORD Low) { return (static_cast<uint64_t>(High) << 32) | Low; };
  // File times count 100 ns steps.
  return TFileStamp{static_cast<int64_t>(Join(Info.ftLastWriteTime.dwHighDateTime, Info.ftLastWriteTime.dwLowDateTime)) * 100,
                    static_cast<int64_t>(Join(Info.nFileSizeHigh, Info.nFileSizeLow)),
                    Join(Info.nFileIndexHigh, Info.nFileIndexLow)};
}

}  // namespace korvala
