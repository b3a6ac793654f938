// The kept picture of the water and terrain against drawing every frame directly, on
// the software target, pixel for pixel: the game's own frames with the real pictures
// of the built package, through scatters, scenery changes, recycled patches, the
// water's reset, the shake and high graphics switched off and on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/ImageFiles.h"
#include "platform/SoftwareTarget.h"
#include "tests/support/BuiltPictures.h"
#include "tests/support/FormFixture.h"

namespace korvala {
namespace {

// Both targets get every picture of the built package in its slot.
void UploadPackage(TSoftwareTarget& A, TSoftwareTarget& B) {
  int32_t Failed = -1;
  ASSERT_TRUE(test::UploadBuiltPictures(
      [&](int32_t Slot, const TImage& Image) {
        A.UploadTexture(Slot, Image);
        B.UploadTexture(Slot, Image);
      },
      &Failed))
      << "slot " << Failed;
}

class TerrainCacheTest : public test::TFormFixture {
 protected:
  void SetUp() override {
    Direct.SetTerrainCache(false);
    UploadPackage(Direct, Cached);
  }
  // One game frame at the current tick, shown cached; every Every-th also directly,
  // and then the two pictures must be the same.
  void FrameAndCompare(int Frame, int Every) {
    const TDrawList List = this->Frame();
    Cached.Present(List);
    ++Frames;
    if (Frame % Every != 0) return;
    Direct.Present(List);
    ++Compared;
    const TImage A = Direct.Picture(), B = Cached.Picture();
    ASSERT_EQ(A.Pixels.size(), B.Pixels.size());
    for (size_t i = 0; i < A.Pixels.size(); ++i) {
      ASSERT_EQ(A.Pixels[i], B.Pixels[i])
          << "mission " << Form.State.Mission.Runner.FMission << " frame " << Frame << " at (" << i % 800 << ", " << i / 800
          << "), water y " << Form.State.Scenery.FWaterY << ", shake " << Form.State.Shake.FShakeOffset;
    }
  }

  TSoftwareTarget Direct, Cached;
  int Frames = 0, Compared = 0;
};

// KORVALA_LONG_PIXEL=1 compares every frame of 300 per mission (minutes); the quick
// run compares one frame in eight of 32 per mission and the special ones, moving the
// script on 100 ms a frame.
TEST_F(TerrainCacheTest, EveryMissionsSceneryEqualsDirectDrawing) {
  const bool Long = std::getenv("KORVALA_LONG_PIXEL") != nullptr;
  const int PerMission = Long ? 300 : 32, Every = Long ? 1 : 8;
  for (int32_t Mission = 0; Mission < 6; ++Mission) {
    StartGame(Mission);
    Form.State.Flow.FMode = mdGame;
    Form.State.Mission.Player.FPlayerDead = false;
    for (int F = 0; F < PerMission; ++F) {
      if (F == PerMission / 3) StartShake(Form.State.Shake, Form.Frame().Clock, 20, 3000);  // the world jumps sideways
      if (F == PerMission / 2) Form.State.Settings.FHighGraphics = false;
      if (F == PerMission / 2 + 3) Form.State.Settings.FHighGraphics = true;
      // The water wraps within the run: its reset moves it unlike the terrain.
      if (F == 5) Form.State.Scenery.FWaterY = 1190;
      FrameAndCompare(F, (F % Every == 0 || (F >= 5 && F <= 8) || F == PerMission / 2 + 3) ? 1 : Every);
      if (HasFatalFailure()) return;
      Clock.Advance(100);
      Form.State.Mission.Player.FHealth = 100;  // the plane stays alive: play goes on
    }
  }
  EXPECT_EQ(Frames, 6 * PerMission);
  EXPECT_GE(Compared, 6 * PerMission / Every);
}

}  // namespace
}  // namespace korvala

