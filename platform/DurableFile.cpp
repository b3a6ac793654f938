// What both systems share: the whole-file writes built on a durable file, the names of
// temporaries and their sweep, and the settings file's locked read and read-change-write
// over the system's calls (DurableFileSystem.h).
#include "platform/DurableFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/DurableFileSystem.h"

namespace korvala {

TFileFailure WriteFileDurably(const std::string& Target, std::string_view Bytes) {
  TDurableFile File;
  if (File.Begin(Target) && File.Write(Bytes)) File.Commit();
  return File.Failure();
}

TDurableFile::TResult CreateFileDurably(const std::string& Target, std::string_view Bytes,
                                        TFileFailure& Failure) {
  TDurableFile File;
  TDurableFile::TResult Result = TDurableFile::dfFailed;
  if (File.Begin(Target) && File.Write(Bytes)) Result = File.Commit(TDurableFile::dcCreateOnly);
  Failure = File.Failure();
  return Result;
}

namespace durable {

std::string TemporaryName(const std::string& Target) {
  static std::atomic<unsigned> Counter{0};
  return Target + ".tmp-" + std::to_string(ProcessId()) + "-" + std::to_string(Counter++);
}

}  // namespace durable

// ---- A new file

TDurableFile::~TDurableFile() { Discard(); }

void TDurableFile::Discard() {
  if (FHandle != -1) durable::Close(FHandle);
  FHandle = -1;
  if (!FTemporary.empty()) durable::RemoveFile(FTemporary);
  FTemporary.clear();
}

bool TDurableFile::Fail(const char* Step, int Error) {
  FFailure = durable::FailureOf(Step, Error);
  Discard();
  return false;
}

bool TDurableFile::Begin(const std::string& Target) {
  Discard();
  FTarget = Target;
  FSize = 0;
  FNoRoom = false;
  FFailure = {};
  durable::PrepareWrites();
  // An unnamed file where the file system has them: nothing is left behind if the
  // program dies.
  int Error = 0;
  if (durable::OpenUnnamed(Target, FHandle, Error)) return true;
  if (!durable::NoRoomForFiles(Error)) {
    // Else a named temporary, created exclusively: an existing name (a link too) is
    // never opened.
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
      std::string Name = durable::TemporaryName(Target);
      if (durable::CreateExclusive(Name, FHandle, Error)) {
        FTemporary = std::move(Name);
        return true;
      }
      if (!durable::AlreadyExists(Error)) break;
    }
  }
  FNoRoom = durable::NoRoomForFiles(Error);
  return Fail("create", Error);
}

bool TDurableFile::Write(const void* Data, size_t Size) {
  if (FHandle == -1) return false;
  int Error = 0;
  if (!durable::WriteAt(FHandle, {static_cast<const char*>(Data), Size}, FSize, Error)) return Fail("write", Error);
  FSize += Size;
  return true;
}

namespace {

using namespace durable;

constexpr int ReadLockWaitMs = 200;
constexpr int WriteLockWaitMs = 2000;

// The process number in a temporary's name (one to nine digits), 0 when it is none.
uint32_t PidOf(std::string_view Digits) {
  if (Digits.empty() || Digits.size() > 9) return 0;
  uint32_t Pid = 0;
  for (const char C : Digits) {
    if (C < '0' || C > '9') return 0;
    Pid = Pid * 10 + static_cast<uint32_t>(C - '0');
  }
  return Pid;
}

// Removes the temporaries beside Target of processes that no longer run (ended between
// naming a temporary and putting it in place). Called under Target's exclusive lock.
void SweepTemporaries(const std::string& Target) {
  const size_t Slash = Target.find_last_of(kSeparators);
  const std::string Folder = Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1);
  const std::string Prefix = (Slash == std::string::npos ? Target : Target.substr(Slash + 1)) + ".tmp-";
  for (const std::string& Name : NamesStartingWith(Folder, Prefix)) {
    const std::string_view Rest = std::string_view(Name).substr(Prefix.size());
    const size_t Dash = Rest.find('-');
    if (Dash == std::string_view::npos) continue;
    const uint32_t Pid = PidOf(Rest.substr(0, Dash));
    if (Pid == 0 || Pid == ProcessId() || ProcessRuns(Pid)) continue;
    RemoveFile(Folder + Name);
  }
}

// A lock, waiting at most WaitMs for another holder; 0 or the error.
int Lock(const TOpenFile& File, bool Exclusive, int WaitMs) {
  for (int Waited = 0;;) {
    const int Error = TryLock(File, Exclusive);
    if (Error == 0) return 0;
    if (!LockIsHeld(Error) || Waited >= WaitMs) return Error;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Waited += 5;
  }
}

