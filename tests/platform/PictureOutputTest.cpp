// The 800 x 600 picture on outputs of other sizes: where it lies, how mouse positions
// come back to it, and, on SDL's OpenGL renderer (Mesa's CPU rasteriser through SDL's
// offscreen driver), that the output shows the composed frame enlarged as one picture,
// both where the renderer enlarges it and where it is copied into the window's pixels.
#include "platform/PictureOutput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ImageFiles.h"
#include "platform/Presenter.h"
#include "tests/support/BuiltPictures.h"
#include "tests/support/Paths.h"

namespace korvala {
namespace {

TEST(PictureFit, LargestOfThePictureShapeCentred) {
  struct Case {
    int32_t OutW, OutH;
    TPictureFit Fit;
  } const Cases[] = {
      {800, 600, {0, 0, 800, 600, 1, false}},
      {1600, 1200, {0, 0, 1600, 1200, 2, false}},      // the window at scale 2
      {6400, 4800, {0, 0, 6400, 4800, 8, false}},
      {1700, 1200, {50, 0, 1600, 1200, 2, false}},     // a whole multiple with bars
      {2400, 1900, {0, 50, 2400, 1800, 3, false}},
      {1920, 1080, {240, 0, 1440, 1080, 1, true}},     // 1.8: smoothed from the frame
      {1280, 800, {107, 0, 1066, 800, 1, true}},       // 1.33, rounded down, bars of 107 and 107
      {1024, 768, {0, 0, 1024, 768, 1, true}},
      {2560, 1440, {320, 0, 1920, 1440, 2, true}},     // 2.4: sharp to 2, smoothed from there
      {3840, 2160, {480, 0, 2880, 2160, 3, true}},     // 3.6
      {1600, 1201, {0, 0, 1600, 1200, 2, false}},      // one spare row stays black below
      {1601, 1200, {0, 0, 1600, 1200, 2, false}},
      {640, 480, {0, 0, 640, 480, 1, true}},           // smaller than the picture
      {800, 1000, {0, 200, 800, 600, 1, false}},       // a tall output: bars above and below
      {1, 1, {0, 0, 1, 0, 1, true}},
      {0, 600, {}},                                    // a minimised window
      {800, -1, {}},
  };
  for (const Case& C : Cases) {
    const TPictureFit Fit = FitPicture(C.OutW, C.OutH, 800, 600);
    EXPECT_EQ(Fit, C.Fit) << C.OutW << "x" << C.OutH << ": got " << Fit.X << "," << Fit.Y << " " << Fit.W << "x"
                          << Fit.H << " factor " << Fit.Factor << (Fit.Smooth ? " smooth" : "");
  }
}

TEST(PictureFit, OutputPositionsBackToThePicture) {
  struct Case {
    int32_t Pos, Start, Size, Picture;
  } const Cases[] = {
      {0, 0, 800, 800},     {799, 0, 800, 800},
      {0, 0, 1600, 800},    {1, 0, 1600, 800},    {2, 0, 1600, 800},    {1599, 0, 1600, 800},
      {240, 240, 1440, 800}, {1679, 240, 1440, 800}, {960, 240, 1440, 800},
      {107, 107, 1066, 800}, {853, 107, 1066, 800},  // fullscreen.sh's click on (560, y)
      {106, 107, 1066, 800},  // left of the picture: beyond its edge
      {0, 240, 1440, 800},    {1919, 240, 1440, 800},
  };
  const int32_t Expected[] = {0, 799, 0, 0, 1, 799, 0, 799, 400, 0, 560, -1, -134, 933};
  static_assert(std::size(Cases) == std::size(Expected));
  for (size_t i = 0; i < std::size(Cases); ++i) {
    const Case& C = Cases[i];
    EXPECT_EQ(PictureCoordinate(C.Pos, C.Start, C.Size, C.Picture), Expected[i])
        << C.Pos << " on a place at " << C.Start << " of " << C.Size;
  }
}

// A window of each output size on SDL's OpenGL renderer, frames composed through a
// presenter into the output as the game window does; enlarged by the renderer or
// copied into the window's surface (Copy).
class PictureOutputGl : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Mesa's GL driver under a sanitizer";
#endif
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
    if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
  }
  void TearDown() override {
    Close();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_VideoQuit();
  }
  // An output of W x H with a presenter holding the test's pictures.
  void Open(int W, int H) {
    Close();
    Window = SDL_CreateWindow("gl", 0, 0, W, H, SDL_WINDOW_OPENGL);
    Renderer = Window ? SDL_CreateRenderer(Window, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_RendererInfo Info{};
    if (!Renderer || SDL_GetRendererInfo(Renderer, &Info) != 0 || std::string(Info.name) == "software") {
      GTEST_SKIP() << "no OpenGL renderer: " << SDL_GetError();
    }
    int OutW = 0, OutH = 0;
    SDL_GetRendererOutputSize(Renderer, &OutW, &OutH);
    ASSERT_EQ(OutW, W);
    ASSERT_EQ(OutH, H);
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_BLEND);
    Presenter = std::make_unique<TPresenter>(Renderer);
    Output = std::make_unique<TPictureOutput>(Renderer, 800, 600);
    Output->SetCopyToWindow(Copy);
    ASSERT_NE(Output->Frame(), nullptr) << SDL_GetError();
  }
  void Close() {
    Output.reset();
    Presenter.reset();
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Window) SDL_DestroyWindow(Window);
    Renderer = nullptr;
    Window = nullptr;
  }
  // Composes List and puts it on the output (before presenting), as the window does;
  // an enlarged frame goes the way the test's parameter says.
  void Show(const TDrawList& List) {
    Output->Begin();
    Presenter->Replay(List);
    Output->Finish();
    int W = 0, H = 0;
    SDL_GetRendererOutputSize(Renderer, &W, &H);
    EXPECT_EQ(Output->Copied(), Output->CopyToWindow() && (W != 800 || H != 600));
  }
  std::vector<uint32_t> ReadOutput() {
    if (Output->Copied()) {
      const SDL_Surface* S = SDL_GetWindowSurface(Window);
      if (!S) {
        ADD_FAILURE() << "no window surface: " << SDL_GetError();
        return {};
      }
      std::vector<uint32_t> Pixels(static_cast<size_t>(S->w) * static_cast<size_t>(S->h));
      for (int Y = 0; Y < S->h; ++Y) {
        const auto* Row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(S->pixels) + Y * S->pitch);
        for (int X = 0; X < S->w; ++X) Pixels[static_cast<size_t>(Y * S->w + X)] = Row[X] | 0xFF000000u;
      }
      return Pixels;
    }
    int W = 0, H = 0;
    SDL_GetRendererOutputSize(Renderer, &W, &H);
    std::vector<uint32_t> Pixels(static_cast<size_t>(W) * H);
    EXPECT_EQ(SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, Pixels.data(), W * 4), 0);
    for (uint32_t& P : Pixels) P |= 0xFF000000u;  // what the window shows
    return Pixels;
  }
  std::vector<uint32_t> ReadFrame() {
    std::vector<uint32_t> Pixels(800 * 600);
    SDL_SetRenderTarget(Renderer, Output->Frame());
    EXPECT_EQ(SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, Pixels.data(), 800 * 4), 0);
    SDL_SetRenderTarget(Renderer, nullptr);
    for (uint32_t& P : Pixels) P |= 0xFF000000u;
    return Pixels;
  }

  bool Copy = false;
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  std::unique_ptr<TPresenter> Presenter;
  std::unique_ptr<TPictureOutput> Output;
};

