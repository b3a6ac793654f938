#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace korvala {
namespace {

// A mono 16-bit RIFF WAVE file of Samples silent samples at 22050 Hz.
std::vector<uint8_t> MakeWave(uint32_t Samples) {
  std::vector<uint8_t> W;
  auto Put32 = [&](uint32_t V) {
    for (int i = 0; i < 4; ++i) W.push_back(static_cast<uint8_t>(V >> (8 * i)));
  };
  auto Put16 = [&](uint16_t V) {
    W.push_back(static_cast<uint8_t>(V));
    W.push_back(static_cast<uint8_t>(V >> 8));
  };
  auto Tag = [&](const char* T) {
    for (int i = 0; i < 4; ++i) W.push_back(static_cast<uint8_t>(T[i]));
  };
  Tag("RIFF");
  Put32(36 + Samples * 2);
  Tag("WAVE");
  Tag("fmt ");
  Put32(16);
  Put16(1);
  Put16(1);
  Put32(22050);
  Put32(44100);
  Put16(2);
  Put16(16);
  Tag("data");
  Put32(Samples * 2);
  W.resize(W.size() + Samples * 2, 0);
  return W;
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
