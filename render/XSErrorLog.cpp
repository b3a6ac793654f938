#include "render/XSErrorLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace korvala {

namespace {

constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string TXSErrorLog::FormatStamp(const std::tm& Time) {
  const int Hour12 = Time.tm_hour % 12 == 0 ? 12 : Time.tm_hour % 12;
  char Buffer[96];
  std::snprintf(Buffer, sizeof Buffer, "%s, %s %d, %d, %02d:%02d %s", kWeekdays[Time.tm_wday % 7],
                kMonths[Time.tm_mon % 12], Time.tm_mday, Time.tm_year + 1900, Hour12, Time.tm_min,
                Time.tm_hour < 12 ? "AM" : "PM");
  return Buffer;
}

void TXSErrorLog::AddLine(const std::string& Text) {
  const std::time_t Seconds = Now();
  std::tm Local{};
  localtime_r(&Seconds, &Local);
  std::string Line = "[" + FormatStamp(Local) + "] " + Text;
  if (!Lines.empty() && Lines.front() == Line) return;
  Lines.insert(Lines.begin(), std::move(Line));

  std::string Content;
  for (const std::string& L : Lines) Content += L + "\r\n";
  // Written beside the file and renamed over it, so a failed write keeps the old log.
  const std::string Temporary = FileName + ".tmp";
  std::FILE* File = std::fopen(Temporary.c_str(), "wb");
  bool Written = File && std::fwrite(Content.data(), 1, Content.size(), File) == Content.size();
  const int Error = errno;
  if (File) Written = (std::fclose(File) == 0) && Written;
  if (!Written || std::rename(Temporary.c_str(), FileName.c_str()) != 0) {
    const std::string Reason = std::strerror(Written ? errno : Error);
    std::remove(Temporary.c_str());
    throw std::runtime_error("Cannot write the error log " + FileName + ": " + Reason);
  }
}

}  // namespace korvala
