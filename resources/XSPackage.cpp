/*
 * Reads a package's directory from an object stream, finds entries by path, hands out copies of
 * their data and encodes a directory back to bytes. Open checks the file and passes it to
 * OpenStream, which owns the stream and runs ReadDirectory; that fills the entry list and records
 * where the data begins. No entry's offset is stored: EntryOffset adds up the sizes of the entries
 * before it, so the order of the list is the layout of the data. FindEntry and EntryOffset need
 * just the directory, while GetEntryStream also needs the stream to be open.
 */
#include "resources/XSPackage.h"

#include <filesystem>
#include <system_error>

#include "platform/Paths.h"

namespace korvala {
namespace {

constexpr std::string_view kClassName = "TXSPackage";
constexpr std::string_view kRootFolder = "Root\\";

// Indexed by the value of TPropertyType in both directions: reading casts the index to the
// enumeration and PropertyTypeName looks it up. The order must therefore follow the enumeration's
// values; "ptFloat" stands at index 2 and is read as value 2.
constexpr std::string_view kPropertyTypeNames[] = {"ptString", "ptInteger", "ptFloat", "ptBoolean",
                                                   "ptColor"};

// A name from the file, fit for a message: control bytes and quotes escaped.
std::string Quoted(std::string_view Text) {
  std::string Out = "\"";
  for (const char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    if (Byte < 0x20 || Byte == 0x7F || C == '"' || C == '\\') {
      // ValueCodeName gives "0x0A" for a line feed; dropping its first two characters leaves "0A",
      // so the message shows \x0A. Bytes from 0x80 up pass through unchanged.
      Out += "\\x" + ValueCodeName(Byte).substr(2);
    } else {
      Out += C;
    }
  }
  return Out + "\"";
}

// Offset is taken before the name is read, so the message points at the name's length byte and not
// at the value after it.
[[noreturn]] void UnknownProperty(const TObjectReader& Reader, std::string_view Owner, std::string_view Name,
                                  int64_t Offset) {
  Reader.Error(std::string(Owner) + " has no property " + Quoted(Name), Offset);
}

int32_t ReadInt32(TObjectReader& Reader, const std::string& Property) {
  // Only the 8, 16 and 32-bit codes are accepted, so the value always fits.
  return static_cast<int32_t>(Reader.ReadInteger(Property));
}

// Counts the collection items read so far against TXSPackage::MaxItems.
void CountItem(const TObjectReader& Reader, int& Items, const std::string& Collection) {
  // The item that makes the count equal to MaxItems is still accepted and the next one raises.
  // Callers count before they add, so the lists never grow past the limit.
  if (++Items > TXSPackage::MaxItems) {
    Reader.Error("Too many collection items in the package directory (more than " +
                     std::to_string(TXSPackage::MaxItems) + ") in " + Collection,
                 Reader.Position());
  }
}

void ReadCustomProperties(TObjectReader& Reader, const std::string& Owner, TItemProperties& Properties,
                          int& Items) {
  const std::string Collection = Owner + ".CustomProperties";
  Reader.ReadCollectionStart(Collection);
  // A second CustomProperties in the same entry replaces the first instead of adding to it. Items
  // is not reset, so the replaced ones still count towards the limit.
  Properties.Clear();
  while (Reader.ReadCollectionItem(Collection)) {
    CountItem(Reader, Items, Collection);
    // Built before Add, while Count is still the index the new item will get: the first one is
    // named "[0]".
    const std::string Item = Collection + "[" + std::to_string(Properties.Count()) + "]";
    TItemProperty& Property = Properties.Add();
    // Properties may come in any order and may be missing; a missing one keeps the value Add gave
    // it, and of a repeated one the last wins.
    while (!Reader.EndOfList()) {
      const int64_t Offset = Reader.Position();
      const std::string Name = Reader.ReadPropertyName();
      if (Name == "PropertyType") {
        const std::string Context = Item + ".PropertyType";
        const int64_t ValueOffset = Reader.Position();
        const std::string Value = Reader.ReadIdent(Context);
        bool Found = false;
        for (size_t i = 0; i < std::size(kPropertyTypeNames); ++i) {
          // The comparison is exact, including case. A name outside the table is an error, so the
          // cast below yields just values that have a name.
          if (Value == kPropertyTypeNames[i]) {
            Property.PropertyType = static_cast<TPropertyType>(i);
            Found = true;
          }
        }
        if (!Found)
          Reader.Error("Property " + Context + ": " + Quoted(Value) + " is not a TPropertyType name",
                       ValueOffset);
      } else if (Name == "Name") {
        Property.Name = Reader.ReadString(Item + ".Name");
      } else if (Name == "Value") {
        Property.Value = Reader.ReadString(Item + ".Value");
      } else {
        UnknownProperty(Reader, "TItemProperty " + Item, Name, Offset);
      }
    }
  }
}

void ReadResources(TObjectReader& Reader, TPackageItems& Resources, int& Items) {
  const std::string Collection = std::string(kClassName) + ".Resources";
  Reader.ReadCollectionStart(Collection);
  // As with custom properties, a repeated Resources collection replaces the earlier one while the
  // item count carries on.
  Resources.Clear();
  while (Reader.ReadCollectionItem(Collection)) {
    CountItem(Reader, Items, Collection);
    const std::string Item = Collection + "[" + std::to_string(Resources.Count()) + "]";
    TPackageItem& Entry = Resources.Add();
    while (!Reader.EndOfList()) {
      const int64_t Offset = Reader.Position();
      const std::string Name = Reader.ReadPropertyName();
      const std::string Context = Item + "." + Name;
      if (Name == "Name") {
        Entry.Name = Reader.ReadString(Context);
      } else if (Name == "Folder") {
        Entry.Folder = Reader.ReadString(Context);
      } else if (Name == "Tag") {
        Entry.Tag = ReadInt32(Reader, Context);
      } else if (Name == "StringTag") {
        Entry.StringTag = Reader.ReadString(Context);
      } else if (Name == "ResourceType") {
        Entry.ResourceType = Reader.ReadString(Context);
      } else if (Name == "Size") {
        const int64_t ValueOffset = Reader.Position();
        // Size is the one integer property that also accepts the 64-bit code; Tag and ItemIndex go
        // through ReadInt32, which refuses it.
        Entry.Size = Reader.ReadInteger(Context, true);
        // A negative size would put later entries before earlier ones.
        if (Entry.Size < 0) {
          Reader.Error("Property " + Context + " is negative (" + std::to_string(Entry.Size) + ")",
                       ValueOffset);
        }
      } else if (Name == "ItemIndex") {
        // Stored as read. Lookup and offsets go by the entry's position in the collection, not by
        // this value.
        Entry.ItemIndex = ReadInt32(Reader, Context);
      } else if (Name == "CustomProperties") {
        // Passing Item as the owner gives nested names such as
        // "TXSPackage.Resources[2].CustomProperties[0].Value" in messages, and passing Items makes
        // both levels share one limit.
        ReadCustomProperties(Reader, Item, Entry.CustomProperties, Items);
      } else {
        UnknownProperty(Reader, "TPackageItem " + Item, Name, Offset);
      }
    }
  }
}

}  // namespace

EListError::EListError(int64_t Index)
    : std::runtime_error("List index out of bounds (" + std::to_string(Index) + ")") {}

std::string_view PropertyTypeName(TPropertyType Type) {
  // A value outside the table gives "?" instead of reading past its end.
  return Type < std::size(kPropertyTypeNames) ? kPropertyTypeNames[Type] : std::string_view("?");
}

// ---------------------------------------------------------------------------
// Creation, opening and closing

namespace {

// Why FileName cannot be a package file ("no such file", "a named pipe, not a regular
// file"), or empty when it is a regular file. Only the file's status is asked:
// opening a named pipe would wait for a writer.
std::string NotARegularFile(const std::string& FileName) {
  std::error_code Error;
  // Links are followed, so a link to a regular file counts as a regular file.
  const auto Status = std::filesystem::status(FsPath(FileName), Error);
  // A missing file can set the error code as well; it is let through here so that it gets the
  // fixed text below instead of the system's message.
  if (Error && Status.type() != std::filesystem::file_type::not_found) return Error.message();
  switch (Status.type()) {
    case std::filesystem::file_type::regular: return {};
    case std::filesystem::file_type::not_found: return "no such file";
    case std::filesystem::file_type::directory: return "a folder, not a file";
    case std::filesystem::file_type::fifo: return "a named pipe, not a regular file";
    case std::filesystem::file_type::socket: return "a socket, not a regular file";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character: return "a device, not a regular file";
    default: return "not a regular file";
  }
}

}  // namespace

// Only checks that the file is there; nothing is read until Open.
TXSPackage::TXSPackage(std::string FileName) : TComponent(nullptr), FFileName(std::move(FileName)) {
  if (std::string Why = NotARegularFile(FFileName); !Why.empty()) {
    throw EPackageError("Package File does not exist.", std::move(Why));
  }
}

// Has no file name to check: the directory then comes from OpenStream, and the size message calls
// its source "stream".
TXSPackage::TXSPackage() : TComponent(nullptr) {}

TXSPackage::~TXSPackage() = default;

void TXSPackage::Open() {
  // Closing first means that a failed check or a failed open leaves the package closed, not still
  // attached to the earlier stream.
  Close();
  // Checked again: the file may have been replaced since the package was created.
  if (std::string Why = NotARegularFile(FFileName); !Why.empty()) {
    throw EPackageError("Package File does not exist.", std::move(Why));
  }
  OpenStream(std::make_unique<TFileStream>(FFileName));
}

void TXSPackage::OpenStream(std::unique_ptr<TStream> Stream) {
  Close();
  FStream = std::move(Stream);
  try {
    ReadDirectory();
  } catch (...) {
    // On any failure the package ends up closed and empty, including what an earlier successful
    // open had left in these fields. The original exception is then passed on unchanged.
    FStream.reset();
    FResources.Clear();
    FName.clear();
    FTitle.clear();
    FCopyright.clear();
    FVersion.clear();
    FAuthor.clear();
    FTag = 0;
    FDataStart = 0;
    throw;
  }
}

// Drops the stream but keeps the directory: entries can still be looked up and encoded after
// closing, while GetEntryStream raises "Package is not open."
void TXSPackage::Close() { FStream.reset(); }

void TXSPackage::ReadDirectory() {
  const int64_t FileSize = FStream->Size();
  if (FileSize >= MaxPackageSize) {
    throw EPackageError("Package file " + (FFileName.empty() ? std::string("stream") : Quoted(FFileName)) +
                        " is " + std::to_string(FileSize) +
                        " bytes; a package must be smaller than 2 GiB (2147483648 bytes).");
  }
  // The reader starts at the stream's current position, and a stream handed to OpenStream may
  // stand anywhere.
  FStream->SetPosition(0);

  // Read into fresh values and take them only once the whole directory is read.
  TPackageItems Resources;
  std::string Title, Copyright, Version, Author;
  int32_t Tag = 0;
  // One count for the whole directory, entries and their custom properties together, so many small
  // nested collections cannot get round MaxItems.
  int Items = 0;
  TObjectHeader Header;
  {
    // The reader lives in its own block because its destructor moves the stream to just after the
    // last byte read; the rewind to 0 must come after that.
    TObjectReader Reader(*FStream);
    Reader.ReadResourceHeader();
    Reader.ReadSignature();
    Header = Reader.ReadObjectHeader();
    while (!Reader.EndOfList()) {
      const int64_t Offset = Reader.Position();
      const std::string Name = Reader.ReadPropertyName();
      const std::string Context = std::string(kClassName) + "." + Name;
      if (Name == "Resources") {
        ReadResources(Reader, Resources, Items);
      } else if (Name == "Title") {
        Title = Reader.ReadString(Context);
      } else if (Name == "Copyright") {
        Copyright = Reader.ReadString(Context);
      } else if (Name == "Version") {
        Version = Reader.ReadString(Context);
      } else if (Name == "Author") {
        Author = Reader.ReadString(Context);
      } else if (Name == "Tag") {
        Tag = ReadInt32(Reader, Context);
      } else {
        UnknownProperty(Reader, kClassName, Name, Offset);
      }
    }
    Reader.ReadEndOfChildren(kClassName);
    // The data follows the object stream's last byte, whatever the header's size says.
    FDataStart = Reader.Position();
  }
  FStream->SetPosition(0);

  FResources = std::move(Resources);
  FName = std::move(Header.ObjectName);
  FTitle = std::move(Title);
  FCopyright = std::move(Copyright);
  FVersion = std::move(Version);
  FAuthor = std::move(Author);
  FTag = Tag;
}

// ---------------------------------------------------------------------------
// Lookup and reading

int TXSPackage::FindEntry(std::string_view Path) const {
  // Splits after the last backslash: "Images\a.png" gives the name "a.png" and the folder
  // "Images\", whose backslash is kept because stored folders are compared with it. Without a
  // backslash the folder is empty and the entry is looked for directly in "Root\".
  const size_t Slash = Path.rfind('\\');
  const std::string_view Name = Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
  const std::string_view Folder = Path.substr(0, Path.size() - Name.size());
  // A folder without "Root\" anywhere in it is taken as relative to "Root\".
  const bool UnderRoot = Folder.find(kRootFolder) == std::string_view::npos;
  for (int i = 0; i < FResources.Count(); ++i) {
    const TPackageItem& Item = FResources[i];
    if (Item.Name != Name) continue;
    const std::string_view ItemFolder = Item.Folder;
    // Tests for "Root\" + Folder without building that string. For "Images\" the length must be 5
    // + 7 = 12, which "Root\Images\" has; without the length test "Root\Old\Images\" would match
    // too.
    const bool FolderMatches = UnderRoot
                                   ? ItemFolder.size() == kRootFolder.size() + Folder.size() &&
                                         ItemFolder.starts_with(kRootFolder) && ItemFolder.ends_with(Folder)
                                   : ItemFolder == Folder;
    // Entries with the same folder and name are not merged; the first in the list is the one
    // found.
    if (FolderMatches) return i;
  }
  return -1;
}

// With the data starting at 100 and sizes 10, 0 and 25, the entries lie at 100, 110 and 110. Each
// call walks the list up to Index, and changing a size or the order moves every later entry.
int64_t TXSPackage::EntryOffset(int Index) const {
  FResources.Items(Index);  // raises EListError for a bad index
  int64_t Offset = FDataStart;
  for (int i = 0; i < Index; ++i) {
    // Saturate instead of wrapping: such an offset lies past any file and reads fail.
    const int64_t Size = FResources[i].Size;
    if (Size > 0 && __builtin_add_overflow(Offset, Size, &Offset)) return INT64_MAX;
  }
  return Offset;
}

std::unique_ptr<TMemoryStream> TXSPackage::GetEntryStream(int Index) {
  const TPackageItem& Item = FResources.Items(Index);
  // Checked after the index, so a bad index raises EListError even when the package is closed.
  if (!FStream) throw EPackageError("Package is not open.");
  auto Result = std::make_unique<TMemoryStream>();
  // An empty entry is an empty stream, wherever its offset lies.
  if (Item.Size == 0) return Result;
  const int64_t Offset = EntryOffset(Index);
  const int64_t FileSize = FStream->Size();
  // Checked before anything is allocated: the file must hold every byte of the entry.
  if (Item.Size < 0 || Offset > FileSize || Item.Size > FileSize - Offset) {
    throw EStreamError(StreamReadError);
  }
  FStream->SetPosition(Offset);
  Result->CopyFrom(*FStream, static_cast<size_t>(Item.Size));
  // The caller gets its own copy, positioned at the first byte; it does not depend on the package
  // staying open.
  Result->SetPosition(0);
  return Result;
}

// ---------------------------------------------------------------------------
// Writing

std::string TXSPackage::EncodeDirectory() const {
  // ReadObjectHeader refuses such a name, so the directory written could not be read back. An
  // empty name is allowed.
  if (!FName.empty() && !IsValidIdent(FName)) {
    throw EWriteError("Package name " + Quoted(FName) + " is not a valid identifier");
  }
  TObjectWriter Writer;
  Writer.WriteSignature();
  Writer.WriteObjectHeader(kClassName, FName);

  // Empty strings and zero integers are left out: ReadDirectory starts from empty and 0, so a
  // missing property reads back the same.
  auto StringProperty = [&](std::string_view Name, const std::string& Value) {
    if (Value.empty()) return;
    Writer.WritePropertyName(Name);
    Writer.WriteString(Value);
  };
  auto IntegerProperty = [&](std::string_view Name, int64_t Value) {
    if (Value == 0) return;
    Writer.WritePropertyName(Name);
    Writer.WriteInteger(Value);
  };

  Writer.WritePropertyName("Resources");
  Writer.WriteCollectionStart();
  // Entries are written in list order, and their data must follow the directory in that same
  // order, since offsets come from adding up the sizes.
  for (const TPackageItem& Item : FResources) {
    // The reader refuses a negative size, so it is stopped here before it reaches a file.
    if (Item.Size < 0) throw EWriteError("Entry " + Quoted(Item.Folder + Item.Name) + " has a negative size");
    Writer.WriteItemStart();
    StringProperty("Name", Item.Name);
    StringProperty("Folder", Item.Folder);
    IntegerProperty("Tag", Item.Tag);
    StringProperty("StringTag", Item.StringTag);
    StringProperty("ResourceType", Item.ResourceType);
    // Written directly and not through IntegerProperty, so an empty entry still states its size of
    // 0.
    Writer.WritePropertyName("Size");
    Writer.WriteInteger(Item.Size);
    if (Item.CustomProperties.Count() != 0) {
      Writer.WritePropertyName("CustomProperties");
      Writer.WriteCollectionStart();
      for (const TItemProperty& Property : Item.CustomProperties) {
        Writer.WriteItemStart();
        if (Property.PropertyType != ptString) {
          Writer.WritePropertyName("PropertyType");
          Writer.WriteIdent(PropertyTypeName(Property.PropertyType));
        }
        StringProperty("Name", Property.Name);
        StringProperty("Value", Property.Value);
        // Three terminators close the nesting from the inside out: this one the custom property,
        // the next the CustomProperties collection, the third the entry. One too few or too many
        // would make the reader take the following bytes at the wrong level.
        Writer.WriteEndOfList();
      }
      Writer.WriteEndOfList();
    }
    Writer.WriteEndOfList();
  }
  // Ends the Resources collection, which is written even for a package without entries, as a
  // collection code followed directly by this 0 byte.
  Writer.WriteEndOfList();
  StringProperty("Title", FTitle);
  StringProperty("Copyright", FCopyright);
  StringProperty("Version", FVersion);
  StringProperty("Author", FAuthor);
  IntegerProperty("Tag", FTag);
  Writer.WriteEndOfList();  // end of properties
  Writer.WriteEndOfList();  // no children
  // Returns the directory alone, without any entry data.
  return WithResourceHeader("TXSPACKAGE", Writer.Bytes());
}

}  // namespace korvala
