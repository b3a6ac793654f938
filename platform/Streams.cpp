/*
 * Holds the position arithmetic shared by file and memory streams, and the memory stream's growing
 * buffer. Both Seek methods use SeekTarget, which accepts a position past the end; a later memory
 * write there zeroes the gap. In a memory stream FSize counts the valid bytes and FCapacity the
 * allocated ones, and growth goes through Reserve before any byte is stored.
 */
#include "platform/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace korvala {
namespace {

// The position Seek arrives at, or EStreamError when it would lie before the start
// or outside the 64-bit range.
int64_t SeekTarget(int64_t Current, int64_t End, int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = 0;
  switch (Origin) {
    case TSeekOrigin::soBeginning:
      Base = 0;
      break;
    case TSeekOrigin::soCurrent:
      Base = Current;
      break;
    case TSeekOrigin::soEnd:
      Base = End;
      break;
  }
  int64_t Target = 0;
  // The checked addition avoids signed overflow, which is undefined. From an end of 100, an offset
  // of -101 gives -1 and throws, while 20 gives 120 and stands.
  if (__builtin_add_overflow(Base, Offset, &Target) || Target < 0) {
    throw EStreamError("Stream seek to an invalid position (" + std::to_string(Offset) + ")");
  }
  return Target;
}

}  // namespace

void TStream::ReadBuffer(void* Buffer, size_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EStreamError(StreamReadError);
}

// ---------------------------------------------------------------------------
// TFileStream: opening, reading and the size are the system's (StreamsPosix.cpp,
// StreamsWindows.cpp).

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (Origin == TSeekOrigin::soCurrent && Offset == 0) return FPosition;
  // Size() asks the system and can throw, so it is called only when seeking from the end.
  FPosition = SeekTarget(FPosition, Origin == TSeekOrigin::soEnd ? Size() : 0, Offset, Origin);
  return FPosition;
}

// ---------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::TMemoryStream(const void* Data, size_t Count) {
  if (Count == 0) return;
  Reserve(Count, true);
  std::memcpy(FMemory.get(), Data, Count);
  FSize = Count;
}

size_t TMemoryStream::Read(void* Buffer, size_t Count) {
  if (FPosition >= FSize) return 0;
  const size_t N = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FMemory.get() + FPosition, N);
  FPosition += N;
  return N;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  FPosition = static_cast<size_t>(
      SeekTarget(static_cast<int64_t>(FPosition), static_cast<int64_t>(FSize), Offset, Origin));
  return static_cast<int64_t>(FPosition);
}

void TMemoryStream::Reserve(size_t MinCapacity, bool Exact) {
  if (MinCapacity <= FCapacity) return;
  size_t NewCapacity = MinCapacity;
  // Growing by half keeps small writes from copying the contents each time: at capacity 100, a
  // need for 101 allocates 150.
  if (!Exact) NewCapacity = std::max(MinCapacity, FCapacity + FCapacity / 2);
  std::unique_ptr<uint8_t[]> NewMemory(new uint8_t[NewCapacity]);  // left uninitialised, as it is overwritten
  if (FSize != 0) std::memcpy(NewMemory.get(), FMemory.get(), FSize);
  FMemory = std::move(NewMemory);
  FCapacity = NewCapacity;
}

size_t TMemoryStream::Write(const void* Buffer, size_t Count) {
  if (Count == 0) return 0;
  // Compared by subtraction, because FPosition + Count could itself wrap round.
  if (Count > std::numeric_limits<size_t>::max() - FPosition) throw EStreamError("Stream write error");
  const size_t End = FPosition + Count;
  if (End > FSize) {
    Reserve(End, false);
    // Bytes between the old end and a position set past it read as zero.
    if (FPosition > FSize) std::memset(FMemory.get() + FSize, 0, FPosition - FSize);
    FSize = End;
  }
  std::memcpy(FMemory.get() + FPosition, Buffer, Count);
  FPosition = End;
  return Count;
}

void TMemoryStream::SetSize(size_t NewSize) {
  if (NewSize > FSize) {
    Reserve(NewSize, true);
    // After an earlier shrink the buffer still holds old bytes beyond FSize, so the new part is
    // cleared even when Reserve allocates nothing.
    std::memset(FMemory.get() + FSize, 0, NewSize - FSize);
  }
  FSize = NewSize;
  FPosition = std::min(FPosition, FSize);
}

void TMemoryStream::CopyFrom(TStream& Source, size_t Count) {
  if (Count == 0) return;
  if (Count > std::numeric_limits<size_t>::max() - FPosition) throw EStreamError("Stream write error");
  const size_t OldSize = FSize;
  const size_t End = FPosition + Count;
  if (End > FSize) {
    Reserve(End, true);
    if (FPosition > FSize) std::memset(FMemory.get() + FSize, 0, FPosition - FSize);
    FSize = End;
  }
  try {
    Source.ReadBuffer(FMemory.get() + FPosition, Count);
  } catch (...) {
    // FPosition has not moved yet, so only the size is put back. The larger buffer stays, and
    // bytes within the old size may already be overwritten by what Source did deliver.
    FSize = OldSize;
    throw;
  }
  FPosition = End;
}

}  // namespace korvala
