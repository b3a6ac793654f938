#include "platform/Screenshots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/Paths.h"
#include "platform/WindowControls.h"

namespace korvala {

std::string WriteScreenshot(const TImage& Picture, const std::tm& Time, const std::string& Folder,
                            std::string& Error) {
  std::error_code Failed;
  std::filesystem::create_directories(Folder, Failed);
  if (Failed) {
    Error = "cannot make the folder " + Folder + ": " + Failed.message();
    return {};
  }
  // The name is claimed by creating the file exclusively, so two pictures of the same
  // second (or two games) never overwrite one another.
  for (int32_t Number = 1; Number < 1000; ++Number) {
    const std::string Path = JoinPath(Folder, ScreenshotName(Time, Number));
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Fd < 0 && errno == EEXIST) continue;
    if (Fd < 0) {
      Error = "cannot create " + Path + ": " + std::strerror(errno);
      return {};
    }
    ::close(Fd);
    if (!SavePng(Picture, Path)) {
      std::filesystem::remove(Path, Failed);
      Error = "cannot write " + Path;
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

TScreenshotWriter::TScreenshotWriter() : FReport(ReportOnStderr) {}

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
    std::lock_guard Lock(FLock);
    Folder = FFolder;
  }
  FWriter.Add([this, Picture = std::move(Picture), Time, Folder = std::move(Folder)] {
    TReport Report;
    {
      std::lock_guard Lock(FLock);
      Report = FReport;
    }
    std::string Error;
    const std::string Path = WriteScreenshot(Picture, Time, Folder, Error);
    if (Report) Report(Path, Error);
  });
}

void TScreenshotWriter::Flush() { FWriter.Flush(); }

}  // namespace korvala