namespace korvala {
namespace {

// Crafted frames of a scrolling layer: two water copies and rotated patches moving
// down together. The kept picture is scrolled, not composed again, and each change
// costs only the draws at its place; the pictures still equal direct drawing.
class TerrainScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Direct.SetTerrainCache(false);
    TImage Water{1000, 1200, {}}, Terrain{800, 400, {}};
    Water.Pixels.resize(1000 * 1200);
    for (size_t i = 0; i < Water.Pixels.size(); ++i) Water.Pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    Terrain.Pixels.resize(800 * 400);
    for (size_t i = 0; i < Terrain.Pixels.size(); ++i) {
      const uint32_t A = (i % 7 == 0) ? 0 : (i % 5 == 0 ? 0x80u : 0xFFu);  // clear, half and opaque texels
      Terrain.Pixels[i] = (A << 24) | static_cast<uint32_t>(i * 40503u & 0xFFFFFF);
    }
    // A patch that shows only a 40 x 40 square in its middle, and one that shows nothing.
    TImage Middle{400, 400, std::vector<uint32_t>(400 * 400, 0x00123456u)}, Clear = Middle;
    for (int Y = 180; Y < 220; ++Y) {
      for (int X = 180; X < 220; ++X) Middle.Pixels[static_cast<size_t>(Y * 400 + X)] = 0xFF00FF00u | static_cast<uint32_t>(X);
    }
    for (TSoftwareTarget* T : {&Direct, &Cached}) {
      T->UploadTexture(0, Water);
      T->UploadTexture(1, Terrain);
      T->UploadTexture(2, Middle);
      T->UploadTexture(3, Clear);
    }
  }
  // Water at WaterY (two copies 1200 apart), patches at Ys, shifted by Shake.
  static TDrawList Layer(int WaterY, const std::vector<int>& Ys, int Shake) {
    TDrawList L;
    for (int Copy = 0; Copy < 2; ++Copy) {
      TDrawCommand W;
      W.Slot = 0;
      W.X = static_cast<float>(Shake - 100);
      W.Y = static_cast<float>(WaterY - 1200 * Copy);
      L.Commands.push_back(W);
    }
    for (size_t i = 0; i < Ys.size(); ++i) {
      TDrawCommand P;
      P.Slot = 1;
      P.WholeTexture = false;
      P.Source = TRect{400 * static_cast<int32_t>(i % 2), 0, 400 * static_cast<int32_t>(i % 2) + 400, 400};
      P.X = static_cast<float>(Shake + static_cast<int>(i) * 170 % 700 - 100);
      P.Y = static_cast<float>(Ys[i]);
      P.CenterX = P.CenterY = 200;
      P.Rotation = static_cast<float>(i * 37 % 360);
      L.Commands.push_back(P);
    }
    L.BackgroundEnd = L.Commands.size();
    TDrawCommand Plane;  // not part of the background
    Plane.Slot = 1;
    Plane.Color = 0x80FFFFFF;
    Plane.X = 300;
    Plane.Y = 400;
    L.Commands.push_back(Plane);
    return L;
  }
  void Show(const TDrawList& L) {
    Cached.Present(L);
    Direct.Present(L);
    EXPECT_EQ(Direct.Picture().Pixels, Cached.Picture().Pixels);
  }
  TSoftwareTarget Direct, Cached;
};

