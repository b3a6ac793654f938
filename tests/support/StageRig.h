// What a stage of the game frame or of the menus needs besides its state, without a
// form, a package or a renderer: a manual clock, a seeded generator, sprites with no
// device (a stage under test here draws nothing), the sounds it plays, the keys a test
// holds.
#pragma once

#include <initializer_list>
#include <set>
#include <vector>

#include "services/Random.h"
#include "game/Frame.h"
#include "platform/Input.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"

namespace korvala::test {

struct TStageRig : private IGameSounds, private IKeySource {
  explicit TStageRig(uint32_t Start = 100000, uint32_t Seed = 12345) : Clock(Start), Random(Seed) {}

  TManualClock Clock;
  TRandom Random;
  TDXDirect3DSprites Sprites{nullptr};
  TDXInput Input{*this};
  std::vector<TSound> Played;
  std::set<uint16_t> Held;

  TFrame Frame() { return {Clock, Random, Sprites, *this, Input, true}; }
  IGameSounds& Sounds() { return *this; }  // what is played goes to Played
  // Holds exactly these keys and reads them into the input states.
  void Hold(std::initializer_list<uint16_t> Keys) {
    Held = Keys;
    Input.Update();
  }

 private:
  void Play(TSound Sound) override { Played.push_back(Sound); }
  bool KeyHeld(uint16_t Key) const override { return Held.count(Key) != 0; }
  bool Active() const override { return true; }
};

}  // namespace korvala::test