// The same for both ways of enlarging: false by the renderer, true copied.
class PictureOutputGlTest : public PictureOutputGl, public ::testing::WithParamInterface<bool> {
 protected:
  PictureOutputGlTest() { Copy = GetParam(); }
};

// Noise in slot 0 (every pixel its own colour), and a half-transparent disc in slot 1.
void UploadPatterns(TPresenter& P) {
  TImage Noise{800, 600, std::vector<uint32_t>(800 * 600)};
  for (size_t i = 0; i < Noise.Pixels.size(); ++i) Noise.Pixels[i] = 0xFF000000u | ((i * 2654435761u) >> 8);
  TImage Disc{64, 64, std::vector<uint32_t>(64 * 64)};
  for (int Y = 0; Y < 64; ++Y) {
    for (int X = 0; X < 64; ++X) {
      const int DX = X - 32, DY = Y - 32;
      Disc.Pixels[static_cast<size_t>(Y * 64 + X)] = DX * DX + DY * DY < 30 * 30 ? 0x90F0E020u : 0;
    }
  }
  ASSERT_TRUE(P.Upload(0, Noise));
  ASSERT_TRUE(P.Upload(1, Disc));
}

// The noise, and the disc turned, grown and placed between pixels.
TDrawList PatternFrame() {
  TDrawList List;
  List.ClearColor = 0xFF203040u;
  TDrawCommand Back;
  Back.Slot = 0;
  List.Commands.push_back(Back);
  TDrawCommand D;
  D.Slot = 1;
  D.X = 300.4f, D.Y = 200.7f, D.ScaleX = 2.3f, D.ScaleY = 1.7f, D.Rotation = 0.6f;
  D.CenterX = 32 * 2.3f, D.CenterY = 32 * 1.7f;
  List.Commands.push_back(D);
  return List;
}