TEST_F(TerrainScrollTest, ScrollsAndComposesOnlyWhatChanged) {
  std::vector<int> Ys;
  for (int i = 0; i < 14; ++i) Ys.push_back(-400 + 73 * i);
  Show(Layer(300, Ys, 0));
  EXPECT_EQ(Cached.CacheReport().Layer, 2u + 14u);
  EXPECT_TRUE(Cached.CacheReport().Whole);

  // The same frame again: nothing is drawn into the picture.
  Show(Layer(300, Ys, 0));
  EXPECT_FALSE(Cached.CacheReport().Whole);
  EXPECT_EQ(Cached.CacheReport().Draws, 0);

  // Everything moved down 5 px: scrolled; only the five new rows at the top are
  // composed, with the draws reaching into them.
  constexpr int64_t Row = 800 + 2 * 64;
  for (int& Y : Ys) Y += 5;
  Show(Layer(305, Ys, 0));
  EXPECT_FALSE(Cached.CacheReport().Whole);
  EXPECT_EQ(Cached.CacheReport().Area, 5 * Row);
  EXPECT_GT(Cached.CacheReport().Draws, 0);
  EXPECT_LT(Cached.CacheReport().Draws, 2 + 14);

  // The last patch leaves at the bottom and comes back at the top: only its old place
  // and the new rows are composed again.
  for (int& Y : Ys) Y += 5;
  Ys.back() = -400;
  Show(Layer(310, Ys, 0));
  EXPECT_FALSE(Cached.CacheReport().Whole);
  EXPECT_GT(Cached.CacheReport().Area, 5 * Row);
  EXPECT_LT(Cached.CacheReport().Area, 600 * Row / 4);

  // A shake within the margin moves only the view of the picture.
  Show(Layer(310, Ys, 20));
  EXPECT_FALSE(Cached.CacheReport().Whole);
  EXPECT_EQ(Cached.CacheReport().Draws, 0);

  // Moved up (a shake the other way): the rows that come in at the bottom are composed.
  for (int& Y : Ys) Y -= 5;
  Show(Layer(305, Ys, 20));
  EXPECT_FALSE(Cached.CacheReport().Whole);
  EXPECT_EQ(Cached.CacheReport().Area, 5 * Row);
  EXPECT_GT(Cached.CacheReport().Draws, 0);

  // Scrolled on further than the picture is high, patches coming round at the top: the
  // kept rows wrap round the picture and the screen still equals direct drawing.
  int Water = 305;
  for (int Step = 0; Step < 14; ++Step) {
    for (int& Y : Ys) Y = Y + 53 > 600 ? Y + 53 - 73 * 14 : Y + 53;
    Water += 53;
    Show(Layer(Water, Ys, 20));
    EXPECT_FALSE(Cached.CacheReport().Whole) << "step " << Step;
    EXPECT_LT(Cached.CacheReport().Area, 600 * Row / 2) << "step " << Step;
  }

  // The water's reset moves it unlike the terrain: the picture is composed whole.
  for (int& Y : Ys) Y += 5;
  Show(Layer(5, Ys, 20));
  EXPECT_TRUE(Cached.CacheReport().Whole);

  // A frame without the layer (the menus) is drawn directly; the next layer frame
  // composes the picture whole again.
  TDrawList Menu;
  Show(Menu);
  EXPECT_EQ(Cached.CacheReport().Layer, 0u);
  for (int& Y : Ys) Y += 5;
  Show(Layer(10, Ys, 20));
  EXPECT_TRUE(Cached.CacheReport().Whole);
}

// The place of a draw that appears or goes is only where its picture shows anything,
// turned with it: not the whole turned rectangle.
TEST_F(TerrainScrollTest, ADrawChangesOnlyWhereItsPictureShows) {
  std::vector<int> Ys;
  for (int i = 0; i < 14; ++i) Ys.push_back(-400 + 73 * i);
  const auto With = [&](int32_t Slot) {
    TDrawList L = Layer(300, Ys, 0);
    TDrawCommand P;
    P.Slot = Slot;
    P.X = 250;
    P.Y = 120;
    P.CenterX = P.CenterY = 200;
    P.Rotation = 0.6f;
    L.Commands.insert(L.Commands.begin() + 5, P);
    ++L.BackgroundEnd;
    return L;
  };
  Show(Layer(300, Ys, 0));
  // The middle square turned is at most 57 px across; with the renderer's margin and
  // whole 8-px blocks of the picture it lies in at most 4 x 4 of the 32-px squares the
  // picture is composed in (the turned patch: 572 x 572).
  Show(With(2));
  EXPECT_FALSE(Cached.CacheReport().Whole);
  EXPECT_GT(Cached.CacheReport().Area, 57 * 57);
  EXPECT_LE(Cached.CacheReport().Area, 128 * 128);
  Show(Layer(300, Ys, 0));
  EXPECT_GT(Cached.CacheReport().Area, 57 * 57);
  EXPECT_LE(Cached.CacheReport().Area, 128 * 128);
  // A draw that shows nothing costs one square at most.
  Show(With(3));
  EXPECT_LE(Cached.CacheReport().Area, 32 * 32);
  Show(Layer(300, Ys, 0));
  EXPECT_LE(Cached.CacheReport().Area, 32 * 32);
}

