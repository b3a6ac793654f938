// What the window decides by itself, kept free of the event loop so that it can be
// tested as tables: the window's scale, the keys that belong to the window rather
// than to the game (full screen, screenshot), screenshot names, and how a game
// controller's sticks and buttons become the game's inputs.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace korvala {

// The designed picture.
inline constexpr int32_t PictureWidth = 800;
inline constexpr int32_t PictureHeight = 600;
inline constexpr int32_t MaxWindowScale = 8;

// The integer scale of the window for the asked value: 1..8 as asked where its window
// fits the usable area, else the largest that fits; 0 the largest that fits; anything
// else 1. Never below 1 (a display smaller than the picture still gets scale 1) or
// above 8.
int32_t ChooseWindowScale(int32_t Asked, int32_t UsableWidth, int32_t UsableHeight);
// Where a window of Width x Height goes on the usable area Area (x, y, w, h): centred,
// and where it does not fit, at the area's top-left, so that its top stays on it.
struct TWindowPlace {
  int32_t X, Y;
};
TWindowPlace PlaceWindow(int32_t Width, int32_t Height, int32_t AreaX, int32_t AreaY, int32_t AreaWidth,
                         int32_t AreaHeight);

// Keys the window keeps for itself; they never reach the game.
enum class TWindowKey { wkNone, wkToggleFullScreen, wkScreenshot, wkSwallow };
// Key is an SDL key code, Mod SDL's modifier bits, Repeat whether the key is held
// down and repeating: a repeat of a window key is swallowed and does nothing.
TWindowKey WindowKey(int32_t Key, uint16_t Mod, bool Repeat);

// "korvala-YYYY-MM-DD_HH-MM-SS.png"; with Number above 1, "-N" before ".png".
std::string ScreenshotName(const std::tm& Time, int32_t Number);

// ---- Game controllers ----

// What a controller shows at one moment (SDL's game controller layout).
struct TPadReading {
  int16_t LeftX = 0, LeftY = 0;  // -32768..32767, down and right positive
  bool Up = false, Down = false, Left = false, Right = false;  // the d-pad
  bool A = false;
};

// Stick positions inside this distance from the centre count as centred.
inline constexpr int32_t PadDeadZone = 8000;

// The input states (bit n = state n of TDXInputState) the reading holds: the stick
// and the d-pad fly, A fires (button 1).
uint64_t PadStates(const TPadReading& Reading);

// What a controller button does when pressed: a typed key for the game's key
// handler, Escape, or a click of the game's cursor.
enum class TPadActionKind { paNone, paKeyPress, paEscape, paClick };
struct TPadAction {
  TPadActionKind Kind = TPadActionKind::paNone;
  char Key = 0;  // for paKeyPress
  bool operator==(const TPadAction&) const = default;
};
// Button is an SDL_GameControllerButton.
TPadAction PadButtonAction(int32_t Button);

// Moves the game's cursor (in picture coordinates) by the stick and d-pad for
// Milliseconds (at most 100 count), at most PadCursorSpeed pixels a second, kept
// inside the picture.
inline constexpr float PadCursorSpeed = 700.0f;
void MovePadCursor(float& X, float& Y, const TPadReading& Reading, uint32_t Milliseconds);

}  // namespace korvala
