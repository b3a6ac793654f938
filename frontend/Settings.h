// Settings and profiles in config.ini. The settings are read once at start-up; the
// eight profiles each have a name (edited by hand in the file) and a progress, the
// index of the mail the player is at. Two writes exist: the chosen profile and the
// progress of the current profile.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/State.h"
#include "platform/IniFile.h"

namespace korvala {

// "prof" followed by the number in decimal: the section of profile N.
std::string ProfileSection(int32_t Profile);

// Start-up: volume, mute, full screen, window scale, high graphics, profile, joystick,
// in that order.
void ReadSettings(const TIniFile& Ini, TSettings& Settings);
// [replays] keep: how many of its own recordings the replay folder keeps, 0 for none
// recorded at all; 50 when missing or negative.
int32_t ReadReplayKeep(const TIniFile& Ini);
// The progress stored for Profile; 0 when missing.
int32_t ReadProgress(const TIniFile& Ini, int32_t Profile);
// The name of profile N, as Windows-1257 bytes; "Tīrs profils" when it has none.
std::string ReadProfileCaption(const TIniFile& Ini, int32_t Profile);

// The eight profile names for the profiles screen, which shows them as the file has
// them at every frame. The file is looked at on every call but read again only when
// it has changed on disk, so a hand edit shows at the next frame without eight reads
// and parses of the file per frame.
class TProfileCaptions {
 public:
  const std::array<std::string, 8>& Read(const TIniFile& Ini);

 private:
  bool FRead = false;
  std::optional<TIniFile::TStamp> FStamp;
  std::array<std::string, 8> FNames;
};

// Choosing profile N: it becomes current, its progress is loaded, and the choice is
// written so the next start begins with it. Returns false if the write failed
// (reported on stderr; the choice still holds for this run).
bool ChooseProfile(TIniFile& Ini, TSettings& Settings, int32_t Profile);
// A mission reached a progress step: it becomes the progress and is written to the
// current profile's section at once. Returns false if the write failed.
bool StoreProgress(TIniFile& Ini, TSettings& Settings, int32_t Progress);

// A sound's volume in hundredths of a decibel for these settings: -10000 when muted,
// else volume x 100 - 10000.
int32_t SoundVolume(const TSettings& Settings);

}  // namespace korvala
