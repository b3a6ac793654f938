// The heaviest frame the game draws: two water sprites, 101 rotated terrain cells,
// 101 scaled translucent clouds, about 300 small sprites and 200 glyphs. Recording it
// is frame-thread work; replaying it is window-thread work. The direct benchmark
// makes the same SDL calls without our layer, on the same software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/SoftwareTarget.h"
#include "platform/Window.h"
#include "render/DXDirect3DSprites.h"

namespace {

using namespace korvala;

enum { kWater, kTerrain, kClouds, kSmall, kGlyphs };
// Width and height by enum value, which is also the texture slot. The source rectangles in
// HeaviestFrame depend on these: 1600 x 1600 holds 4 x 4 terrain cells of 400, and 600 x 200 holds
// three clouds.
const int kSizes[][2] = {{1000, 1200}, {1600, 1600}, {600, 200}, {128, 100}, {256, 256}};

TImage Picture(int W, int H, uint32_t Seed) {
  TImage I{W, H, std::vector<uint32_t>(static_cast<size_t>(W) * H)};
  // The top byte fixes alpha at 0x80, so every pixel has to be blended; the seed and index vary
  // only the colour. With seed 0, pixel 1 is 0x80009E37.
  for (size_t i = 0; i < I.Pixels.size(); ++i) I.Pixels[i] = 0x80000000u | ((Seed * 2654435761u + i * 40503u) & 0xFFFFFF);
  return I;
}

// One frame's draws, the same for both ways of drawing.
template <class TDraw>
void HeaviestFrame(TDraw&& Draw) {
  // Draw takes slot, source, position, scale, rotation centre, angle and alpha. The copies start
  // at y -600 and 600, so the first spans the 600-row view and the second begins just below it.
  for (int i = 0; i < 2; ++i) Draw(kWater, TRect{0, 0, 1000, 1200}, -100.0f, -600.0f + 1200 * i, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 255);
  for (int i = 0; i < 101; ++i) {
    const int Cell = i % 16;
    // Cell 6 is column 2, row 1, so its source runs from (800, 400) to (1200, 800). It turns about
    // its middle, (200, 200), by i % 360 radians, not degrees.
    Draw(kTerrain, TRect{(Cell % 4) * 400, (Cell / 4) * 400, (Cell % 4) * 400 + 400, (Cell / 4) * 400 + 400},
         static_cast<float>((i * 97) % 800 - 200), static_cast<float>((i * 53) % 700 - 200), 1.0f, 1.0f, 200.0f, 200.0f,
         static_cast<float>(i % 360), 255);
  }
  for (int i = 0; i < 101; ++i) {
    // Scales run from 0.5 to 1.4, making a 200-pixel cloud 100 to 280 pixels wide.
    const float Scale = 0.5f + (i % 10) * 0.1f;
    Draw(kClouds, TRect{(i % 3) * 200, 0, (i % 3) * 200 + 200, 200}, static_cast<float>((i * 71) % 800 - 100),
         static_cast<float>((i * 37) % 600 - 100), Scale, Scale, 0.0f, 0.0f, 0.0f, 100);
  }
  for (int i = 0; i < 300; ++i) {
    Draw(kSmall, TRect{0, 0, 20, 20}, static_cast<float>((i * 13) % 800), static_cast<float>((i * 29) % 600), 1.0f, 1.0f,
         0.0f, 0.0f, 0.0f, 255);
  }
  // Four rows of 50 glyphs, 12 pixels apart across and 18 down: glyph 60 lands at (220, 518) and
  // is cut from x 192 to 204.
  for (int i = 0; i < 200; ++i) {
    Draw(kGlyphs, TRect{(i % 16) * 16, 0, (i % 16) * 16 + 12, 16}, static_cast<float>(100 + (i % 50) * 12),
         static_cast<float>(500 + (i / 50) * 18), 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 255);
  }
}

struct TRig {
  TRig() {
    Sprites.Initialize(false, 800, 600, true, 1, 2);
    for (int T = 0; T < 5; ++T) {
      // One slot is added per upload, so texture T answers to slot T in both the sprites and the
      // target.
      Sprites.AddTexture();
      Target.UploadTexture(T, Picture(kSizes[T][0], kSizes[T][1], static_cast<uint32_t>(T)));
    }
  }
  void Record() {
    Sprites.BeginFrame(0xFFFFFF);
    HeaviestFrame([&](int Slot, const TRect& R, float X, float Y, float SX, float SY, float CX, float CY,
                      float Rot, uint8_t Alpha) { Sprites.DrawSprite(Slot, R, X, Y, SX, SY, CX, CY, Rot, -1, Alpha); });
    Sprites.EndFrame();
  }
  // Declared before Sprites, which keeps to this target's address: members are built in this order
  // and destroyed in reverse.
  TSoftwareTarget Target;
  TDXDirect3DSprites Sprites{&Target};
};

void BM_HeaviestFrameRecord(benchmark::State& State) {
  TRig Rig;
  for (auto _ : State) {
    Rig.Record();
    // The recorded list is taken but not drawn, which leaves replay out of this timing.
    benchmark::DoNotOptimize(Rig.Sprites.Frames().TakeNewest());
  }
}
BENCHMARK(BM_HeaviestFrameRecord)->Unit(benchmark::kMicrosecond);

void BM_HeaviestFrameRecordAndReplay(benchmark::State& State) {
  TRig Rig;
  for (auto _ : State) {
    Rig.Record();
    // Draws the list just recorded, so the time over the record-only benchmark is the cost of
    // replay.
    Rig.Target.PresentNewest();
  }
}
BENCHMARK(BM_HeaviestFrameRecordAndReplay)->Unit(benchmark::kMillisecond);

void BM_HeaviestFrameDirectSdl(benchmark::State& State) {
  SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* Renderer = SDL_CreateSoftwareRenderer(Surface);
  SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Texture*> Textures;
  for (int T = 0; T < 5; ++T) {
    const TImage I = Picture(kSizes[T][0], kSizes[T][1], static_cast<uint32_t>(T));
    SDL_Texture* Tex = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, I.Width, I.Height);
    // The pitch is in bytes, four for each ARGB pixel: 4000 for the water's 1000-pixel rows.
    SDL_UpdateTexture(Tex, nullptr, I.Pixels.data(), I.Width * 4);
    SDL_SetTextureBlendMode(Tex, SDL_BLENDMODE_BLEND);
    Textures.push_back(Tex);
  }
  for (auto _ : State) {
    SDL_SetRenderDrawColor(Renderer, 255, 255, 255, 255);
    SDL_RenderClear(Renderer);
    HeaviestFrame([&](int Slot, const TRect& R, float X, float Y, float SX, float SY, float CX, float CY, float Rot,
                      uint8_t Alpha) {
      const SDL_Rect Src{R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top};
      const SDL_FRect Dst{X, Y, Src.w * SX, Src.h * SY};
      const SDL_FPoint Center{CX, CY};
      // Colour and alpha modulation stay with the texture between copies, so both are set for each
      // draw.
      SDL_SetTextureColorMod(Textures[Slot], 255, 255, 255);
      SDL_SetTextureAlphaMod(Textures[Slot], Alpha);
      // SDL wants degrees, so the radians are converted: an angle of 3 becomes about 172. The
      // centre is measured from the destination's top left corner.
      SDL_RenderCopyExF(Renderer, Textures[Slot], &Src, &Dst, Rot * 180.0 / M_PI, &Center, SDL_FLIP_NONE);
    });
    SDL_RenderPresent(Renderer);
  }
  // Textures go before the renderer that owns them, and the renderer before the surface it draws
  // into.
  for (SDL_Texture* T : Textures) SDL_DestroyTexture(T);
  SDL_DestroyRenderer(Renderer);
  SDL_FreeSurface(Surface);
}
BENCHMARK(BM_HeaviestFrameDirectSdl)->Unit(benchmark::kMillisecond);

