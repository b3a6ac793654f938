/*
 * Moves values between config.ini and TSettings, with a default for each missing key. Start-up
 * values are read together, while progress and names come from the section that ProfileSection
 * names for a profile. ChooseProfile and StoreProgress change the settings in memory first and
 * then write the file, so a failed write still leaves the new value in use.
 */
#include "frontend/Settings.h"

#include <algorithm>
#include <climits>

#include "platform/IniFile.h"
#include "text/Win1257.h"

namespace korvala {

std::string ProfileSection(int32_t Profile) { return "prof" + std::to_string(Profile); }

// FProgress is not filled in here; it depends on the profile and has to be loaded after FProfile
// is known.
void ReadSettings(const TIniFile& Ini, TSettings& Settings) {
  Settings.FVolume = Ini.ReadInteger("sound", "volume", 100);
  Settings.FMute = Ini.ReadBool("sound", "mute", false);
  Settings.FFullScreen = Ini.ReadBool("screen", "fullscreen", false);
  Settings.FScale = Ini.ReadInteger("screen", "scale", 1);
  Settings.FHighGraphics = Ini.ReadBool("screen", "high_graph", true);
  Settings.FProfile = Ini.ReadInteger("profili", "profils", 1);
  Settings.FJoystick = Ini.ReadBool("input", "joystick", false);
}

int32_t ReadReplayKeep(const TIniFile& Ini) {
  constexpr int32_t Default = 50;
  const int32_t Keep = Ini.ReadInteger("replays", "keep", Default);
  return Keep >= 0 ? Keep : Default;
}

int32_t ReadProgress(const TIniFile& Ini, int32_t Profile) {
  return Ini.ReadInteger(ProfileSection(Profile), "howfar", 0);
}

std::string ReadProfileCaption(const TIniFile& Ini, int32_t Profile) {
  static const std::string EmptyProfile = W1257("Tīrs profils");
  return Ini.ReadString(ProfileSection(Profile), "caption", EmptyProfile);
}

const std::array<std::string, 8>& TProfileCaptions::Read(const TIniFile& Ini) {
  const std::optional<TIniFile::TStamp> Stamp = Ini.Stamp();
  // FRead tells a first call from an unchanged file: without it, an empty stamp would equal the
  // initial FStamp and blank names would be returned.
  if (FRead && Stamp == FStamp) return FNames;
  for (int32_t N = 1; N <= 8; ++N) FNames[static_cast<size_t>(N - 1)] = ReadProfileCaption(Ini, N);
  // This stamp was taken before the names were read, so a change made during the reading shows up
  // as a difference on the next call.
  FStamp = Stamp;
  FRead = true;
  return FNames;
}

bool ChooseProfile(TIniFile& Ini, TSettings& Settings, int32_t Profile) {
  Settings.FProfile = Profile;
  Settings.FProgress = ReadProgress(Ini, Profile);
  return Ini.WriteInteger("profili", "profils", Profile);
}

bool StoreProgress(TIniFile& Ini, TSettings& Settings, int32_t Progress) {
  Settings.FProgress = Progress;
  return Ini.WriteInteger(ProfileSection(Settings.FProfile), "howfar", Progress);
}

int32_t SoundVolume(const TSettings& Settings) {
  if (Settings.FMute) return -10000;
  // Out-of-range volumes pass through; only the arithmetic is kept from overflowing.
  const int64_t Volume = int64_t{Settings.FVolume} * 100 - 10000;
  // Volume 100 gives 0 and 50 gives -5000; 30000000 would give about 3 billion and is cut to
  // INT32_MAX.
  return static_cast<int32_t>(std::clamp<int64_t>(Volume, INT32_MIN, INT32_MAX));
}

}  // namespace korvala
