/*
 * Reads and changes single keys of an INI file, going back to the file on each call instead of
 * keeping its content. ReadString walks the lines to the first section of the name and the first
 * matching key in it; ReadInteger and ReadBool build on it. WriteString passes WithKey to the
 * locked update, which edits the text in place so that comments, order and line breaks survive.
 * Reading and writing share the helpers that recognise sections and keys, and so agree on which
 * line a key means. Problems go to stderr through a process-wide, mutex-guarded set that
 * suppresses repeats.
 */
#include "platform/IniFile.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

#include "platform/DurableFile.h"

namespace korvala {
namespace {

// The line feed is missing because lines are already split at it.
bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\v' || C == '\f'; }

std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    // Folds ASCII letters only, independent of the locale; other bytes, such as those of UTF-8
    // letters, must match exactly.
    auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C; };
    if (Lower(A[i]) != Lower(B[i])) return false;
  }
  return true;
}

// The views point into Content, which must outlive them. A final line break adds no empty line:
// "a\nb\n" gives "a" and "b".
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
  // Text behind the bracket is ignored, so "[ Video ] x" names the section "Video".
  return Trim(Line.substr(1, Close - 1));
}

// The key of a "key=value" line, if it is one; Value receives the raw value.
std::optional<std::string_view> KeyOf(std::string_view Line, std::string_view* Value) {
  // Split at the first equals sign, so a value may hold more of them: "a=b=c" is the key "a" with
  // the value "b=c". A line such as ";a=1" has the key ";a" and so does not match "a".
  const size_t Eq = Line.find('=');
  if (Eq == std::string_view::npos) return std::nullopt;
  if (Value) *Value = Line.substr(Eq + 1);
  return Trim(Line.substr(0, Eq));
}

constexpr std::string_view Bom = "\xEF\xBB\xBF";

// ---- Reports: each distinct message once per file, until a write to it succeeds.

std::mutex& ReportLock() {
  // Created on first use, so reporting works no matter in which order the program's static objects
  // are set up.
  static std::mutex Lock;
  return Lock;
}
std::set<std::string>& Reported() {
  static std::set<std::string> Said;
  return Said;
}

void Report(const std::string& Path, const std::string& Text) {
  std::lock_guard<std::mutex> Guard(ReportLock());
  // The zero byte separates path from text, which keeps all entries of a file together in the
  // sorted set for ForgetReports.
  if (!Reported().insert(Path + '\0' + Text).second) return;
  std::fprintf(stderr, "Korvala: %s\n", Text.c_str());
}

void ForgetReports(const std::string& Path) {
  std::lock_guard<std::mutex> Guard(ReportLock());
  // With the zero byte included, forgetting "a.ini" leaves the reports of "a.ini.bak" alone.
  const std::string Prefix = Path + '\0';
  auto It = Reported().lower_bound(Prefix);
  while (It != Reported().end() && It->compare(0, Prefix.size(), Prefix) == 0) {
    It = Reported().erase(It);
  }
}

// Returns false so that WriteString can report and fail in one statement.
bool WriteFailed(const std::string& Path, const std::string& Step, const std::string& Reason) {
  Report(Path, "could not write " + Path + " (" + Step + ": " + Reason +
                   "); the file was left as it was.");
  return false;
}

void ReadFailed(const std::string& Path, const std::string& Reason) {
  Report(Path, "could not read " + Path + " (" + Reason + "); its settings are the defaults.");
}

// The content with Key set to Value in the first section named Section; everything else
// is kept byte for byte.
std::string WithKey(std::string Content, std::string_view Section, std::string_view Key,
                    std::string_view Value) {
  // The byte order mark is taken off, or a section on the first line would not be recognised, and
  // is put back on return.
  std::string Mark;
  if (Content.compare(0, Bom.size(), Bom) == 0) {
    Mark = Bom;
    Content.erase(0, Bom.size());
  }
  // New lines take the style of the file's first line break; a file without one gets a plain "\n".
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
      // The section has ended without the key, and a later section of the same name does not
      // count.
      if (InSection) break;
      InSection = !SectionSeen && SameName(*Name, Section);
      SectionSeen = SectionSeen || InSection;
      // A section without any lines gets the key directly below its header.
      if (InSection) SectionEnd = Next;
    } else if (InSection) {
      if (auto KeyName = KeyOf(Line, nullptr); KeyName && SameName(*KeyName, Key)) {
        // Line excludes its break, so the old break stays. The replacement invalidates the views
        // into Content, which is why the function returns at once.
        Content.replace(Start, Line.size(), NewLine);
        return Mark + Content;
      }
      // Blank lines do not move the insertion point: in "[A]\nx=1\n\n[B]\n" it stays at 8, so the
      // new key follows x=1 and the empty line still separates the sections.
      if (!Trim(Line).empty()) SectionEnd = Next;
    }
    Start = Next;
  }

  auto EndsWithBreak = [](const std::string& S, size_t At) {
    return At == 0 || S[At - 1] == '\n';
  };
  if (SectionSeen) {
    std::string Insert = NewLine + Eol;
    // The section's last line is also the end of the file and has no break; without one the new
    // key would be glued to it.
    if (!EndsWithBreak(Content, SectionEnd)) Insert = Eol + Insert;
    Content.insert(SectionEnd, Insert);
  } else {
    // An empty file counts as ending in a break, so it does not start with a blank line.
    if (!EndsWithBreak(Content, Content.size())) Content += Eol;
    Content += "[" + std::string(Section) + "]" + Eol + NewLine + Eol;
  }
  return Mark + Content;
}

