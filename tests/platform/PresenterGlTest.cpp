// Large blended draws clipped to the part of their picture that shows anything, on
// SDL's OpenGL renderer (Mesa's CPU rasteriser through SDL's offscreen driver, no
// display needed): the pictures must be exactly those of the draws made whole, for
// crafted sprites of every kind of transform and for a recorded mission's frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/Presenter.h"
#include "tests/support/BuiltPictures.h"
#include "tests/support/Paths.h"

namespace korvala {
namespace {

class PresenterGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Mesa's driver is unloaded when video stops, leaving allocations and threads the
    // sanitizers can no longer put a name to; the plain and Release builds run these.
    GTEST_SKIP() << "Mesa's GL driver under a sanitizer";
#endif
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
    if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
    Window = SDL_CreateWindow("gl", 0, 0, 800, 600, SDL_WINDOW_OPENGL);
    Renderer = Window ? SDL_CreateRenderer(Window, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_RendererInfo Info{};
    if (!Renderer || SDL_GetRendererInfo(Renderer, &Info) != 0 || std::string(Info.name) == "software") {
      GTEST_SKIP() << "no OpenGL renderer: " << SDL_GetError();
    }
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_BLEND);
    Target = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 800, 600);
    ASSERT_NE(Target, nullptr) << SDL_GetError();
    Clipped = std::make_unique<TPresenter>(Renderer);
    Whole = std::make_unique<TPresenter>(Renderer);
    Whole->SetClipToShown(false);
  }
  void TearDown() override {
    Clipped.reset();
    Whole.reset();
    if (Target) SDL_DestroyTexture(Target);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Window) SDL_DestroyWindow(Window);
    SDL_VideoQuit();
  }
  void Upload(int32_t Slot, const TImage& Image) {
    ASSERT_TRUE(Clipped->Upload(Slot, Image));
    ASSERT_TRUE(Whole->Upload(Slot, Image));
  }
  std::vector<uint32_t> Show(TPresenter& P, const TDrawList& List) {
    SDL_SetRenderTarget(Renderer, Target);
    P.Replay(List);
    std::vector<uint32_t> Pixels(800 * 600);
    EXPECT_EQ(SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, Pixels.data(), 800 * 4), 0);
    SDL_SetRenderTarget(Renderer, nullptr);
    return Pixels;
  }
  // Both ways of drawing List, compared pixel for pixel.
  void Compare(const TDrawList& List, const std::string& What) {
    const std::vector<uint32_t> A = Show(*Whole, List), B = Show(*Clipped, List);
    for (size_t i = 0; i < A.size(); ++i) {
      ASSERT_EQ(A[i], B[i]) << What << " at (" << i % 800 << ", " << i / 800 << ")";
    }
  }

  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Target = nullptr;
  std::unique_ptr<TPresenter> Clipped, Whole;
};

