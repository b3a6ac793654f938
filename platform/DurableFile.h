// Files replaced whole and durably: the new bytes go to a new file in the target's
// folder (an unnamed one where the file system has them, else a temporary named
// "<target>.tmp-<process>-<count>"), are flushed to the disk and take the target's name
// in one step, so a failure or a kill at any moment leaves the old file or the complete
// new one, never a mixture. A failure removes the new file, leaves the old one as it was
// and says which step failed and why. A replaced file keeps its permissions, and its
// owner where this process may give it; a new one gets the usual permissions. A file-size
// limit fails a write instead of killing the program.
// Also the settings file's locked whole-file read and read-change-write, and the stamp
// that tells whether a file changed. The policy is written once (DurableFile.cpp) over
// each system's calls (DurableFileSystem.h: DurableFilePosix.cpp, DurableFileWindows.cpp);
// nothing else in the program calls the system for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvala {

// A step that failed and the system's reason, e.g. {"write", "No space left on device"};
// empty when nothing failed.
struct TFileFailure {
  std::string Step;
  std::string Reason;
  explicit operator bool() const { return !Step.empty(); }
};

class TDurableFile {
 public:
  enum TResult { dfDone, dfFailed, dfExists };
  // What Commit does with a file already under the target's name.
  enum TCommit { dcReplace, dcCreateOnly };

  TDurableFile() = default;
  ~TDurableFile();  // a file not committed is removed
  TDurableFile(const TDurableFile&) = delete;
  TDurableFile& operator=(const TDurableFile&) = delete;

  // Makes the new file in Target's folder; Target itself is not touched. False with the
  // failure ("create") when no file can be made there.
  bool Begin(const std::string& Target);
  // Appends to the new file; false with the failure ("write"), after which only the
  // destructor is left to call.
  bool Write(const void* Data, size_t Size);
  bool Write(std::string_view Bytes) { return Write(Bytes.data(), Bytes.size()); }
  // Gives the new file the permissions and owner of the regular file now under the
  // target's name, flushes it to the disk and puts it there: renamed over it (dcReplace)
  // or, with dcCreateOnly, only where the name is free (dfExists otherwise); then
  // flushes the folder. A symbolic link at the name is replaced, never followed.
  TResult Commit(TCommit How = dcReplace);

  const TFileFailure& Failure() const { return FFailure; }
  const std::string& Target() const { return FTarget; }

 private:
  friend struct TDurableFileSystem;  // the system's part of the settings file's update
  bool Fail(const char* Step, int Error);
  void Discard();

  std::string FTarget;
  std::string FTemporary;  // the new file's name until it is committed; empty when unnamed
  intptr_t FHandle = -1;
  uint64_t FSize = 0;
  bool FNoRoom = false;  // Begin failed because the folder takes no new file
  TFileFailure FFailure;
};

// Target replaced by Bytes (or created); the failure, if any.
TFileFailure WriteFileDurably(const std::string& Target, std::string_view Bytes);
// Target created with Bytes unless something has its name already (dfExists).
TDurableFile::TResult CreateFileDurably(const std::string& Target, std::string_view Bytes,
                                        TFileFailure& Failure);

// ---- The settings file: read and changed whole by any number of programs at once.

enum class TLockedRead { lrRead, lrMissing, lrFailed };
// The whole of the regular file Path under a shared lock (waiting a moment for a writer
// to finish). lrFailed with the reason when it is no regular file or cannot be read
// completely.
TLockedRead ReadFileLocked(const std::string& Path, std::string& Content, std::string& Reason);

struct TLockedUpdate {
  std::string Path;      // the file written: Path with its symbolic links followed
  TFileFailure Failure;  // the file is then as it was
  TFileFailure CutShort; // written, but it could not be cut to its new length
};
// Replaces the regular file Path names (through symbolic links) by Change(its content):
// read whole under an exclusive lock (so two programs do not lose each other's changes),
// refused when that read fails or the file is read-only, and written only when the
// content changes. A missing file is created with Change(""), unless another program
// makes it first (then that one is changed). A file with more than one name (hard
// links), or one whose folder takes no new file or whose owner cannot be kept, is
// rewritten in place instead: the new content over the old, padded with line breaks
// to the old length, flushed, then cut to length (a kill before the cut leaves the new
// content followed by line breaks).
TLockedUpdate UpdateFileLocked(const std::string& Path,
                               const std::function<std::string(const std::string& Old)>& Change);

// What identifies a file's current content without reading it: its modification time,
// size and file number (a replaced file has a new one); nullopt when it does not exist.
struct TFileStamp {
  int64_t ModifiedNs = 0;
  int64_t Size = 0;
  uint64_t Inode = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};
std::optional<TFileStamp> FileStamp(const std::string& Path);

// The read used on the settings file's descriptor: the bytes read, 0 at the end, or -1
// with errno set. Tests replace it to make a read fail.
using TFileReadCall = std::ptrdiff_t (*)(int Handle, void* Buffer, size_t Count);
extern TFileReadCall FileReadCall;

}  // namespace korvala
