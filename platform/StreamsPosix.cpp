// TFileStream on POSIX systems: a descriptor read with pread at the stream's position.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Streams.h"

namespace korvala {

TFileStream::TFileStream(const std::string& FileName) : FFileName(FileName) {
  FHandle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (FHandle < 0) {
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
  }
  struct stat Info {};
  // Opening a directory read-only succeeds on POSIX systems, so it is turned away here.
  if (::fstat(Fd(), &Info) != 0 || S_ISDIR(Info.st_mode)) {
    // Taken before close can change errno. Info starts zeroed, so after a failed fstat S_ISDIR is
    // false and errno gives the reason.
    const int Error = S_ISDIR(Info.st_mode) ? EISDIR : errno;
    ::close(Fd());
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(Error));
  }
}

TFileStream::~TFileStream() { ::close(Fd()); }

size_t TFileStream::Read(void* Buffer, size_t Count) {
  auto* Out = static_cast<uint8_t*>(Buffer);
  size_t Done = 0;
  while (Done < Count) {
    // pread takes off_t; chunks of at most 1 GiB keep every call well inside ssize_t.
    const size_t Chunk = std::min<size_t>(Count - Done, size_t{1} << 30);
    // pread takes the position as an argument and leaves the descriptor's own offset alone, so
    // FPosition is the only position there is.
    const ssize_t Got = ::pread(Fd(), Out + Done, Chunk, static_cast<off_t>(FPosition));
    if (Got < 0) {
      // An interrupted call delivered nothing and is simply repeated.
      if (errno == EINTR) continue;
      throw EStreamError("Cannot read file \"" + FFileName + "\". " + std::strerror(errno));
    }
    if (Got == 0) break;
    Done += static_cast<size_t>(Got);
    // Advanced with each chunk, so if a later one throws, the position stands just after the bytes
    // already read.
    FPosition += Got;
  }
  return Done;
}

int64_t TFileStream::Size() const {
  struct stat Info {};
  if (::fstat(Fd(), &Info) != 0) {
    throw EStreamError("Cannot read file \"" + FFileName + "\". " + std::strerror(errno));
  }
  return static_cast<int64_t>(Info.st_size);
}

}  // namespace korvala
