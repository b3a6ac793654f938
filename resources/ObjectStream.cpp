/*
 * Reads and writes a binary object stream: an optional resource header, a signature, object
 * headers, and values that each begin with a one-byte type code. On the reading side everything
 * passes through PeekByte and ReadBytes, which share one read-ahead buffer, while FPosition stays
 * at the first byte not yet consumed. The value methods check the code, then the length against
 * what remains, and only then allocate; failures raise EReadError with an offset in most cases.
 * The writer produces the same layouts. The caller must keep the order of the format, since the
 * methods here do not track which part comes next.
 */
#include "resources/ObjectStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "text/Win1257.h"

namespace korvala {
namespace {

// Both the buffer's size and the request size from which ReadBytes bypasses the buffer.
constexpr size_t kReadAhead = 4096;
constexpr uint16_t kRawDataType = 10;
// Written into the resource header only; ReadResourceHeader steps over this field without
// comparing it.
constexpr uint16_t kMemoryFlags = 0x1030;
// Four characters with no closing zero, so its users pass sizeof as the length.
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

// vaInt64 is not included: ReadInteger takes it only with AllowInt64, and ReadCollectionItem does
// not take it as an order value.
bool IsIntegerCode(uint8_t Code) { return Code == vaInt8 || Code == vaInt16 || Code == vaInt32; }

// Starts at the last byte and shifts upwards, so the result does not depend on the machine's byte
// order: the bytes 30 10 give 0x1030. Count must not exceed 8, or the upper bytes would be shifted
// out.
uint64_t LittleEndian(const uint8_t* Bytes, size_t Count) {
  uint64_t Value = 0;
  for (size_t i = Count; i-- > 0;) Value = (Value << 8) | Bytes[i];
  return Value;
}

}  // namespace

std::string ValueCodeName(uint8_t Code) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "0x%02X", Code);
  return Text;
}

// Letters are compared as plain ASCII ranges, so bytes from 0x80 up fail in any locale. "_x1"
// passes; "1x" fails because a digit may not come first.
bool IsValidIdent(std::string_view Name) {
  if (Name.empty()) return false;
  auto Alpha = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (!Alpha(Name[0])) return false;
  return std::all_of(Name.begin() + 1, Name.end(),
                     [&](char C) { return Alpha(C) || (C >= '0' && C <= '9'); });
}

// ---------------------------------------------------------------------------
// TObjectReader: buffered input

TObjectReader::TObjectReader(TStream& Stream)
    : FStream(Stream), FPosition(Stream.Position()), FEnd(std::max(Stream.Size(), FPosition)) {}

TObjectReader::~TObjectReader() {
  try {
    // Gives back what was read ahead, so that whoever uses the stream next continues at the first
    // byte this reader did not consume.
    FlushBuffer();
  } catch (...) {
    // A destructor must not throw; a stream that cannot seek keeps its position.
  }
}

void TObjectReader::FlushBuffer() {
  // With nothing buffered the stream already stands at FPosition and no seek is needed. Otherwise
  // it is ahead: after starting at 100, buffering 4096 bytes and consuming 10, it stands at 4196
  // and is moved back to 110.
  if (FNext == FFilled && FFilled == 0) return;
  FNext = FFilled = 0;
  FStream.SetPosition(FPosition);
}

void TObjectReader::Error(const std::string& Message, int64_t Offset) const {
  throw EReadError(Message + " at offset " + std::to_string(Offset) + ".");
}

void TObjectReader::EndOfStream(std::string_view What) const {
  Error("Unexpected end of stream in " + std::string(What), FPosition);
}

void TObjectReader::NotAccepted(uint8_t Code, std::string_view Property, std::string_view Expected,
                                int64_t Offset) const {
  Error("Property " + std::string(Property) + ": value code " + ValueCodeName(Code) +
            " is not accepted (expected " + std::string(Expected) + ")",
        Offset);
}

