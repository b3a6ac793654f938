/*
 * Refuses an output that is also an input, and takes a TDurableFile through begin, write and
 * commit, turning its failures into std::runtime_error messages that name the output. FOpen
 * carries the state: it is set once the constructor has begun the file and cleared by Commit or a
 * failure, after which Write and Commit throw std::logic_error. RefuseInputAsOutput has to be
 * called separately, before a TOutputFile is made, since the class does not check inputs.
 */
#include "tools/common/OutputFile.h"

#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace korvala::tools {

void RefuseInputAsOutput(const fs::path& Output, const std::vector<fs::path>& Inputs) {
  for (const fs::path& Input : Inputs) {
    std::error_code Missing;  // either side missing: no match
    if (fs::equivalent(Output, Input, Missing)) {
      throw std::runtime_error("the output " + Output.string() + " is the input " + Input.string() +
                               "; choose another output");
    }
  }
}

TOutputFile::TOutputFile(fs::path Output) : FOutput(std::move(Output)) {
  // "out/" has an empty filename and "a/.." has "..": such paths name folders, so they are refused
  // before a file is begun.
  const fs::path Name = FOutput.filename();
  if (Name.empty() || Name == "." || Name == "..") {
    throw std::runtime_error("cannot write " + FOutput.string() + ": not a file name");
  }
  if (!FFile.Begin(FOutput.string())) {
    const fs::path Folder = FOutput.has_parent_path() ? FOutput.parent_path() : fs::path(".");
    throw std::runtime_error("cannot write " + FOutput.string() + ": cannot create a file in " +
                             Folder.string() + ": " + FFile.Failure().Reason);
  }
  FOpen = true;
}

void TOutputFile::Fail() {
  FOpen = false;
  throw std::runtime_error("cannot write " + FOutput.string() + ": " + FFile.Failure().Step + ": " +
                           FFile.Failure().Reason);
}

void TOutputFile::Write(const void* Data, size_t Size) {
  if (!FOpen) throw std::logic_error("TOutputFile written after Commit");
  if (!FFile.Write(Data, Size)) Fail();
}

void TOutputFile::Commit() {
  if (!FOpen) throw std::logic_error("TOutputFile committed twice");
  if (FFile.Commit() != TDurableFile::dfDone) Fail();
  FOpen = false;
}

void WriteOutputFile(const fs::path& Output, std::string_view Bytes) {
  TOutputFile File(Output);
  File.Write(Bytes);
  File.Commit();
}

}  // namespace korvala::tools
