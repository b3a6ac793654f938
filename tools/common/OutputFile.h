// OutputFile: how the tools write what they make, through a TDurableFile
// (platform/DurableFile.h): the bytes go to a new file beside the output (an existing
// name, link or not, is never opened), are flushed to the disk and renamed over the
// output in one step. Readers and other builds see the old file or the complete new
// one, never a mixture; a failure leaves the old file and no temporary. An output that
// is one of the inputs is refused before anything is written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DurableFile.h"

namespace korvala::tools {

// Throws std::runtime_error when Output names the same file as one of Inputs
// (same device and inode: also through symbolic and hard links). Missing files match
// nothing.
void RefuseInputAsOutput(const std::filesystem::path& Output,
                         const std::vector<std::filesystem::path>& Inputs);

class TOutputFile {
 public:
  // Creates the new file in Output's folder; throws std::runtime_error naming Output.
  explicit TOutputFile(std::filesystem::path Output);

  void Write(const void* Data, size_t Size);  // all of it, or throws
  void Write(std::string_view Bytes) { Write(Bytes.data(), Bytes.size()); }
  // Flushes to the disk, renames the new file over Output and flushes the folder.
  void Commit();

 private:
  [[noreturn]] void Fail();

  std::filesystem::path FOutput;
  TDurableFile FFile;
  bool FOpen = false;
};

// Output replaced by Bytes through a TOutputFile.
void WriteOutputFile(const std::filesystem::path& Output, std::string_view Bytes);

}  // namespace korvala::tools
