// The settings file, read and written one key at a time like the system's private
// profile functions: every read looks at the file as it is on disk now, every write
// reaches the disk at once. Names of sections and keys match without regard to case;
// lines the program does not touch (comments, other sections, odd lines) are kept.
// A write replaces the file atomically: a temporary file beside it is written,
// flushed and renamed over the old one, so the old file survives any failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
  // when the file could not be replaced; the old file is then untouched and the
  // failure has been reported on stderr with the path and the reason.
  bool WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  bool WriteInteger(std::string_view Section, std::string_view Key, int32_t Value);

  // What identifies the file's current contents on disk without reading it: its
  // modification time, size and inode; nullopt when it does not exist. A caller can
  // keep values it read and read again only when this changes.
  struct TStamp {
    int64_t ModifiedNs = 0;
    int64_t Size = 0;
    uint64_t Inode = 0;
    friend bool operator==(const TStamp&, const TStamp&) = default;
  };
  std::optional<TStamp> Stamp() const;

  // The integer forms the reads accept.
  static std::optional<int32_t> ParseInteger(std::string_view Text);

 private:
  std::string FFileName;
};

}  // namespace korvala