// At a whole multiple every output pixel is its frame pixel, and nothing is drawn
// finer than the frame: turned sprites, the kept terrain and text alike.
TEST_P(PictureOutputGlTest, WholeMultipleIsTheFrameWithSharpPixels) {
  Open(1600, 1200);
  if (IsSkipped() || HasFatalFailure()) return;
  UploadPatterns(*Presenter);
  Show(PatternFrame());
  EXPECT_TRUE(Output->HoldsLastFrame());
  const std::vector<uint32_t> Out = ReadOutput(), Frame = ReadFrame();
  for (int Y = 0; Y < 1200; ++Y) {
    for (int X = 0; X < 1600; ++X) {
      ASSERT_EQ(Out[static_cast<size_t>(Y * 1600 + X)], Frame[static_cast<size_t>(Y / 2 * 800 + X / 2)])
          << "at (" << X << ", " << Y << ")";
    }
  }
  // Mouse positions in the window come back to the picture's pixels.
  int32_t X = 1599, Y = 3;
  Output->ToPicture(X, Y);
  EXPECT_EQ(X, 799);
  EXPECT_EQ(Y, 1);
}

// Frames of the recorded mission 3 (terrain kept and scrolled, clouds, planes, smoke,
// the HUD) at scale 2: the output is the frame doubled, and the frame is the picture an
// 800 x 600 output gets drawn directly.
TEST_P(PictureOutputGlTest, RecordedMissionAtScaleTwoIsTheDirectPictureDoubled) {
  const std::vector<TDrawList> Lists = test::RecordedFrames(test::SourceFile("/tests/replays/mission3.kvr"), 120);
  ASSERT_EQ(Lists.size(), 120u);
  std::vector<std::vector<uint32_t>> Direct;
  Open(800, 600);
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(test::UploadBuiltPictures([&](int32_t Slot, const TImage& Image) { Presenter->Upload(Slot, Image); }));
  for (size_t F = 0; F < Lists.size(); ++F) {
    Show(Lists[F]);
    EXPECT_FALSE(Output->HoldsLastFrame());  // drawn on the output itself
    if (F % 30 == 29) Direct.push_back(ReadOutput());
    Output->Present();
  }
  Open(1600, 1200);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(test::UploadBuiltPictures([&](int32_t Slot, const TImage& Image) { Presenter->Upload(Slot, Image); }));
  for (size_t F = 0; F < Lists.size(); ++F) {
    Show(Lists[F]);
    if (F % 30 != 29) {
      Output->Present();
      continue;
    }
    const std::vector<uint32_t> Out = ReadOutput(), Frame = ReadFrame();
    const std::vector<uint32_t>& Want = Direct[F / 30];
    for (size_t i = 0; i < Frame.size(); ++i) {
      ASSERT_EQ(Frame[i], Want[i]) << "frame " << F << " at (" << i % 800 << ", " << i / 800 << ")";
    }
    for (int Y = 0; Y < 1200; ++Y) {
      for (int X = 0; X < 1600; ++X) {
        ASSERT_EQ(Out[static_cast<size_t>(Y * 1600 + X)], Frame[static_cast<size_t>(Y / 2 * 800 + X / 2)])
            << "frame " << F << " at (" << X << ", " << Y << ")";
      }
    }
    Output->Present();
  }
}

