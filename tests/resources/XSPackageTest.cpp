/*
 * Tests how packages are opened, searched, read and refused. A package is a resource header, an
 * object stream holding the directory, and then the data of the entries, each starting where the
 * sizes before it add up to. The tests write directories with TObjectWriter, or with
 * EncodeDirectory where its own form is enough, append data as plain text and open the result from
 * a temporary file or from memory. Sizes are not compared with the data on opening, so many tests
 * open a directory with no data behind it. Errors are mostly checked by their full text, because
 * it names the property and the offset.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "resources/XSPackage.h"
#include "tests/resources/Fixtures.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

using ::testing::HasSubstr;
using testing::PackageBytes;
using testing::TTempDir;
using testing::WriteEntry;
using testing::WriteFile;

// A package read from Bytes in memory.
std::unique_ptr<TXSPackage> OpenBytes(const std::string& Bytes) {
  // A package created without a path is opened from a stream, so no file is involved. The
  // unique_ptr hands the stream over to the package, which needs it for as long as entries are
  // read.
  auto Package = std::make_unique<TXSPackage>();
  Package->OpenStream(std::make_unique<TMemoryStream>(Bytes.data(), Bytes.size()));
  return Package;
}

// The message of the error that opening Bytes raises, or "" when it opens.
std::string OpenError(const std::string& Bytes) {
  // Catching std::exception takes in read, stream and package errors alike, so callers compare the
  // text and not the type. Only the directory is read here: an entry whose data is missing does
  // not give an error.
  try {
    OpenBytes(Bytes);
  } catch (const std::exception& Error) {
    return Error.what();
  }
  return "";
}

std::string EntryText(TXSPackage& Package, int Index) {
  // The length comes from the stream's size and not from a terminator, so zero bytes in the data
  // would be kept. Errors raised by GetEntryStream pass through to the caller.
  const auto Stream = Package.GetEntryStream(Index);
  return std::string(reinterpret_cast<const char*>(Stream->Memory()), static_cast<size_t>(Stream->Size()));
}

// Entries of the lookup tests: index, folder, name.
const char* const kEntries[][2] = {
    {"Root\\pics\\", "ship"},    // 0
    {"Root\\", "ship"},          // 1
    {"Root\\pics\\", "ship"},    // 2, a duplicate of 0
    {"Root\\pics\\sub\\", "x"},  // 3
    {"Root\\", ""},              // 4, an entry without a name
};

// Each entry has size 1, so entry i owns byte i behind the directory: with "12345" appended, entry
// 3 holds "4". The lookup tests append nothing, because finding an entry needs the directory
// alone.
std::string LookupPackage() {
  return PackageBytes([](TObjectWriter& W) {
    W.WritePropertyName("Resources");
    W.WriteCollectionStart();
    for (const auto& Entry : kEntries) WriteEntry(W, Entry[1], Entry[0], 1);
    W.WriteEndOfList();
  });
}

// ---- Creating and opening --------------------------------------------------------

TEST(XSPackage, CreateNeedsAnExistingFile) {
  TTempDir Dir;
  // The constructor itself refuses these paths, before any call of Open. A folder gets the same
  // message as a file that is missing.
  for (const std::string& Path : {Dir / "paka.pak", Dir.Path(), std::string()}) {
    try {
      TXSPackage Package(Path);
      FAIL() << "created on " << Path;
    } catch (const EPackageError& Error) {
      EXPECT_STREQ(Error.what(), "Package File does not exist.");
    }
  }
}

TEST(XSPackage, BareNameIsFoundInTheCurrentDirectory) {
  TTempDir Dir;
  const std::string Bytes = TXSPackage().EncodeDirectory();
  WriteFile(Dir.Root() / "paka.pak", Bytes);
  const auto Previous = std::filesystem::current_path();
  std::filesystem::current_path(Dir.Root());
  // The current directory belongs to the whole process. The error is therefore kept as text and
  // checked after the old directory is restored; an exception leaving the test here would let
  // later tests run in the temporary folder.
  std::string Error;
  try {
    TXSPackage Package("paka.pak");
    Package.Open();
  } catch (const std::exception& E) {
    Error = E.what();
  }
  std::filesystem::current_path(Previous);
  EXPECT_EQ(Error, "");
}

TEST(XSPackage, OpenReadsTheDirectoryAndRewindsCloseKeepsIt) {
  TTempDir Dir;
  TXSPackage Source;
  Source.SetTitle("Korvala");
  TPackageItem& Item = Source.Resources().Add();
  Item.Name = "ship";
  Item.Folder = "Root\\pics\\";
  Item.Size = 3;
  // The three bytes appended here are the data of the single entry, whose Size was set to 3 by
  // hand: EncodeDirectory writes the directory and not the data.
  WriteFile(Dir.Root() / "a.pak", Source.EncodeDirectory() + "abc");

  TXSPackage Package(Dir / "a.pak");
  EXPECT_FALSE(Package.IsOpen());
  EXPECT_EQ(Package.Resources().Count(), 0);
  Package.Open();
  EXPECT_TRUE(Package.IsOpen());
  EXPECT_EQ(Package.Title(), "Korvala");
  ASSERT_EQ(Package.Resources().Count(), 1);
  EXPECT_EQ(EntryText(Package, 0), "abc");
  Package.Close();
  EXPECT_FALSE(Package.IsOpen());
  EXPECT_EQ(Package.FindEntry("pics\\ship"), 0);  // the directory stays in memory
  // Looking up needs the directory in memory, but the data comes from the open stream, so reading
  // an entry after Close is an error even though FindEntry still returns its index.
  EXPECT_THROW(Package.GetEntryStream(0), EPackageError);
  Package.Open();  // reopening reads the directory afresh instead of adding to it
  EXPECT_EQ(Package.Resources().Count(), 1);
  EXPECT_EQ(EntryText(Package, 0), "abc");
}

TEST(XSPackage, AFailedOpenLeavesThePackageClosedAndEmpty) {
  TTempDir Dir;
  TXSPackage Source;
  Source.Resources().Add().Name = "x";
  WriteFile(Dir.Root() / "a.pak", Source.EncodeDirectory());
  TXSPackage Package(Dir / "a.pak");
  Package.Open();
  ASSERT_EQ(Package.Resources().Count(), 1);
  // The file changes under a package that is already open. The second Open fails and also drops
  // the directory read by the first, so the count goes from 1 to 0 and no entries remain that no
  // longer match the file.
  WriteFile(Dir.Root() / "a.pak", "not a package");
  EXPECT_THROW(Package.Open(), EReadError);
  EXPECT_FALSE(Package.IsOpen());
  EXPECT_EQ(Package.Resources().Count(), 0);
}

TEST(XSPackage, PackagesOf2GiBOrMoreAreRefused) {
  TTempDir Dir;
  const std::string Path = Dir / "huge.pak";
  WriteFile(Path, TXSPackage().EncodeDirectory());
  // The limit is exclusive: 2147483647 bytes are accepted and 2147483648 are refused. The zeros
  // that resize_file adds behind the directory are no error, since opening does not ask that the
  // entries account for all the data.
  for (const int64_t Size : {TXSPackage::MaxPackageSize - 1, TXSPackage::MaxPackageSize}) {
    // Sparse where the file system allows: no disk space is used for the zeros.
    std::filesystem::resize_file(FsPath(Path), static_cast<std::uintmax_t>(Size));
    // Creation stands outside the try block because the size is judged by Open: a package can be
    // created on the oversized file without an error.
    TXSPackage Package(Path);
    if (Size < TXSPackage::MaxPackageSize) {
      Package.Open();
      EXPECT_EQ(Package.Resources().Count(), 0);
    } else {
      try {
        Package.Open();
        FAIL() << "opened a 2 GiB package";
      } catch (const EPackageError& Error) {
        EXPECT_THAT(Error.what(), HasSubstr("is 2147483648 bytes; a package must be smaller than 2 GiB"));
      }
    }
  }
}

// ---- Lookup ----------------------------------------------------------------------

TEST(XSPackageFindEntry, FolderAndNameRules) {
  const auto Package = OpenBytes(LookupPackage());
  struct Case {
    const char* Path;
    int Index;
  };
  // The path is split at its last backslash, and a folder that does not contain "Root\" gets it
  // put in front. Folder and name must then both match exactly, and the first match wins. So
  // "pics\ship" becomes folder "Root\pics\" and name "ship", which entries 0 and 2 both have, and
  // 0 is returned. "sub\x" becomes "Root\sub\" and "x" and finds nothing, because entry 3 lies in
  // "Root\pics\sub\" and parts of a folder do not match. A path that is not found gives -1, not an
  // exception.
  const Case Cases[] = {
      {"pics\\ship", 0},        // folder without "Root\" is under "Root\"
      {"Root\\pics\\ship", 0},  // the same entry, spelled out
      {"pics\\sub\\x", 3},
      {"ship", 1},  // no folder: "Root\"
      {"Root\\ship", 1},
      {"PICS\\ship", -1},           // case-sensitive folder
      {"pics\\Ship", -1},           // case-sensitive name
      {"root\\pics\\ship", -1},     // "root\" is not "Root\", so this looks in "Root\root\pics\"
      {"pics/ship", -1},            // only backslashes separate
      {"pics\\", -1},               // nothing without a name in "Root\pics\"
      {"", 4},                      // the empty path is the nameless entry in "Root\"
      {"\\ship", -1},               // folder "\" becomes "Root\\"
      {"x\\Root\\pics\\ship", -1},  // "Root\" anywhere keeps the folder as it is
      {"sub\\x", -1},
      {"pics\\sub", -1},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(Package->FindEntry(C.Path), C.Index) << C.Path;
  }
}

TEST(XSPackageFindEntry, EmptyCollectionFindsNothing) {
  const std::string Bytes = PackageBytes([](TObjectWriter& W) {
    W.WritePropertyName("Resources");
    W.WriteCollectionStart();
    W.WriteEndOfList();
  });
  // A collection without items and a directory without the Resources property behave alike: both
  // open, count 0 entries and give -1 for each path.
  for (const std::string& Package : {Bytes, PackageBytes([](TObjectWriter&) {})}) {
    const auto Opened = OpenBytes(Package);
    EXPECT_EQ(Opened->Resources().Count(), 0);
    for (const char* Path : {"", "ship", "pics\\ship", "Root\\pics\\ship"})
      EXPECT_EQ(Opened->FindEntry(Path), -1);
  }
}

// ---- Reading entries -------------------------------------------------------------

TEST(XSPackageEntries, DataStartsRightAfterTheObjectStreamWhateverTheHeaderSays) {
  TObjectWriter Stream;
  Stream.WriteSignature();
  Stream.WriteObjectHeader("TXSPackage", "");
  Stream.WritePropertyName("Resources");
  Stream.WriteCollectionStart();
  WriteEntry(Stream, "a", "Root\\", 2);
  WriteEntry(Stream, "b", "Root\\", 0);
  WriteEntry(Stream, "c", "Root\\", 3);
  // The three end markers close, in this order, the collection, the property list of the object
  // and its empty list of children. The data begins right after the third, so leaving one out
  // would make the reader take data for directory.
  Stream.WriteEndOfList();
  Stream.WriteEndOfList();
  Stream.WriteEndOfList();
  // The size field in the resource header is tried as zero, as the true length and as the largest
  // 32-bit value. The results are the same each time, so the data start comes from where reading
  // the object stream ended and not from this field.
  for (const uint32_t HeaderSize :
       {uint32_t{0}, static_cast<uint32_t>(Stream.Size()), uint32_t{0xFFFFFFFF}}) {
    TObjectWriter Header;
    Header.WriteResourceHeader("X", HeaderSize);
    // The sizes 2, 0 and 3 divide "AAccc" into "AA", "" and "ccc". The empty entry takes no room,
    // so entries 1 and 2 both start at offset 2 of the data.
    const std::string Bytes = Header.Bytes() + Stream.Bytes() + "AAccc";
    const auto Package = OpenBytes(Bytes);
    const auto Start = static_cast<int64_t>(Header.Size() + Stream.Size());
    EXPECT_EQ(Package->DataStart(), Start);
    EXPECT_EQ(Package->EntryOffset(0), Start);
    EXPECT_EQ(Package->EntryOffset(1), Start + 2);
    EXPECT_EQ(Package->EntryOffset(2), Start + 2);
    EXPECT_EQ(EntryText(*Package, 0), "AA");
    EXPECT_EQ(EntryText(*Package, 1), "");
    EXPECT_EQ(EntryText(*Package, 2), "ccc");
    // An entry's stream is handed out at position 0, so a caller can read it without rewinding
    // first.
    EXPECT_EQ(Package->GetEntryStream(2)->Position(), 0);
  }
}

TEST(XSPackageEntries, IndexesOutsideTheCollectionAreListErrors) {
  const auto Package = OpenBytes(LookupPackage() + "12345");
  // Five entries make 0 to 4 the valid range, so 5 is the first index past it. The value -1
  // matters because FindEntry returns it for an unknown path: passing that on unchecked gives this
  // list error and not some entry's data.
  for (const int Index : {-1, 5, 1000, INT32_MIN}) {
    try {
      Package->GetEntryStream(Index);
      FAIL() << Index;
    } catch (const EListError& Error) {
      EXPECT_EQ(std::string(Error.what()), "List index out of bounds (" + std::to_string(Index) + ")");
    }
    EXPECT_THROW(Package->EntryOffset(Index), EListError);
  }
  EXPECT_EQ(EntryText(*Package, Package->FindEntry("pics\\sub\\x")), "4");
}

TEST(XSPackageEntries, AnEntryRunningPastTheEndIsAStreamReadError) {
  struct Case {
    const char* Label;
    std::vector<int64_t> Sizes;
    int Index;
  };
  // Three bytes of data follow the directory. An entry's start is the sum of the sizes before it,
  // which can exceed 64 bits: two sizes of INT64_MAX would wrap to -2, a place just before the
  // data that lies inside the package. The last case makes sure that such a sum ends in a read
  // error and not in a wrong byte.
  const Case Cases[] = {
      {"one byte short", {4}, 0},
      {"far beyond the file", {int64_t{1} << 40}, 0},
      {"pushed past the end by an earlier entry", {INT64_MAX, 1}, 1},
      {"after two huge entries whose sum overflows", {INT64_MAX, INT64_MAX, 1}, 2},
  };
  for (const Case& C : Cases) {
    const std::string Directory = PackageBytes([&](TObjectWriter& W) {
      W.WritePropertyName("Resources");
      W.WriteCollectionStart();
      for (const int64_t Size : C.Sizes) WriteEntry(W, "e", "Root\\", Size);
      W.WriteEndOfList();
    });
    const auto Package = OpenBytes(Directory + "abc");  // the sizes are only checked when read
    try {
      Package->GetEntryStream(C.Index);
      FAIL() << C.Label;
    } catch (const EStreamError& Error) {
      EXPECT_STREQ(Error.what(), "Stream read error") << C.Label;
    }
  }
}

// ---- Encodings -------------------------------------------------------------------

TEST(XSPackageEncodings, EveryAcceptedEncodingReadsTheSame) {
  // The expected strings are W1257 text whichever string encoding carried them. Both hold or sit
  // beside letters outside ASCII, so a reader that skipped the conversion of the wide or UTF-8
  // form would fail the comparisons below.
  const std::string Folder = W1257("Root\\bildes\\");
  const std::string Name = W1257("kuģis");
  const std::string Bytes = PackageBytes(
      [&](TObjectWriter& W) {
        // Package properties before and after the collection, in no particular order.
        W.WritePropertyName("Tag");
        W.WriteInteger(-7, vaInt16);
        W.WritePropertyName("Author");
        W.WriteString(W1257("Jānis"), TStringEncoding::seWide);
        W.WritePropertyName("Resources");
        W.WriteCollectionStart();

        W.WriteItemStart(0, vaInt8);  // every property, every encoding
        W.WritePropertyName("Size");
        W.WriteInteger(3, vaInt64);
        W.WritePropertyName("CustomProperties");
        W.WriteCollectionStart();
        const char* const Types[] = {"ptString", "ptInteger", "ptFloat", "ptBoolean", "ptColor"};
        // The names in Types stand in the order of the TPropertyType values, so the check below
        // can cast i back to the type. The index in front of each item alternates between 16 and
        // 32 bits, and Value comes before Name to show that the order of fields is free.
        for (int i = 0; i < 5; ++i) {
          W.WriteItemStart(i, i % 2 == 0 ? vaInt16 : vaInt32);
          W.WritePropertyName("Value");
          W.WriteString("v" + std::to_string(i), TStringEncoding::seUtf8);
          W.WritePropertyName("PropertyType");
          W.WriteIdent(Types[i]);
          W.WritePropertyName("Name");
          W.WriteString("n" + std::to_string(i), TStringEncoding::seLong);
          W.WriteEndOfList();
        }
        W.WriteEndOfList();
        W.WritePropertyName("Name");
        W.WriteString(Name, TStringEncoding::seWide);
        W.WritePropertyName("Folder");
        W.WriteString(Folder, TStringEncoding::seUtf8);
        W.WritePropertyName("Tag");
        W.WriteInteger(INT32_MIN, vaInt32);
        W.WritePropertyName("StringTag");
        W.WriteString("st", TStringEncoding::seLong);
        W.WritePropertyName("ResourceType");
        W.WriteString("png", TStringEncoding::seShort);
        // ItemIndex is a property of its own and does not come from the number given to
        // WriteItemStart: here that number is 0 and the value read is 46, while the second item
        // has the number 1 and keeps ItemIndex 0.
        W.WritePropertyName("ItemIndex");
        W.WriteInteger(46, vaInt8);
        W.WriteEndOfList();

        W.WriteItemStart(1, vaInt32);  // only a folder and a small size
        W.WritePropertyName("Folder");
        W.WriteString("Root\\", TStringEncoding::seShort);
        W.WritePropertyName("Size");
        W.WriteInteger(2, vaInt8);
        W.WriteEndOfList();

        // This item also leaves out the index that the two before it carry, so all three forms of
        // an item's start are covered.
        W.WriteItemStart();  // a 16-bit and a 32-bit size
        W.WritePropertyName("Size");
        W.WriteInteger(1, vaInt16);
        W.WritePropertyName("Size");  // a repeated property: the last one counts
        W.WriteInteger(1, vaInt32);
        W.WriteEndOfList();

        W.WriteEndOfList();
        W.WritePropertyName("Title");
        W.WriteString("Korvala", TStringEncoding::seUtf8);
        W.WritePropertyName("Copyright");
        W.WriteString("(c)", TStringEncoding::seLong);
        W.WritePropertyName("Version");
        W.WriteString("1.0", TStringEncoding::seShort);
      },
      "Paka");
  {
    // The sizes 3, 2 and 1 use up the six bytes exactly. If the repeated Size of the third item
    // were added up to 2, reading it would run past the end instead of giving "f".
    const auto Package = OpenBytes(Bytes + "abcdef");
    EXPECT_EQ(Package->Name(), "Paka");
    EXPECT_EQ(Package->Tag(), -7);
    EXPECT_EQ(Package->Author(), W1257("Jānis"));
    EXPECT_EQ(Package->Title(), "Korvala");
    EXPECT_EQ(Package->Copyright(), "(c)");
    EXPECT_EQ(Package->Version(), "1.0");
    ASSERT_EQ(Package->Resources().Count(), 3);

    const TPackageItem& First = Package->Resources()[0];
    EXPECT_EQ(First.Name, Name);
    EXPECT_EQ(First.Folder, Folder);
    EXPECT_EQ(First.Tag, INT32_MIN);
    EXPECT_EQ(First.StringTag, "st");
    EXPECT_EQ(First.ResourceType, "png");
    EXPECT_EQ(First.Size, 3);
    EXPECT_EQ(First.ItemIndex, 46);
    ASSERT_EQ(First.CustomProperties.Count(), 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(First.CustomProperties[i].PropertyType, static_cast<TPropertyType>(i));
      EXPECT_EQ(First.CustomProperties[i].Name, "n" + std::to_string(i));
      EXPECT_EQ(First.CustomProperties[i].Value, "v" + std::to_string(i));
    }

    const TPackageItem& Second = Package->Resources()[1];  // absent properties keep their defaults
    EXPECT_EQ(Second.Name, "");
    EXPECT_EQ(Second.Tag, 0);
    EXPECT_EQ(Second.StringTag, "");
    EXPECT_EQ(Second.ItemIndex, 0);
    EXPECT_EQ(Second.CustomProperties.Count(), 0);

    EXPECT_EQ(Package->FindEntry(W1257("bildes\\kuģis")), 0);
    EXPECT_EQ(Package->FindEntry(""), 1);
    EXPECT_EQ(EntryText(*Package, 0), "abc");
    EXPECT_EQ(EntryText(*Package, 1), "de");
    EXPECT_EQ(EntryText(*Package, 2), "f");
  }
}

TEST(XSPackageEncodings, PrefixByteAndChildPositionAreAccepted) {
  // The stream is put together by hand because the prefix has to stand between the signature and
  // the object header. Reading "zz" afterwards shows that the prefix was consumed in full: an
  // offset wrong by one byte would break the class name or shift the data.
  TObjectWriter W;
  W.WriteSignature();
  W.WritePrefix(2, 300);
  W.WriteObjectHeader("TXSPackage", "");
  W.WritePropertyName("Resources");
  W.WriteCollectionStart();
  WriteEntry(W, "ship", "Root\\", 2);
  W.WriteEndOfList();
  W.WriteEndOfList();
  W.WriteEndOfList();
  const auto Package = OpenBytes(WithResourceHeader("P", W.Bytes()) + "zz");
  EXPECT_EQ(EntryText(*Package, Package->FindEntry("ship")), "zz");
}

TEST(XSPackageEncodings, EncodeDirectoryRoundTripsEveryField) {
  TXSPackage Source;
  Source.SetName("Paka");
  Source.SetTitle(std::string(300, 'T'));  // too long for a short string
  Source.SetCopyright("c");
  Source.SetVersion("v");
  Source.SetAuthor(W1257("Žanis"));
  Source.SetTag(-100000);
  for (int i = 0; i < 3; ++i) {
    TPackageItem& Item = Source.Resources().Add();
    Item.Name = "n" + std::to_string(i);
    Item.Folder = "Root\\f" + std::to_string(i) + "\\";
    Item.Tag = i * 1000;
    Item.StringTag = i == 1 ? "s" : "";
    Item.ResourceType = "r";
    // The sizes are 0, 1 and 2 to the power of 35. The last does not fit in 32 bits, so it shows
    // that EncodeDirectory picks a 64-bit form where one is needed.
    Item.Size = i == 2 ? int64_t{1} << 35 : i;
    TItemProperty& Property = Item.CustomProperties.Add();
    Property.PropertyType = static_cast<TPropertyType>(i + 2);
    Property.Name = "k";
    Property.Value = "v";
  }
  // The directory is opened without data although it claims more than 32 GiB; that works because
  // sizes are not held against the stream until an entry is read.
  const auto Package = OpenBytes(Source.EncodeDirectory());
  EXPECT_EQ(Package->Name(), Source.Name());
  EXPECT_EQ(Package->Title(), Source.Title());
  EXPECT_EQ(Package->Copyright(), "c");
  EXPECT_EQ(Package->Version(), "v");
  EXPECT_EQ(Package->Author(), Source.Author());
  EXPECT_EQ(Package->Tag(), -100000);
  ASSERT_EQ(Package->Resources().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const TPackageItem& A = Source.Resources()[i];
    const TPackageItem& B = Package->Resources()[i];
    EXPECT_EQ(B.Name, A.Name);
    EXPECT_EQ(B.Folder, A.Folder);
    EXPECT_EQ(B.Tag, A.Tag);
    EXPECT_EQ(B.StringTag, A.StringTag);
    EXPECT_EQ(B.ResourceType, A.ResourceType);
    EXPECT_EQ(B.Size, A.Size);
    ASSERT_EQ(B.CustomProperties.Count(), 1);
    EXPECT_EQ(B.CustomProperties[0].PropertyType, A.CustomProperties[0].PropertyType);
    EXPECT_EQ(B.CustomProperties[0].Name, "k");
  }
}

// ---- Malformed directories ---------------------------------------------------------

TEST(XSPackageMalformed, EachFormGivesItsError) {
  using TBody = std::function<void(TObjectWriter&)>;
  // Wraps Item as the body of the single entry of a Resources collection, so a case needs to write
  // just the faulty part. Item is captured by value, which keeps the returned writer independent
  // of the argument's lifetime.
  auto Resources = [](const TBody& Item) {
    return [Item](TObjectWriter& W) {
      W.WritePropertyName("Resources");
      W.WriteCollectionStart();
      W.WriteItemStart();
      Item(W);
      W.WriteEndOfList();
      W.WriteEndOfList();
    };
  };
  // Does the same one level deeper, for a custom property inside an item. The two are nested as
  // Resources(Property(...)), which gives the path TXSPackage.Resources[0].CustomProperties[0]
  // seen in the messages.
  auto Property = [](const TBody& Value) {
    return [Value](TObjectWriter& W) {
      W.WritePropertyName("CustomProperties");
      W.WriteCollectionStart();
      W.WriteItemStart();
      Value(W);
      W.WriteEndOfList();
      W.WriteEndOfList();
    };
  };
  struct Case {
    const char* Label;
    std::string Bytes;
    const char* Message;  // the whole message, or a part of it after "~"
  };
  // The valid directory from which the first cases are made by replacing bytes. Bytes 0 and 1
  // belong to the resource header, which is 20 bytes long here, so the signature takes bytes 20 to
  // 23. A change in the header that PackageBytes writes would move these places.
  const std::string Good = PackageBytes([](TObjectWriter&) {});
  const Case Cases[] = {
      {"wrong first byte", "\xFE" + Good.substr(1), "Invalid stream format"},
      {"wrong type", Good.substr(0, 1) + "\x0B" + Good.substr(2), "Invalid stream format"},
      {"bad signature", Good.substr(0, 20) + "TPF1" + Good.substr(24), "Invalid stream format"},
      {"not a package at all", "PK\x03\x04", "Invalid stream format"},
      {"empty file", "", "Unexpected end of stream in the resource header at offset 0."},
      {"unknown package property", PackageBytes([](TObjectWriter& W) {
         // The offset 36 points at the start of the property's name: 20 bytes of resource header,
         // 4 of signature, 11 for the class name with its length byte and 1 for the empty object
         // name.
         W.WritePropertyName("Name");
         W.WriteString("x");
       }),
       "TXSPackage has no property \"Name\" at offset 36."},
      {"unknown item property", PackageBytes(Resources([](TObjectWriter& W) {
         W.WritePropertyName("Colour");
         W.WriteInteger(1);
       })),
       "~TPackageItem TXSPackage.Resources[0] has no property \"Colour\""},
      {"unknown custom property field", PackageBytes(Resources(Property([](TObjectWriter& W) {
         W.WritePropertyName("Kind");
         W.WriteIdent("ptString");
       }))),
       "~TItemProperty TXSPackage.Resources[0].CustomProperties[0] has no property \"Kind\""},
      {"string as Tag", PackageBytes([](TObjectWriter& W) {
         // Here the offset is that of the value code, not of the name: the property starts at 36,
         // "Tag" with its length byte takes 4 bytes, and the code follows at 40.
         W.WritePropertyName("Tag");
         W.WriteString("1");
       }),
       "Property TXSPackage.Tag: value code 0x06 is not accepted (expected an integer, 0x02, 0x03 or 0x04) "
       "at "
       "offset 40."},
      {"64-bit Tag", PackageBytes(Resources([](TObjectWriter& W) {
         // Tag and ItemIndex stop at 32 bits while Size also takes the 64-bit code, so the same
         // value 1 is accepted or refused by its code and not by its magnitude.
         W.WritePropertyName("Tag");
         W.WriteInteger(1, vaInt64);
       })),
       "~Property TXSPackage.Resources[0].Tag: value code 0x13 is not accepted"},
      {"64-bit ItemIndex", PackageBytes(Resources([](TObjectWriter& W) {
         W.WritePropertyName("ItemIndex");
         W.WriteInteger(1, vaInt64);
       })),
       "~Property TXSPackage.Resources[0].ItemIndex: value code 0x13 is not accepted"},
      {"identifier as Title", PackageBytes([](TObjectWriter& W) {
         W.WritePropertyName("Title");
         W.WriteIdent("ptString");
       }),
       "~Property TXSPackage.Title: value code 0x07 is not accepted (expected a string"},
      {"binary as Name", PackageBytes(Resources([](TObjectWriter& W) {
         W.WritePropertyName("Name");
         W.WriteBinary("x");
       })),
       "~Property TXSPackage.Resources[0].Name: value code 0x0A is not accepted"},
      {"string as Size", PackageBytes(Resources([](TObjectWriter& W) {
         W.WritePropertyName("Size");
         W.WriteString("3");
       })),
       "~Property TXSPackage.Resources[0].Size: value code 0x06 is not accepted (expected an integer, 0x02, "
       "0x03, 0x04 or 0x13)"},
      {"list as Resources", PackageBytes([](TObjectWriter& W) {
         W.WritePropertyName("Resources");
         W.WriteListStart();
         W.WriteEndOfList();
       }),
       "~Property TXSPackage.Resources: value code 0x01 is not accepted (expected a collection, 0x0E)"},
      {"string as CustomProperties", PackageBytes(Resources([](TObjectWriter& W) {
         W.WritePropertyName("CustomProperties");
         W.WriteString("x");
       })),
       "~Property TXSPackage.Resources[0].CustomProperties: value code 0x06 is not accepted"},
      {"string as PropertyType", PackageBytes(Resources(Property([](TObjectWriter& W) {
         W.WritePropertyName("PropertyType");
         W.WriteString("ptString");
       }))),
       "~PropertyType: value code 0x06 is not accepted (expected an identifier, 0x07)"},
      {"unknown enumeration name", PackageBytes(Resources(Property([](TObjectWriter& W) {
         W.WritePropertyName("PropertyType");
         W.WriteIdent("ptDate");
       }))),
       "~Property TXSPackage.Resources[0].CustomProperties[0].PropertyType: \"ptDate\" is not a "
       "TPropertyType "
       "name"},
      {"enumeration name in other case", PackageBytes(Resources(Property([](TObjectWriter& W) {
         W.WritePropertyName("PropertyType");
         W.WriteIdent("PTSTRING");
       }))),
       "~\"PTSTRING\" is not a TPropertyType name"},
      {"negative size", PackageBytes(Resources([](TObjectWriter& W) {
         W.WritePropertyName("Size");
         W.WriteInteger(-1);
       })),
       "~Property TXSPackage.Resources[0].Size is negative (-1)"},
      {"a child object", PackageBytes([](TObjectWriter& W) {
         // This marker ends the property list, so the object header after it stands where children
         // would be.
         W.WriteEndOfList();
         W.WriteObjectHeader("TChild", "");
       }),
       "~TXSPackage has no child objects"},
      {"bad object name", PackageBytes([](TObjectWriter&) {}, "1st"),
       "~Object name \"1st\" is not a valid identifier"},
      {"4 GiB title", PackageBytes([](TObjectWriter& W) {
         W.WritePropertyName("Title");
         // The code and the length are written directly, as no text of that length exists. The
         // length is held against what is left of the stream, so the claim of 4294967295 bytes is
         // an error in itself.
         W.WriteByte(vaLString);
         W.WriteUInt32(0xFFFFFFFF);
       }),
       "~Length 4294967295 of TXSPackage.Title runs past the end of the stream"},
      {"4 GiB wide name", PackageBytes(Resources([](TObjectWriter& W) {
         W.WritePropertyName("Name");
         W.WriteByte(vaWString);
         // A wide string counts characters of two bytes each, so this length means 8589934590
         // bytes, more than 32 bits can hold. The message still quotes the count as it was
         // written.
         W.WriteUInt32(0xFFFFFFFF);
       })),
       "~Length 4294967295 of TXSPackage.Resources[0].Name runs past the end of the stream"},
      {"deeply nested lists as a property", PackageBytes([](TObjectWriter& W) {
         W.WritePropertyName("Title");
         // The first list start is already refused as a value for Title, so the reader does not
         // descend into the other 99999 and the depth of the input costs no stack.
         for (int i = 0; i < 100000; ++i) W.WriteListStart();
       }),
       "~Property TXSPackage.Title: value code 0x01 is not accepted"},
      {"collections nested in an item", PackageBytes(Resources([](TObjectWriter& W) {
         // The nesting ends at the second level: an item may hold CustomProperties, but a custom
         // property has no such field. The collections are left unclosed, which does not matter
         // because the error comes before the end is reached.
         for (int i = 0; i < 1000; ++i) {
           W.WritePropertyName("CustomProperties");
           W.WriteCollectionStart();
           W.WriteItemStart();
         }
       })),
       "~TItemProperty TXSPackage.Resources[0].CustomProperties[0] has no property \"CustomProperties\""},
  };
  for (const Case& C : Cases) {
    const std::string Message = OpenError(C.Bytes);
    // For a partial message the offset is left open, since it shifts with the bytes written before
    // it. The pattern still demands that the message ends with some offset, so a "~" case cannot
    // hide an error that lacks one.
    if (C.Message[0] == '~') {
      EXPECT_THAT(Message, HasSubstr(C.Message + 1)) << C.Label;
      // std::regex: GoogleTest's own expressions on Windows know no character classes.
      EXPECT_TRUE(std::regex_search(Message, std::regex(" at offset [0-9]+\\.$"))) << Message << " " << C.Label;
    } else {
      EXPECT_EQ(Message, C.Message) << C.Label;
    }
  }
}

TEST(XSPackageMalformed, CollectionItemsAreCountedAgainstTheCap) {
  // Entries and custom properties count together; each empty item is two bytes.
  for (const int Extra : {0, 1}) {
    const std::string Bytes = PackageBytes([&](TObjectWriter& W) {
      W.WritePropertyName("Resources");
      W.WriteCollectionStart();
      W.WriteItemStart();
      W.WritePropertyName("CustomProperties");
      W.WriteCollectionStart();
      // Counting starts at 1 because the entry around these properties is the first item. With
      // Extra 0 the loop adds 65535, which makes 65536 in all and is accepted; with Extra 1 the
      // total is 65537 and the last item is refused.
      for (int i = 1; i < TXSPackage::MaxItems + Extra; ++i) {
        W.WriteItemStart();
        W.WriteEndOfList();
      }
      W.WriteEndOfList();
      W.WriteEndOfList();
      W.WriteEndOfList();
    });
    const std::string Message = OpenError(Bytes);
    if (Extra == 0) {
      EXPECT_EQ(Message, "");
    } else {
      EXPECT_THAT(Message,
                  HasSubstr("Too many collection items in the package directory (more than 65536) in "
                            "TXSPackage.Resources[0].CustomProperties at offset "));
    }
  }
}

TEST(XSPackageMalformed, EveryTruncationOfTheDirectoryIsAnError) {
  TXSPackage Source;
  Source.SetTitle("t");
  for (int i = 0; i < 2; ++i) {
    // Title, strings, a size above 127 and an enumeration name put several kinds of value into the
    // directory, so the cuts below fall inside each of them.
    TPackageItem& Item = Source.Resources().Add();
    Item.Name = "n";
    Item.Folder = "Root\\";
    Item.Size = 300;
    Item.CustomProperties.Add().PropertyType = ptBoolean;
  }
  const std::string Directory = Source.EncodeDirectory();
  ASSERT_EQ(OpenError(Directory), "");
  // The loop stops one byte short of the full length, which was just shown to open. "end of" is
  // common to the message for a missing byte and the one for a length that runs past the end, so
  // either may answer a cut; silently opening with fewer entries may not.
  for (size_t Length = 0; Length < Directory.size(); ++Length) {
    EXPECT_THAT(OpenError(Directory.substr(0, Length)), HasSubstr("end of")) << "cut at " << Length;
  }
}

}  // namespace
}  // namespace korvala
