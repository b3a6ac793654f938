/*
 * Works out window scale and place, the window's own keys, screenshot names and what a
 * controller's readings mean, from the arguments alone and with no state kept between calls. The
 * chosen scale times the picture's size is what PlaceWindow then centres. Held controller
 * directions go two ways: PadStates turns them into bits, while MovePadCursor turns them into
 * cursor movement.
 */
#include "platform/WindowControls.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Input.h"

namespace korvala {

int32_t ChooseWindowScale(int32_t Asked, int32_t UsableWidth, int32_t UsableHeight) {
  if (Asked < 0 || Asked > MaxWindowScale) return 1;
  const int32_t Limit = Asked == 0 ? MaxWindowScale : Asked;
  int32_t Scale = 1;
  // Both sides must fit: a usable 1920 x 1040 stays at 1, since 2 would need 1200 rows. Scale 1 is
  // returned even where it does not fit.
  while (Scale < Limit && int64_t{Scale + 1} * PictureWidth <= UsableWidth &&
         int64_t{Scale + 1} * PictureHeight <= UsableHeight) {
    ++Scale;
  }
  return Scale;
}

TWindowPlace PlaceWindow(int32_t Width, int32_t Height, int32_t AreaX, int32_t AreaY, int32_t AreaWidth,
                         int32_t AreaHeight) {
  const auto Axis = [](int32_t Size, int32_t From, int32_t Room) {
    // A window larger than the area starts at the area's edge instead of before it.
    return static_cast<int32_t>(From + std::max<int64_t>(0, (int64_t{Room} - Size) / 2));
  };
  return {Axis(Width, AreaX, AreaWidth), Axis(Height, AreaY, AreaHeight)};
}

TWindowKey WindowKey(int32_t Key, uint16_t Mod, bool Repeat) {
  TWindowKey Action = TWindowKey::wkNone;
  const bool Alt = (Mod & KMOD_ALT) != 0;
  if (Key == SDLK_F11 || (Alt && (Key == SDLK_RETURN || Key == SDLK_KP_ENTER))) {
    Action = TWindowKey::wkToggleFullScreen;
  } else if (Key == SDLK_F12) {
    Action = TWindowKey::wkScreenshot;
  }
  // A held key must not toggle or save again, yet its repeats still may not reach the game, so
  // they are not wkNone.
  if (Action != TWindowKey::wkNone && Repeat) return TWindowKey::wkSwallow;
  return Action;
}

std::string ScreenshotName(const std::tm& Time, int32_t Number) {
  char Name[96];
  std::snprintf(Name, sizeof Name, "korvala-%04d-%02d-%02d_%02d-%02d-%02d", Time.tm_year + 1900,
                Time.tm_mon + 1, Time.tm_mday, Time.tm_hour, Time.tm_min, Time.tm_sec);
  std::string Result = Name;
  if (Number > 1) Result += "-" + std::to_string(Number);
  return Result + ".png";
}

uint64_t PadStates(const TPadReading& R) {
  uint64_t States = 0;
  auto Set = [&States](TDXInputState S) { States |= uint64_t{1} << S; };
  if (R.Up || R.LeftY < -PadDeadZone) Set(isUp);
  if (R.Down || R.LeftY > PadDeadZone) Set(isDown);
  if (R.Left || R.LeftX < -PadDeadZone) Set(isLeft);
  if (R.Right || R.LeftX > PadDeadZone) Set(isRight);
  if (R.A) Set(isButton1);
  return States;
}

TPadAction PadButtonAction(int32_t Button) {
  switch (Button) {
    case SDL_CONTROLLER_BUTTON_A: return {TPadActionKind::paClick, 0};
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return {TPadActionKind::paKeyPress, 'Q'};
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return {TPadActionKind::paKeyPress, 'W'};
    case SDL_CONTROLLER_BUTTON_Y: return {TPadActionKind::paKeyPress, 'E'};
    case SDL_CONTROLLER_BUTTON_START: return {TPadActionKind::paEscape, 0};
    default: return {};
  }
}

namespace {
// The stick's push in -1..1 beyond the dead zone; the d-pad is a full push.
float Push(int16_t Axis, bool Minus, bool Plus) {
  // Opposite directions pressed together cancel out and leave the stick to decide.
  if (Minus != Plus) return Plus ? 1.0f : -1.0f;
  const int32_t Value = Axis;
  if (std::abs(Value) <= PadDeadZone) return 0.0f;
  // Measured from the dead zone's edge, so the push grows from 0 without a jump; -32768 would
  // slightly exceed 1 and is capped.
  const float Beyond = static_cast<float>(std::abs(Value) - PadDeadZone) / (32767.0f - PadDeadZone);
  return (Value < 0 ? -1.0f : 1.0f) * std::min(1.0f, Beyond);
}
}  // namespace

void MovePadCursor(float& X, float& Y, const TPadReading& R, uint32_t Milliseconds) {
  // A long gap between steps counts as 100 ms at most, so the cursor does not leap after a stall.
  const float Step = PadCursorSpeed * static_cast<float>(std::min<uint32_t>(Milliseconds, 100)) / 1000.0f;
  X = std::clamp(X + Push(R.LeftX, R.Left, R.Right) * Step, 0.0f, static_cast<float>(PictureWidth - 1));
  Y = std::clamp(Y + Push(R.LeftY, R.Up, R.Down) * Step, 0.0f, static_cast<float>(PictureHeight - 1));
}

}  // namespace korvala
