// Object streams: the typed, self-describing property format in which the package
// directory and the bitmap font file are stored. A resource header, the signature
// "TPF0", an object header (optional prefix, class name, object name), properties
// as (name, value) pairs ending in a 0 byte, then child objects ending in a 0 byte.
//
// TObjectReader reads the framing and the values; what an object's properties are
// is up to its user (the package reader, the font reader), which asks for each value
// with the kind it accepts. Every malformed or truncated input raises EReadError
// naming what was being read and the stream offset; lengths in the stream are checked
// against what remains of it before anything is allocated.
//
// TObjectWriter writes the same format, for the tools that build packages and fonts
// and for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Streams.h"

namespace korvala {

// A malformed or truncated object stream.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised for a resource header or signature that is not an object stream's.
inline constexpr const char* InvalidStreamFormat = "Invalid stream format";

// The value codes: a value is one of these bytes followed by its data.
enum TValueType : uint8_t {
  vaNull = 0x00,        // end of a list, of properties, of items, of children
  vaList = 0x01,        // values (or an item's properties) until a vaNull
  vaInt8 = 0x02,        // 1 byte, signed
  vaInt16 = 0x03,       // 2 bytes, signed
  vaInt32 = 0x04,       // 4 bytes, signed
  vaString = 0x06,      // 1 length byte, then 8-bit text
  vaIdent = 0x07,       // 1 length byte, then the name (an enumeration value or colour)
  vaBinary = 0x0A,      // unsigned 32-bit byte count, then the bytes
  vaLString = 0x0C,     // unsigned 32-bit length, then 8-bit text
  vaCollection = 0x0E,  // items, then vaNull
  vaWString = 0x12,     // unsigned 32-bit count of UTF-16 code units, 2 bytes each
  vaInt64 = 0x13,       // 8 bytes, signed
  vaUTF8String = 0x14,  // unsigned 32-bit byte count, then UTF-8 text
};

// "0x0C": how codes are named in messages.
std::string ValueCodeName(uint8_t Code);

// The object header after the signature.
struct TObjectHeader {
  std::optional<uint8_t> Prefix;    // the flags byte 0xF0..0xF7, when present
  std::optional<int32_t> ChildPos;  // the integer that follows a prefix with bit 1 set
  std::string ClassName;
  std::string ObjectName;  // empty or an identifier
};

// True for a non-empty ASCII identifier: a letter or '_', then letters, digits, '_'.
bool IsValidIdent(std::string_view Name);

class TObjectReader {
 public:
  // Reads from Stream's current position up to its present size. The stream must
  // outlive the reader and must not be used by others while the reader lives.
  explicit TObjectReader(TStream& Stream);
  // Leaves the stream positioned right after the last byte read (see FlushBuffer).
  ~TObjectReader();
  TObjectReader(const TObjectReader&) = delete;
  TObjectReader& operator=(const TObjectReader&) = delete;

  int64_t Position() const { return FPosition; }  // stream offset of the next unread byte
  int64_t Remaining() const { return FEnd - FPosition; }
  // Reads ahead in blocks; this puts the stream back at Position(), so that what
  // follows the object stream (the package data, the glyph table) can be read.
  void FlushBuffer();

  // ---- Framing, in stream order -------------------------------------------------
  // 0xFF, type 10, a zero-terminated name of any length, flags and size (ignored).
  // Raises EReadError(InvalidStreamFormat) when the first byte or the type differ.
  void ReadResourceHeader();
  // The four bytes "TPF0", else EReadError(InvalidStreamFormat).
  void ReadSignature();
  // Optional prefix, class name, object name. An object name that is neither empty
  // nor an identifier is an error.
  TObjectHeader ReadObjectHeader();
  // True, consuming it, when the next byte is the vaNull that ends the properties,
  // a list, a collection or the children; false (consuming nothing) otherwise.
  bool EndOfList();
  // A property name (short string). An empty name is an error: the end of the
  // properties is found by EndOfList first.
  std::string ReadPropertyName();
  // The vaNull that says an object has no children. Owner names it in the error.
  void ReadEndOfChildren(std::string_view Owner);

  // ---- Values -------------------------------------------------------------------
  // Each reads a value code and its data. Property names the value in messages, for
  // example "TXSPackage.Resources[2].Size". A code the call does not accept is an
  // error naming the property, the code and its offset.
  //
  // vaInt8, vaInt16, vaInt32, and vaInt64 when AllowInt64.
  int64_t ReadInteger(std::string_view Property, bool AllowInt64 = false);
  // vaString, vaLString, vaWString, vaUTF8String; wide and UTF-8 text becomes
  // Windows-1257, characters without a Windows-1257 form becoming '?'.
  std::string ReadString(std::string_view Property);
  // vaIdent.
  std::string ReadIdent(std::string_view Property);
  // vaBinary.
  std::vector<uint8_t> ReadBinary(std::string_view Property);
  // vaCollection; then read items with ReadCollectionItem.
  void ReadCollectionStart(std::string_view Property);
  // False, consuming it, at the vaNull that ends a collection. Otherwise the item's
  // optional order value (vaInt8/16/32, ignored) and its vaList: the item's
  // properties follow, ended by EndOfList.
  bool ReadCollectionItem(std::string_view Property);
  // vaList; then read values until EndOfList.
  void ReadListStart(std::string_view Property);
  // Skips one value of any code above, lists and collections with all they hold.
  // Nesting deeper than MaxNesting is an error.
  void SkipValue(std::string_view Property);
  static constexpr int MaxNesting = 256;