// Returns the next byte without consuming it. The buffer is refilled only once it is drained,
// because a refill overwrites it from the start.
uint8_t TObjectReader::PeekByte(std::string_view What) {
  if (FNext == FFilled) {
    if (Remaining() <= 0) EndOfStream(What);
    if (FBuffer.empty()) FBuffer.resize(kReadAhead);
    const size_t Want = static_cast<size_t>(std::min<int64_t>(Remaining(), kReadAhead));
    // A short read is accepted: FFilled records what came, and a later call fetches the rest.
    FFilled = FStream.Read(FBuffer.data(), Want);
    FNext = 0;
    if (FFilled == 0) EndOfStream(What);  // the stream shrank under us
  }
  return FBuffer[FNext];
}

uint8_t TObjectReader::ReadByte(std::string_view What) {
  const uint8_t Byte = PeekByte(What);
  // PeekByte has either left a byte at FNext or thrown. Both counters must move together, or
  // FPosition would no longer match the buffer and later seeks and error offsets would be wrong.
  ++FNext;
  ++FPosition;
  return Byte;
}

void TObjectReader::ReadBytes(void* Buffer, size_t Count, std::string_view What) {
  // The whole count is tested first, so a request that is too long fails before anything is
  // consumed. A negative remainder is raised to 0 because the unsigned cast would turn it into a
  // huge number.
  if (static_cast<uint64_t>(std::max<int64_t>(Remaining(), 0)) < Count) EndOfStream(What);
  auto* Out = static_cast<uint8_t*>(Buffer);
  while (Count != 0) {
    if (FNext == FFilled) {
      if (Count >= kReadAhead) {
        // Large blocks (long strings, binary data) go straight into the caller's memory;
        // with the buffer drained the stream stands at FPosition.
        const size_t Got = FStream.Read(Out, Count);
        // Advanced by what actually arrived before the error is raised, so the reported offset is
        // where the data ended.
        FPosition += static_cast<int64_t>(Got);
        if (Got != Count) EndOfStream(What);
        return;
      }
      PeekByte(What);  // refills the buffer
    }
    // A request for 5000 bytes with 96 buffered copies those 96 here; the remaining 4904 are then
    // read directly in the next round.
    const size_t Chunk = std::min(Count, FFilled - FNext);
    std::memcpy(Out, FBuffer.data() + FNext, Chunk);
    FNext += Chunk;
    FPosition += static_cast<int64_t>(Chunk);
    Out += Chunk;
    Count -= Chunk;
  }
}

size_t TObjectReader::CheckLength(uint64_t Count, size_t UnitSize, std::string_view What, int64_t Offset) {
  const auto Left = static_cast<uint64_t>(std::max<int64_t>(Remaining(), 0));
  // Dividing what is left, instead of multiplying Count, means the product is formed only once it
  // is known to fit. With 5 bytes left and 2-byte units the limit is 2, so a count of 3 is
  // refused. Offset is supplied by the caller so that the error points at the start of the value.
  if (Count > Left / UnitSize) {
    Error("Length " + std::to_string(Count) + " of " + std::string(What) +
              " runs past the end of the stream (" + std::to_string(Left) + " bytes remain)",
          Offset);
  }
  return static_cast<size_t>(Count * UnitSize);
}

std::string TObjectReader::ReadShortString(std::string_view What) {
  // The length is a single byte, so at most 255 bytes are allocated before ReadBytes checks that
  // they exist.
  const size_t Length = ReadByte(What);
  std::string Text(Length, '\0');
  ReadBytes(Text.data(), Length, What);
  return Text;
}

// ---------------------------------------------------------------------------
// TObjectReader: framing

void TObjectReader::ReadResourceHeader() {
  constexpr std::string_view What = "the resource header";
  if (ReadByte(What) != 0xFF) throw EReadError(InvalidStreamFormat);
  uint8_t Type[2];
  ReadBytes(Type, sizeof Type, What);
  if (LittleEndian(Type, 2) != kRawDataType) throw EReadError(InvalidStreamFormat);
  // The name ends at its zero byte, however long it is.
  while (ReadByte(What) != 0) {
  }
  // Two bytes of flags and four of size, consumed so that the signature comes next; neither value
  // is used to limit later reads.
  uint8_t FlagsAndSize[6];
  ReadBytes(FlagsAndSize, sizeof FlagsAndSize, What);
}

