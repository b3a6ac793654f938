// The in-game HUD, drawn as the game frame's last picture.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/Frame.h"
#include "game/State.h"

namespace korvala {

class TXSFontEngine;

inline constexpr uint32_t kTickerShown = 3000;  // ms the ticker shows a message

// The gun icons with their counts, then, while the plane flies, the health gauge, the
// out-of-ammunition message and the ticker. Raises the chosen gun's icon in the gun
// table and moves the gauge's shown value.
void DrawHud(const TPlayerState& Player, TPilot& Pilot, THud& Hud, const TShake& Shake, const TFrame& Frame,
             TXSFontEngine& Font);

// The spaces in Text: each widens the ticker's panel.
int32_t CountSpaces(std::string_view Text);

}  // namespace korvala
