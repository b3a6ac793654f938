// The whole-file writes both systems share: a durable file begun, written, committed.
#include "platform/DurableFile.h"

namespace korvala {

TFileFailure WriteFileDurably(const std::string& Target, std::string_view Bytes) {
  TDurableFile File;
  if (File.Begin(Target) && File.Write(Bytes)) File.Commit();
  return File.Failure();
}

TDurableFile::TResult CreateFileDurably(const std::string& Target, std::string_view Bytes,
                                        TFileFailure& Failure) {
  TDurableFile File;
  TDurableFile::TResult Result = TDurableFile::dfFailed;
  if (File.Begin(Target) && File.Write(Bytes)) Result = File.Commit(TDurableFile::dcCreateOnly);
  Failure = File.Failure();
  return Result;
}

}  // namespace korvala
