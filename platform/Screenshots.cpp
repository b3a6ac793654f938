/*
 * Turns pictures into PNG files through queued jobs and passes the outcome to a callback. Save
 * pairs the picture with the current folder and queues a job, which runs WriteScreenshot and hands
 * its path or error to the report. FLock is held just long enough to copy or replace the folder or
 * the report, not while a file is written.
 */
#include "platform/Screenshots.h"

#include <cstdio>
#include <filesystem>

#include "platform/DurableFile.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/WindowControls.h"

namespace korvala {

std::string WriteScreenshot(const TImage& Picture, const std::tm& Time, const std::string& Folder,
                            std::string& Error) {
  std::error_code Failed;
  // A folder that already exists is no error here.
  std::filesystem::create_directories(FsPath(Folder), Failed);
  if (Failed) {
    Error = "cannot make the folder " + Folder + ": " + Failed.message();
    return {};
  }
  // The picture is encoded once, then written under the first free name of its second:
  // the file appears only whole (see DurableFile.h), and never over another picture.
  std::string Bytes;
  if (!EncodePng(Picture, Bytes)) {
    Error = "cannot encode the picture as PNG";
    return {};
  }
  // With numbers 1 and 2 taken, the third pass writes; after 999 taken names it gives up.
  for (int32_t Number = 1; Number < 1000; ++Number) {
    const std::string Path = JoinPath(Folder, ScreenshotName(Time, Number));
    TFileFailure Failure;
    const TDurableFile::TResult Written = CreateFileDurably(Path, Bytes, Failure);
    if (Written == TDurableFile::dfExists) continue;
    if (Written == TDurableFile::dfFailed) {
      Error = "cannot write " + Path + ": " + Failure.Step + ": " + Failure.Reason;
      return {};
    }
    return Path;
  }
  Error = "too many screenshots of the same second in " + Folder;
  return {};
}

void TScreenshotWriter::ReportOnStderr(const std::string& FileName, const std::string& Error) {
  if (Error.empty()) {
    std::fprintf(stderr, "Korvala: screenshot saved to %s\n", FileName.c_str());
  } else {
    std::fprintf(stderr, "Korvala: screenshot not saved: %s\n", Error.c_str());
  }
}

TScreenshotWriter::TScreenshotWriter() : FReport(ReportOnStderr), FWriter(SystemHasThreads()) {}

void TScreenshotWriter::SetFolder(const std::string& Folder) {
  std::lock_guard Lock(FLock);
  FFolder = Folder;
}

void TScreenshotWriter::SetReport(TReport Report) {
  std::lock_guard Lock(FLock);
  FReport = std::move(Report);
}

void TScreenshotWriter::Save(TImage Picture, const std::tm& Time) {
  std::string Folder;
  {
    // The lock ends before Add: a job run inside that call would lock FLock again and hang.
    std::lock_guard Lock(FLock);
    Folder = FFolder;
  }
  // The folder is fixed now, but the report is read when the job runs, so a later SetReport still
  // affects queued pictures.
  FWriter.Add([this, Picture = std::move(Picture), Time, Folder = std::move(Folder)] {
    TReport Report;
    {
      std::lock_guard Lock(FLock);
      Report = FReport;
    }
    std::string Error;
    const std::string Path = WriteScreenshot(Picture, Time, Folder, Error);
    // Called without the lock, so a report may itself call SetFolder or SetReport.
    if (Report) Report(Path, Error);
  });
}

void TScreenshotWriter::Flush() { FWriter.Flush(); }

}  // namespace korvala
