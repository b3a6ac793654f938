// Helpers of the resource tests: the temporary directory of every test, whole-file reads
// and writes, and a package directory assembled value by value with the writer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Paths.h"
#include "resources/ObjectStream.h"
#include "tests/support/TempDir.h"

namespace korvala::testing {

using test::TTempDir;

inline void WriteFile(const std::filesystem::path& Path, const std::string& Bytes) {
  std::filesystem::create_directories(Path.parent_path());
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!Out) throw std::runtime_error("cannot write " + Path.string());
}

inline std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The object stream of a TXSPackage whose properties Body writes, ended by the two
// 0 bytes of the properties and the children, behind a resource header.
template <class TBody>
std::string PackageBytes(TBody Body, std::string_view ObjectName = "") {
  TObjectWriter Writer;
  Writer.WriteSignature();
  Writer.WriteObjectHeader("TXSPackage", ObjectName);
  Body(Writer);
  Writer.WriteEndOfList();
  Writer.WriteEndOfList();
  return WithResourceHeader("TXSPACKAGE", Writer.Bytes());
}

// One entry of a Resources collection with Name, Folder and Size.
inline void WriteEntry(TObjectWriter& Writer, std::string_view Name, std::string_view Folder, int64_t Size) {
  Writer.WriteItemStart();
  Writer.WritePropertyName("Name");
  Writer.WriteString(Name);
  Writer.WritePropertyName("Folder");
  Writer.WriteString(Folder);
  Writer.WritePropertyName("Size");
  Writer.WriteInteger(Size);
  Writer.WriteEndOfList();
}

}  // namespace korvala::testing
