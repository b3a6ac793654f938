#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/Fixtures.h"

namespace korvala {
namespace {

std::vector<uint8_t> MakeWave(uint32_t Samples) {
  const std::string W = test::MakeWave(Samples);
  return std::vector<uint8_t>(W.begin(), W.end());
}

TEST(Sound, VolumeInHundredthsOfADecibelToTheMixer) {
  struct Case {
    int32_t Volume;
    int Mixer;
  };
  const Case Cases[] = {{0, 128},       {-10000, 0},      {-2000, 13},     {-600, 64},
                        {-5000, 0},     {500, 128},       {INT32_MIN, 0}};
  for (const Case& C : Cases) EXPECT_EQ(VolumeToMixer(C.Volume), C.Mixer) << C.Volume;
}

TEST(Sound, NamedItemsLoadFromMemoryAndPlayByName) {
  TDXSound Sound;
  TDXWaveList Waves(Sound);
  const auto Wave = MakeWave(2205);
  for (const char* Name : {"gun1", "gun2", "explode"}) {
    TWaveItem& Item = Waves.Add();
    Item.LoadFromMemory(Wave.data(), Wave.size());
    Item.Volume = -5000;
    Item.Name = Name;
    Item.Restore();
  }
  EXPECT_EQ(Waves.Count(), 3);
  EXPECT_EQ(Waves.Find("gun2"), &Waves.Item(1));
  EXPECT_EQ(Waves.Find("GUN2"), &Waves.Item(1));
  EXPECT_EQ(Waves.Find("gun9"), nullptr);
  EXPECT_TRUE(Waves.Item(2).Loaded());
  EXPECT_TRUE(Waves.Play("explode"));
  EXPECT_TRUE(Waves.Play("explode"));  // a second play overlaps the first
  EXPECT_FALSE(Waves.Play("gun9"));
  if (Sound.Initialized()) {
    EXPECT_EQ(Sound.PlayingChannels(), 2);
  }
}

TEST(Sound, DataThatIsNotAWaveIsAnError) {
  TDXSound Sound;
  TDXWaveList Waves(Sound);
  auto Wave = MakeWave(100);
  const std::vector<std::vector<uint8_t>> Bad = {
      {},
      {'R', 'I', 'F', 'F'},
      std::vector<uint8_t>(Wave.begin(), Wave.begin() + 30),  // cut inside the format
      [&] {
        auto W = Wave;
        std::memcpy(W.data() + 8, "AVI ", 4);
        return W;
      }(),
  };
  for (const auto& Data : Bad) {
    TWaveItem& Item = Waves.Add();
    EXPECT_THROW(Item.LoadFromMemory(Data.data(), Data.size()), std::runtime_error)
        << Data.size();
    EXPECT_FALSE(Item.Loaded());
  }
}

}  // namespace
}  // namespace korvala