bool ReadAll(const TOpenFile& File, std::string& Content, int& Error) {
  Content.clear();
  char Buffer[65536];
  for (;;) {
    const std::ptrdiff_t N = FileReadCall(static_cast<int>(File.Handle), Buffer, sizeof Buffer);
    if (N == 0) return true;
    if (N < 0) {
      if (errno == EINTR) continue;
      Error = errno;
      return false;
    }
    Content.append(Buffer, static_cast<size_t>(N));
  }
}

// Rewrites the locked file in place: the new content in one write, padded with line
// breaks to the old length when shorter, flushed, then cut to length. A write of up to
// a page is done by the system at once, so a kill leaves the old or the new content;
// one between the write and the cut leaves the new one followed by line breaks, which
// stay. When the disk refuses the data, the old content is put back.
void RewriteInPlace(const TOpenFile& File, const std::string& Old, const std::string& New,
                    TLockedUpdate& Result) {
  int Error = 0;
  std::string Padded = New;
  if (Padded.size() < Old.size()) Padded.resize(Old.size(), '\n');
  const intptr_t Handle = File.Handle;
  if (!WriteAt(Handle, Padded, 0, Error) || !Flush(Handle, Error)) {
    int Ignored = 0;
    WriteAt(Handle, Old, 0, Ignored);
    CutTo(Handle, Old.size(), Ignored);
    Flush(Handle, Ignored);
    Result.Failure = FailureOf("write", Error);
    return;
  }
  if (New.size() < Old.size() && (!CutTo(Handle, New.size(), Error) || !Flush(Handle, Error))) {
    Result.CutShort = FailureOf("cut to length", Error);
  }
}

}  // namespace

TLockedRead ReadFileLocked(const std::string& Path, std::string& Content, std::string& Reason) {
  TOpenFile File;
  const TOpened Opened = OpenRegular(Path, false, File, Reason);
  if (Opened == TOpened::Missing) return TLockedRead::lrMissing;
  if (Opened == TOpened::Failed) return TLockedRead::lrFailed;
  // Waits out an in-place rewrite by another program; a lock held for longer is
  // ignored, but where it keeps reads out, the read fails and says so.
  const bool Locked = Lock(File, false, ReadLockWaitMs) == 0;
  int Error = 0;
  const bool Read = ReadAll(File, Content, Error);
  if (Locked) Unlock(File);
  if (!Read) {
    Reason = Locked || !kLocksKeepReadsOut ? std::strerror(Error) : "another program keeps it locked";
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
  if (!ResolveTarget(Path, Target, Error)) {
    Result.Failure = FailureOf("follow the link", Error);
    return Result;
  }
  Result.Path = Target;
  PrepareWrites();

  for (int Attempt = 0; Attempt < 50; ++Attempt) {
    TOpenFile File;
    std::string Why;
    const TOpened Opened = OpenRegular(Target, true, File, Why);
    if (Opened == TOpened::Missing) {
      if (CreateFileDurably(Target, Change(""), Result.Failure) == TDurableFile::dfExists) {
        continue;  // another writer made it meanwhile
      }
      return Result;
    }
    if (Opened == TOpened::Failed) {
      if (Why == kNotRegular) {
        Result.Failure = {"check", Why};
      } else if (NameIsReadOnly(Target)) {
        // A file this user may read but not write, told from one it cannot read at all.
        Result.Failure = {"check", "the file is read-only"};
      } else {
        Result.Failure = {CanOpenForReading(Target) ? "open for writing" : "read the current file", Why};
      }
      return Result;
    }
    // Root or an administrator may open a read-only file for writing; it stays read-only.
    if (File.ReadOnly) {
      Result.Failure = {"check", "the file is read-only"};
      return Result;
    }
    if (const int Locked = Lock(File, true, WriteLockWaitMs); Locked != 0) {
      Result.Failure = {"lock", LockIsHeld(Locked) ? "another program keeps it locked" : durable::Reason(Locked)};
      return Result;
    }
    // A writer that put a new file over Target while this one waited for the lock
    // leaves this handle on the old file: start again on the new one.
    const TStill Still = StillNamed(Target, File, Result.Failure);
    if (Still == TStill::Replaced) continue;
    if (Still == TStill::Failed) return Result;
    std::string Old;
    if (!ReadAll(File, Old, Error)) {
      Result.Failure = {"read the current file", std::strerror(Error)};
      return Result;
    }
    const std::string New = Change(Old);
    SweepTemporaries(Target);
    if (New == Old) return Result;
    // A file with more than one name is rewritten in place, so that every name sees it.
    const TReplaced Replaced = File.Links > 1 ? TReplaced::InPlace : ReplaceByRename(Target, File, New, Result.Failure);
    if (Replaced == TReplaced::InPlace) RewriteInPlace(File, Old, New, Result);
    return Result;
  }
  Result.Failure = {"lock", "the file kept being replaced"};
  return Result;
}

}  // namespace korvala
