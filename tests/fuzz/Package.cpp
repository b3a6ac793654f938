// Fuzz target for the package reader. The bytes are a package file in memory: first
// the object stream is walked generically (every value skipped), then the directory
// is read as a package and every entry is looked up, read and decoded as a picture. Malformed input must
// end in one of the readers' own errors; anything else (a crash, a sanitizer report,
// a foreign exception such as std::bad_alloc) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/ImageFiles.h"
#include "platform/Streams.h"
#include "resources/ObjectStream.h"
#include "resources/XSPackage.h"

namespace {

using namespace korvala;

void WalkObjectStream(const uint8_t* Data, size_t Size) {
  TMemoryStream Stream(Data, Size);
  try {
    TObjectReader Reader(Stream);
    Reader.ReadResourceHeader();
    Reader.ReadSignature();
    Reader.ReadObjectHeader();
    while (!Reader.EndOfList()) {
      Reader.ReadPropertyName();
      Reader.SkipValue("fuzz");
    }
    Reader.ReadEndOfChildren("fuzz");
  } catch (const EReadError&) {
  }
}

// A path that the lookup must resolve to entry Index or to an earlier duplicate.
bool HasLookupPath(const TPackageItem& Item) {
  return Item.Folder.find("Root\\") != std::string::npos && Item.Folder.ends_with('\\') &&
         Item.Name.find('\\') == std::string::npos;
}

void ReadPackage(const uint8_t* Data, size_t Size) {
  TXSPackage Package;
  try {
    Package.OpenStream(std::make_unique<TMemoryStream>(Data, Size));
  } catch (const EReadError&) {
    return;
  }
  const TPackageItems& Resources = Package.Resources();
  for (int i = 0; i < Resources.Count(); ++i) {
    const TPackageItem& Item = Resources[i];
    if (HasLookupPath(Item)) {
      const int Found = Package.FindEntry(Item.Folder + Item.Name);
      if (Found < 0 || Found > i) __builtin_trap();
    }
    try {
      const auto Entry = Package.GetEntryStream(i);
      if (Entry->Size() != Item.Size || Entry->Position() != 0) __builtin_trap();
      // Every entry read as a picture, as start-up reads them: a picture declaring
      // more than the limit is refused before it is decoded.
      TImage Image;
      if (DecodeImage(Entry->Memory(), static_cast<size_t>(Entry->Size()), Image) &&
          (Image.Width > MaxImageSide || Image.Height > MaxImageSide)) {
        __builtin_trap();
      }
    } catch (const EStreamError&) {
      // The entry runs past the end of the data.
    }
  }
  try {
    Package.GetEntryStream(-1);
    __builtin_trap();
  } catch (const EListError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  WalkObjectStream(Data, Size);
  ReadPackage(Data, Size);
  return 0;
}