  // The code of the next value without consuming it.
  uint8_t PeekByte(std::string_view What);

  // Raises EReadError with Message, "at offset N" and a full stop.
  [[noreturn]] void Error(const std::string& Message, int64_t Offset) const;

 private:
  uint8_t ReadByte(std::string_view What);
  void ReadBytes(void* Buffer, size_t Count, std::string_view What);
  // A length field of Count units of UnitSize bytes, checked against what remains.
  size_t CheckLength(uint64_t Count, size_t UnitSize, std::string_view What, int64_t Offset);
  std::string ReadShortString(std::string_view What);
  int64_t ReadIntegerData(uint8_t Code, std::string_view What);
  std::string ReadStringData(uint8_t Code, std::string_view What, int64_t Offset);
  [[noreturn]] void NotAccepted(uint8_t Code, std::string_view Property, std::string_view Expected,
                                int64_t Offset) const;
  [[noreturn]] void EndOfStream(std::string_view What) const;

  TStream& FStream;
  int64_t FPosition;  // logical position: next byte to hand out
  int64_t FEnd;       // stream size when the reader was made
  // Read-ahead: FBuffer[FNext..FFilled) are the bytes at FPosition onwards.
  std::vector<uint8_t> FBuffer;
  size_t FNext = 0;
  size_t FFilled = 0;
};

// Which of the string codes TObjectWriter::WriteString uses.
enum class TStringEncoding : uint8_t { seShort, seLong, seWide, seUtf8 };

class TObjectWriter {
 public:
  const std::string& Bytes() const { return FBytes; }
  std::string TakeBytes() { return std::move(FBytes); }
  size_t Size() const { return FBytes.size(); }

  // ---- Raw bytes, for the framing and for deliberately broken streams -------------
  void WriteByte(uint8_t Byte) { FBytes += static_cast<char>(Byte); }
  void WriteBytes(std::string_view Bytes) { FBytes += Bytes; }
  void WriteUInt16(uint16_t Value);
  void WriteUInt32(uint32_t Value);
  void WriteUInt64(uint64_t Value);

  // ---- Framing -----------------------------------------------------------------
  // 0xFF, type 10, Name and its zero, flags 0x1030, StreamSize.
  void WriteResourceHeader(std::string_view Name, uint32_t StreamSize);
  void WriteSignature();  // "TPF0"
  // A prefix byte 0xF0 | Flags (Flags 0..7); bit 1 of Flags needs ChildPos.
  void WritePrefix(uint8_t Flags, std::optional<int32_t> ChildPos = std::nullopt);
  // Class name and object name as short strings.
  void WriteObjectHeader(std::string_view ClassName, std::string_view ObjectName);
  void WritePropertyName(std::string_view Name) { WriteShortString(Name); }
  void WriteEndOfList() { WriteByte(vaNull); }
  void WriteShortString(std::string_view Text);  // length byte and bytes, at most 255

  // ---- Values -------------------------------------------------------------------
  void WriteInteger(int64_t Value);                   // the smallest integer code that holds it
  void WriteInteger(int64_t Value, TValueType Code);  // that code; the value must fit
  // Windows-1257 text in the chosen encoding.
  void WriteString(std::string_view Text, TStringEncoding Encoding);
  // vaString when it fits in 255 bytes, else vaLString.
  void WriteString(std::string_view Text);
  void WriteWideString(std::u16string_view Utf16);  // vaWString, code units as given
  void WriteUtf8String(std::string_view Utf8);      // vaUTF8String, bytes as given
  void WriteIdent(std::string_view Name);
  void WriteBinary(std::string_view Bytes);
  void WriteListStart() { WriteByte(vaList); }
  void WriteCollectionStart() { WriteByte(vaCollection); }
  // An item's optional order value (with the code given) and its vaList.
  void WriteItemStart(std::optional<int64_t> Order = std::nullopt, TValueType OrderCode = vaInt32);

 private:
  std::string FBytes;
};

// Writing errors: a string too long for its code, a value that does not fit.
class EWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The resource header for ObjectStream followed by ObjectStream.
std::string WithResourceHeader(std::string_view Name, std::string_view ObjectStream);

}  // namespace korvala
