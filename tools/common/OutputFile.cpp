#include "tools/common/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace fs = std::filesystem;

namespace korvala::tools {

void RefuseInputAsOutput(const fs::path& Output, const std::vector<fs::path>& Inputs) {
  struct stat Out;
  if (stat(Output.c_str(), &Out) != 0) return;  // nothing there yet: no input either
  for (const fs::path& Input : Inputs) {
    struct stat In;
    if (stat(Input.c_str(), &In) == 0 && In.st_dev == Out.st_dev && In.st_ino == Out.st_ino) {
      throw std::runtime_error("the output " + Output.string() + " is the input " + Input.string() +
                               "; choose another output");
    }
  }
}

TOutputFile::TOutputFile(fs::path Output) : FOutput(std::move(Output)) {
  // A file-size limit then fails a write with EFBIG, which is reported and cleaned up,
  // instead of killing the tool with its temporary left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  const fs::path Name = FOutput.filename();
  if (Name.empty() || Name == "." || Name == "..") {
    throw std::runtime_error("cannot write " + FOutput.string() + ": not a file name");
  }
  const fs::path Folder = FOutput.has_parent_path() ? FOutput.parent_path() : fs::path(".");
  // mkstemp opens with O_CREAT | O_EXCL: an existing name, a symbolic link included,
  // is never followed; it picks another name instead.
  std::string Pattern = (Folder / ("." + Name.string() + ".XXXXXX")).string();
  FFile = mkostemp(Pattern.data(), O_CLOEXEC);
  if (FFile < 0) {
    const int Error = errno;
    throw std::runtime_error("cannot write " + FOutput.string() + ": cannot create a file in " +
                             Folder.string() + ": " + std::strerror(Error));
  }
  FTemporary = Pattern;
  // mkstemp makes the file private; the output gets the usual permissions.
  const mode_t Mask = umask(0);
  umask(Mask);
  if (fchmod(FFile, 0666 & ~Mask) != 0) Fail("cannot set its permissions", errno);
}

TOutputFile::~TOutputFile() { Discard(); }

void TOutputFile::Discard() {
  if (FFile >= 0) close(FFile);
  FFile = -1;
  if (!FTemporary.empty()) unlink(FTemporary.c_str());
  FTemporary.clear();
}

void TOutputFile::Fail(const std::string& What, int Error) {
  Discard();
  throw std::runtime_error("cannot write " + FOutput.string() + ": " + What + ": " + std::strerror(Error));
}

void TOutputFile::Write(const void* Data, size_t Size) {
  if (FFile < 0) throw std::logic_error("TOutputFile written after Commit");
  const char* Next = static_cast<const char*>(Data);
  while (Size > 0) {
    const ssize_t Done = write(FFile, Next, Size);
    if (Done < 0) {
      if (errno == EINTR) continue;
      Fail("writing", errno);
    }
    Next += Done;
    Size -= static_cast<size_t>(Done);
  }
}

void TOutputFile::Commit() {
  if (FFile < 0) throw std::logic_error("TOutputFile committed twice");
  if (fsync(FFile) != 0) Fail("flushing", errno);
  const int File = FFile;
  FFile = -1;
  if (close(File) != 0) Fail("closing", errno);
  if (rename(FTemporary.c_str(), FOutput.c_str()) != 0) Fail("replacing it", errno);
  FTemporary.clear();
  // The rename itself reaches the disk with the folder; a folder that cannot be
  // flushed (some file systems refuse) does not undo a finished write.
  const fs::path Folder = FOutput.has_parent_path() ? FOutput.parent_path() : fs::path(".");
  const int Dir = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir >= 0) {
    fsync(Dir);
    close(Dir);
  }
}

void WriteOutputFile(const fs::path& Output, std::string_view Bytes) {
  TOutputFile File(Output);
  File.Write(Bytes);
  File.Commit();
}

}  // namespace korvala::tools
