/*
 * Turns SDL game controller events into one combined reading of all open controllers and into form
 * events. Each controller event that HandleEvent takes goes through Refresh, which polls every
 * controller anew instead of applying the event, and publishes the packed result in an atomic for
 * other threads. Button presses are also translated into keys, Escape or a click. A stick held
 * still brings no further events, so Step has to be called repeatedly while Pushed is true to keep
 * the cursor moving.
 */
#include "platform/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvala {

TGamepads::TGamepads() {
  FStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!FStarted) {
    std::fprintf(stderr, "Korvala: no game controller support: %s\n", SDL_GetError());
    return;
  }
  // Controllers present at start come as added events too; they are opened then.
}

TGamepads::~TGamepads() {
  // The controllers are closed while the subsystem they belong to is still running.
  for (SDL_GameController* Pad : FPads) SDL_GameControllerClose(Pad);
  if (FStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TPadReading TGamepads::Read() const {
  TPadReading R;
  int32_t X = 0, Y = 0;
  for (SDL_GameController* Pad : FPads) {
    auto Button = [Pad](SDL_GameControllerButton B) { return SDL_GameControllerGetButton(Pad, B) != 0; };
    R.Up |= Button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    R.Down |= Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    R.Left |= Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    R.Right |= Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    R.A |= Button(SDL_CONTROLLER_BUTTON_A);
    // The stick pushed furthest wins on each axis.
    const int32_t PadX = SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTX);
    const int32_t PadY = SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTY);
    // Compared by magnitude with the sign kept: -20000 on one controller beats 15000 on another,
    // and a tie keeps the earlier one.
    if (std::abs(PadX) > std::abs(X)) X = PadX;
    if (std::abs(PadY) > std::abs(Y)) Y = PadY;
  }
  R.LeftX = static_cast<int16_t>(X);
  R.LeftY = static_cast<int16_t>(Y);
  return R;
}

void TGamepads::Refresh() {
  FReading = Read();
  FStates.store(PadStates(FReading), std::memory_order_relaxed);
  const bool WasPushed = FPushed;
  FPushed = (PadStates(FReading) & 0xF) != 0;
  // The clock starts when a push begins, so idle time is not counted as movement: a push at 10000
  // ms that is stepped at 10016 moves the cursor by 16 ms.
  if (FPushed && !WasPushed) FLastStep = SDL_GetTicks();
}

bool TGamepads::HandleEvent(const SDL_Event& E, IFormEvents& Events) {
  switch (E.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* Pad = SDL_GameControllerOpen(E.cdevice.which)) {
        // SDL returns the same pointer for a controller that is already open, so the search keeps
        // it from being listed twice.
        if (std::find(FPads.begin(), FPads.end(), Pad) == FPads.end()) FPads.push_back(Pad);
      }
      Refresh();
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // The event carries an instance id here, but a device index when a controller is added.
      SDL_GameController* Pad = SDL_GameControllerFromInstanceID(E.cdevice.which);
      if (const auto It = std::find(FPads.begin(), FPads.end(), Pad); Pad && It != FPads.end()) {
        FPads.erase(It);
        SDL_GameControllerClose(Pad);
      }
      // Read again without the closed controller, so that a button held on it does not stay down.
      Refresh();
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONUP:
      Refresh();
      return true;
    case SDL_CONTROLLERBUTTONDOWN: {
      Refresh();
      const TPadAction Action = PadButtonAction(E.cbutton.button);
      switch (Action.Kind) {
        case TPadActionKind::paKeyPress:
          Events.FormKeyPress(Action.Key);
          break;
        case TPadActionKind::paEscape:
          // As the keyboard's Escape: the key, then its character.
          Events.FormKeyDown(VK_ESCAPE, 0);
          Events.FormKeyPress(static_cast<char>(VK_ESCAPE));
          break;
        case TPadActionKind::paClick:
          if (Events.PointerInUse()) {
            Events.FormMouseUp(TMouseButton::mbLeft, 0, static_cast<int32_t>(FCursorX),
                               static_cast<int32_t>(FCursorY));
          }
          break;
        case TPadActionKind::paNone:
          break;
      }
      return true;
    }
    default:
      return false;
  }
}

void TGamepads::Step(IFormEvents& Events, uint32_t NowMs) {
  if (!FPushed) return;
  const uint32_t Elapsed = NowMs - FLastStep;
  // Moved on even when the pointer is not in use, or the time spent that way would become one long
  // jump later.
  FLastStep = NowMs;
  if (!Events.PointerInUse()) return;
  const int32_t OldX = static_cast<int32_t>(FCursorX), OldY = static_cast<int32_t>(FCursorY);
  MovePadCursor(FCursorX, FCursorY, FReading, Elapsed);
  const int32_t X = static_cast<int32_t>(FCursorX), Y = static_cast<int32_t>(FCursorY);
  // The cursor keeps its fractions between steps: from 100.4 to 100.9 nothing is sent, and the
  // step that reaches 101.1 sends 101.
  if (X != OldX || Y != OldY) Events.FormMouseMove(0, X, Y);
}

void TGamepads::SetCursor(int32_t X, int32_t Y) {
  FCursorX = static_cast<float>(std::clamp(X, 0, PictureWidth - 1));
  FCursorY = static_cast<float>(std::clamp(Y, 0, PictureHeight - 1));
}

}  // namespace korvala