void TObjectReader::ReadSignature() {
  char Signature[4];
  ReadBytes(Signature, sizeof Signature, "the signature");
  if (std::memcmp(Signature, kSignature, sizeof Signature) != 0) throw EReadError(InvalidStreamFormat);
}

TObjectHeader TObjectReader::ReadObjectHeader() {
  TObjectHeader Header;
  // Only peeked at, because the same byte is either a prefix or the length of the class name.
  const uint8_t First = PeekByte("the object header");
  // 0xF0 to 0xF7 are prefixes whose low three bits are flags. 0xF2, for example, has bit 1 set, so
  // a child position follows before the class name.
  if ((First & 0xF8) == 0xF0) {
    ReadByte("the object header");
    Header.Prefix = First;
    if ((First & 0x02) != 0) {
      Header.ChildPos = static_cast<int32_t>(ReadInteger("the object's child position"));
    }
  }
  Header.ClassName = ReadShortString("the class name");
  // Taken before the name is read, so that an error points at its length byte. An object without a
  // name is allowed.
  const int64_t NameOffset = Position();
  Header.ObjectName = ReadShortString("the object name");
  if (!Header.ObjectName.empty() && !IsValidIdent(Header.ObjectName)) {
    Error("Object name \"" + Header.ObjectName + "\" is not a valid identifier", NameOffset);
  }
  return Header;
}

// Consumes the terminator only when it is there; any other byte stays in place as the start of the
// next element. Loops can therefore call this before each element.
bool TObjectReader::EndOfList() {
  if (PeekByte("a list") != vaNull) return false;
  ReadByte("a list");
  return true;
}

std::string TObjectReader::ReadPropertyName() {
  const int64_t Offset = Position();
  std::string Name = ReadShortString("a property name");
  // Callers test for the end of the list first, as SkipValue does, so an empty name here is an
  // error and not an end mark.
  if (Name.empty()) Error("Empty property name", Offset);
  return Name;
}

void TObjectReader::ReadEndOfChildren(std::string_view Owner) {
  const int64_t Offset = Position();
  const uint8_t Byte = ReadByte("the end of the child objects");
  if (Byte != vaNull) {
    Error(std::string(Owner) + " has no child objects, but byte " + ValueCodeName(Byte) +
              " stands where they end",
          Offset);
  }
}

// ---------------------------------------------------------------------------
// TObjectReader: values

int64_t TObjectReader::ReadIntegerData(uint8_t Code, std::string_view What) {
  // The caller has already consumed the code. The casts through the signed type of the same width
  // extend the sign: FE FF as vaInt16 is 0xFFFE and returns -2.
  uint8_t Bytes[8];
  switch (Code) {
    case vaInt8:
      return static_cast<int8_t>(ReadByte(What));
    case vaInt16:
      ReadBytes(Bytes, 2, What);
      return static_cast<int16_t>(LittleEndian(Bytes, 2));
    case vaInt32:
      ReadBytes(Bytes, 4, What);
      return static_cast<int32_t>(LittleEndian(Bytes, 4));
    // Any code other than the three above is read as eight bytes, so callers must have checked the
    // code.
    default:
      ReadBytes(Bytes, 8, What);
      return static_cast<int64_t>(LittleEndian(Bytes, 8));
  }
}

int64_t TObjectReader::ReadInteger(std::string_view Property, bool AllowInt64) {
  // Recorded before the code is consumed, so that a refusal points at the code itself; the other
  // value methods do the same.
  const int64_t Offset = Position();
  const uint8_t Code = ReadByte(Property);
  if (!IsIntegerCode(Code) && !(AllowInt64 && Code == vaInt64)) {
    NotAccepted(Code, Property,
                AllowInt64 ? "an integer, 0x02, 0x03, 0x04 or 0x13" : "an integer, 0x02, 0x03 or 0x04",
                Offset);
  }
  return ReadIntegerData(Code, Property);
}

