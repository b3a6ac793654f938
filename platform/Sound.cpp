#include "platform/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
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

int VolumeToMixer(int32_t Volume) {
  const double Gain = std::pow(10.0, Volume / 2000.0);
  const double Mixer = std::round(Gain * MIX_MAX_VOLUME);
  return Mixer >= MIX_MAX_VOLUME ? MIX_MAX_VOLUME : static_cast<int>(Mixer);
}

TWaveItem::~TWaveItem() {
  if (FChunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(FChunk));
}

void TWaveItem::LoadFromMemory(const void* Data, size_t Size) {
  if (FChunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(FChunk));
  FChunk = nullptr;
  FLoaded = false;
  // The readers are not asked to close the stream: some of their failure paths forget
  // to, so it is closed here on every path.
  SDL_RWops* Rw = SDL_RWFromConstMem(Data, static_cast<int>(Size));
  if (!Rw) throw std::runtime_error(std::string("Invalid wave data: ") + SDL_GetError());
  std::string Failure;
  if (FSound.Initialized()) {
    FChunk = Mix_LoadWAV_RW(Rw, 0);
    if (!FChunk) Failure = SDL_GetError();
  } else {
    // No device to convert for: still read the wave, so bad data is found either way.
    SDL_AudioSpec Spec;
    Uint8* Buffer = nullptr;
    Uint32 Length = 0;
    if (SDL_LoadWAV_RW(Rw, 0, &Spec, &Buffer, &Length)) {
      SDL_FreeWAV(Buffer);
    } else {
      Failure = SDL_GetError();
    }
  }
  SDL_RWclose(Rw);
  if (!Failure.empty()) throw std::runtime_error("Invalid wave data: " + Failure);
  FLoaded = true;
}

int TWaveItem::MixerVolume() const { return VolumeToMixer(Volume); }

void TWaveItem::Restore() {
  if (FChunk) Mix_VolumeChunk(static_cast<Mix_Chunk*>(FChunk), MixerVolume());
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
