// Screenshots written in the background: the window hands over a copy of the picture
// and goes on at once; a background writer names the file (by the time the picture was
// taken, unique within the folder), writes the PNG and says on stderr where it went.
#pragma once

#include <ctime>
#include <functional>
#include <mutex>
#include <string>

#include "base/BackgroundWriter.h"
#include "platform/ImageFiles.h"

namespace korvala {

class TScreenshotWriter {
 public:
  // Reports each result: the file written, or an empty name and the reason.
  using TReport = std::function<void(const std::string& FileName, const std::string& Error)>;

  TScreenshotWriter();  // destroyed, it first writes what is queued

  void SetFolder(const std::string& Folder);  // where the files go; created when needed
  void SetReport(TReport Report);             // the default: ReportOnStderr
  static void ReportOnStderr(const std::string& FileName, const std::string& Error);
  // Queues Picture, taken at Time; never waits for the disk.
  void Save(TImage Picture, const std::tm& Time);
  void Flush();  // waits until everything queued is written (tests)

 private:
  std::mutex FLock;  // the folder and the report, set from other threads
  std::string FFolder;
  TReport FReport;
  TBackgroundWriter FWriter;  // last: its jobs use the members above until it has ended
};

// Writes Picture into Folder as a new file named for Time; returns its path, or an
// empty string with the reason in Error.
std::string WriteScreenshot(const TImage& Picture, const std::tm& Time, const std::string& Folder,
                            std::string& Error);

}  // namespace korvala
