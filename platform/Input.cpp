/*
 * Combines held keys and controller states into one 64-bit mask, bit n for state n. The
 * constructor fills the key table once; Update builds each mask from zero, so a released key drops
 * out without separate handling.
 */
#include "platform/Input.h"

#include <SDL.h>

namespace korvala {

// Our key numbers are SDL's scancodes.
constexpr bool Same(TKey Ours, SDL_Scancode Theirs) { return int{Ours} == int{Theirs}; }
// Key numbers go to the source untranslated, so a mismatch with SDL stops the build here.
static_assert(Same(keyH, SDL_SCANCODE_H) && Same(keyJ, SDL_SCANCODE_J) &&
              Same(keyK, SDL_SCANCODE_K) && Same(keyL, SDL_SCANCODE_L) &&
              Same(keyX, SDL_SCANCODE_X) && Same(keyZ, SDL_SCANCODE_Z));
static_assert(Same(keyReturn, SDL_SCANCODE_RETURN) && Same(keyEscape, SDL_SCANCODE_ESCAPE) &&
              Same(keySpace, SDL_SCANCODE_SPACE) && Same(keyF2, SDL_SCANCODE_F2));
static_assert(Same(keyRight, SDL_SCANCODE_RIGHT) && Same(keyLeft, SDL_SCANCODE_LEFT) &&
              Same(keyDown, SDL_SCANCODE_DOWN) && Same(keyUp, SDL_SCANCODE_UP));
static_assert(Same(keyKP2, SDL_SCANCODE_KP_2) && Same(keyKP4, SDL_SCANCODE_KP_4) &&
              Same(keyKP6, SDL_SCANCODE_KP_6) && Same(keyKP8, SDL_SCANCODE_KP_8));
static_assert(Same(keyCount, SDL_NUM_SCANCODES));

TDXInput::TDXInput(const IKeySource& Source) : FSource(Source) {
  FKeys[isUp] = {keyK, keyUp, keyKP8};
  FKeys[isDown] = {keyJ, keyDown, keyKP2};
  FKeys[isLeft] = {keyH, keyLeft, keyKP4};
  FKeys[isRight] = {keyL, keyRight, keyKP6};
  FKeys[isButton1] = {keyZ, keySpace, 0};
  FKeys[isButton2] = {keyX, keyReturn, 0};
  FKeys[isButton9] = {keyF2, 0, 0};
}

void TDXInput::Update() {
  uint64_t States = 0;
  if (FSource.Active()) {
    // Keeps bits 0 to 35, so a source cannot set a bit that names no state.
    States = FSource.HeldStates() & ((uint64_t{1} << isStateCount) - 1);
    for (int S = 0; S < isStateCount; ++S) {
      for (uint16_t Key : FKeys[S]) {
        // One held key of the three is enough; 0 marks an empty slot and is not asked for.
        if (Key != 0 && FSource.KeyHeld(Key)) States |= uint64_t{1} << S;
      }
    }
  }
  FStates = States;
}

}  // namespace korvala