// Outputs that are no whole multiple: black bars, the picture's colours kept where
// they are even, edges smoothed (not nearest neighbour). Where a whole multiple of 2
// or more fits, it is made with sharp pixels first: a line one pixel wide then keeps
// its full colour in some column (smoothed straight from the frame, 2.4 times, it
// would not).
TEST_P(PictureOutputGlTest, OtherSizesAreLetterboxedAndSmoothed) {
  constexpr uint32_t Left = 0xFF3060C0u, Right = 0xFFE0C040u, Line = 0xFFFFFFFFu;
  struct Case {
    int OutW, OutH;
    TPictureFit Fit;
    int EdgeFrom, EdgeTo;  // the columns where the halves may blend
    int LineFrom, LineTo;  // and where the line at picture column 200 may show
  } const Cases[] = {
      {1920, 1080, {240, 0, 1440, 1080, 1, true}, 958, 961, 598, 603},
      {2560, 1440, {320, 0, 1920, 1440, 2, true}, 1278, 1282, 798, 804},
  };
  for (const Case& C : Cases) {
    Open(C.OutW, C.OutH);
    if (IsSkipped() || HasFatalFailure()) return;
    TImage Halves{800, 600, std::vector<uint32_t>(800 * 600)};
    for (size_t i = 0; i < Halves.Pixels.size(); ++i) Halves.Pixels[i] = i % 800 == 200 ? Line : i % 800 < 400 ? Left : Right;
    ASSERT_TRUE(Presenter->Upload(0, Halves));
    TDrawList List;
    List.ClearColor = 0xFF000000u;
    TDrawCommand Back;
    Back.Slot = 0;
    List.Commands.push_back(Back);
    // Whatever the output held before (here: red) is covered by the bars.
    SDL_SetRenderDrawColor(Renderer, 0xFF, 0, 0, 0xFF);
    SDL_RenderClear(Renderer);
    Show(List);
    EXPECT_EQ(Output->Fit(), C.Fit) << C.OutW << "x" << C.OutH;
    const std::vector<uint32_t> Out = ReadOutput();
    for (int Y = 0; Y < C.OutH; Y += 7) {
      const uint32_t* Row = Out.data() + static_cast<size_t>(Y) * static_cast<size_t>(C.OutW);
      int Blended = 0, FullLine = 0;
      for (int X = 0; X < C.OutW; ++X) {
        const std::string At = std::to_string(C.OutW) + "x" + std::to_string(C.OutH) + " at (" + std::to_string(X) +
                               ", " + std::to_string(Y) + ")";
        if (X < C.Fit.X || X >= C.Fit.X + C.Fit.W) {
          ASSERT_EQ(Row[X], 0xFF000000u) << "bar, " << At;
        } else if (X >= C.LineFrom && X <= C.LineTo) {
          FullLine += Row[X] == Line;
        } else if (X < C.EdgeFrom) {
          ASSERT_EQ(Row[X], Left) << At;
        } else if (X > C.EdgeTo) {
          ASSERT_EQ(Row[X], Right) << At;
        } else {
          Blended += Row[X] != Left && Row[X] != Right;
        }
      }
      EXPECT_GE(Blended, 1) << "row " << Y << ": the edge is not smoothed";
      if (C.Fit.Factor > 1) {
        EXPECT_GE(FullLine, 1) << "row " << Y << ": the line is blurred";
      }
      if (HasFailure()) return;
    }
  }
  // The mouse on the last output: the bars lie beyond the picture's edges.
  struct Point {
    int32_t X, Y, PictureX, PictureY;
  } const Points[] = {{320, 0, 0, 0}, {2239, 1439, 799, 599}, {1280, 720, 400, 300}, {100, 10, -92, 4}};
  for (const Point& P : Points) {
    int32_t X = P.X, Y = P.Y;
    Output->ToPicture(X, Y);
    EXPECT_EQ(X, P.PictureX) << P.X << ", " << P.Y;
    EXPECT_EQ(Y, P.PictureY) << P.X << ", " << P.Y;
  }
}