// The whole file; false (reported unless the file is missing) when it cannot be read
// completely.
bool ReadWhole(const std::string& Path, std::string& Content) {
  std::string Reason;
  // A missing file is normal and gets no message, but a file that exists and cannot be read does.
  // Both return false.
  switch (ReadFileLocked(Path, Content, Reason)) {
    case TLockedRead::lrRead:
      return true;
    case TLockedRead::lrFailed:
      ReadFailed(Path, Reason);
      return false;
    case TLockedRead::lrMissing:
      break;
  }
  return false;
}

}  // namespace

std::optional<TIniFile::TStamp> TIniFile::Stamp() const { return FileStamp(FFileName); }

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
      // One pair of matching quotes is removed after trimming, so quotes preserve blanks at the
      // ends of a value. The size check leaves a lone quote character as it is.
      if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
          Value.back() == Value.front()) {
        Value = Value.substr(1, Value.size() - 2);
      }
      // The limit is in bytes and applies after the quotes are gone.
      return std::string(Value.substr(0, MaxValueLength));
    }
  }
  return std::string(Default);
}

// Accepts blanks around an optional sign, then decimal digits or hexadecimal ones after "0x" or
// "$". Anything left over, as in "12px", makes the whole text invalid instead of ending the
// number.
std::optional<int32_t> TIniFile::ParseInteger(std::string_view Text) {
  Text = Trim(Text);
  bool Negative = false;
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  unsigned Base = 10;
  // At least one digit must follow the prefix; a bare "0x" stays decimal and fails at the "x".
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
    // Tested after each digit, so Value is at most 32 bits wide before the next multiplication and
    // the 64-bit arithmetic cannot overflow, however long the text.
    if (Value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (Base == 16) {
    // Hexadecimal is a bit pattern: "$FFFFFFFF" is -1.
    const auto Bits = static_cast<int32_t>(static_cast<uint32_t>(Value));
    // Negated as unsigned, because negating INT32_MIN as a signed number would overflow. "-$10"
    // gives -16 and "-$FFFFFFFF" gives 1.
    return Negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(Bits)) : Bits;
  }
  if (Negative) {
    // The negative range reaches one further: "-2147483648" is valid while "2147483648" is not.
    // The negation below is done in 64 bits for the same reason.
    if (Value > 0x80000000ull) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(Value));
  }
  if (Value > 0x7FFFFFFFull) return std::nullopt;
  return static_cast<int32_t>(Value);
}

int32_t TIniFile::ReadInteger(std::string_view Section, std::string_view Key,
                              int32_t Default) const {
  const std::string Text = ReadString(Section, Key, "");
  // Text that is not a number in range counts as no setting at all and gives Default, not 0.
  return ParseInteger(Text).value_or(Default);
}

bool TIniFile::ReadBool(std::string_view Section, std::string_view Key, bool Default) const {
  // Works on numbers only: "2" and "-1" are true, while words such as "yes" do not parse and leave
  // Default.
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

bool TIniFile::WriteString(std::string_view Section, std::string_view Key,
                           std::string_view Value) {
  // A line break in a value would split it into lines of its own; keep the first line.
  Value = Value.substr(0, Value.find_first_of("\r\n"));
  // The edit is passed as a function of the old content, so it applies to the text the locked
  // update supplies and not to a copy read earlier.
  const TLockedUpdate Update = UpdateFileLocked(
      FFileName, [&](const std::string& Old) { return WithKey(Old, Section, Key, Value); });
  if (Update.Failure) return WriteFailed(Update.Path, Update.Failure.Step, Update.Failure.Reason);
  // The new settings are in the file at this point, so this is reported but still counts as
  // success.
  if (Update.CutShort) {
    Report(Update.Path, "could not cut " + Update.Path + " to length (" + Update.CutShort.Reason +
                            "); its new settings are followed by blank lines.");
  }
  ForgetReports(Update.Path);
  return true;
}

bool TIniFile::WriteInteger(std::string_view Section, std::string_view Key, int32_t Value) {
  return WriteString(Section, Key, std::to_string(Value));
}

}  // namespace korvala
