/*
 * Checks the writer and the reader of object streams against each other: a test writes a stream
 * into memory, reads it back and compares values, or compares the error message where the input
 * must be refused. Within a stream the order is fixed: resource header, signature, object header,
 * properties closed by a zero byte, then a zero byte for the children. Written supplies bytes,
 * TReaderOn opens them, and ReadError turns a refusal into text. Where a read must stop at an
 * exact place, the tests look at Position, Remaining or a marker byte put behind the value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "resources/ObjectStream.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;

// A reader over a memory copy of Bytes; the stream lives as long as the fixture.
struct TReaderOn {
  explicit TReaderOn(const std::string& Bytes) : Stream(Bytes.data(), Bytes.size()), Reader(Stream) {}
  // Stream has to stay declared before Reader. Members are constructed in declaration order, so
  // the reader receives a finished stream, and they are destroyed in reverse, so the reader goes
  // while the stream still exists.
  TMemoryStream Stream;
  TObjectReader Reader;
};

std::string Written(const std::function<void(TObjectWriter&)>& Write) {
  // The writer starts empty and adds no header, signature or terminator by itself, so the result
  // is exactly what Write put in. A bare value therefore begins at offset 0, which is the offset
  // many expected messages name.
  TObjectWriter Writer;
  Write(Writer);
  return Writer.TakeBytes();
}

// The message of the EReadError that Read raises, or "" when it raises none.
std::string ReadError(const std::string& Bytes, const std::function<void(TObjectReader&)>& Read) {
  TReaderOn On(Bytes);
  // Only EReadError is turned into text. An exception of another type leaves this function and
  // fails the calling test, so a wrong error class cannot pass as an expected message.
  try {
    Read(On.Reader);
  } catch (const EReadError& Error) {
    return Error.what();
  }
  return "";
}

// ---- Framing -------------------------------------------------------------------

TEST(ObjectStreamFraming, ResourceHeaderIsSkippedByItsNameWhateverFlagsAndSizeSay) {
  struct Case {
    const char* Label;
    std::string Header;
  };
  const std::string LongName(300, 'N');  // longer than the 63 the format intends: still accepted
  const Case Cases[] = {
      {"usual", Written([](TObjectWriter& W) { W.WriteResourceHeader("TXSPACKAGE", 123); })},
      {"empty name", Written([](TObjectWriter& W) { W.WriteResourceHeader("", 0); })},
      {"long name, odd flags and size", Written([&](TObjectWriter& W) {
         // Built from raw calls, because WriteResourceHeader takes just a name and a size. The
         // layout is the byte 0xFF, the type 10 in 16 bits, the name closed by a zero byte, 16
         // bits of flags and 32 bits of size. The size written here does not match the four bytes
         // that follow, and the reader must not mind.
         W.WriteByte(0xFF);
         W.WriteUInt16(10);
         W.WriteBytes(LongName);
         W.WriteByte(0);
         W.WriteUInt16(0xBEEF);
         W.WriteUInt32(0xFFFFFFFF);
       })},
  };
  for (const Case& C : Cases) {
    TReaderOn On(C.Header + "TPF0");
    On.Reader.ReadResourceHeader();
    // The position shows that the name was followed to its zero byte and that the fixed fields
    // after it were stepped over. Reading the signature next would fail if the reader stood even
    // one byte off.
    EXPECT_EQ(On.Reader.Position(), static_cast<int64_t>(C.Header.size())) << C.Label;
    On.Reader.ReadSignature();
  }
}

// With the one-letter name R the header takes 11 bytes: 0xFF at 0, the type at 1 and 2, the name
// and its zero at 3 and 4, flags at 5 and 6, size at 7 to 10. The signature thus occupies offsets
// 11 to 14. Each case changes a single byte of an otherwise good stream.
TEST(ObjectStreamFraming, WrongFirstByteTypeOrSignatureIsInvalidStreamFormat) {
  const std::string Good = WithResourceHeader("R", "TPF0");
  struct Case {
    const char* Label;
    size_t Offset;
    char Byte;
  };
  const Case Cases[] = {
      {"first byte", 0, '\xFE'}, {"type low byte", 1, 11}, {"type high byte", 2, 1},
      {"signature T", 11, 't'},  {"signature 0", 14, 'O'},
  };
  // Guards the offsets written into the cases. If the header's length changed, they would hit
  // other bytes and the test would no longer check what its labels say.
  ASSERT_EQ(Good.substr(11), "TPF0");
  for (const Case& C : Cases) {
    std::string Bytes = Good;
    Bytes[C.Offset] = C.Byte;
    EXPECT_EQ(ReadError(Bytes,
                        [](TObjectReader& R) {
                          R.ReadResourceHeader();
                          R.ReadSignature();
                        }),
              "Invalid stream format")
        << C.Label;
  }
}

// A prefix byte is 0xF0 combined with the flags, so flags 7 give 0xF7. Flag 2 announces a child
// position, stored as an integer value in the width it needs: -4 fits 8 bits, 100000 needs 32.
// Without a prefix both optionals stay empty, which keeps "absent" apart from zero.
TEST(ObjectStreamFraming, ObjectHeaderWithAndWithoutPrefix) {
  struct Case {
    const char* Label;
    std::function<void(TObjectWriter&)> Write;
    std::optional<uint8_t> Prefix;
    std::optional<int32_t> ChildPos;
  };
  const Case Cases[] = {
      {"no prefix", [](TObjectWriter&) {}, std::nullopt, std::nullopt},
      {"inherited flag", [](TObjectWriter& W) { W.WritePrefix(1); }, 0xF1, std::nullopt},
      {"child position, 8-bit", [](TObjectWriter& W) { W.WritePrefix(2, -4); }, 0xF2, -4},
      {"all flags, 32-bit position", [](TObjectWriter& W) { W.WritePrefix(7, 100000); }, 0xF7, 100000},
  };
  for (const Case& C : Cases) {
    TObjectWriter W;
    C.Write(W);
    W.WriteObjectHeader("TXSPackage", "Paka_1");
    // A marker behind the header. Finding it with PeekByte afterwards shows that the header was
    // consumed to its last byte and no further, with or without the prefix and the child position.
    W.WriteByte(0x55);
    TReaderOn On(W.Bytes());
    const TObjectHeader Header = On.Reader.ReadObjectHeader();
    EXPECT_EQ(Header.Prefix, C.Prefix) << C.Label;
    EXPECT_EQ(Header.ChildPos, C.ChildPos) << C.Label;
    EXPECT_EQ(Header.ClassName, "TXSPackage") << C.Label;
    EXPECT_EQ(Header.ObjectName, "Paka_1") << C.Label;
    EXPECT_EQ(On.Reader.PeekByte("next"), 0x55) << C.Label;
  }
}

TEST(ObjectStreamFraming, ObjectNameMustBeEmptyOrAnIdentifier) {
  struct Case {
    const char* Name;
    bool Valid;
  };
  const Case Cases[] = {{"", true},     {"a", true},    {"_x9", true},   {"Paka", true}, {"9a", false},
                        {"a b", false}, {"a-b", false}, {"\xE2", false}, {".", false},   {"a\\b", false}};
  for (const Case& C : Cases) {
    const std::string Bytes = Written([&](TObjectWriter& W) { W.WriteObjectHeader("T", C.Name); });
    const std::string Error = ReadError(Bytes, [](TObjectReader& R) { R.ReadObjectHeader(); });
    if (C.Valid) {
      EXPECT_EQ(Error, "") << C.Name;
    } else {
      // The offset is that of the object name: the class name T before it takes two bytes, its
      // length and the letter.
      EXPECT_THAT(Error, HasSubstr("is not a valid identifier at offset 2.")) << C.Name;
    }
  }
}

TEST(ObjectStreamFraming, ChildrenOtherThanNoneAreReported) {
  // The string is built from a count and a character because the literal "\0" would convert to an
  // empty string, and the reader would then meet the end of the stream in place of the zero byte
  // that means no children.
  EXPECT_EQ(ReadError(std::string(1, '\0'), [](TObjectReader& R) { R.ReadEndOfChildren("TXSPackage"); }), "");
  EXPECT_THAT(ReadError("\x05", [](TObjectReader& R) { R.ReadEndOfChildren("TXSPackage"); }),
              HasSubstr("TXSPackage has no child objects, but byte 0x05"));
}

// ---- Values --------------------------------------------------------------------

TEST(ObjectStreamValues, IntegersInEveryWidth) {
  struct Case {
    int64_t Value;
    TValueType Code;
    size_t Bytes;
  };
  // The sizes are one code byte plus 1, 2, 4 or 8 bytes of value. The cases take the limits of the
  // 8, 16 and 32-bit ranges, the lowest 64-bit value, and 2 to the power 40, which fits no
  // narrower code.
  const Case Cases[] = {
      {0, vaInt8, 2},          {-128, vaInt8, 2},       {127, vaInt8, 2},
      {-32768, vaInt16, 3},    {1000, vaInt16, 3},      {INT32_MIN, vaInt32, 5},
      {INT32_MAX, vaInt32, 5}, {INT64_MIN, vaInt64, 9}, {int64_t{1} << 40, vaInt64, 9},
      {5, vaInt64, 9},  // a small value in the wide code reads the same
  };
  for (const Case& C : Cases) {
    const std::string Bytes = Written([&](TObjectWriter& W) { W.WriteInteger(C.Value, C.Code); });
    ASSERT_EQ(Bytes.size(), C.Bytes) << C.Value;
    EXPECT_EQ(static_cast<uint8_t>(Bytes[0]), C.Code);
    TReaderOn On(Bytes);
    // The 64-bit code is accepted when the second argument of ReadInteger is true. Without it the
    // same bytes are refused by their code, not by their value, so even the 5 written in the wide
    // form is an error.
    if (C.Code == vaInt64) {
      EXPECT_EQ(On.Reader.ReadInteger("P", true), C.Value);
      EXPECT_THAT(ReadError(Bytes, [](TObjectReader& R) { R.ReadInteger("X.Tag"); }),
                  HasSubstr("Property X.Tag: value code 0x13 is not accepted"));
    } else {
      EXPECT_EQ(On.Reader.ReadInteger("P"), C.Value);
    }
    EXPECT_EQ(On.Reader.Remaining(), 0);
  }
}

TEST(ObjectStreamValues, WriterPicksTheSmallestIntegerCode) {
  // The values sit just past a limit: -129 and 128 leave the 8-bit range, 32768 leaves the 16-bit
  // range and -2147483649 the 32-bit range. An off-by-one in the writer's choice would pick a code
  // that cannot hold them.
  const std::pair<int64_t, TValueType> Cases[] = {
      {-129, vaInt16}, {128, vaInt16}, {32768, vaInt32}, {-2147483649LL, vaInt64}, {-1, vaInt8}};
  for (const auto& [Value, Code] : Cases) {
    const std::string Bytes = Written([&](TObjectWriter& W) { W.WriteInteger(Value); });
    EXPECT_EQ(static_cast<uint8_t>(Bytes[0]), Code) << Value;
    TReaderOn On(Bytes);
    EXPECT_EQ(On.Reader.ReadInteger("P", true), Value);
  }
  // A code named by the caller is not widened to fit. 200 is above 127, the largest 8-bit signed
  // value, so the writer throws rather than store -56.
  EXPECT_THROW(Written([](TObjectWriter& W) { W.WriteInteger(200, vaInt8); }), EWriteError);
}

TEST(ObjectStreamValues, EveryStringEncodingReadsAsWindows1257) {
  const std::string Latvian = W1257("Kuģis ar šāvieni €");
  const TStringEncoding Encodings[] = {TStringEncoding::seShort, TStringEncoding::seLong,
                                       TStringEncoding::seWide, TStringEncoding::seUtf8};
  for (const TStringEncoding Encoding : Encodings) {
    const std::string Bytes = Written([&](TObjectWriter& W) { W.WriteString(Latvian, Encoding); });
    TReaderOn On(Bytes);
    EXPECT_EQ(On.Reader.ReadString("P"), Latvian) << static_cast<int>(Encoding);
    EXPECT_EQ(On.Reader.Remaining(), 0);
  }
}

TEST(ObjectStreamValues, CharactersWithoutAWindows1257FormBecomeQuestionMarks) {
  struct Case {
    const char* Label;
    std::string Bytes;
    std::string Expected;
  };
  // One question mark stands for one character, not for one code unit or byte: the emoji takes two
  // UTF-16 units and the Cyrillic letter two UTF-8 bytes, yet each gives a single mark. In the
  // UTF-8 case C5 AB is the letter ū, which is FB in Windows-1257, and the lone C4 at the end is
  // an incomplete sequence.
  const Case Cases[] = {
      {"wide: Cyrillic, an emoji as a surrogate pair, a lone surrogate",
       Written([](TObjectWriter& W) { W.WriteWideString(u"a\u0416b\U0001F600c\xD800"); }), "a?b?c?"},
      {"UTF-8: Cyrillic, broken sequence",
       Written([](TObjectWriter& W) { W.WriteUtf8String("\xC5\xAB\xD0\x96x\xC4"); }), "\xFB?x?"},
      {"short string bytes pass unchanged",
       Written([](TObjectWriter& W) { W.WriteString("\x81\xFF", TStringEncoding::seShort); }), "\x81\xFF"},
  };
  for (const Case& C : Cases) {
    TReaderOn On(C.Bytes);
    EXPECT_EQ(On.Reader.ReadString("P"), C.Expected) << C.Label;
  }
}

TEST(ObjectStreamValues, EachReadAcceptsOnlyItsCodes) {
  struct Case {
    const char* Label;
    std::string Bytes;
    std::function<void(TObjectReader&)> Read;
    const char* Message;
  };
  const std::string Ident = Written([](TObjectWriter& W) { W.WriteIdent("ptColor"); });
  const std::string Int = Written([](TObjectWriter& W) { W.WriteInteger(3); });
  const std::string List = Written([](TObjectWriter& W) { W.WriteListStart(); });
  // The whole message is compared, so property name, offending code, accepted codes and offset are
  // all fixed. The integer case passes true to ReadInteger, which is why 0x13 appears in its list
  // of accepted codes.
  const Case Cases[] = {
      {"ident as string", Ident, [](TObjectReader& R) { R.ReadString("A.Title"); },
       "Property A.Title: value code 0x07 is not accepted (expected a string, 0x06, 0x0C, 0x12 or 0x14) at "
       "offset 0."},
      {"integer as ident", Int, [](TObjectReader& R) { R.ReadIdent("A.PropertyType"); },
       "Property A.PropertyType: value code 0x02 is not accepted (expected an identifier, 0x07) at offset "
       "0."},
      {"list as collection", List, [](TObjectReader& R) { R.ReadCollectionStart("A.Resources"); },
       "Property A.Resources: value code 0x01 is not accepted (expected a collection, 0x0E) at offset 0."},
      {"integer as binary", Int, [](TObjectReader& R) { R.ReadBinary("A.Data"); },
       "Property A.Data: value code 0x02 is not accepted (expected binary data, 0x0A) at offset 0."},
      {"ident as integer", Ident, [](TObjectReader& R) { R.ReadInteger("A.Size", true); },
       "Property A.Size: value code 0x07 is not accepted (expected an integer, 0x02, 0x03, 0x04 or 0x13) at "
       "offset 0."},
      {"unknown code", "\x05", [](TObjectReader& R) { R.SkipValue("A.X"); },
       "Property A.X: value code 0x05 is not accepted (expected a value) at offset 0."},
  };
  for (const Case& C : Cases) EXPECT_EQ(ReadError(C.Bytes, C.Read), C.Message) << C.Label;
}

TEST(ObjectStreamValues, IdentifierAndBinaryData) {
  // The length 5 is given explicitly because the data contains a zero byte; without it the string
  // would end after BM. The empty block written last checks that a length of zero is valid and
  // yields no bytes.
  const std::string Blob("BM\0\x01\xFF", 5);
  const std::string Bytes = Written([&](TObjectWriter& W) {
    W.WriteIdent("clRed");
    W.WriteBinary(Blob);
    W.WriteBinary("");
  });
  TReaderOn On(Bytes);
  EXPECT_EQ(On.Reader.ReadIdent("P"), "clRed");
  const std::vector<uint8_t> Data = On.Reader.ReadBinary("P");
  EXPECT_EQ(std::string(Data.begin(), Data.end()), Blob);
  EXPECT_TRUE(On.Reader.ReadBinary("P").empty());
}

TEST(ObjectStreamValues, CollectionItemsWithAndWithoutOrderValues) {
  const std::string Bytes = Written([](TObjectWriter& W) {
    W.WriteCollectionStart();
    W.WriteItemStart();
    W.WritePropertyName("A");
    W.WriteInteger(1);
    W.WriteEndOfList();
    // An order value is an integer placed before the item's list start. The three items that have
    // one use the 8, 16 and 32-bit codes, and the reader must drop the value without showing it as
    // a property.
    W.WriteItemStart(7, vaInt8);
    W.WriteEndOfList();
    W.WriteItemStart(300, vaInt16);
    W.WritePropertyName("B");
    W.WriteInteger(2);
    W.WriteEndOfList();
    W.WriteItemStart(-70000, vaInt32);
    W.WriteEndOfList();
    W.WriteEndOfList();
  });
  TReaderOn On(Bytes);
  On.Reader.ReadCollectionStart("C");
  std::vector<std::string> Seen;
  // ReadCollectionItem enters an item or, at the collection's zero byte, consumes it and returns
  // false. EndOfList does the same for an item's properties. The inner loop must therefore run to
  // its end before the next item is asked for; the check for zero remaining bytes confirms both
  // terminators were taken.
  while (On.Reader.ReadCollectionItem("C")) {
    std::string Item;
    while (!On.Reader.EndOfList()) {
      Item += On.Reader.ReadPropertyName();
      Item += std::to_string(On.Reader.ReadInteger("C.x"));
    }
    Seen.push_back(Item);
  }
  EXPECT_EQ(Seen, (std::vector<std::string>{"A1", "", "B2", ""}));
  EXPECT_EQ(On.Reader.Remaining(), 0);

  // An order value must be followed by the item's list start.
  const std::string Broken = Written([](TObjectWriter& W) {
    W.WriteInteger(1);
    W.WriteString("x");
  });
  // The order value 1 takes two bytes, its code and its value, so the string code 0x06 that stands
  // where the list start belongs is at offset 2.
  EXPECT_EQ(ReadError(Broken, [](TObjectReader& R) { R.ReadCollectionItem("C"); }),
            "Property C: value code 0x06 is not accepted (expected a collection item, 0x01) at offset 2.");
}

TEST(ObjectStreamValues, SkipValueStepsOverEveryKindAndNesting) {
  const std::string Bytes = Written([](TObjectWriter& W) {
    W.WriteListStart();
    W.WriteInteger(1);
    W.WriteInteger(1 << 20);
    W.WriteInteger(int64_t{1} << 40);
    W.WriteString("short");
    W.WriteString(std::string(5000, 'x'));  // longer than the read-ahead
    W.WriteString("w", TStringEncoding::seWide);
    W.WriteString("u", TStringEncoding::seUtf8);
    W.WriteIdent("clRed");
    W.WriteBinary(std::string(9000, 'b'));
    W.WriteListStart();
    W.WriteListStart();
    W.WriteEndOfList();
    W.WriteEndOfList();
    W.WriteCollectionStart();
    W.WriteItemStart(3, vaInt8);
    W.WritePropertyName("Inner");
    W.WriteCollectionStart();
    W.WriteItemStart();
    // Five terminators in a row close, from the inside out, the inner item, the inner collection,
    // the outer item, the outer collection and the list opened first. Stopping one too early would
    // leave more than the marker byte; going one too far would swallow it.
    W.WriteEndOfList();
    W.WriteEndOfList();
    W.WriteEndOfList();
    W.WriteEndOfList();
    W.WriteEndOfList();
    W.WriteByte(0x42);
  });
  TReaderOn On(Bytes);
  On.Reader.SkipValue("P");
  EXPECT_EQ(On.Reader.Remaining(), 1);
  EXPECT_EQ(On.Reader.PeekByte("next"), 0x42);
}

TEST(ObjectStreamValues, NestingBeyondTheLimitIsAnErrorNotARecursion) {
  for (const int Depth : {TObjectReader::MaxNesting, TObjectReader::MaxNesting + 1, 100000}) {
    // Depth list starts are followed by as many zero bytes, so the nesting is well formed and
    // depth is the sole reason to refuse it. At 257 levels the list that goes too deep starts at
    // offset 256. The depth of 100000 gives the same offset, showing that reading stops at the
    // limit.
    std::string Bytes(static_cast<size_t>(Depth), static_cast<char>(vaList));
    Bytes += std::string(static_cast<size_t>(Depth), '\0');
    const std::string Error = ReadError(Bytes, [](TObjectReader& R) { R.SkipValue("P"); });
    if (Depth <= TObjectReader::MaxNesting) {
      EXPECT_EQ(Error, "") << Depth;
    } else {
      EXPECT_THAT(Error, HasSubstr("Property P is nested deeper than 256 levels at offset 256.")) << Depth;
    }
  }
}

// ---- Hostile lengths and truncation ----------------------------------------------

TEST(ObjectStreamHostile, LengthsBeyondTheStreamAreRefusedBeforeAllocating) {
  struct Case {
    const char* Label;
    uint8_t Code;
    uint32_t Length;
    std::function<void(TObjectReader&)> Read;
  };
  auto String = [](TObjectReader& R) { R.ReadString("P.Title"); };
  auto Binary = [](TObjectReader& R) { R.ReadBinary("P.Title"); };
  auto Skip = [](TObjectReader& R) { R.SkipValue("P.Title"); };
  // The length of a wide string counts 16-bit units, so it must be doubled before it is compared
  // with the 5 bytes that remain. 0x80000001 units are 0x100000002 bytes, which cut to 32 bits
  // would be 2 and seem to fit. Three units need 6 bytes, one too many.
  const Case Cases[] = {
      {"long string of 4 GiB", vaLString, 0xFFFFFFFF, String},
      {"UTF-8 string of 2 GiB", vaUTF8String, 0x80000000, String},
      {"wide string whose bytes overflow 32 bits", vaWString, 0x80000001, String},
      {"wide string one unit too long", vaWString, 3, String},
      {"binary of 4 GiB", vaBinary, 0xFFFFFFFF, Binary},
      {"skipped long string", vaLString, 0xFFFFFFF0, Skip},
      {"skipped wide string", vaWString, 0x7FFFFFFF, Skip},
  };
  for (const Case& C : Cases) {
    TObjectWriter W;
    W.WriteByte(C.Code);
    W.WriteUInt32(C.Length);
    W.WriteBytes("abcde");  // five bytes remain after the length
    // The message repeats the length as stored, in units for a wide string, and gives the offset
    // of the value's code byte, here 0, not that of the length field.
    EXPECT_EQ(ReadError(W.Bytes(), C.Read),
              "Length " + std::to_string(C.Length) +
                  " of P.Title runs past the end of the stream (5 bytes remain) at offset 0.")
        << C.Label;
  }
  // A short string's length byte is checked against the stream too.
  const std::string ShortString = std::string("\x06\xFF") + "abc";
  // The length byte promises 255 characters and three follow. The literal is joined from two
  // pieces because a, b and c are hexadecimal digits and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_THAT(ReadError(ShortString, [](TObjectReader& R) { R.ReadString("P.Title"); }),
              HasSubstr("Unexpected end of stream in P.Title"));
}

// Reads a complete stream of every construct the reader knows.
void ReadWholeSample(TObjectReader& R) {
  R.ReadResourceHeader();
  R.ReadSignature();
  R.ReadObjectHeader();
  while (!R.EndOfList()) {
    const std::string Name = R.ReadPropertyName();
    if (Name == "S") {
      R.ReadString(Name);
    } else if (Name == "I") {
      R.ReadInteger(Name, true);
    } else {
      R.SkipValue(Name);
    }
  }
  R.ReadEndOfChildren("T");
}

TEST(ObjectStreamHostile, EveryTruncationIsAReadErrorNamingTheEnd) {
  TObjectWriter Body;
  Body.WriteSignature();
  Body.WritePrefix(2, 1000);
  Body.WriteObjectHeader("T", "Name");
  Body.WritePropertyName("S");
  Body.WriteString("wide", TStringEncoding::seWide);
  Body.WritePropertyName("I");
  Body.WriteInteger(int64_t{1} << 40);
  Body.WritePropertyName("L");
  Body.WriteListStart();
  Body.WriteString("long", TStringEncoding::seLong);
  Body.WriteIdent("id");
  Body.WriteBinary("bin");
  Body.WriteEndOfList();
  Body.WritePropertyName("C");
  Body.WriteCollectionStart();
  Body.WriteItemStart(1, vaInt16);
  Body.WritePropertyName("U");
  Body.WriteString("utf", TStringEncoding::seUtf8);
  // These four close the collection item, the collection, the object's properties and its
  // children. The last zero byte is read by ReadEndOfChildren, so even a cut of one byte is
  // noticed.
  Body.WriteEndOfList();
  Body.WriteEndOfList();
  Body.WriteEndOfList();
  Body.WriteEndOfList();
  const std::string Whole = WithResourceHeader("RES", Body.Bytes());

  // The uncut stream must read without error first; otherwise the errors found in the loop could
  // come from the sample itself and not from the cut.
  EXPECT_EQ(ReadError(Whole, ReadWholeSample), "");
  for (size_t Length = 0; Length < Whole.size(); ++Length) {
    const std::string Error = ReadError(Whole.substr(0, Length), ReadWholeSample);
    // Either a value that stops short or a length field that promises too much.
    EXPECT_THAT(Error, AnyOf(HasSubstr("Unexpected end of stream in"), HasSubstr("runs past the end of the stream")))
        << "cut at " << Length;
  }
}

TEST(ObjectStreamReader, LeavesTheStreamRightAfterTheLastByteRead) {
  // A long string makes the reader read ahead and read directly; either way the
  // bytes that follow must be where the stream stands afterwards.
  for (const size_t Length : {size_t{10}, size_t{4000}, size_t{20000}}) {
    const std::string Bytes =
        Written([&](TObjectWriter& W) { W.WriteString(std::string(Length, 's'), TStringEncoding::seLong); }) +
        "TAIL" + std::string(10000, 't');
    TMemoryStream Stream(Bytes.data(), Bytes.size());
    {
      // The inner block ends the reader's life before the stream is used again. The stream's
      // position is examined only then, so a reader that has read ahead must have given the
      // surplus back by the time it is destroyed.
      TObjectReader Reader(Stream);
      EXPECT_EQ(Reader.ReadString("P").size(), Length);
    }
    char Tail[4];
    Stream.ReadBuffer(Tail, 4);
    EXPECT_EQ(std::string(Tail, 4), "TAIL") << Length;
  }
}

TEST(ObjectStreamReader, StartsAtTheStreamsPosition) {
  const std::string Bytes = "junk" + Written([](TObjectWriter& W) { W.WriteInteger(-5); });
  TMemoryStream Stream(Bytes.data(), Bytes.size());
  Stream.SetPosition(4);
  TObjectReader Reader(Stream);
  // Position counts from the start of the stream, not from where the reader began, so offsets in
  // messages refer to the whole stream.
  EXPECT_EQ(Reader.Position(), 4);
  EXPECT_EQ(Reader.ReadInteger("P"), -5);
  EXPECT_EQ(ReadError(std::string(), [](TObjectReader& R) { R.ReadResourceHeader(); }),
            "Unexpected end of stream in the resource header at offset 0.");
}

}  // namespace
}  // namespace korvala