// What changes under a kept draw's opaque pixels does not show, and is not composed:
// the water moving on its own under an opaque patch, a draw appearing under it.
TEST_F(TerrainScrollTest, ChangesUnderOpaquePixelsComposeNothingThere) {
  TImage Opaque{400, 400, std::vector<uint32_t>(400 * 400)};
  for (size_t i = 0; i < Opaque.Pixels.size(); ++i) Opaque.Pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 7919u & 0xFFFFFF);
  Direct.UploadTexture(4, Opaque);
  Cached.UploadTexture(4, Opaque);
  const auto Frame = [](int WaterY, bool Under, bool Over = false) {
    TDrawList L;
    for (int Copy = 0; Copy < 2; ++Copy) {
      TDrawCommand W;
      W.Slot = 0;
      W.X = -100;
      W.Y = static_cast<float>(WaterY - 1200 * Copy);
      L.Commands.push_back(W);
    }
    TDrawCommand P;  // half-clear, turned
    P.Slot = 1;
    P.WholeTexture = false;
    P.Source = TRect{0, 0, 400, 400};
    P.X = 380, P.Y = -60, P.CenterX = P.CenterY = 200, P.Rotation = 0.4f;
    L.Commands.push_back(P);
    if (Under) {  // shows only its middle, inside the opaque patch below
      TDrawCommand M;
      M.Slot = 2;
      M.X = 100, M.Y = 100, M.CenterX = M.CenterY = 200, M.Rotation = 1.0f;
      L.Commands.push_back(M);
    }
    TDrawCommand O;  // opaque, over the screen's left part; its edges 2 px past squares'
    O.Slot = 4;
    O.X = 98, O.Y = 98;
    L.Commands.push_back(O);
    if (Over) {  // shows only its middle, over the opaque patch
      TDrawCommand M;
      M.Slot = 2;
      M.X = 90, M.Y = 60, M.CenterX = M.CenterY = 200, M.Rotation = 0.5f;
      L.Commands.push_back(M);
    }
    TDrawCommand T = P;  // another turned one, partly over the opaque one
    T.X = 20, T.Y = 300, T.Rotation = 2.0f;
    L.Commands.push_back(T);
    L.BackgroundEnd = L.Commands.size();
    return L;
  };
  Show(Frame(300, false));
  EXPECT_TRUE(Cached.CacheReport().Whole);
  // The water moves, the rest stays: everything is composed but the squares inside the
  // opaque patch (11 x 11 of them lie wholly inside it, with the renderer's margin).
  Show(Frame(307, false));
  EXPECT_FALSE(Cached.CacheReport().Whole);
  EXPECT_GT(Cached.CacheReport().Area, 0);
  EXPECT_LE(Cached.CacheReport().Area, 928 * 600 - 11 * 11 * 32 * 32);
  // A draw appearing and going again under the opaque patch changes nothing; over it,
  // its place is composed both times.
  Show(Frame(307, true));
  EXPECT_EQ(Cached.CacheReport().Area, 0);
  Show(Frame(307, false));
  EXPECT_EQ(Cached.CacheReport().Area, 0);
  Show(Frame(307, false, true));
  EXPECT_GT(Cached.CacheReport().Area, 0);
  // Its place is inside the opaque patch: the opaque patch, the new draw and the turned
  // one above them are drawn; the water and the turned one under them are not.
  EXPECT_EQ(Cached.CacheReport().Draws, 3);
  Show(Frame(307, false));
  EXPECT_GT(Cached.CacheReport().Area, 0);
}

}  // namespace
}  // namespace korvala
