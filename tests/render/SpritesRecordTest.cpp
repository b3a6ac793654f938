/*
 * Checks what is recorded, with no target attached, so no pixel is involved. Draw calls between
 * BeginFrame and EndFrame become commands in a list, EndFrame publishes it, and TakeNewest then
 * hands it over for reading. The last test drives that exchange directly, playing both recorder
 * and consumer.
 */
#include "render/DXDirect3DSprites.h"

#include <gtest/gtest.h>

#include <set>

namespace korvala {
namespace {

// A colour reference keeps red in its low byte, the device colour in bits 16 to 23, so red and
// blue swap: 0x0000FF becomes 0xFFFF0000, while green stays in place.
TEST(SpritesRecord, ClearColourIsTheOpaqueDeviceColour) {
  struct Case {
    TColor Color;
    uint32_t Device;
  };
  const Case Cases[] = {{0xFFFFFF, 0xFFFFFFFF}, {0x0000FF, 0xFFFF0000}, {0x00FF00, 0xFF00FF00},
                        {0xFF0000, 0xFF0000FF}, {0x000000, 0xFF000000}};
  TDXDirect3DSprites Sprites(nullptr);
  for (const Case& C : Cases) {
    Sprites.BeginFrame(C.Color);
    Sprites.EndFrame();
    const TDrawList* List = Sprites.Frames().TakeNewest();
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->ClearColor, C.Device) << std::hex << C.Color;
  }
}

TEST(SpritesRecord, DrawArgumentsAreRecordedResolved) {
  // Slot 12 needs thirteen entries. Nothing is loaded into them, yet the draws are still recorded.
  TDXDirect3DSprites Sprites(nullptr);
  while (Sprites.Textures().Count() < 13) Sprites.AddTexture();
  Sprites.BeginFrame(0xFFFFFF);
  Sprites.DrawTexture(12, 150, 3, 4);
  Sprites.DrawSprite(5, TRect{10, 0, 20, 20}, 7, 8, 0, 0, 0, 0, 0, -1, 255);
  Sprites.DrawSprite(5, TRect{0, 0, 10, 20}, 7, 8, 0, 1, 200, 200, 2, 0x00112233, 0);
  Sprites.EndFrame();
  const TDrawList* List = Sprites.Frames().TakeNewest();
  ASSERT_NE(List, nullptr);
  ASSERT_EQ(List->Commands.size(), 3u);

  const TDrawCommand& Whole = List->Commands[0];
  EXPECT_EQ(Whole.Slot, 12);
  EXPECT_TRUE(Whole.WholeTexture);
  // Alpha 150 is 0x96, so the colour is 0x96FFFFFF: alpha in the top byte over a white tint.
  EXPECT_EQ(Whole.Color, 150u * 0x1000000u + 0xFFFFFFu);
  EXPECT_EQ(Whole.X, 3.0f);
  EXPECT_EQ(Whole.Y, 4.0f);

  const TDrawCommand& Natural = List->Commands[1];
  EXPECT_FALSE(Natural.WholeTexture);
  EXPECT_EQ(Natural.Source, (TRect{10, 0, 20, 20}));
  EXPECT_EQ(Natural.ScaleX, 1.0f);  // (0, 0) means unscaled
  EXPECT_EQ(Natural.ScaleY, 1.0f);
  EXPECT_EQ(Natural.Color, 0xFFFFFFFFu);

  const TDrawCommand& Collapsed = List->Commands[2];
  EXPECT_EQ(Collapsed.ScaleX, 0.0f);  // (0, 1) collapses to zero width
  EXPECT_EQ(Collapsed.ScaleY, 1.0f);
  EXPECT_EQ(Collapsed.CenterX, 200.0f);
  EXPECT_EQ(Collapsed.Rotation, 2.0f);
  EXPECT_EQ(Collapsed.Color, 0x00112233u);  // alpha 0
}

TEST(SpritesRecord, DrawsOutsideAFrameAreIgnored) {
  TDXDirect3DSprites Sprites(nullptr);
  Sprites.AddTexture();
  Sprites.AddTexture();
  // Slot 1 exists, so the draw is dropped for want of an open frame, not for its index.
  Sprites.DrawTexture(1, 255, 0, 0);
  Sprites.EndFrame();
  EXPECT_EQ(Sprites.Frames().TakeNewest(), nullptr);
}

TEST(FrameExchange, NewestWinsAndListsAreReused) {
  TFrameExchange Exchange;
  int Wakes = 0;
  Exchange.SetOnPublish([&] { ++Wakes; });
  EXPECT_EQ(Exchange.TakeNewest(), nullptr);
  for (int Frame = 1; Frame <= 3; ++Frame) {
    TDrawList& List = Exchange.BeginRecord();
    EXPECT_TRUE(List.Commands.empty());
    // The command count serves as the frame's number, to tell below which list was taken.
    List.Commands.resize(static_cast<size_t>(Frame));
    Exchange.Publish();
  }
  EXPECT_EQ(Wakes, 3);
  const TDrawList* Newest = Exchange.TakeNewest();
  ASSERT_NE(Newest, nullptr);
  EXPECT_EQ(Newest->Commands.size(), 3u);  // frames 1 and 2 were replaced, never shown
  // A list is handed out as new only once; Current still returns it afterwards.
  EXPECT_EQ(Exchange.TakeNewest(), nullptr);
  EXPECT_EQ(Exchange.Current(), Newest);

  // Once each list has grown, recording a frame of the same size allocates nothing.
  for (int i = 0; i < 6; ++i) {
    Exchange.BeginRecord().Commands.resize(100);
    Exchange.Publish();
    Exchange.TakeNewest();
  }
  // Buffer addresses stand for the lists: one that moved to new storage would normally add a
  // fourth address.
  std::set<const TDrawCommand*> Buffers;
  for (int i = 0; i < 30; ++i) {
    TDrawList& List = Exchange.BeginRecord();
    List.Commands.resize(100);
    Buffers.insert(List.Commands.data());
    Exchange.Publish();
    // Taking every second frame mixes lists that are replaced unseen with lists that are consumed.
    if (i % 2) Exchange.TakeNewest();
  }
  EXPECT_EQ(Buffers.size(), 3u);  // the three lists rotate; none was reallocated
}

}  // namespace
}  // namespace korvala
