// The system's half of DurableFile: the calls each system makes its own way, beneath the
// policy DurableFile.cpp writes once (temporaries' names and their sweep, the settings
// file's locked read and read-change-write, the rewrite in place). Only DurableFile.cpp
// and the system's own file (DurableFilePosix.cpp, DurableFileWindows.cpp) include it.
// Errors are the system's own codes (errno, GetLastError); Reason tells them. Reads go
// through FileReadCall, whose errors are errno values on every system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DurableFile.h"

namespace korvala::durable {

std::string Reason(int Error);
inline TFileFailure FailureOf(const char* Step, int Error) { return {Step, Reason(Error)}; }

// This process's number, and whether the process Pid still runs.
uint32_t ProcessId();
bool ProcessRuns(uint32_t Pid);

// The characters that end a folder's part of a path.
extern const char* const kSeparators;
// The names in Folder ("" for the current one) that begin with Prefix; none when it
// cannot be read.
std::vector<std::string> NamesStartingWith(const std::string& Folder, const std::string& Prefix);
void RemoveFile(const std::string& Path);

// What a writer of the settings file makes sure of first (a file-size limit fails a
// write instead of ending the program).
void PrepareWrites();
// The file Path names once the system's links are followed; false with the error.
bool ResolveTarget(const std::string& Path, std::string& Target, int& Error);

// An open regular file of the settings kind: a handle and what the update asks of it.
struct TOpenFile {
  TOpenFile() = default;
  ~TOpenFile();
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;
  intptr_t Handle = -1;
  bool ReadOnly = false;  // the file forbids writing, whoever may open it
  uint32_t Links = 1;     // names the file has
  uint64_t Device = 0, Number = 0;  // which file it is
  uint32_t Owner = 0, Group = 0;    // where the system has them
};

enum class TOpened { Missing, Open, Failed };
inline constexpr const char* kNotRegular = "not a regular file";
// Opens Path when it is a regular file, for reading or also for writing; a FIFO or a
// device is never opened. Failed with the reason in Why (kNotRegular among them).
TOpened OpenRegular(const std::string& Path, bool ForWriting, TOpenFile& File, std::string& Why);
// For the failure of an open for writing: whether the file forbids writing, and
// whether it may be read at all.
bool NameIsReadOnly(const std::string& Path);
bool CanOpenForReading(const std::string& Path);

// A lock over the whole file, tried once: 0, the system's "held by another", or
// another error.
int TryLock(const TOpenFile& File, bool Exclusive);
bool LockIsHeld(int Error);
void Unlock(const TOpenFile& File);
// Whether a held lock keeps others' reads out (a byte-range lock does; an advisory lock
// does not).
extern const bool kLocksKeepReadsOut;

enum class TStill { Same, Replaced, Failed };
// After the lock: whether Target still names File (a writer may have put a new file
// there meanwhile), with File's details read again; Failed with the failure.
TStill StillNamed(const std::string& Target, TOpenFile& File, TFileFailure& Failure);

// Writes Data at Offset of the open file Handle; flushes it to the disk; cuts it to
// Size; closes it.
bool WriteAt(intptr_t Handle, std::string_view Data, uint64_t Offset, int& Error);
bool Flush(intptr_t Handle, int& Error);
bool CutTo(intptr_t Handle, uint64_t Size, int& Error);
void Close(intptr_t Handle);

// A new file for a durable write: an unnamed one in Target's folder where the file
// system has them (false with the error, or with 0 where the system has none), else a
// file created under Name only where no file has it.
bool OpenUnnamed(const std::string& Target, intptr_t& Handle, int& Error);
bool CreateExclusive(const std::string& Name, intptr_t& Handle, int& Error);
bool AlreadyExists(int Error);
// The folder takes no new file (no permission, read-only).
bool NoRoomForFiles(int Error);

// Writes New to a new file and puts it over Target, keeping what the system keeps of
// the old one. InPlace when that cannot be done here and the file is to be rewritten in
// place instead.
enum class TReplaced { Done, Failed, InPlace };
TReplaced ReplaceByRename(const std::string& Target, const TOpenFile& Old, const std::string& New,
                          TFileFailure& Why);

// Temporaries are named after the file, the writing process and a count.
std::string TemporaryName(const std::string& Target);

}  // namespace korvala::durable
