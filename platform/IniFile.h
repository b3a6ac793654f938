// The settings file, read and written one key at a time like the system's private
// profile functions: every read looks at the file as it is on disk now, every write
// reaches the disk at once. Names of sections and keys match without regard to case;
// lines the program does not touch (comments, other sections, odd lines) and a UTF-8
// byte-order mark are kept. Only a regular file is read or written.
// A write reads the whole current file under an exclusive lock on it (so two copies
// of the game do not lose each other's updates) and is refused when that read fails.
// It goes through a symbolic link to the file it names and keeps the file's owner and
// permissions. The new content is written to an unnamed file in the same folder,
// flushed and renamed over the old one, so the old file survives any failure or kill
// (UpdateFileLocked, platform/DurableFile.h).
// A file with more than one name (hard links), or one in a folder where no file can be
// created, is rewritten in place instead: overwritten, flushed, then cut to length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DurableFile.h"

namespace korvala {

class TIniFile {
 public:
  static constexpr size_t MaxValueLength = 2047;

  explicit TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}
  const std::string& FileName() const { return FFileName; }

  // The value of Key in Section, trimmed and without enclosing quotes, at most
  // MaxValueLength bytes; Default when the file, section or key is missing.
  std::string ReadString(std::string_view Section, std::string_view Key,
                         std::string_view Default) const;
  // Decimal, or hexadecimal after "0x" or "$"; Default for anything else.
  int32_t ReadInteger(std::string_view Section, std::string_view Key, int32_t Default) const;
  // An integer: 0 is false, anything else true.
  bool ReadBool(std::string_view Section, std::string_view Key, bool Default) const;

  // Sets Key in Section, creating the file, section or key as needed. Returns false
  // when the file could not be written: it cannot be read completely, it is not a
  // regular file, it is read-only, another program keeps it locked, or the disk
  // refused the data. The old file is then untouched and the failure has been
  // reported on stderr with the path and the reason, once per reason until a write
  // succeeds again.
  bool WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  bool WriteInteger(std::string_view Section, std::string_view Key, int32_t Value);

  // What identifies the file's current contents on disk without reading it: its
  // modification time, size and inode; nullopt when it does not exist. A caller can
  // keep values it read and read again only when this changes.
  using TStamp = TFileStamp;
  std::optional<TStamp> Stamp() const;

  // The integer forms the reads accept.
  static std::optional<int32_t> ParseInteger(std::string_view Text);

 private:
  std::string FFileName;
};

}  // namespace korvala
