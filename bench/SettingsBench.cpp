// The profiles screen reads eight names from config.ini on every drawn frame, so a
// read of the settings file is part of a frame's cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/IniFile.h"

namespace {

void BM_ReadEightProfileNames(benchmark::State& State) {
  const auto Dir = std::filesystem::temp_directory_path() / "korvala_bench_ini";
  std::filesystem::create_directories(Dir);
  const std::string Path = (Dir / "config.ini").string();
  {
    std::ofstream Out(Path);
    Out << "[sound]\nvolume=80\nmute=0\n[screen]\nfullscreen=0\nhigh_graph=1\n"
           "[profili]\nprofils=3\n";
    for (int N = 1; N <= 8; ++N) Out << "[prof" << N << "]\ncaption=Profils " << N << "\nhowfar=2\n";
  }
  korvala::TIniFile Ini(Path);
  for (auto _ : State) {
    for (int N = 1; N <= 8; ++N) {
      benchmark::DoNotOptimize(Ini.ReadString("prof" + std::to_string(N), "caption", "x"));
    }
  }
  std::filesystem::remove_all(Dir);
}
BENCHMARK(BM_ReadEightProfileNames)->Unit(benchmark::kMicrosecond);

}  // namespace
