// The resource package: one file holding every picture, sound and the font. A
// resource header and an object stream describe the package and list its entries;
// the entries' bytes follow back to back. TXSPackage reads the directory, finds an
// entry by a "folder\name" path and copies an entry's bytes into a memory stream.
// The program only reads packages; EncodeDirectory is for the tool that builds them.
//
//   TXSPackage Package("paka.pak");   // "Package File does not exist." if missing
//   Package.Open();
//   auto Ship = Package.GetEntryStream(Package.FindEntry("pics\\ship"));
//   Package.Close();
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "base/Types.h"
#include "platform/Streams.h"
#include "resources/ObjectStream.h"

namespace korvala {

// Failures of the package itself: a missing file or one that is not a regular file,
// a file too large, use while closed. The detail says what was found at the path.
class EPackageError : public EDetailedError {
 public:
  using EDetailedError::EDetailedError;
};

// An index outside a collection: "List index out of bounds (%d)".
class EListError : public std::runtime_error {
 public:
  explicit EListError(int64_t Index);
};

// An ordered collection whose items are identified by their position.
template <class TItem>
class TCollection {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // The item at Index; EListError outside 0..Count()-1.
  TItem& Items(int Index) { return FItems[Checked(Index)]; }
  const TItem& Items(int Index) const { return FItems[Checked(Index)]; }
  TItem& operator[](int Index) { return Items(Index); }
  const TItem& operator[](int Index) const { return Items(Index); }
  TItem& Add() { return FItems.emplace_back(); }
  void Clear() { FItems.clear(); }
  auto begin() { return FItems.begin(); }
  auto end() { return FItems.end(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  size_t Checked(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Index);
    return static_cast<size_t>(Index);
  }
  std::vector<TItem> FItems;
};

enum TPropertyType : uint8_t { ptString, ptInteger, ptFloat, ptBoolean, ptColor };

// "ptString" for ptString and so on.
std::string_view PropertyTypeName(TPropertyType Type);

// A free name/value pair of an entry; nothing in the program uses them.
struct TItemProperty {
  TPropertyType PropertyType = ptString;
  std::string Name;
  std::string Value;
};
using TItemProperties = TCollection<TItemProperty>;

// One entry. Strings are Windows-1257 bytes.
struct TPackageItem {
  std::string Name;    // after the last backslash of the path: "ship"
  std::string Folder;  // "Root\" ... "\": "Root\pics\"
  int32_t Tag = 0;
  std::string StringTag;
  std::string ResourceType;
  int64_t Size = 0;       // data bytes; never negative once read
  int32_t ItemIndex = 0;  // not stored in the file: the renderer keeps the entry's texture slot here
  TItemProperties CustomProperties;
};
using TPackageItems = TCollection<TPackageItem>;

class TXSPackage : public TComponent {
 public:
  // Packages must be smaller than this: entry offsets are 32-bit signed in the format.
  static constexpr int64_t MaxPackageSize = int64_t{1} << 31;
  // At most this many collection items (entries and their custom properties together)
  // are read, far more than a game's package holds. An item costs two bytes of file
  // but some hundred bytes of memory; the cap keeps a hostile directory from costing
  // far more memory than its own size.
  static constexpr int MaxItems = 1 << 16;

  // A package on FileName, resolved against the current directory when relative.
  // Raises EPackageError("Package File does not exist.") when there is no such file
  // or it is not a regular file (a named pipe, a device or a folder would block or
  // fail the reading). The file is not opened yet.
  explicit TXSPackage(std::string FileName);
  // A package with no file, to be filled in code and written with EncodeDirectory,
  // or opened on a stream with OpenStream.
  TXSPackage();
  ~TXSPackage() override;

  // Opens the file read-only and reads its directory into this object, replacing
  // what was there. The file stays open until Close. Raises EReadError for a
  // malformed directory ("Invalid stream format" for a wrong header or signature)
  // and EPackageError for a file of MaxPackageSize bytes or more or one that is no
  // longer a regular file; the package is then closed and its directory empty.
  void Open();
  // Open on a stream already at hand (a package in memory); the package owns it.
  void OpenStream(std::unique_ptr<TStream> Stream);
  // Closes the file. The directory stays in memory.
  void Close();
  bool IsOpen() const { return FStream != nullptr; }

  // The index of the entry a "folder\name" path names, or -1. A path without
  // "Root\" in its folder is looked for under "Root\" ("pics\ship" and
  // "Root\pics\ship" are the same entry). Comparisons are exact and case-sensitive;
  // the first matching entry wins.
  int FindEntry(std::string_view Path) const;
  // Offset of entry Index's data in the file: the data start plus the sizes of the
  // entries before it. EListError for an index outside Resources.
  int64_t EntryOffset(int Index) const;
  // A new memory stream, positioned at 0, with entry Index's bytes; the caller owns
  // it. EListError("List index out of bounds (%d)") for an index outside Resources
  // (such as the -1 of a failed lookup), EStreamError("Stream read error") when the
  // file ends inside the entry, EPackageError when the package is not open.
  std::unique_ptr<TMemoryStream> GetEntryStream(int Index);

  // The directory as a package file starts: resource header and object stream, with
  // every property that differs from its default. The data area must follow it,
  // the entries' bytes in collection order.
  std::string EncodeDirectory() const;

  const std::string& FileName() const { return FFileName; }
  int64_t DataStart() const { return FDataStart; }  // valid after Open

  // The directory. Title, Copyright, Version, Author and Tag are descriptive only.
  TPackageItems& Resources() { return FResources; }
  const TPackageItems& Resources() const { return FResources; }
  const std::string& Name() const { return FName; }  // the object name in the file
  const std::string& Title() const { return FTitle; }
  const std::string& Copyright() const { return FCopyright; }
  const std::string& Version() const { return FVersion; }
  const std::string& Author() const { return FAuthor; }
  int32_t Tag() const { return FTag; }
  void SetName(std::string Value) { FName = std::move(Value); }
  void SetTitle(std::string Value) { FTitle = std::move(Value); }
  void SetCopyright(std::string Value) { FCopyright = std::move(Value); }
  void SetVersion(std::string Value) { FVersion = std::move(Value); }
  void SetAuthor(std::string Value) { FAuthor = std::move(Value); }
  void SetTag(int32_t Value) { FTag = Value; }

 private:
  // Reads the directory from FStream at offset 0; sets FDataStart.
  void ReadDirectory();

  std::string FFileName;
  std::unique_ptr<TStream> FStream;
  int64_t FDataStart = 0;

  TPackageItems FResources;
  std::string FName;
  std::string FTitle;
  std::string FCopyright;
  std::string FVersion;
  std::string FAuthor;
  int32_t FTag = 0;
};

}  // namespace korvala