std::string TObjectReader::ReadStringData(uint8_t Code, std::string_view What, int64_t Offset) {
  uint8_t Field[4];
  // Only this form has a one-byte length; the other three string codes are followed by a four-byte
  // count.
  if (Code == vaString) return ReadShortString(What);
  ReadBytes(Field, 4, What);
  const uint64_t Count = LittleEndian(Field, 4);
  if (Code == vaWString) {
    // The count is in 16-bit units: 3 units take 6 bytes.
    const size_t Bytes = CheckLength(Count, 2, What, Offset);
    std::string Raw(Bytes, '\0');
    ReadBytes(Raw.data(), Bytes, What);
    std::u16string Units(Bytes / 2, u'\0');
    for (size_t i = 0; i < Units.size(); ++i) {
      // Each unit is put together from its two bytes, which avoids any dependence on alignment or
      // on the machine's byte order.
      Units[i] = static_cast<char16_t>(LittleEndian(reinterpret_cast<const uint8_t*>(Raw.data()) + 2 * i, 2));
    }
    return Utf16ToWin1257(Units);
  }
  // The length is checked before the string is allocated, so a damaged count costs an error and
  // not a huge allocation.
  std::string Text(CheckLength(Count, 1, What, Offset), '\0');
  ReadBytes(Text.data(), Text.size(), What);
  // Long strings are returned byte for byte; only the UTF-8 form is converted.
  return Code == vaUTF8String ? Utf8ToWin1257(Text) : Text;
}

std::string TObjectReader::ReadString(std::string_view Property) {
  const int64_t Offset = Position();
  const uint8_t Code = ReadByte(Property);
  if (Code != vaString && Code != vaLString && Code != vaWString && Code != vaUTF8String) {
    NotAccepted(Code, Property, "a string, 0x06, 0x0C, 0x12 or 0x14", Offset);
  }
  return ReadStringData(Code, Property, Offset);
}

std::string TObjectReader::ReadIdent(std::string_view Property) {
  const int64_t Offset = Position();
  const uint8_t Code = ReadByte(Property);
  if (Code != vaIdent) NotAccepted(Code, Property, "an identifier, 0x07", Offset);
  return ReadShortString(Property);
}

std::vector<uint8_t> TObjectReader::ReadBinary(std::string_view Property) {
  const int64_t Offset = Position();
  const uint8_t Code = ReadByte(Property);
  if (Code != vaBinary) NotAccepted(Code, Property, "binary data, 0x0A", Offset);
  uint8_t Field[4];
  ReadBytes(Field, 4, Property);
  std::vector<uint8_t> Data(CheckLength(LittleEndian(Field, 4), 1, Property, Offset));
  // For a count of 0 nothing is copied, so it does not matter that an empty vector's data pointer
  // may be null.
  ReadBytes(Data.data(), Data.size(), Property);
  return Data;
}

// Consumes only the opening code. The caller then calls ReadCollectionItem until it returns false.
void TObjectReader::ReadCollectionStart(std::string_view Property) {
  const int64_t Offset = Position();
  const uint8_t Code = ReadByte(Property);
  if (Code != vaCollection) NotAccepted(Code, Property, "a collection, 0x0E", Offset);
}

// False means the collection's terminator has been consumed. True leaves the reader inside the
// item's property list, which the caller must read through its own terminator before calling
// again.
bool TObjectReader::ReadCollectionItem(std::string_view Property) {
  int64_t Offset = Position();
  uint8_t Code = ReadByte(Property);
  if (Code == vaNull) return false;
  if (IsIntegerCode(Code)) {  // the item's order value, which nothing uses
    ReadIntegerData(Code, Property);
    // Moved past the order value, so that an error points at the byte where the item's list should
    // have begun.
    Offset = Position();
    Code = ReadByte(Property);
  }
  if (Code != vaList) NotAccepted(Code, Property, "a collection item, 0x01", Offset);
  return true;
}

