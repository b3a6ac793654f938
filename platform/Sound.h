// Sound: the sound component opens the audio device; the wave list holds named
// sounds loaded from in-memory RIFF WAVE data and plays them by name without waiting,
// so several plays of one sound overlap. Volumes are in hundredths of a decibel:
// 0 is full, -10000 silent, and every step between is heard as asked: what the mixer's
// 128 volume steps cannot express is applied to the samples when a wave is prepared.
// Without an audio device everything works and stays silent.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvala {

class TDXSound {
 public:
  TDXSound();  // opens the device; on failure says so once on stderr and runs silent
  ~TDXSound();
  bool Initialized() const { return FOpen; }
  int PlayingChannels() const;  // sounds playing right now

 private:
  bool FOpen = false;
};

class TWaveItem {
 public:
  explicit TWaveItem(TDXSound& Sound) : FSound(Sound) {}
  ~TWaveItem();
  TWaveItem(const TWaveItem&) = delete;
  TWaveItem& operator=(const TWaveItem&) = delete;

  // Takes a whole RIFF WAVE file; throws with the reader's message if it is not one.
  void LoadFromMemory(const void* Data, size_t Size);
  std::string Name;
  int32_t Volume = 0;  // hundredths of a decibel
  // Prepares the loaded wave for playing at Volume: the chunk's mixer volume and its
  // samples scaled from the loaded ones. May be called again with another Volume.
  void Restore();
  void Play(bool Wait = false);  // starts on a free channel; Wait is not supported
  bool Loaded() const { return FLoaded; }
  int MixerVolume() const;  // the mixer's 0..128 for Volume

  // The samples the mixer plays, after Restore; empty without a device or when the
  // device's format is not 16-bit.
  std::span<const int16_t> Samples() const;

 private:
  TDXSound& FSound;
  void* FChunk = nullptr;  // the mixer's chunk, when the device is open
  std::vector<int16_t> FLoadedSamples;  // the chunk's samples as loaded, for Restore
  bool FLoaded = false;
};

class TDXWaveList {
 public:
  explicit TDXWaveList(TDXSound& Sound) : FSound(Sound) {}

  TWaveItem& Add();                       // a new item at the end
  int Count() const { return static_cast<int>(FItems.size()); }
  TWaveItem& Item(int Index) { return *FItems.at(static_cast<size_t>(Index)); }
  TWaveItem* Find(const std::string& Name);  // first item of that name, or nullptr
  bool Play(const std::string& Name);         // false when there is no such item

 private:
  TDXSound& FSound;
  std::vector<std::unique_ptr<TWaveItem>> FItems;
};

// Volume in hundredths of a decibel as a linear gain: 10^(Volume / 2000), at most 1
// (full), and 0 from -10000 (silent) down.
double VolumeToGain(int32_t Volume);
// The gain split into the mixer's step, 0..128, the smallest that reaches it, and the
// factor the samples are scaled by: Mixer / 128 x Samples = the gain.
int VolumeToMixer(int32_t Volume);
double VolumeToSampleScale(int32_t Volume);

}  // namespace korvala
