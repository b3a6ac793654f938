#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/XSPackage.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Paths.h"

namespace korvala {
namespace {

std::vector<uint8_t> MakeWave(uint32_t Samples) {
  const std::string W = test::MakeWave(Samples);
  return std::vector<uint8_t>(W.begin(), W.end());
}

// The mixer's step is the smallest that reaches the gain; the samples carry the rest,
// so the two together give 10^(v / 2000) however fine the step would have to be.
TEST(Sound, VolumeSplitsIntoTheMixerStepAndASampleScale) {
  struct Case {
    int32_t Volume;
    int Mixer;
    double Gain;
  };
  const Case Cases[] = {
      {0, 128, 1.0},         {500, 128, 1.0},          {INT32_MAX, 128, 1.0},   {-600, 65, 0.501187},
      {-2000, 13, 0.1},      {-3000, 5, 0.0316228},    {-5000, 1, 0.00316228},  {-7000, 1, 0.000316228},
      {-9999, 1, 1.00115e-5}, {-10000, 0, 0.0},         {INT32_MIN, 0, 0.0},
  };
  for (const Case& C : Cases) {
    EXPECT_NEAR(VolumeToGain(C.Volume), C.Gain, C.Gain * 1e-5) << C.Volume;
    EXPECT_EQ(VolumeToMixer(C.Volume), C.Mixer) << C.Volume;
    const double Scale = VolumeToSampleScale(C.Volume);
    EXPECT_GT(Scale, 0.0) << C.Volume;
    EXPECT_LE(Scale, 1.0) << C.Volume;
    if (C.Mixer > 0) {
      EXPECT_NEAR(C.Mixer / 128.0 * Scale, C.Gain, C.Gain * 1e-5) << C.Volume;
    }
  }
}

// Stereo 16-bit at the rate the device is opened with, so loading converts nothing:
// a 440 Hz tone at nearly full scale, the right channel a little quieter.
std::string ToneWave(uint32_t Frames) {
  std::string Samples;
  for (uint32_t i = 0; i < Frames; ++i) {
    const double Wave = std::sin(2 * 3.14159265358979 * 440 * i / 44100.0);
    for (const double Level : {32000.0, 20000.0}) {
      const auto S = static_cast<uint16_t>(static_cast<int16_t>(std::lround(Level * Wave)));
      Samples += static_cast<char>(S & 0xFF);
      Samples += static_cast<char>(S >> 8);
    }
  }
  const auto Put32 = [](std::string& W, uint32_t V) {
    for (int i = 0; i < 4; ++i) W += static_cast<char>(V >> (8 * i) & 0xFF);
  };
  std::string W = "RIFF";
  Put32(W, static_cast<uint32_t>(36 + Samples.size()));
  W += "WAVEfmt ";
  Put32(W, 16);
  W += std::string("\x01\x00\x02\x00", 4);  // PCM, two channels
  Put32(W, 44100);
  Put32(W, 44100 * 4);
  W += std::string("\x04\x00\x10\x00", 4);  // 4 bytes a frame, 16 bits
  W += "data";
  Put32(W, static_cast<uint32_t>(Samples.size()));
  return W + Samples;
}

// The gain a prepared item plays its samples with, against the same wave prepared at
// full volume: the least-squares ratio of the samples times the mixer's step.
double EffectiveGain(const TWaveItem& Item, const TWaveItem& Full) {
  const auto Played = Item.Samples(), Loaded = Full.Samples();
  EXPECT_EQ(Played.size(), Loaded.size());
  double Dot = 0, Norm = 0;
  for (size_t i = 0; i < std::min(Played.size(), Loaded.size()); ++i) {
    Dot += static_cast<double>(Played[i]) * Loaded[i];
    Norm += static_cast<double>(Loaded[i]) * Loaded[i];
  }
  return Norm > 0 ? Dot / Norm * Item.MixerVolume() / 128.0 : 0.0;
}

TEST(Sound, EveryVolumeReachesTheSamplesAsAsked) {
  TDXSound Sound;
  if (!Sound.Initialized()) GTEST_SKIP() << "no audio device";
  // The tone, and the game's own explosion from the package the build painted.
  std::vector<std::pair<std::string, std::string>> Waves = {{"tone", ToneWave(4410)}};
  TXSPackage Package(test::BuiltFile("/paka.pak"));
  Package.Open();
  const auto Explode = Package.GetEntryStream(Package.FindEntry("sound\\explode"));
  Waves.emplace_back("explode", std::string(reinterpret_cast<const char*>(Explode->Memory()),
                                            static_cast<size_t>(Explode->Size())));
  for (const auto& [Name, Data] : Waves) {
    TDXWaveList List(Sound);
    TWaveItem& Full = List.Add();
    Full.LoadFromMemory(Data.data(), Data.size());
    Full.Restore();
    ASSERT_FALSE(Full.Samples().empty()) << Name;
    EXPECT_EQ(Full.MixerVolume(), 128) << Name;
    if (Name == "tone") {
      // Full volume leaves the loaded samples as they are.
      ASSERT_EQ(Full.Samples().size() * 2, Data.size() - 44);
      EXPECT_EQ(std::memcmp(Full.Samples().data(), Data.data() + 44, Data.size() - 44), 0);
    }
    for (const int32_t Volume : {-100, -600, -2000, -4900, -5000, -7000, -8000, 0, 300}) {
      TWaveItem& Item = List.Add();
      Item.LoadFromMemory(Data.data(), Data.size());
      Item.Volume = Volume;
      Item.Restore();
      const double Asked = std::min(1.0, std::pow(10.0, Volume / 2000.0));
      EXPECT_NEAR(EffectiveGain(Item, Full), Asked, Asked * 0.01) << Name << " at " << Volume;
      int Peak = 0;
      for (const int16_t S : Item.Samples()) Peak = std::max(Peak, std::abs(int{S}));
      EXPECT_GT(Peak * Item.MixerVolume() / 128, 0) << Name << " at " << Volume << " is audible";
    }
    // Preparing again at another volume scales from the loaded samples, not the
    // already scaled ones; silence is the mixer's step 0.
    TWaveItem& Again = List.Add();
    Again.LoadFromMemory(Data.data(), Data.size());
    Again.Volume = -5000;
    Again.Restore();
    Again.Volume = -600;
    Again.Restore();
    EXPECT_NEAR(EffectiveGain(Again, Full), 0.501187, 0.005) << Name;
    Again.Volume = -10000;
    Again.Restore();
    EXPECT_EQ(Again.MixerVolume(), 0) << Name;
  }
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
