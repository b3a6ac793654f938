/*
 * Stamps each new message with the local time, puts it on top of Lines and writes the whole list
 * out again as the file's content.
 */
#include "render/XSErrorLog.h"

#include <cstdio>
#include <stdexcept>

#include "platform/DurableFile.h"
#include "platform/Process.h"

namespace korvala {

namespace {

constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string TXSErrorLog::FormatStamp(const std::tm& Time) {
  // Hours 0 and 12 both show as 12, told apart by AM and PM; 13 becomes 1.
  const int Hour12 = Time.tm_hour % 12 == 0 ? 12 : Time.tm_hour % 12;
  char Buffer[96];
  std::snprintf(Buffer, sizeof Buffer, "%s, %s %d, %d, %02d:%02d %s", kWeekdays[Time.tm_wday % 7],
                kMonths[Time.tm_mon % 12], Time.tm_mday, Time.tm_year + 1900, Hour12, Time.tm_min,
                Time.tm_hour < 12 ? "AM" : "PM");
  return Buffer;
}

void TXSErrorLog::AddLine(const std::string& Text) {
  const std::time_t Seconds = Now();
  const std::tm Local = LocalTime(Seconds);
  std::string Line = "[" + FormatStamp(Local) + "] " + Text;
  // The stamp is part of the comparison and stops at minutes, so a repeat in a later minute is
  // kept. So is one that follows a different line, since only the top line is compared.
  if (!Lines.empty() && Lines.front() == Line) return;
  Lines.insert(Lines.begin(), std::move(Line));

  std::string Content;
  for (const std::string& L : Lines) Content += L + "\r\n";
  // Replaced whole, so a failed write keeps the old log.
  if (const TFileFailure Failure = WriteFileDurably(FileName, Content)) {
    throw std::runtime_error("Cannot write the error log " + FileName + ": " + Failure.Reason);
  }
}

}  // namespace korvala
