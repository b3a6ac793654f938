#include "platform/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace korvala {

TDXSound::TDXSound() {
  // The sound libraries below SDL print their own diagnostics when there is no device;
  // keep them off the terminal while opening, and say it once ourselves.
  std::fflush(stderr);
  const int SavedErr = dup(STDERR_FILENO);
  const int Null = open("/dev/null", O_WRONLY);
  if (SavedErr >= 0 && Null >= 0) dup2(Null, STDERR_FILENO);
  const bool Opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                      Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  std::fflush(stderr);
  if (SavedErr >= 0 && Null >= 0) dup2(SavedErr, STDERR_FILENO);
  if (Null >= 0) close(Null);
  if (SavedErr >= 0) close(SavedErr);
  if (Opened) {
    Mix_AllocateChannels(32);
    FOpen = true;
    return;
  }
  std::fprintf(stderr, "Korvala: no audio device (%s); the game runs without sound.\n",
               SDL_GetError());
}

TDXSound::~TDXSound() {
  if (FOpen) Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int TDXSound::PlayingChannels() const { return FOpen ? Mix_Playing(-1) : 0; }

double VolumeToGain(int32_t Volume) {
  if (Volume <= -10000) return 0.0;
  if (Volume >= 0) return 1.0;
  return std::pow(10.0, Volume / 2000.0);
}

// Rounding the mixer's step up keeps the sample scale at or below 1, so scaled samples
// never clip, and as near 1 as the step allows, so little precision is lost to them.
int VolumeToMixer(int32_t Volume) {
  const double Steps = VolumeToGain(Volume) * MIX_MAX_VOLUME;
  if (Steps <= 0.0) return 0;
  return std::clamp(static_cast<int>(std::ceil(Steps - 1e-9)), 1, MIX_MAX_VOLUME);
}

double VolumeToSampleScale(int32_t Volume) {
  const int Mixer = VolumeToMixer(Volume);
  if (Mixer == 0) return 1.0;  // the mixer silences it; the samples stay as loaded
  return std::min(1.0, VolumeToGain(Volume) * MIX_MAX_VOLUME / Mixer);
}

// SDL's message for the failure just now, or Otherwise where a library failed without
// saying why: a failed load is reported either way.
namespace {
std::string ErrorOr(const char* Otherwise) {
  const char* Said = SDL_GetError();
  return Said && *Said ? std::string(Said) : std::string(Otherwise);
}
}  // namespace

TWaveItem::~TWaveItem() {
  if (FChunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(FChunk));
}

void TWaveItem::LoadFromMemory(const void* Data, size_t Size) {
  if (FChunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(FChunk));
  FChunk = nullptr;
  FLoaded = false;
  FLoadedSamples.clear();
  // The readers are not asked to close the stream: some of their failure paths forget
  // to, so it is closed here on every path.
  SDL_RWops* Rw = SDL_RWFromConstMem(Data, static_cast<int>(Size));
  if (!Rw) throw std::runtime_error(std::string("Invalid wave data: ") + SDL_GetError());
  std::string Failure;
  if (FSound.Initialized()) {
    FChunk = Mix_LoadWAV_RW(Rw, 0);
    if (!FChunk) Failure = ErrorOr("the mixer cannot read it");
    // The chunk holds the wave converted to the device's format; keep a copy of its
    // samples so that every Restore scales from the loaded ones.
    int Frequency = 0, Channels = 0;
    Uint16 Format = 0;
    if (FChunk && Mix_QuerySpec(&Frequency, &Format, &Channels) && Format == AUDIO_S16SYS) {
      const auto* Chunk = static_cast<Mix_Chunk*>(FChunk);
      FLoadedSamples.resize(Chunk->alen / sizeof(int16_t));
      std::memcpy(FLoadedSamples.data(), Chunk->abuf, FLoadedSamples.size() * sizeof(int16_t));
    }
  } else {
    // No device to convert for: still read the wave, so bad data is found either way.
    SDL_AudioSpec Spec;
    Uint8* Buffer = nullptr;
    Uint32 Length = 0;
    if (SDL_LoadWAV_RW(Rw, 0, &Spec, &Buffer, &Length)) {
      SDL_FreeWAV(Buffer);
    } else {
      Failure = ErrorOr("not a RIFF wave");
    }
  }
  SDL_RWclose(Rw);
  if (!Failure.empty()) throw std::runtime_error("Invalid wave data: " + Failure);
  FLoaded = true;
}

int TWaveItem::MixerVolume() const { return VolumeToMixer(Volume); }

void TWaveItem::Restore() {
  if (!FChunk) return;
  auto* Chunk = static_cast<Mix_Chunk*>(FChunk);
  const double Scale = VolumeToSampleScale(Volume);
  auto* Out = reinterpret_cast<int16_t*>(Chunk->abuf);
  for (size_t i = 0; i < FLoadedSamples.size(); ++i) {
    const double Scaled = std::round(FLoadedSamples[i] * Scale);
    Out[i] = static_cast<int16_t>(std::clamp(Scaled, -32768.0, 32767.0));
  }
  Mix_VolumeChunk(Chunk, MixerVolume());
}

std::span<const int16_t> TWaveItem::Samples() const {
  if (!FChunk || FLoadedSamples.empty()) return {};
  const auto* Chunk = static_cast<const Mix_Chunk*>(FChunk);
  return {reinterpret_cast<const int16_t*>(Chunk->abuf), FLoadedSamples.size()};
}

void TWaveItem::Play(bool /*Wait*/) {
  if (FChunk) Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(FChunk), 0);
}

TWaveItem& TDXWaveList::Add() {
  FItems.push_back(std::make_unique<TWaveItem>(FSound));
  return *FItems.back();
}

TWaveItem* TDXWaveList::Find(const std::string& Name) {
  for (auto& Item : FItems) {
    if (strcasecmp(Item->Name.c_str(), Name.c_str()) == 0) return Item.get();
  }
  return nullptr;
}

bool TDXWaveList::Play(const std::string& Name) {
  TWaveItem* Item = Find(Name);
  if (!Item) return false;
  Item->Play(false);
  return true;
}

}  // namespace korvala
