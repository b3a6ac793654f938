// DurableFile's system calls on Windows: a named temporary beside the target ("<target>.tmp-<process>-
// <count>"), flushed and moved over the target with MoveFileExW; the settings file's
// lock is a byte-range lock over the whole file (LockFileEx). Paths arrive as UTF-8 and
// go to the wide calls as UTF-16.
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/DurableFile.h"
#include "platform/DurableFileSystem.h"
#include "platform/Win32Error.h"
#include "text/Utf16.h"

namespace korvala {

// The settings file's handle travels as an int: Windows keeps handles within 32 bits
// so that 32- and 64-bit programs can share them.
namespace {
// Sign extension through intptr_t turns -1 back into INVALID_HANDLE_VALUE, so the -1 that marks
// "no file" in FHandle and TOpenFile survives the trip through int both ways.
HANDLE AsHandle(int Handle) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(Handle)); }
int AsInt(HANDLE Handle) { return static_cast<int>(reinterpret_cast<intptr_t>(Handle)); }
}  // namespace

// Reads from the handle's current file position. ReadFile reports the end of a disk file as
// success with zero bytes, which gives the 0 that TFileReadCall requires there.
TFileReadCall FileReadCall = [](int Handle, void* Buffer, size_t Count) -> std::ptrdiff_t {
  DWORD Got = 0;
  // ReadFile counts in 32 bits, so one call asks for at most 1 GiB: a Count of 3 GiB returns 1 GiB
  // or less, and the caller has to call again for the rest.
  const DWORD Asked = Count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Count);
  if (!ReadFile(AsHandle(Handle), Buffer, Asked, &Got, nullptr)) {
    // Callers read this failure as an errno value, so the Windows code must not leak through;
    // every failure, a region locked by another handle included, becomes EIO.
    errno = EIO;
    return -1;
  }
  return static_cast<std::ptrdiff_t>(Got);
};

namespace {

// Owns one handle and closes it when it goes out of scope. Empty is INVALID_HANDLE_VALUE, as
// CreateFileW returns it; calls that report failure with a null handle, such as OpenProcess, do
// not fit it.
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

std::wstring Wide(const std::string& Path) { return Utf16(Path); }

// Writes at the file's current position, so the caller seeks first where that matters. Empty Data
// succeeds without a system call.
bool WriteAll(HANDLE File, std::string_view Data, DWORD& Error) {
  while (!Data.empty()) {
    // WriteFile takes a 32-bit length, so large data goes out in pieces: 2.5 GiB becomes 1, 1 and
    // 0.5 GiB when each call writes all it was given.
    const DWORD Chunk = Data.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Data.size());
    DWORD Written = 0;
    if (!WriteFile(File, Data.data(), Chunk, &Written, nullptr)) {
      Error = GetLastError();
      return false;
    }
    // Advances by what was really written, not by Chunk, so a short write is continued from where
    // it stopped.
    Data.remove_prefix(Written);
  }
  return true;
}

bool SeekTo(HANDLE File, uint64_t Offset) {
  LARGE_INTEGER To;
  To.QuadPart = static_cast<LONGLONG>(Offset);
  return SetFilePointerEx(File, To, nullptr, FILE_BEGIN) != 0;
}

}  // namespace

// ---- A new file

