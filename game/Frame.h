// What a stage of the game frame works with besides the game state: the clock and the
// generator it draws from, the sprites it draws with, where its sounds go, the input
// polled for the frame.
#pragma once

#include "game/AssetManifest.h"

namespace korvala {

class IClock;
class TDXDirect3DSprites;
class TDXInput;
class TRandom;

// Where the frame's sounds go: the form plays them, and the replay tape hears them.
class IGameSounds {
 public:
  virtual void Play(TSound Sound) = 0;

 protected:
  ~IGameSounds() = default;
};

struct TFrame {
  IClock& Clock;  // every reading of a running game goes through the replay tape
  TRandom& Random;  // the program's one generator: the order of its draws is the game's
  TDXDirect3DSprites& Sprites;
  IGameSounds& Sounds;
  const TDXInput& Input;  // as polled at the start of the frame
  bool HighGraphics;      // water, terrain, clouds, smoke and debris
};

}  // namespace korvala