void TObjectReader::ReadListStart(std::string_view Property) {
  const int64_t Offset = Position();
  const uint8_t Code = ReadByte(Property);
  if (Code != vaList) NotAccepted(Code, Property, "a list, 0x01", Offset);
}

void TObjectReader::SkipValue(std::string_view Property) {
  // What is open around the value being skipped. Kept on an explicit stack, so a
  // hostile nesting depth costs an error, never the call stack.
  enum TOpen : uint8_t { oList, oCollection, oItem };
  // The top entry decides how the next bytes are read: plain values in oList, items in
  // oCollection, names each followed by a value in oItem.
  std::vector<TOpen> Open;

  // Length must have passed CheckLength, as the test here is only whether the bytes are buffered.
  auto SkipData = [&](int64_t Length) {
    // Within the buffer, step over; beyond it, move the stream.
    const auto InBuffer = static_cast<int64_t>(FFilled - FNext);
    if (Length <= InBuffer) {
      FNext += static_cast<size_t>(Length);
      FPosition += Length;
    } else {
      FPosition += Length;
      // The buffered bytes lie before the new position and must be dropped, or the next read would
      // return them as if they stood there.
      FNext = FFilled = 0;
      FStream.SetPosition(FPosition);
    }
  };
  // Steps over a simple value completely, but for a list or collection only consumes the opening
  // code and pushes an entry; the loop below goes through the contents.
  auto SkipOne = [&] {
    const int64_t Offset = Position();
    const uint8_t Code = ReadByte(Property);
    uint8_t Field[4];
    switch (Code) {
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64:
        ReadIntegerData(Code, Property);
        break;
      case vaString:
      case vaIdent:
        // The length byte is consumed before CheckLength runs, so the bytes remaining no longer
        // include it.
        SkipData(static_cast<int64_t>(CheckLength(ReadByte(Property), 1, Property, Offset)));
        break;
      case vaLString:
      case vaUTF8String:
      case vaBinary:
      case vaWString:
        ReadBytes(Field, 4, Property);
        SkipData(static_cast<int64_t>(
            CheckLength(LittleEndian(Field, 4), Code == vaWString ? 2 : 1, Property, Offset)));
        break;
      case vaList:
        Open.push_back(oList);
        break;
      case vaCollection:
        Open.push_back(oCollection);
        break;
      default:
        // The length of a value with any other code is unknown, so reading cannot continue behind
        // it.
        NotAccepted(Code, Property, "a value", Offset);
    }
    // Tested after the push, so exactly MaxNesting open levels are still accepted.
    if (Open.size() > static_cast<size_t>(MaxNesting)) {
      Error("Property " + std::string(Property) + " is nested deeper than " + std::to_string(MaxNesting) +
                " levels",
            Offset);
    }
  };

  // A simple value leaves the stack empty and ends the work here. A list with one integer pushes
  // oList, steps over the integer in the first round and pops at the terminator in the second.
  SkipOne();
  while (!Open.empty()) {
    switch (Open.back()) {
      case oList:
        if (EndOfList())
          Open.pop_back();
        else
          SkipOne();
        break;
      case oCollection:
        if (!ReadCollectionItem(Property)) {
          Open.pop_back();
        } else {
          // The item counts as a level of its own, so a collection nested in an item of another
          // one adds two levels.
          Open.push_back(oItem);
          if (Open.size() > static_cast<size_t>(MaxNesting)) {
            Error("Property " + std::string(Property) + " is nested deeper than " +
                      std::to_string(MaxNesting) + " levels",
                  Position());
          }
        }
        break;
      case oItem:
        if (EndOfList()) {
          Open.pop_back();
        } else {
          // Read only to reach the value behind it; the name is dropped.
          ReadPropertyName();
          SkipOne();
        }
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// TObjectWriter

void TObjectWriter::WriteUInt16(uint16_t Value) {
  // Low byte first, taken by shifts and so the same on any machine: 0x1030 is written as 30 10,
  // which LittleEndian turns back.
  for (int i = 0; i < 2; ++i) WriteByte(static_cast<uint8_t>(Value >> (8 * i)));
}

void TObjectWriter::WriteUInt32(uint32_t Value) {
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(Value >> (8 * i)));
}

void TObjectWriter::WriteUInt64(uint64_t Value) {
  for (int i = 0; i < 8; ++i) WriteByte(static_cast<uint8_t>(Value >> (8 * i)));
}

void TObjectWriter::WriteResourceHeader(std::string_view Name, uint32_t StreamSize) {
  // The name is stored without a length and ends at its zero byte, so a zero inside it would cut
  // it short and shift every field behind it.
  if (Name.size() > 63 || Name.find('\0') != std::string_view::npos) {
    throw EWriteError("Resource name must be at most 63 characters without a zero byte");
  }
  WriteByte(0xFF);
  WriteUInt16(kRawDataType);
  WriteBytes(Name);
  WriteByte(0);
  WriteUInt16(kMemoryFlags);
  WriteUInt32(StreamSize);
}

void TObjectWriter::WriteSignature() { WriteBytes(std::string_view(kSignature, sizeof kSignature)); }

void TObjectWriter::WritePrefix(uint8_t Flags, std::optional<int32_t> ChildPos) {
  // ReadObjectHeader expects a position exactly when bit 1 is set; a mismatch would make it take
  // the class name for an integer or the integer for a class name. Flags 2 with position 5 gives
  // F2, then vaInt8 and 05.
  if (Flags > 7 || ((Flags & 0x02) != 0) != ChildPos.has_value()) {
    throw EWriteError("Object prefix flags must be 0..7, with a child position exactly when bit 1 is set");
  }
  WriteByte(static_cast<uint8_t>(0xF0 | Flags));
  if (ChildPos) WriteInteger(*ChildPos);
}

void TObjectWriter::WriteObjectHeader(std::string_view ClassName, std::string_view ObjectName) {
  // A class name of 0xF0 bytes or more would read as a prefix byte.
  if (ClassName.size() >= 0xF0) throw EWriteError("Class name is too long");
  WriteShortString(ClassName);
  // ObjectName must be empty or satisfy IsValidIdent, because ReadObjectHeader refuses any other
  // name.
  WriteShortString(ObjectName);
}

void TObjectWriter::WriteShortString(std::string_view Text) {
  if (Text.size() > 255) throw EWriteError("Short string longer than 255 bytes");
  WriteByte(static_cast<uint8_t>(Text.size()));
  WriteBytes(Text);
}

// Picks the narrowest code that holds the value: 127 goes out as vaInt8, 128 as vaInt16, 40000 as
// vaInt32. A value that needs vaInt64 can be read back by ReadInteger only with AllowInt64.
void TObjectWriter::WriteInteger(int64_t Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteInteger(Value, vaInt8);
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteInteger(Value, vaInt16);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteInteger(Value, vaInt32);
  } else {
    WriteInteger(Value, vaInt64);
  }
}

void TObjectWriter::WriteInteger(int64_t Value, TValueType Code) {
  // Called before the code byte is written, so a value out of range leaves the output as it was.
  auto Fits = [&](int64_t Low, int64_t High) {
    if (Value < Low || Value > High) {
      throw EWriteError("Integer " + std::to_string(Value) + " does not fit value code " +
                        ValueCodeName(Code));
    }
  };
  // Taking bytes from the unsigned form keeps the two's complement pattern: -2 as vaInt16 is
  // written as FE FF after the code.
  const auto Bits = static_cast<uint64_t>(Value);
  switch (Code) {
    case vaInt8:
      Fits(INT8_MIN, INT8_MAX);
      WriteByte(vaInt8);
      WriteByte(static_cast<uint8_t>(Bits));
      break;
    case vaInt16:
      Fits(INT16_MIN, INT16_MAX);
      WriteByte(vaInt16);
      WriteUInt16(static_cast<uint16_t>(Bits));
      break;
    case vaInt32:
      Fits(INT32_MIN, INT32_MAX);
      WriteByte(vaInt32);
      WriteUInt32(static_cast<uint32_t>(Bits));
      break;
    case vaInt64:
      WriteByte(vaInt64);
      WriteUInt64(Bits);
      break;
    default:
      throw EWriteError("Value code " + ValueCodeName(Code) + " is not an integer code");
  }
}

void TObjectWriter::WriteString(std::string_view Text, TStringEncoding Encoding) {
  switch (Encoding) {
    case TStringEncoding::seShort:
      WriteByte(vaString);
      // Limits the text to 255 bytes; longer texts need one of the other encodings.
      WriteShortString(Text);
      break;
    case TStringEncoding::seLong:
      if (Text.size() > UINT32_MAX) throw EWriteError("String longer than 4 GiB");
      WriteByte(vaLString);
      WriteUInt32(static_cast<uint32_t>(Text.size()));
      WriteBytes(Text);
      break;
    case TStringEncoding::seWide: {
      std::u16string Units;
      // Each Windows-1257 byte becomes one 16-bit unit, so the final size is known in advance.
      Units.reserve(Text.size());
      // The cast to unsigned char in the loop keeps bytes from 0x80 up from becoming negative
      // where char is signed.
      for (const char C : Text)
        Units += static_cast<char16_t>(Win1257ToCodePoint(static_cast<unsigned char>(C)));
      WriteWideString(Units);
      break;
    }
    case TStringEncoding::seUtf8:
      // The UTF-8 form can be longer than Text, so the size limit is applied to the converted
      // bytes.
      WriteUtf8String(Win1257ToUtf8(Text));
      break;
  }
}

void TObjectWriter::WriteString(std::string_view Text) {
  // 255 is the largest length a single byte can hold; from 256 bytes on the four-byte count is
  // used.
  WriteString(Text, Text.size() <= 255 ? TStringEncoding::seShort : TStringEncoding::seLong);
}

void TObjectWriter::WriteWideString(std::u16string_view Utf16) {
  if (Utf16.size() > UINT32_MAX) throw EWriteError("String longer than 4 GiB");
  WriteByte(vaWString);
  // The count is in units, as ReadStringData expects: two characters of one unit each give a count
  // of 2 and four bytes of data.
  WriteUInt32(static_cast<uint32_t>(Utf16.size()));
  for (const char16_t Unit : Utf16) WriteUInt16(Unit);
}

// The bytes are written as given, so the caller must pass text that is already UTF-8.
void TObjectWriter::WriteUtf8String(std::string_view Utf8) {
  if (Utf8.size() > UINT32_MAX) throw EWriteError("String longer than 4 GiB");
  WriteByte(vaUTF8String);
  WriteUInt32(static_cast<uint32_t>(Utf8.size()));
  WriteBytes(Utf8);
}

void TObjectWriter::WriteIdent(std::string_view Name) {
  WriteByte(vaIdent);
  WriteShortString(Name);
}

void TObjectWriter::WriteBinary(std::string_view Bytes) {
  if (Bytes.size() > UINT32_MAX) throw EWriteError("Binary data longer than 4 GiB");
  WriteByte(vaBinary);
  WriteUInt32(static_cast<uint32_t>(Bytes.size()));
  WriteBytes(Bytes);
}

void TObjectWriter::WriteItemStart(std::optional<int64_t> Order, TValueType OrderCode) {
  // The order value stands before the item's list code. OrderCode must be vaInt8, vaInt16 or
  // vaInt32 for ReadCollectionItem to accept the item.
  if (Order) WriteInteger(*Order, OrderCode);
  WriteListStart();
}

std::string WithResourceHeader(std::string_view Name, std::string_view ObjectStream) {
  // Checked before the cast below, which would otherwise silently cut the size down to 32 bits.
  // The object stream has to be complete by now, since the header in front of it states its size.
  if (ObjectStream.size() > UINT32_MAX) throw EWriteError("Object stream longer than 4 GiB");
  TObjectWriter Writer;
  Writer.WriteResourceHeader(Name, static_cast<uint32_t>(ObjectStream.size()));
  Writer.WriteBytes(ObjectStream);
  return Writer.TakeBytes();
}

}  // namespace korvala