TDurableFile::TResult TDurableFile::Commit(TCommit How) {
  // True before a successful Begin and also after an earlier Commit has closed the handle below.
  if (FHandle == -1) return dfFailed;
  const HANDLE File = AsHandle(static_cast<int>(FHandle));
  // The bytes must be on the disk before the name moves, or a power cut could leave the target's
  // name on incomplete content.
  if (!FlushFileBuffers(File)) {
    Fail("flush", static_cast<int>(GetLastError()));
    return dfFailed;
  }
  // CreateExclusive opened the file with no sharing, so the move below, which opens it by name,
  // would be refused while this handle is open.
  CloseHandle(File);
  FHandle = -1;
  const std::wstring Target = Wide(FTarget);
  const std::wstring Temporary = Wide(FTemporary);
  // A replaced file keeps its attributes (hidden, archive, ...); its access rights are
  // the folder's, which the new file inherits as the old one did.
  if (How == dcReplace) {
    // A target that does not exist yields INVALID_FILE_ATTRIBUTES, and the new file then keeps the
    // attributes it was created with.
    const DWORD Old = GetFileAttributesW(Target.c_str());
    if (Old != INVALID_FILE_ATTRIBUTES && (Old & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      // Only these four flags carry over. An old value of 0x23 (read-only, hidden, archive) gives
      // 0x22, so the read-only flag is dropped.
      const DWORD Kept = Old & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
      if (Kept != 0 && !SetFileAttributesW(Temporary.c_str(), Kept)) {
        Fail("set attributes", static_cast<int>(GetLastError()));
        return dfFailed;
      }
    }
  }
  // Write-through makes the call return only once the move is on the disk, the part SyncFolder
  // plays on POSIX. Without the replace flag an existing target makes the move itself fail, so
  // dcCreateOnly needs no separate check that another program could slip past.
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
  // The temporary's name no longer exists after the move; it is cleared before Discard so that
  // there is no name left to remove.
  FTemporary.clear();
  Discard();
  return dfDone;
}

// ---- The system's calls beneath the shared policy (DurableFileSystem.h)

struct TDurableFileSystem {
  // Writes New to a new file and moves it over Target. InPlace when the folder takes
  // no new file, or when Windows refuses to replace a file that is open (older
  // Windows while another program reads it).
  static durable::TReplaced ReplaceByRename(const std::string& Target, const std::string& New, TFileFailure& Why) {
    // Local to this call, so every return that did not commit also removes the temporary through
    // the destructor, including the returns that ask for a rewrite in place.
    TDurableFile File;
    if (!File.Begin(Target)) {
      if (File.FNoRoom) return durable::TReplaced::InPlace;
      Why = {"create a new file", File.Failure().Reason};
      return durable::TReplaced::Failed;
    }
    if (!File.Write(New)) {
      Why = File.Failure();
      return durable::TReplaced::Failed;
    }
    const TDurableFile::TResult Result = File.Commit();
    if (Result == TDurableFile::dfDone) return durable::TReplaced::Done;
    // TFileFailure holds the reason as text and not as a code, so the two codes are turned into
    // text by the same function and compared that way.
    const std::string Denied = ReasonOf(ERROR_ACCESS_DENIED), Shared = ReasonOf(ERROR_SHARING_VIOLATION);
    if (File.Failure().Reason == Denied || File.Failure().Reason == Shared) return durable::TReplaced::InPlace;
    Why = File.Failure();
    return durable::TReplaced::Failed;
  }
};

namespace durable {

std::string Reason(int Error) { return ReasonOf(static_cast<DWORD>(Error)); }

// Windows has no unnamed files: a named temporary it is.
bool OpenUnnamed(const std::string&, intptr_t&, int& Error) {
  Error = 0;
  return false;
}

bool CreateExclusive(const std::string& Name, intptr_t& Handle, int& Error) {
  // CREATE_NEW checks for the name and creates the file in one step, so two writers cannot both
  // get it. The share mode of 0 keeps other programs from opening the unfinished file.
  const HANDLE File = CreateFileW(Wide(Name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    Error = static_cast<int>(GetLastError());
    return false;
  }
  Handle = AsInt(File);
  return true;
}

bool AlreadyExists(int Error) {
  // Both codes are needed: CreateFileW with CREATE_NEW reports the first, MoveFileExW the second.
  return static_cast<DWORD>(Error) == ERROR_FILE_EXISTS || static_cast<DWORD>(Error) == ERROR_ALREADY_EXISTS;
}

bool NoRoomForFiles(int Code) {
  const DWORD Error = static_cast<DWORD>(Code);
  return Error == ERROR_ACCESS_DENIED || Error == ERROR_WRITE_PROTECT || Error == ERROR_PRIVILEGE_NOT_HELD;
}

void Close(intptr_t Handle) { CloseHandle(AsHandle(static_cast<int>(Handle))); }

uint32_t ProcessId() { return GetCurrentProcessId(); }

// Whether the process that wrote a temporary still runs.
bool ProcessRuns(uint32_t Pid) {
  // SYNCHRONIZE is the one right the wait below needs. A number that no process has fails with a
  // different error than access denied, and so counts as not running.
  const HANDLE Process = OpenProcess(SYNCHRONIZE, FALSE, Pid);
  // A process of another user may not be opened: then it runs.
  if (Process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  // A process handle becomes signaled when its process ends; a wait of zero milliseconds only
  // asks, and timing out means it still runs.
  const bool Runs = WaitForSingleObject(Process, 0) == WAIT_TIMEOUT;
  CloseHandle(Process);
  return Runs;
}

const char* const kSeparators = "/\\";

std::vector<std::string> NamesStartingWith(const std::string& Folder, const std::string& Prefix) {
  std::vector<std::string> Names;
  WIN32_FIND_DATAW Found;
  // Folder is joined to Prefix as it stands, so it must be empty or end with a separator.
  const HANDLE Search = FindFirstFileW(Wide(Folder + Prefix + "*").c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE) return Names;
  do {
    std::string Name = Utf8(Found.cFileName);
    // The search ignores case and can also match short 8.3 names, so each name is compared again
    // exactly: "A.tmp-1-0" is rejected for the prefix "a.tmp-".
    if (Name.compare(0, Prefix.size(), Prefix) == 0) Names.push_back(std::move(Name));
  } while (FindNextFileW(Search, &Found));
  FindClose(Search);
  return Names;
}

void RemoveFile(const std::string& Path) { DeleteFileW(Wide(Path).c_str()); }

void PrepareWrites() {}

// Windows' links are not followed by name here: the file Path names is written.
bool ResolveTarget(const std::string& Path, std::string& Target, int&) {
  Target = Path;
  return true;
}

TOpenFile::~TOpenFile() {
  if (Handle != -1) Close(Handle);
}

namespace {

HANDLE HandleOf(const TOpenFile& File) { return AsHandle(static_cast<int>(File.Handle)); }

bool ReadOnlyAttribute(const std::string& Path) {
  const DWORD Attributes = GetFileAttributesW(Wide(Path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would look
  // read-only.
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Fills the link count and the identity (volume serial and file index) but not ReadOnly, which
// comes from the name. On failure File is left unchanged.
bool Describe(HANDLE Handle, TOpenFile& File) {
  BY_HANDLE_FILE_INFORMATION Info{};
  if (!GetFileInformationByHandle(Handle, &Info)) return false;
  File.Links = Info.nNumberOfLinks;
  File.Device = Info.dwVolumeSerialNumber;
  File.Number = (static_cast<uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow;
  return true;
}

}  // namespace

// Opened shared, so that others may read it, and replace or remove its name, while
// this handle is open.
TOpened OpenRegular(const std::string& Path, bool ForWriting, TOpenFile& File, std::string& Why) {
  // Looked up by name before opening, so that a folder or device is turned away without being
  // opened. A missing folder on the way counts as Missing too.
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
  const DWORD Access = ForWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  const HANDLE Handle = CreateFileW(Wide(Path).c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND) return TOpened::Missing;
    Why = ReasonOf(Error);
    return TOpened::Failed;
  }
  // Stored before the type check, so that the caller's TOpenFile closes the handle when that check
  // fails.
  File.Handle = AsInt(Handle);
  if (GetFileType(Handle) != FILE_TYPE_DISK) {
    Why = kNotRegular;
    return TOpened::Failed;
  }
  // Links, Device and Number still hold their defaults here; StillNamed fills them, so they mean
  // nothing before it has run.
  File.ReadOnly = ReadOnlyAttribute(Path);
  return TOpened::Open;
}

bool NameIsReadOnly(const std::string& Path) { return ReadOnlyAttribute(Path); }

bool CanOpenForReading(const std::string& Path) {
  THandle Reader(CreateFileW(Wide(Path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return Reader.Valid();
}

int TryLock(const TOpenFile& File, bool Exclusive) {
  OVERLAPPED At{};
  // The range starts at offset 0 and is 2^64 - 1 bytes long, so it also covers bytes added later.
  // Failing immediately leaves the waiting and retrying to the caller.
  if (LockFileEx(HandleOf(File), (Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                 MAXDWORD, &At)) {
    return 0;
  }
  return static_cast<int>(GetLastError());
}

bool LockIsHeld(int Error) { return static_cast<DWORD>(Error) == ERROR_LOCK_VIOLATION; }

void Unlock(const TOpenFile& File) {
  OVERLAPPED At{};
  // Windows releases only a range identical to the one locked, so offset and length must stay the
  // same as in TryLock.
  UnlockFileEx(HandleOf(File), 0, MAXDWORD, MAXDWORD, &At);
}

// Windows enforces these locks: under an exclusive one, a read through any other handle fails,
// even within the same process.
const bool kLocksKeepReadsOut = true;

TStill StillNamed(const std::string& Target, TOpenFile& File, TFileFailure& Failure) {
  // Comes first because it supplies the Number and Device compared below, and it refreshes Links
  // now that the lock is held.
  if (!Describe(HandleOf(File), File)) {
    Failure = FailureOf("check", static_cast<int>(GetLastError()));
    return TStill::Failed;
  }
  // Opens whatever has the name now. An access of 0 asks only for the file's details, so no right
  // to read its content is needed; a name that cannot be opened counts as Replaced.
  THandle Now(CreateFileW(Wide(Target).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  TOpenFile Named;
  if (!Now.Valid() || !Describe(Now.Get(), Named) || Named.Number != File.Number || Named.Device != File.Device) {
    return TStill::Replaced;
  }
  return TStill::Same;
}

bool WriteAt(intptr_t Handle, std::string_view Data, uint64_t Offset, int& Error) {
  DWORD Failed = 0;
  const HANDLE File = AsHandle(static_cast<int>(Handle));
  // Moves the handle's own position, unlike pwrite on POSIX, so a later read through this handle
  // continues after the written bytes unless it is moved back.
  if (!SeekTo(File, Offset)) {
    Error = static_cast<int>(GetLastError());
    return false;
  }
  if (WriteAll(File, Data, Failed)) return true;
  Error = static_cast<int>(Failed);
  return false;
}

bool Flush(intptr_t Handle, int& Error) {
  if (FlushFileBuffers(AsHandle(static_cast<int>(Handle)))) return true;
  Error = static_cast<int>(GetLastError());
  return false;
}

bool CutTo(intptr_t Handle, uint64_t Size, int& Error) {
  const HANDLE File = AsHandle(static_cast<int>(Handle));
  // SetEndOfFile cuts at the current position, hence the seek. It would lengthen the file if Size
  // were beyond its end.
  if (SeekTo(File, Size) && SetEndOfFile(File)) return true;
  Error = static_cast<int>(GetLastError());
  return false;
}

TReplaced ReplaceByRename(const std::string& Target, const TOpenFile&, const std::string& New, TFileFailure& Why) {
  return TDurableFileSystem::ReplaceByRename(Target, New, Why);
}

}  // namespace durable

std::optional<TFileStamp> FileStamp(const std::string& Path) {
  // The backup flag lets a folder be opened as well, so a folder also gets a stamp, as with stat
  // on POSIX.
  THandle File(CreateFileW(Wide(Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION Info{};
  if (!File.Valid() || !GetFileInformationByHandle(File.Get(), &Info)) return std::nullopt;
  // The cast comes before the shift because a 32-bit value cannot be shifted by 32. A 5 GiB size
  // arrives as High 1 and Low 1073741824 and joins to 5368709120.
  const auto Join = [](DWORD High, DWORD Low) { return (static_cast<uint64_t>(High) << 32) | Low; };
  // File times count 100 ns steps.
  return TFileStamp{static_cast<int64_t>(Join(Info.ftLastWriteTime.dwHighDateTime, Info.ftLastWriteTime.dwLowDateTime)) * 100,
                    static_cast<int64_t>(Join(Info.nFileSizeHigh, Info.nFileSizeLow)),
                    Join(Info.nFileIndexHigh, Info.nFileIndexLow)};
}

}  // namespace korvala
