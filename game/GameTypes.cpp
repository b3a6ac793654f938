#include "game/GameTypes.h"

namespace korvala {

TGunTable InitialGuns() {
  //        Speed Damage Radius Interval Ammo Pair Lift Spread Pierces Twin   Trail  Wobble
  return {{{20, 70, 50, 150, 200, 0, 0, 0, false, false, false, false},
           {40, 50, 50, 100, 500, 5, 0, 0, false, true, false, false},
           {30, 70, 40, 100, 300, 15, 0, 50, false, true, false, true},
           {20, 35, 50, 100, 200, 20, 0, 0, false, true, false, false},
           {10, 200, 70, 1000, 10, 30, 0, 0, true, true, true, false}}};
}

}  // namespace korvala