// Mesa's llvmpipe is a CPU rasteriser: an output on it copies enlarged frames unless
// the environment says otherwise.
TEST_F(PictureOutputGl, CopiesWhereOpenGlRunsOnTheCpu) {
  Open(1600, 1200);
  if (IsSkipped() || HasFatalFailure()) return;
  using TGetString = const unsigned char*(SDLCALL*)(unsigned);
  const auto GetString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  ASSERT_NE(GetString, nullptr);
  const unsigned char* Name = GetString(0x1F01);  // GL_RENDERER
  ASSERT_NE(Name, nullptr);
  if (std::string(reinterpret_cast<const char*>(Name)).find("llvmpipe") == std::string::npos) {
    GTEST_SKIP() << "OpenGL here is " << Name;
  }
  EXPECT_TRUE(RasterisesOnCpu(Renderer));
  if (!std::getenv("KORVALA_PICTURE_COPY")) {
    EXPECT_TRUE(TPictureOutput(Renderer, 800, 600).CopyToWindow());
  }
}

// The copy's smoothing samples where the renderer's linear filter samples: on noise,
// where every pixel differs from its neighbours, the two pictures differ by at most a
// level or two of a channel, from rounding.
TEST_F(PictureOutputGl, CopiedSmoothingIsTheRenderers) {
  for (const auto& [W, H] : {std::pair{1920, 1080}, std::pair{2560, 1440}}) {
    Open(W, H);
    if (IsSkipped() || HasFatalFailure()) return;
    UploadPatterns(*Presenter);
    Output->SetCopyToWindow(false);
    Output->Begin();
    Presenter->Replay(PatternFrame());
    Output->Finish();
    const std::vector<uint32_t> ByRenderer = ReadOutput();
    Output->SetCopyToWindow(true);
    Show(PatternFrame());
    const std::vector<uint32_t> Copied = ReadOutput();
    ASSERT_EQ(Copied.size(), ByRenderer.size());
    int Most = 0;
    size_t Differ = 0;
    for (size_t i = 0; i < Copied.size(); ++i) {
      int D = 0;
      for (int Shift = 0; Shift < 24; Shift += 8) {
        const int A = static_cast<int>((Copied[i] >> Shift) & 0xFF), B = static_cast<int>((ByRenderer[i] >> Shift) & 0xFF);
        D = std::max(D, std::abs(A - B));
      }
      Most = std::max(Most, D);
      Differ += D != 0;
    }
    EXPECT_LE(Most, 2) << W << "x" << H << ": " << Differ << " of " << Copied.size() << " pixels differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Enlarged, PictureOutputGlTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return Info.param ? "CopiedToTheWindow" : "ByTheRenderer";
                         });

}  // namespace
}  // namespace korvala
