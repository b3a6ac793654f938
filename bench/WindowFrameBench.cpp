// Mission 3 as it was recorded, drawn on a real window by the renderer SDL picks (on a
// machine without a GPU: OpenGL on Mesa's software rasteriser), with the built
// package's pictures, one frame per iteration in order. The counter that matters is
// the process's CPU time per frame, the renderer's own threads included, which is what
// a player's machine pays; wall time shows how long presenting takes. Without a
// display SDL gives its software renderer, so the benchmark still runs.
// KORVALA_BENCH_WINDOW=WxH makes the window that size: each frame is then composed at
// 800 x 600 and shown enlarged, as the game window does (platform/PictureOutput.h;
// KORVALA_PICTURE_COPY=0 or 1 chooses how).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/PictureOutput.h"
#include "platform/Presenter.h"
#include "tests/support/BuiltPictures.h"
#include "tests/support/Paths.h"

namespace {

using namespace korvala;

// Every frame list the recorded mission draws, in order.
const std::vector<TDrawList>& MissionFrames() {
  static const std::vector<TDrawList> Lists = test::RecordedFrames(test::SourceFile("/tests/replays/mission3.kvr"));
  return Lists;
}

double ProcessCpuMs() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return (U.ru_utime.tv_sec + U.ru_stime.tv_sec) * 1e3 + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e3;
}

void BM_Mission3OnWindow(benchmark::State& State) {
  const std::vector<TDrawList>& Lists = MissionFrames();
  if (Lists.empty() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    State.SkipWithError("no frames or no video");
    return;
  }
  int WindowW = 800, WindowH = 600;
  if (const char* Size = std::getenv("KORVALA_BENCH_WINDOW")) {
    if (std::sscanf(Size, "%dx%d", &WindowW, &WindowH) != 2 || WindowW <= 0 || WindowH <= 0) {
      State.SkipWithError("KORVALA_BENCH_WINDOW is not WxH");
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return;
    }
  }
  SDL_Window* Window =
      SDL_CreateWindow("Korvala bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WindowW, WindowH, 0);
  SDL_Renderer* Renderer = Window ? SDL_CreateRenderer(Window, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
  if (!Renderer) {
    if (Window) SDL_DestroyWindow(Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    State.SkipWithError("no renderer");
    return;
  }
  SDL_RendererInfo Info{};
  SDL_GetRendererInfo(Renderer, &Info);
  SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_BLEND);
  {
    TPresenter Presenter(Renderer);
    TPictureOutput Output(Renderer, 800, 600);
    test::UploadBuiltPictures([&](int32_t Slot, const TImage& Image) { Presenter.Upload(Slot, Image); });
    // The first frame composes the kept picture whole; it is drawn before timing.
    Output.Begin();
    Presenter.Replay(Lists[0]);
    Output.Finish();
    Output.Present();
    size_t Next = 1;
    int64_t Count = 0;
    const double Cpu0 = ProcessCpuMs();
    for (auto _ : State) {
      Output.Begin();
      Presenter.Replay(Lists[Next]);
      Output.Finish();
      Output.Present(false);
      Next = Next + 1 < Lists.size() ? Next + 1 : 1;
      ++Count;
    }
    State.counters["cpu_ms_per_frame"] = Count ? (ProcessCpuMs() - Cpu0) / static_cast<double>(Count) : 0;
    State.counters["frames_recorded"] = static_cast<double>(Lists.size());
    State.counters["output_w"] = WindowW;
    State.counters["output_h"] = WindowH;
    State.SetLabel(std::string(Info.name ? Info.name : "?") + (Output.CopyToWindow() ? ", copied to the window" : ""));
  }
  SDL_DestroyRenderer(Renderer);
  SDL_DestroyWindow(Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// KORVALA_BENCH_FRAMES=N draws exactly N frames, so that runs compare like with like
// (the mission's frames differ in weight).
const bool Registered = [] {
  auto* Bench = benchmark::RegisterBenchmark("BM_Mission3OnWindow", BM_Mission3OnWindow);
  Bench->Unit(benchmark::kMillisecond)->UseRealTime();
  if (const char* Frames = std::getenv("KORVALA_BENCH_FRAMES")) Bench->Iterations(std::max(1, std::atoi(Frames)));
  return true;
}();

}  // namespace
