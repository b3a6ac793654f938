/*
 * Checks the text of TXSErrorLog's time stamps and the order and merging of its lines. At builds
 * local times for both tests, and the second replaces the log's clock so that minutes pass on
 * demand.
 */
#include "render/XSErrorLog.h"

#include <gtest/gtest.h>

#include "platform/Process.h"
#include "tests/support/TempDir.h"

namespace korvala {
namespace {

// A fixed local time: 2026-12-12 13:05:00.
std::time_t At(int Hour, int Minute, int Second = 0) {
  std::tm T{};
  // Years count from 1900 and months from 0, so 126 and 11 mean December 2026.
  T.tm_year = 126;
  T.tm_mon = 11;
  T.tm_mday = 12;
  T.tm_hour = Hour;
  T.tm_min = Minute;
  T.tm_sec = Second;
  // A negative value lets mktime work out whether daylight saving applies.
  T.tm_isdst = -1;
  return std::mktime(&T);
}

TEST(ErrorLog, StampFormat) {
  struct Case {
    int Hour, Minute;
    const char* Stamp;
  };
  // On the 12-hour clock hour 0 is shown as 12 AM and hour 12 as 12 PM.
  for (const Case& C : {Case{13, 5, "Saturday, December 12, 2026, 01:05 PM"},
                        Case{0, 0, "Saturday, December 12, 2026, 12:00 AM"},
                        Case{11, 59, "Saturday, December 12, 2026, 11:59 AM"},
                        Case{12, 30, "Saturday, December 12, 2026, 12:30 PM"}}) {
    const std::time_t T = At(C.Hour, C.Minute);
    EXPECT_EQ(TXSErrorLog::FormatStamp(LocalTime(T)), C.Stamp);
  }
  std::tm FirstOfMay{};
  FirstOfMay.tm_year = 127;
  FirstOfMay.tm_mon = 4;
  FirstOfMay.tm_mday = 1;
  // No mktime call fills in the weekday here, so it is set by hand; 6 is Saturday.
  FirstOfMay.tm_wday = 6;
  FirstOfMay.tm_hour = 9;
  FirstOfMay.tm_min = 7;
  EXPECT_EQ(TXSErrorLog::FormatStamp(FirstOfMay), "Saturday, May 1, 2027, 09:07 AM");
}

TEST(ErrorLog, NewestFirstRepeatsInOneMinuteOnce) {
  test::TTempDir Dir;
  TXSErrorLog Log(Dir.File("render.log"));
  std::time_t Now = At(13, 5, 1);
  // Captured by reference, so each later assignment to Now moves the log's clock.
  Log.Now = [&] { return Now; };
  Log.AddLine("A");
  Now = At(13, 5, 59);
  Log.AddLine("A");  // same minute: kept once
  Log.AddLine("B");
  Log.AddLine("A");  // alternating messages each get a line
  Now = At(13, 6, 0);
  Log.AddLine("A");  // the next minute: a new line on top
  const std::string P = "[Saturday, December 12, 2026, 01:0";
  const std::vector<std::string> Expected = {P + "6 PM] A", P + "5 PM] A", P + "5 PM] B", P + "5 PM] A"};
  EXPECT_EQ(Log.Lines, Expected);
  std::string File;
  for (const std::string& L : Expected) File += L + "\r\n";
  EXPECT_EQ(Dir.Read("render.log"), File);
}

}  // namespace
}  // namespace korvala
