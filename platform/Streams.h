// Byte streams: an abstract stream with a position, a read-only file stream and a
// growable in-memory stream. The package reader and the loaders read through these;
// a loader hands its caller a memory stream that the caller then owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace korvala {

// A stream that cannot deliver what was asked of it. ReadBuffer raises it with
// the message "Stream read error" when the stream ends early.
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that could not be opened; the message names the file and the reason.
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

inline constexpr const char* StreamReadError = "Stream read error";

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Reads up to Count bytes at the position and advances past them. Returns the
  // number read, which is less than Count only at the end of the stream.
  virtual size_t Read(void* Buffer, size_t Count) = 0;
  // Moves the position and returns the new one. A position past the end is allowed
  // (reads there return 0); one before the start raises EStreamError.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  // Number of bytes in the stream now.
  virtual int64_t Size() const = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Position) { Seek(Position, TSeekOrigin::soBeginning); }

  // Reads exactly Count bytes or raises EStreamError("Stream read error"). After a
  // short read the position is wherever the stream stopped.
  void ReadBuffer(void* Buffer, size_t Count);
};

// A file opened read-only. Linux has no mandatory share modes, so "deny writers"
// is a promise of the programs that write packages (they replace files by rename).
class TFileStream final : public TStream {
 public:
  // Opens FileName for reading; raises EFOpenError when it cannot.
  explicit TFileStream(const std::string& FileName);
  ~TFileStream() override;

  size_t Read(void* Buffer, size_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() const override;  // the file's size on disk now

  const std::string& FileName() const { return FFileName; }

 private:
  int Fd() const { return static_cast<int>(FHandle); }

  std::string FFileName;
  intptr_t FHandle = -1;  // a descriptor, or on Windows a HANDLE
  int64_t FPosition = 0;
};

// Bytes in memory that grow as they are written. Memory() stays valid until the
// next call that changes the size.
class TMemoryStream final : public TStream {
 public:
  TMemoryStream() = default;
  // A stream holding a copy of Count bytes from Data, positioned at 0.
  TMemoryStream(const void* Data, size_t Count);

  size_t Read(void* Buffer, size_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() const override { return static_cast<int64_t>(FSize); }

  // Writes Count bytes at the position, growing the stream as needed; returns Count.
  size_t Write(const void* Buffer, size_t Count);
  // Sets the size; new bytes are zero. The position is kept unless it lies past
  // the new end, in which case it moves to the end.
  void SetSize(size_t NewSize);
  // Reads exactly Count bytes of Source at its position straight into this stream
  // at this stream's position, growing it once. Raises EStreamError("Stream read
  // error") if Source ends first; this stream then keeps its old size.
  void CopyFrom(TStream& Source, size_t Count);

  const uint8_t* Memory() const { return FMemory.get(); }
  uint8_t* Memory() { return FMemory.get(); }

 private:
  // Makes room for at least MinCapacity bytes, keeping the contents.
  void Reserve(size_t MinCapacity, bool Exact);

  std::unique_ptr<uint8_t[]> FMemory;
  size_t FSize = 0;
  size_t FCapacity = 0;
  size_t FPosition = 0;
};

}  // namespace korvala
