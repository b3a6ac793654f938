// OutputFile: how the tools write what they make. The bytes go to a fresh temporary
// beside the output, created exclusively (a name already there, link or not, is never
// opened), are flushed to the disk and renamed over the output in one step. Readers and
// other builds see the old file or the complete new one, never a mixture; a failure
// leaves the old file and no temporary. An output that is one of the inputs is refused
// before anything is written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvala::tools {

// Throws std::runtime_error when Output names the same file as one of Inputs
// (same device and inode: also through symbolic and hard links). Missing files match
// nothing.
void RefuseInputAsOutput(const std::filesystem::path& Output,
                         const std::vector<std::filesystem::path>& Inputs);

class TOutputFile {
 public:
  // Creates the temporary in Output's folder; throws std::runtime_error naming Output.
  explicit TOutputFile(std::filesystem::path Output);
  ~TOutputFile();  // removes the temporary unless Commit succeeded
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  void Write(const void* Data, size_t Size);  // all of it, or throws
  void Write(std::string_view Bytes) { Write(Bytes.data(), Bytes.size()); }
  // Flushes to the disk, renames the temporary over Output and flushes the folder.
  void Commit();
  const std::filesystem::path& Temporary() const { return FTemporary; }

 private:
  [[noreturn]] void Fail(const std::string& What, int Error);
  void Discard();

  std::filesystem::path FOutput;
  std::filesystem::path FTemporary;
  int FFile = -1;
};

// Output replaced by Bytes through a TOutputFile.
void WriteOutputFile(const std::filesystem::path& Output, std::string_view Bytes);

}  // namespace korvala::tools
