/*
 * Holds the tables that tie sound and slot numbers to package entries, and the rules for what a
 * slot is loaded with. A position in a table is the number the rest of the game uses, so entries
 * must keep the order of TSound and TSlot. TextureEntry and TextureColorKey answer for one slot at
 * a time.
 */
#include "game/AssetManifest.h"

namespace korvala {

const std::array<TSoundAsset, snSounds> kSoundAssets = {{
    {"gun1", "sound\\gun1"},
    {"gun2", "sound\\gun2"},
    {"gun3", "sound\\gun3"},
    {"gun4", "sound\\gun4"},
    {"gun5", "sound\\gun5"},
    {"explode", "sound\\explode"},
}};

// The compiler rejects too many entries but not too few: a missing one would shift those after it
// and leave a null Entry at the end. The repeated low-detail entries hold the places of unused
// slots.
const std::array<TTextureAsset, slFont> kTextureAssets = {{
    {"pics\\ship", false},        {"pics\\star", false},        {"pics\\low", false},
    {"pics\\get", true},          {"pics\\bullet", false},      {"pics\\low", false},
    {"pics\\low", false},         {"pics\\low", false},         {"pics\\low", false},
    {"pics\\enemy", false},       {"menu\\stelor", false},      {"menu\\logo", true},
    {"menu\\menu", false},        {"pics\\bonus", false},       {"pics\\hailaic", false},
    {"pics\\explode", false},     {"pics\\smoke", true},        {"pics\\parts", true},
    {"pics\\infotxt", false},     {"pics\\guns", false},        {"pics\\infopannel", false},
    {"menu\\cursor", false},      {"pics\\terrain", false},     {"pics\\water", false},
    {"menu\\start", false},       {"menu\\options", false},     {"menu\\exit", false},
    {"menu\\ok", false},          {"menu\\center", false},      {"menu\\left", false},
    {"menu\\right", false},       {"menu\\fullscreen", false},  {"menu\\sound", false},
    {"menu\\x", false},           {"menu\\continent", false},   {"menu\\menu_maili", false},
    {"menu\\hailaic", false},     {"menu\\point", false},       {"menu\\brief", false},
    {"menu\\statistika", false},  {"menu\\veikals", false},     {"menu\\start2", false},
    {"menu\\stats", false},       {"menu\\shop", false},        {"menu\\thx", false},
    {"menu\\thxmenu", false},
}};

// Saved replays and drawn pictures name slots by these numbers.
static_assert(slEnemy == 9 && slTicker == 18 && slWater == 23 && slContinue == 34 && slStats == 42 &&
              slThanks == 45 && slFont == 46);

// at() throws for a slot outside 0 to 45, negative ones included, as the cast makes them huge.
// Slot 3 gives "pics\get" with high graphics and the placeholder without.
std::string TextureEntry(int32_t Slot, bool HighGraphics) {
  const TTextureAsset& Asset = kTextureAssets.at(static_cast<size_t>(Slot));
  return (Asset.Detail && !HighGraphics) ? kLowDetailEntry : Asset.Entry;
}

// Goes by slot order: 42 gets the normal key, 43 the opaque one, as would a slot added after
// slShop.
int32_t TextureColorKey(int32_t Slot) { return Slot >= slShop ? kOpaqueKey : kNormalKey; }

std::string MissingEntryMessage(const std::string& Entry) {
  return "Package entry " + Entry + " does not exist.";
}

}  // namespace korvala
