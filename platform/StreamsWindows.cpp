// TFileStream on Windows: a handle opened wide (the name is UTF-8 inside the program),
// read at the stream's position with an OVERLAPPED offset, shared so that the file may
// be read, replaced or removed by others meanwhile, as on Linux.
#include <windows.h>

#include <algorithm>

#include "platform/Streams.h"
#include "platform/Win32Error.h"
#include "text/Utf16.h"

namespace korvala {

namespace {
HANDLE AsHandle(intptr_t Handle) { return reinterpret_cast<HANDLE>(Handle); }
}  // namespace

TFileStream::TFileStream(const std::string& FileName) : FFileName(FileName) {
  const HANDLE File = CreateFileW(Utf16(FileName).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    // A folder cannot be opened as a file at all here.
    const DWORD Attributes = GetFileAttributesW(Utf16(FileName).c_str());
    const bool Folder = Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    throw EFOpenError("Cannot open file \"" + FileName + "\". " +
                      (Folder ? std::string("Is a directory") : Win32ErrorText(Error)));
  }
  FHandle = reinterpret_cast<intptr_t>(File);
}

TFileStream::~TFileStream() { CloseHandle(AsHandle(FHandle)); }

size_t TFileStream::Read(void* Buffer, size_t Count) {
  auto* Out = static_cast<uint8_t*>(Buffer);
  size_t Done = 0;
  while (Done < Count) {
    const DWORD Chunk = static_cast<DWORD>(std::min<size_t>(Count - Done, size_t{1} << 30));
    OVERLAPPED At{};
    At.Offset = static_cast<DWORD>(static_cast<uint64_t>(FPosition));
    At.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(FPosition) >> 32);
    DWORD Got = 0;
    if (!ReadFile(AsHandle(FHandle), Out + Done, Chunk, &Got, &At)) {
      const DWORD Error = GetLastError();
      if (Error == ERROR_HANDLE_EOF) break;
      throw EStreamError("Cannot read file \"" + FFileName + "\". " + Win32ErrorText(Error));
    }
    if (Got == 0) break;
    Done += Got;
    FPosition += Got;
  }
  return Done;
}

int64_t TFileStream::Size() const {
  LARGE_INTEGER Size;
  if (!GetFileSizeEx(AsHandle(FHandle), &Size)) {
    throw EStreamError("Cannot read file \"" + FFileName + "\". " + Win32ErrorText(GetLastError()));
  }
  return static_cast<int64_t>(Size.QuadPart);
}

}  // namespace korvala