// The same frame on the real window: OpenGL where there is a GPU (or Mesa's software
// rasteriser under Xvfb), SDL's software renderer on the dummy driver.
void BM_HeaviestFrameOnTheWindow(benchmark::State& State) {
  TApplication Application("Korvala");
  TAppWindow Window("Korvala", 800, 600);
  TDXDirect3DSprites Sprites(&Window);
  Sprites.Initialize(false, 800, 600, true, 1, 2);
  for (int T = 0; T < 5; ++T) {
    Sprites.AddTexture();
    Window.UploadTexture(T, Picture(kSizes[T][0], kSizes[T][1], static_cast<uint32_t>(T)));
  }
  int Frame = 0;
  for (auto _ : State) {
    Sprites.BeginFrame(++Frame % 2 ? 0xFFFFFF : 0xFFFFFE);  // never the same picture twice
    HeaviestFrame([&](int Slot, const TRect& R, float X, float Y, float SX, float SY, float CX, float CY,
                      float Rot, uint8_t Alpha) { Sprites.DrawSprite(Slot, R, X, Y, SX, SY, CX, CY, Rot, -1, Alpha); });
    Sprites.EndFrame();
    Window.PresentNewest();
  }
  // The label names the video driver in use, because times from the dummy driver and from a real
  // window are not comparable.
  State.SetLabel(SDL_GetCurrentVideoDriver());
}
BENCHMARK(BM_HeaviestFrameOnTheWindow)->Unit(benchmark::kMillisecond);

}  // namespace
