// Turning a picture ourselves against SDL's software renderer turning it onto a cleared
// target with the NONE blend mode: every pixel the same, for angles all round (and past
// a full turn), centres inside and outside, cells of a sheet and places partly off the
// target.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ImageFiles.h"
#include "pixels/Turn.h"

namespace korvala {
namespace {

// The braces fill TImageRect by position, so its fields have to stay in the order x, y, width,
// height.
TImageRect AsImageRect(const SDL_Rect& R) { return {R.x, R.y, R.w, R.h}; }

// Both sides start from the same Picture: our turning reads its pixels directly, SDL reads a
// texture filled from them. A difference in the result therefore comes from the turning and not
// from the input.
class TurnTest : public ::testing::Test {
 protected:
  // Side of the square output. A 400 x 400 cell placed at 86 has its middle at 286, half of 572,
  // and its half diagonal of about 283 still fits, so turned about its middle it stays whole.
  static constexpr int kOut = 572;

  void SetUp() override {
    Surface = SDL_CreateRGBSurfaceWithFormat(0, kOut, kOut, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(Surface, nullptr) << SDL_GetError();
    Renderer = SDL_CreateSoftwareRenderer(Surface);
    ASSERT_NE(Renderer, nullptr) << SDL_GetError();
    // A sheet of every alpha, colour under alpha 0 too.
    Picture = TImage{700, 500, std::vector<uint32_t>(700 * 500)};
    // The cast keeps the low 32 bits of the product. The multiplier is odd, so no two of the
    // 350000 pixels are equal, and a sample taken from a neighbouring pixel shows up as a
    // mismatch.
    for (size_t i = 0; i < Picture.Pixels.size(); ++i) Picture.Pixels[i] = static_cast<uint32_t>(i * 2654435761u);
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 700, 500);
    ASSERT_NE(Texture, nullptr) << SDL_GetError();
    SDL_UpdateTexture(Texture, nullptr, Picture.Pixels.data(), 700 * 4);
    // NONE copies colour and alpha unchanged; blending would mix the picture with the cleared
    // target and lose the colour under alpha 0.
    SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_NONE);
    Target = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kOut, kOut);
    ASSERT_NE(Target, nullptr) << SDL_GetError();
  }
  // Runs after a failed SetUp too, hence the null checks. The textures belong to the renderer and
  // the renderer draws into Surface, so they go in that order.
  void TearDown() override {
    if (Target) SDL_DestroyTexture(Target);
    if (Texture) SDL_DestroyTexture(Texture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Surface) SDL_FreeSurface(Surface);
  }
  // What the renderer puts on the cleared target.
  std::vector<uint32_t> BySdl(const SDL_Rect& Source, float X, float Y, float CX, float CY, double Angle) {
    SDL_SetRenderTarget(Renderer, Target);
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 0);
    // Target is reused by every call; without the clear, the previous turn would show through
    // where this one draws nothing.
    SDL_RenderClear(Renderer);
    // The destination has the source's own size, so the copy turns without scaling.
    const SDL_FRect Dest{X, Y, static_cast<float>(Source.w), static_cast<float>(Source.h)};
    const SDL_FPoint Center{CX, CY};
    SDL_RenderCopyExF(Renderer, Texture, &Source, &Dest, Angle, &Center, SDL_FLIP_NONE);
    std::vector<uint32_t> Pixels(kOut * kOut);
    // Reads from the current render target, so this has to come before the target is reset.
    SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, Pixels.data(), kOut * 4);
    SDL_SetRenderTarget(Renderer, nullptr);
    return Pixels;
  }

  SDL_Surface* Surface = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  SDL_Texture* Target = nullptr;
  TImage Picture;
};

