// What start-up loads from the package, in order: six sounds by name, 46 textures
// whose load order fixes the slot numbers every screen draws with, then the font,
// whose glyph sheet takes slot 46. Four slots hold the low-detail placeholder when
// high graphics is off, so that every later slot keeps its number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvala {

struct TSoundAsset {
  const char* Name;   // what the game plays it by
  const char* Entry;  // package path
};

struct TTextureAsset {
  const char* Entry;
  bool Detail;  // replaced by the placeholder when high graphics is off
};

constexpr int32_t kNormalKey = 0x1FFFFFFF;
constexpr int32_t kOpaqueKey = 0x000000FF;  // slots 43 to 45
constexpr const char* kLowDetailEntry = "pics\\low";
constexpr const char* kFontEntry = "font\\font";

extern const std::array<TSoundAsset, 6> kSoundAssets;
extern const std::array<TTextureAsset, 46> kTextureAssets;

// The entry loaded into Slot for this graphics setting.
std::string TextureEntry(int32_t Slot, bool HighGraphics);
// The colour key Slot is loaded with.
int32_t TextureColorKey(int32_t Slot);

// The start-up error for an entry the package lacks.
std::string MissingEntryMessage(const std::string& Entry);

}  // namespace korvala
