// Start-up cost of the package: open a ~20 MB package, look up 53 entries and read
// every entry, against reading the same file with one plain read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "resources/XSPackage.h"
using namespace korvala;
namespace {
// Writes the package on the first call; later calls return the same path. The entries' bytes
// follow the directory in the order they were added.
const std::string& PackagePath() {
  static const std::string Path = [] {
    const auto Dir = std::filesystem::temp_directory_path() / "korvala_bench_pak";
    std::filesystem::create_directories(Dir);
    const std::string P = (Dir / "paka.pak").string();
    TXSPackage Package;
    std::string Data;
    for (int i = 0; i < 53; ++i) {
      TPackageItem& Item = Package.Resources().Add();
      Item.Name = "entry" + std::to_string(i);
      Item.Folder = i % 3 == 0 ? "Root\\pics\\" : i % 3 == 1 ? "Root\\sounds\\" : "Root\\";
      // Sizes grow by one byte per entry: 20,000,000 / 53 gives 377,358, so entry0 has that many
      // and entry52 has 377,410.
      Item.Size = 20'000'000 / 53 + i;
      Data.append(static_cast<size_t>(Item.Size), static_cast<char>(i));
    }
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(P, std::ios::binary) << Package.EncodeDirectory() << Data;
    return P;
  }();
  return Path;
}
void BM_PlainRead(benchmark::State& State) {
  const std::string& Path = PackagePath();
  for (auto _ : State) {
    const int Fd = ::open(Path.c_str(), O_RDONLY);
    const auto Size = std::filesystem::file_size(Path);
    std::unique_ptr<char[]> Buffer(new char[Size]);
    size_t Done = 0;
    // A read may return fewer bytes than asked for, so each one continues at Done.
    while (Done < Size) { const ssize_t Got = ::read(Fd, Buffer.get() + Done, Size - Done); if (Got <= 0) break; Done += Got; }
    ::close(Fd);
    benchmark::DoNotOptimize(Buffer.get());
  }
}
void BM_OpenLookupReadAll(benchmark::State& State) {
  const std::string& Path = PackagePath();
  for (auto _ : State) {
    TXSPackage Package(Path);
    Package.Open();
    for (int i = 0; i < 53; ++i) {
      const std::string Folder = i % 3 == 0 ? "pics\\" : i % 3 == 1 ? "sounds\\" : "";
      const auto Stream = Package.GetEntryStream(Package.FindEntry(Folder + "entry" + std::to_string(i)));
      benchmark::DoNotOptimize(Stream->Memory());
    }
    Package.Close();
  }
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLookupReadAll)->Unit(benchmark::kMillisecond);
}  // namespace
