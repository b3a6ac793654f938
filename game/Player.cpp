// The player's plane: movement, the trigger, drawing, destruction.
#include "services/Random.h"
#include "game/Stages.h"
#include "platform/Input.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"

namespace korvala {
namespace {

constexpr int32_t kShipWidth = 128;   // one banking column of the plane picture
constexpr int32_t kShipHeight = 80;   // only the first row of the picture is used
constexpr int32_t kRightLimit = 672;  // 800 less the plane's width
constexpr int32_t kBottomLimit = 536;
constexpr int32_t kSmokeBelowHealth = 35;
constexpr uint32_t kDeathDelay = 3000;  // ms from the destruction to the statistics

// One step of drag: a velocity moves 1 towards 0.
int32_t Drag(int32_t V) { return V > 0 ? V - 1 : V < 0 ? V + 1 : 0; }

}  // namespace

// Momentum steering: the keys accelerate by 2 until the speed or the edge limit is
// reached, drag takes 1 off every frame. Sideways the plane bounces off the edges;
// vertically only the acceleration stops, so momentum carries it a little beyond.
void MovePlayer(TPlayerState& Player, const TFrame& Frame) {
  const TDXInput& Input = Frame.Input;
  if (Input.State(isUp) && Player.FPlayerVY >= -6 && Player.FPlayerY > 0) Player.FPlayerVY -= 2;
  if (Input.State(isDown) && Player.FPlayerVY <= 6 && Player.FPlayerY < kBottomLimit) Player.FPlayerVY += 2;
  if (Input.State(isLeft) && Player.FPlayerVX >= -10 && Player.FPlayerX > 0) Player.FPlayerVX -= 2;
  if (Input.State(isRight) && Player.FPlayerVX <= 10 && Player.FPlayerX < kRightLimit) Player.FPlayerVX += 2;
  if ((Player.FPlayerX < 0 && Player.FPlayerVX < 0) || (Player.FPlayerX > kRightLimit && Player.FPlayerVX > 0)) {
    Player.FPlayerVX = -Player.FPlayerVX;
  }
  Player.FPlayerVX = Drag(Player.FPlayerVX);
  Player.FPlayerVY = Drag(Player.FPlayerVY);
  Player.FPlayerX += Player.FPlayerVX;
  Player.FPlayerY += Player.FPlayerVY;
}

// One trigger pull costs one round whether it fires one shot or two. A twin gun's
// shots leave 30 px below the plane's top, the single shot from the top edge; x + 59
// centres the 10 px shot picture on the 128 px plane.
void FirePlayerGun(TPlayerState& Player, TPilot& Pilot, const TFrame& Frame) {
  const int32_t g = Pilot.FCurrentGun;
  TGun& Gun = Pilot.FGuns[static_cast<size_t>(g)];
  const uint32_t Now = Frame.Clock.TickCount();
  if (!Frame.Input.State(isButton1) || Gun.Ammo <= 0) return;
  if (Now - Pilot.FLastFireTick <= static_cast<uint32_t>(Gun.FireInterval)) return;
  Frame.Sounds.Play(GunSound(g));
  if (Gun.Twin) {
    Player.FShots.push_back(TShot{Player.FPlayerX + 59 + Gun.PairOffset, Player.FPlayerY + 30, g, Gun.Trail});
    Player.FShots.push_back(TShot{Player.FPlayerX + 59 - Gun.PairOffset, Player.FPlayerY + 30, g, Gun.Trail});
  } else {
    Player.FShots.push_back(TShot{Player.FPlayerX + 59, Player.FPlayerY, g, false});
  }
  Gun.Ammo -= 1;
  Pilot.FLastFireTick = Now;
}

// The plane banks with its sideways speed: picture column 0 (hard left) to 10 (hard
// right). A damaged plane smokes. In the frame of the destruction the plane is still
// drawn, then bursts into debris; CheckPlayerDestroyed removes it at the frame's end.
void DrawPlayer(const TPlayerState& Player, TEffects& Effects, const TShake& Shake, const TFrame& Frame) {
  if (!Player.FPlayerDead) {
    const int32_t c = Player.FPlayerVX / 2 + 5;
    const TRect Source{kShipWidth * c, 0, kShipWidth * c + kShipWidth, kShipHeight};
    Frame.Sprites.DrawSprite(slShip, Source, static_cast<float>(Player.FPlayerX + Shake.FShakeOffset),
                         static_cast<float>(Player.FPlayerY), 1, 1, 0, 0, 0, kWhite, 255);
    if (Player.FHealth < kSmokeBelowHealth) {
      SpawnSmoke(Effects, Frame, Player.FPlayerX + 50 + Frame.Random.Random(20), Player.FPlayerY + 20, 100);
    }
  }
  if (Player.FHealth < 0 && !Player.FPlayerDead) {
    const int32_t Pieces = 50 + Frame.Random.Random(50);
    for (int32_t i = 0; i < Pieces; ++i) {
      const int32_t X = Player.FPlayerX + Frame.Random.Random(50) - 25;
      const int32_t Y = Player.FPlayerY + Frame.Random.Random(50) - 25;
      const int32_t Heading = Frame.Random.Random(360);
      const int32_t Speed = Frame.Random.Random(20) + 10;
      SpawnDebris(Effects, Frame, X, Y, Heading, Speed);
    }
  }
}

// Health below 0 destroys the plane: it is moved off the screen (where movement, the
// trigger and the collisions still act on it) and the mission ends more than 3000 ms
// later: true once that time has passed. Health exactly 0 still flies.
bool CheckPlayerDestroyed(TPlayerState& Player, TPilot& Pilot, TShake& Shake, const TFrame& Frame) {
  if (!Player.FPlayerDead && Player.FHealth < 0) {
    Player.FPlayerX = 1000;
    Player.FPlayerY = -200;
    Pilot.FDeathTick = Frame.Clock.TickCount();
    Player.FPlayerDead = true;
    StartShake(Shake, Frame.Clock, 20, 5000);
    Frame.Sounds.Play(snExplode);
  }
  return Player.FPlayerDead && Frame.Clock.TickCount() - Pilot.FDeathTick > kDeathDelay;
}

}  // namespace korvala