TEST_F(TurnTest, EveryPixelIsTheRenderersOwn) {
  // No right angles here, since those are refused. 721.3 is two full turns and 1.3 degrees; the
  // last one is given in radians and comes to about 242 degrees.
  const double Angles[] = {0.5, 17.3, 45, 89.9, 90.1, 135.7, 180.2, 269.99, 300, -37.2, 721.3, 4.2237 * 180.0 / M_PI};
  struct TPlace {
    float CX, CY;
  };
  // Relative to the cell's corner: (200, 200) is the middle of the large cell but outside the
  // small one.
  const TPlace Centers[] = {{200, 200}, {0, 0}, {123.4f, 56.7f}};
  // The first cell ends exactly at the sheet's right and bottom edges: 300 + 400 = 700 and 100 +
  // 400 = 500.
  const SDL_Rect Sources[] = {{300, 100, 400, 400}, {13, 27, 123, 77}};
  const TPlace Places[] = {{86, 86}, {-30, 12}, {200, 150}};
  std::vector<uint32_t> Ours;
  int Compared = 0;
  for (const double Angle : Angles) {
    for (const TPlace& C : Centers) {
      for (const SDL_Rect& S : Sources) {
        for (const TPlace& P : Places) {
          const std::string What = "angle " + std::to_string(Angle) + ", centre (" + std::to_string(C.CX) + ", " +
                                   std::to_string(C.CY) + "), source " + std::to_string(S.w) + " x " +
                                   std::to_string(S.h) + ", at (" + std::to_string(P.CX) + ", " +
                                   std::to_string(P.CY) + ")";
          ASSERT_TRUE(TurnLikeSoftwareRenderer(Picture, AsImageRect(S), P.CX, P.CY, C.CX, C.CY, Angle, kOut, kOut, Ours)) << What;
          const std::vector<uint32_t> Theirs = BySdl(S, P.CX, P.CY, C.CX, C.CY, Angle);
          for (size_t i = 0; i < Ours.size(); ++i) {
            // Index i is row by row: 573 is the pixel (1, 1). ASSERT stops at the first difference
            // instead of reporting up to 327184 of them.
            ASSERT_EQ(Ours[i], Theirs[i]) << What << " at (" << i % kOut << ", " << i / kOut << ")";
          }
          ++Compared;
        }
      }
    }
  }
  // 216 combinations; a change to the length of a list above has to be made here too.
  EXPECT_EQ(Compared, 12 * 3 * 2 * 3);
}

// Where the renderer takes another way, nothing is made and the caller draws.
TEST_F(TurnTest, OtherWaysAreLeftToTheRenderer) {
  std::vector<uint32_t> Out;
  const SDL_Rect Cell{0, 0, 100, 100};
  EXPECT_FALSE(TurnLikeSoftwareRenderer(Picture, AsImageRect(Cell), 10, 10, 50, 50, 90, kOut, kOut, Out));
  EXPECT_FALSE(TurnLikeSoftwareRenderer(Picture, AsImageRect(Cell), 10, 10, 50, 50, -180, kOut, kOut, Out));
  EXPECT_FALSE(TurnLikeSoftwareRenderer(Picture, AsImageRect(Cell), 10, 10, 50, 50, 0, kOut, kOut, Out));
  // The cell must lie wholly on the 700 x 500 sheet: 650 + 100 passes its right edge, and the next
  // one starts left of it.
  EXPECT_FALSE(TurnLikeSoftwareRenderer(Picture, TImageRect{650, 0, 100, 100}, 10, 10, 50, 50, 30, kOut, kOut, Out));
  EXPECT_FALSE(TurnLikeSoftwareRenderer(Picture, TImageRect{-1, 0, 100, 100}, 10, 10, 50, 50, 30, kOut, kOut, Out));
  // A fractional place is refused, although a fractional centre is accepted in the test above.
  EXPECT_FALSE(TurnLikeSoftwareRenderer(Picture, AsImageRect(Cell), 10.5f, 10, 50, 50, 30, kOut, kOut, Out));
  EXPECT_TRUE(Out.empty());
  // The same cell with a whole place and a plain angle is accepted, so each refusal above is due
  // to the one argument that differs.
  EXPECT_TRUE(TurnLikeSoftwareRenderer(Picture, AsImageRect(Cell), 10, 10, 50, 50, 30, kOut, kOut, Out));
}

}  // namespace
}  // namespace korvala
