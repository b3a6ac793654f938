// An optional log for the rendering classes' failures: lines kept in memory, newest
// first, each stamped with the local date and time to the minute, and the whole file
// rewritten after every new line. A message repeated within the same minute is kept
// once. The game itself attaches no log, so its failures are raised instead.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace korvala {

class TXSErrorLog {
 public:
  explicit TXSErrorLog(std::string Name) : FileName(std::move(Name)) {}

  std::string FileName;
  std::vector<std::string> Lines;  // newest first
  // The wall clock the stamps come from; replaceable for tests.
  std::function<std::time_t()> Now = [] { return std::time(nullptr); };

  // Adds "[<stamp>] Text" at the top unless it equals the top line, then rewrites the
  // file (CR LF after every line). Raises std::runtime_error when the file cannot be
  // written; the old file is then left as it was.
  void AddLine(const std::string& Text);

  // "Saturday, December 12, 2026, 01:05 PM": weekday, month, day without a leading
  // zero, year, hour on the 12-hour clock and minutes, AM before noon.
  static std::string FormatStamp(const std::tm& Time);
};

}  // namespace korvala
