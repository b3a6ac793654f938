// Start-up on the package the build painted (paka.pak beside the build's binaries):
// decoding every picture, which is most of the work, and the whole FormCreate on the
// headless software target (package, renderer, sounds, textures, font, timer).
// bench/startup.sh measures the real program up to its first frame on a window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/Input.h"
#include "platform/Paths.h"
#include "platform/SoftwareTarget.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "resources/XSPackage.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/TempDir.h"

namespace {

using namespace korvala;

// The build folder, which holds paka.pak; the benchmark binary sits in its bench/.
std::string BuildDirectory() { return (std::filesystem::path(ProgramDirectory()) / "..").lexically_normal().string(); }

bool HavePackage(benchmark::State& State) {
  if (std::filesystem::exists(JoinPath(BuildDirectory(), "paka.pak"))) return true;
  State.SkipWithError("no paka.pak in the build folder: build the paka target first");
  return false;
}

// Every picture entry's bytes, read once.
const std::vector<std::string>& PictureEntries() {
  static const std::vector<std::string> Entries = [] {
    std::vector<std::string> Out;
    TXSPackage Package(JoinPath(BuildDirectory(), "paka.pak"));
    Package.Open();
    for (int i = 0; i < Package.Resources().Count(); ++i) {
      const std::string& Folder = Package.Resources()[i].Folder;
      if (Folder != "Root\\pics\\" && Folder != "Root\\menu\\") continue;
      const auto Stream = Package.GetEntryStream(i);
      Out.emplace_back(reinterpret_cast<const char*>(Stream->Memory()), static_cast<size_t>(Stream->Size()));
    }
    return Out;
  }();
  return Entries;
}

void BM_StartupDecodeEveryPicture(benchmark::State& State) {
  if (!HavePackage(State)) return;
  const std::vector<std::string>& Entries = PictureEntries();
  TImage Image;
  double Pixels = 0;
  for (auto _ : State) {
    Pixels = 0;
    for (const std::string& Bytes : Entries) {
      if (!DecodeImage(Bytes.data(), Bytes.size(), Image)) State.SkipWithError("a picture does not decode");
      Pixels += static_cast<double>(Image.Pixels.size());
    }
  }
  State.counters["pictures"] = static_cast<double>(Entries.size());
  State.counters["Mpixels"] = Pixels / 1e6;
}
BENCHMARK(BM_StartupDecodeEveryPicture)->Unit(benchmark::kMillisecond);

// FormCreate as the program runs it, with config.ini absent (defaults: high graphics)
// and the window replaced by the software target. FormDestroy is not timed.
void BM_StartupFormCreate(benchmark::State& State) {
  if (!HavePackage(State)) return;
  test::TTempDir ProgramDir;
  TManualClock Clock{100000};
  test::TFakeWindow Window;
  TSoftwareTarget Target;
  Window.FDisplay = &Target;
  TDXInput Input{Window};
  TDXSound Sound;
  for (auto _ : State) {
    auto Waves = std::make_unique<TDXWaveList>(Sound);
    auto Form = std::make_unique<TForm1>(
        TFormServices{Clock, Window, Input, *Waves, nullptr, ProgramDir.Path(), BuildDirectory()});
    Form->FormCreate();
    State.PauseTiming();
    Form.reset();
    Waves.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_StartupFormCreate)->Unit(benchmark::kMillisecond);

}  // namespace