// A busy opaque backdrop in slot 0, and in slot 1 a 256 x 256 picture: a blob of
// opaque, half and faint texels in a thin frame, with a wide transparent border whose
// texels carry colour too (as a painter's file may).
TEST_F(PresenterGlTest, ClippedSpritesEqualWholeOnes) {
  TImage Backdrop{800, 600, std::vector<uint32_t>(800 * 600)};
  for (size_t i = 0; i < Backdrop.Pixels.size(); ++i) Backdrop.Pixels[i] = 0xFF000000u | ((i * 2654435761u) >> 8);
  TImage Blob{256, 256, std::vector<uint32_t>(256 * 256)};
  for (int Y = 0; Y < 256; ++Y) {
    for (int X = 0; X < 256; ++X) {
      const int DX = X - 150, DY = Y - 110;
      // The blob, and a frame whose edges lie on the edges of the part found to show.
      const bool Edge = X >= 96 && X < 208 && Y >= 48 && Y < 176 && (X == 96 || X == 207 || Y == 48 || Y == 175);
      const bool Inside = Edge || DX * DX + 2 * DY * DY < 60 * 60;
      const uint32_t A = Inside ? ((X ^ Y) % 3 == 0 ? 0xFFu : ((X + Y) % 3 == 0 ? 0x80u : 0x03u)) : 0u;
      Blob.Pixels[static_cast<size_t>(Y * 256 + X)] = (A << 24) | (static_cast<uint32_t>(X * 7919 + Y * 104729) & 0xFFFFFF);
    }
  }
  Upload(0, Backdrop);
  Upload(1, Blob);

  struct TCase {
    const char* What;
    float X, Y, ScaleX, ScaleY, Rotation;
    uint32_t Color;
    bool Cell;  // drawn from a cell of the sheet, not the whole
  };
  const TCase Cases[] = {
      {"unscaled", 100, 50, 1, 1, 0, 0xFFFFFFFFu, false},
      {"fractional place", 300.25f, 80.6f, 1, 1, 0, 0xFFFFFFFFu, false},
      {"shrunk", 500.5f, 20.3f, 0.55f, 0.55f, 0, 0x5AFFFFFFu, false},
      {"grown", 40.7f, 250.2f, 1.37f, 1.37f, 0, 0x80FF8040u, false},
      {"stretched", 400, 300, 2.3f, 0.8f, 0, 0xFFFFFFFFu, false},
      {"mirrored across", 700.5f, 320, -1.2f, 1.2f, 0, 0xC0FFFFFFu, false},
      {"mirrored down", 250, 590.4f, 0.9f, -0.9f, 0, 0xFFFFFFFFu, false},
      {"turned", 350, 200, 1, 1, 0.7f, 0xFFFFFFFFu, false},
      {"turned and shrunk", 600, 420, 0.6f, 0.6f, 2.2f, 0xFFFFFFFFu, false},
      {"turned and mirrored", 150, 420, -1.1f, 1.1f, -1.1f, 0xA0FFFFFFu, false},
      {"a cell", 620.3f, 120.8f, 1.5f, 1.5f, 0, 0xFFFFFFFFu, true},
      {"half off the screen", -90.4f, -60.2f, 1.8f, 1.8f, 0, 0xFFFFFFFFu, false},
  };
  TDrawList List;
  List.ClearColor = 0xFF203040u;
  TDrawCommand Back;
  Back.Slot = 0;
  List.Commands.push_back(Back);
  for (const TCase& C : Cases) {
    TDrawCommand D;
    D.Slot = 1;
    D.X = C.X, D.Y = C.Y, D.ScaleX = C.ScaleX, D.ScaleY = C.ScaleY;
    D.CenterX = 128 * C.ScaleX, D.CenterY = 128 * C.ScaleY;
    D.Rotation = C.Rotation;
    D.Color = C.Color;
    if (C.Cell) {
      D.WholeTexture = false;
      D.Source = TRect{64, 40, 224, 200};
    }
    List.Commands.push_back(D);
    Compare(List, C.What);
    if (HasFatalFailure()) return;
  }
  // A cell with nothing to show is left out, and changes nothing.
  TDrawCommand Empty;
  Empty.Slot = 1;
  Empty.WholeTexture = false;
  Empty.Source = TRect{0, 0, 64, 64};
  Empty.X = 10, Empty.Y = 10, Empty.ScaleX = Empty.ScaleY = 3;
  List.Commands.push_back(Empty);
  Compare(List, "a transparent cell");
  EXPECT_GT(Clipped->ClippedDraws(), 0u);
  EXPECT_EQ(Whole->ClippedDraws(), 0u);
}

// The first frames of the recorded mission 3 with the package's pictures: clouds,
// planes, smoke and the HUD over the kept terrain, clipped and whole.
TEST_F(PresenterGlTest, RecordedMissionFramesEqualWholeOnes) {
  int32_t Failed = -1;
  ASSERT_TRUE(test::UploadBuiltPictures([&](int32_t Slot, const TImage& Image) { Upload(Slot, Image); }, &Failed))
      << "slot " << Failed;
  const std::vector<TDrawList> Lists = test::RecordedFrames(test::SourceFile("/tests/replays/mission3.kvr"), 300);
  ASSERT_EQ(Lists.size(), 300u);
  for (size_t Frame = 0; Frame < Lists.size(); ++Frame) {
    // Every frame goes to both, so each kept picture scrolls as in play; one in five
    // is read back.
    if (Frame % 5 == 0) {
      Compare(Lists[Frame], "frame " + std::to_string(Frame));
      if (HasFatalFailure()) return;
    } else {
      SDL_SetRenderTarget(Renderer, Target);
      Whole->Replay(Lists[Frame]);
      Clipped->Replay(Lists[Frame]);
      SDL_SetRenderTarget(Renderer, nullptr);
    }
  }
  EXPECT_GT(Clipped->ClippedDraws(), 0u);
}

}  // namespace
}  // namespace korvala
