// Any bytes as config.ini: reads never fail, and a write changes the one key it writes
// and nothing another section holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "tests/support/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const korvala::test::TTempDir Dir;
  static const std::string Path = Dir.File("config.ini");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the reader opens it. Path is shared by all runs, so truncation must drop the bytes
  // of the previous input.
  std::ofstream(korvala::FsPath(Path), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));

  korvala::TIniFile Ini(Path);
  (void)Ini.ReadInteger("sound", "volume", 100);
  (void)Ini.ReadBool("screen", "high_graph", true);
  // Read before the first write, as the reference that the write to the other section is compared
  // with.
  const std::string Caption = Ini.ReadString("prof2", "caption", "none");
  if (Caption.size() > korvala::TIniFile::MaxValueLength) std::abort();

  if (!Ini.WriteInteger("prof1", "howfar", 7)) std::abort();
  if (Ini.ReadInteger("prof1", "howfar", 0) != 7) std::abort();
  if (Ini.ReadString("prof2", "caption", "none") != Caption) std::abort();
  // Now the other way round: this write must leave the 7 in prof1 alone.
  if (!Ini.WriteString("prof2", "caption", "Anna")) std::abort();
  if (Ini.ReadString("prof2", "caption", "") != "Anna") std::abort();
  if (Ini.ReadInteger("prof1", "howfar", 0) != 7) std::abort();
  return 0;
}
