/*
 * Checks memory and file streams against shared rules: a plain read may deliver fewer bytes than
 * asked, while ReadBuffer and CopyFrom raise EStreamError if they cannot deliver the full count.
 * The position carries over from call to call, so the expected values depend on the reads, writes
 * and seeks before them. ReadAll works through the TStream base and so serves both kinds of
 * stream.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Streams.h"
#include "tests/resources/Fixtures.h"

namespace korvala {
namespace {

using testing::TTempDir;
using testing::WriteFile;

std::string ReadAll(TStream& Stream, size_t Count) {
  std::string Bytes(Count, '\0');
  // Read returns how many bytes it delivered; shrinking to that count makes a short read show as a
  // shorter string, not one padded with zeros.
  Bytes.resize(Stream.Read(Bytes.data(), Count));
  return Bytes;
}

TEST(MemoryStream, WritesReadsAndSeeks) {
  TMemoryStream Stream;
  EXPECT_EQ(Stream.Size(), 0);
  EXPECT_EQ(Stream.Write("hello", 5), 5u);
  EXPECT_EQ(Stream.Position(), 5);
  Stream.SetPosition(1);
  EXPECT_EQ(ReadAll(Stream, 3), "ell");
  EXPECT_EQ(ReadAll(Stream, 10), "o");  // a short read at the end
  EXPECT_EQ(ReadAll(Stream, 10), "");
  // With 5 bytes, -2 from the end is 3, and 1 further on is 4. From there -5 would lead to -1,
  // which is refused.
  EXPECT_EQ(Stream.Seek(-2, TSeekOrigin::soEnd), 3);
  EXPECT_EQ(Stream.Seek(1, TSeekOrigin::soCurrent), 4);
  EXPECT_THROW(Stream.Seek(-5, TSeekOrigin::soCurrent), EStreamError);
  EXPECT_EQ(Stream.Position(), 4);  // a refused seek leaves the position alone
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
  TMemoryStream Stream;
  Stream.Write("ab", 2);
  Stream.SetPosition(5);
  EXPECT_EQ(ReadAll(Stream, 4), "");  // reading past the end gives nothing
  // Writing at 5 takes the size from 2 to 6: bytes 2 to 4 become zeros and z lands at 5. The
  // explicit length in the comparison keeps the literal from ending at its first zero.
  Stream.Write("z", 1);
  ASSERT_EQ(Stream.Size(), 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Stream.Memory()), 6), std::string("ab\0\0\0z", 6));
}

TEST(MemoryStream, SetSizeGrowsWithZerosAndPullsThePositionBack) {
  TMemoryStream Stream("abcdef", 6);
  EXPECT_EQ(Stream.Position(), 0);
  Stream.SetPosition(5);
  Stream.SetSize(3);
  EXPECT_EQ(Stream.Position(), 3);
  // Growing again does not bring back d and e: bytes 3 and 4 read as zeros although letters stood
  // there before.
  Stream.SetSize(5);
  Stream.SetPosition(0);
  EXPECT_EQ(ReadAll(Stream, 9), std::string("abc\0\0", 5));
}

TEST(MemoryStream, ReadBufferRaisesStreamReadErrorWhenShort) {
  TMemoryStream Stream("abc", 3);
  char Buffer[4];
  Stream.ReadBuffer(Buffer, 2);
  try {
    Stream.ReadBuffer(Buffer, 2);
    FAIL() << "no error";
  } catch (const EStreamError& Error) {
    EXPECT_STREQ(Error.what(), "Stream read error");
  }
  Stream.ReadBuffer(Buffer, 0);  // nothing asked, nothing missing
}

TEST(MemoryStream, CopyFromTakesExactlyCountBytesOrNothing) {
  TMemoryStream Source("0123456789", 10);
  Source.SetPosition(2);
  TMemoryStream Target;
  Target.Write("x", 1);
  Target.CopyFrom(Source, 4);
  EXPECT_EQ(Source.Position(), 6);
  EXPECT_EQ(Target.Position(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Target.Memory()), Target.Size()), "x2345");

  // The refused copy is all or nothing: the 4 bytes that could be had are not appended, so size
  // and position stay at 5.
  EXPECT_THROW(Target.CopyFrom(Source, 5), EStreamError);  // only 4 bytes left
  EXPECT_EQ(Target.Size(), 5);
  EXPECT_EQ(Target.Position(), 5);
}

TEST(FileStream, ReadsSeeksAndReportsItsSize) {
  TTempDir Dir;
  WriteFile(Dir / "f.bin", "0123456789");
  TFileStream Stream(Dir / "f.bin");
  EXPECT_EQ(Stream.Size(), 10);
  EXPECT_EQ(ReadAll(Stream, 4), "0123");
  EXPECT_EQ(Stream.Seek(-3, TSeekOrigin::soEnd), 7);
  EXPECT_EQ(ReadAll(Stream, 10), "789");
  Stream.SetPosition(100);  // past the end is allowed; reads there return nothing
  EXPECT_EQ(ReadAll(Stream, 1), "");
  EXPECT_THROW(Stream.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
  Stream.SetPosition(8);
  char Buffer[4];
  EXPECT_THROW(Stream.ReadBuffer(Buffer, 4), EStreamError);
}

TEST(FileStream, MissingFilesAndFoldersCannotBeOpened) {
  TTempDir Dir;
  // The error text has to contain the path, for a folder as well as for a missing file.
  for (const std::string& Path : {Dir / "missing.pak", Dir.Path()}) {
    try {
      TFileStream Stream(Path);
      FAIL() << Path << " opened";
    } catch (const EFOpenError& Error) {
      EXPECT_NE(std::string(Error.what()).find(Path), std::string::npos) << Error.what();
    }
  }
}

}  // namespace
}  // namespace korvala
