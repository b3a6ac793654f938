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
constexpr int32_t kOpaqueKey = 0x000000FF;  // slShop to slThanks
constexpr const char* kLowDetailEntry = "pics\\low";
constexpr const char* kFontEntry = "font\\font";

// The sounds, by their place in kSoundAssets.
enum TSound : int32_t { snGun1, snGun2, snGun3, snGun4, snGun5, snExplode, snSounds };

// The sound of a shot from gun Gun (0..4), the player's or an enemy's.
constexpr TSound GunSound(int32_t Gun) { return static_cast<TSound>(snGun1 + Gun); }

// The texture slots, by their place in kTextureAssets; the font's glyph sheet follows.
enum TSlot : int32_t {
  slShip,            // "pics\ship": the plane, banking columns of 128 x 80
  slClouds,          // "pics\star": cells of 200 x 200
  slUnused2,
  slHitFlash,        // "pics\get"
  slBullet,          // "pics\bullet": the shots, 10 x 20 each
  slUnused5, slUnused6, slUnused7, slUnused8,
  slEnemy,           // "pics\enemy": one 128 x 100 picture per kind, side by side
  slSplash,          // "menu\stelor"
  slLogo,            // "menu\logo"
  slMenu,            // "menu\menu"
  slBonus,           // "pics\bonus": 64 x 64 per kind
  slUnused14,
  slExplode,         // "pics\explode": four 128 x 128 frames side by side
  slSmoke,           // "pics\smoke": one 50 x 50 puff
  slParts,           // "pics\parts": three 20 x 20 debris pictures side by side
  slTicker,          // "pics\infotxt": the ticker's panel, about 800 px wide
  slGuns,            // "pics\guns": five 50 x 50 icons in a row
  slPanel,           // "pics\infopannel": the gauge, its filling at x 20..40
  slCursor,          // "menu\cursor"
  slTerrain,         // "pics\terrain": cells of 400 x 400
  slWater,           // "pics\water": repeats every 1200 px
  slStart,           // "menu\start"
  slOptions,         // "menu\options"
  slExit,            // "menu\exit"
  slUnused27, slUnused28, slUnused29, slUnused30, slUnused31, slUnused32, slUnused33,
  slContinue,        // "menu\continent"
  slMails,           // "menu\menu_maili"
  slMailHighlight,   // "menu\hailaic"
  slPoint,           // "menu\point"
  slUnused38, slUnused39, slUnused40, slUnused41,
  slStats,           // "menu\stats"
  slShop,            // "menu\shop"
  slThanksButton,    // "menu\thx"
  slThanks,          // "menu\thxmenu"
  slFont,            // the font's glyph sheet, loaded after the textures
};

extern const std::array<TSoundAsset, snSounds> kSoundAssets;
extern const std::array<TTextureAsset, slFont> kTextureAssets;

// The entry loaded into Slot for this graphics setting.
std::string TextureEntry(int32_t Slot, bool HighGraphics);
// The colour key Slot is loaded with.
int32_t TextureColorKey(int32_t Slot);

// The start-up error for an entry the package lacks.
std::string MissingEntryMessage(const std::string& Entry);

}  // namespace korvala
