// The enemies: creation by kind, steering, ramming, their fire, drawing. An enemy
// enters from above the screen, falls to its patrol line and then wanders between
// random heights of the upper half while sliding after the player. A destroyed one is
// moved to y 700, flagged Gone and skipped until the next mission start.
#include <array>

#include "services/Random.h"
#include "game/Stages.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"

namespace korvala {

namespace {


// What a kind is made of. Speed is SpeedBase + Random(SpeedRange) (no draw when the
// range is 0); a step of 0 means the enemy does not steer on that axis.
struct TEnemyKind {
  int32_t HitPoints, Reward, SpeedBase, SpeedRange, Radius;
  bool CanFire;
  int32_t FireInterval, ShotSpeed, ShotDamage, Gun;
  double SideStep, SideLimit, UpDownStep, UpDownLimit;
};

constexpr std::array<TEnemyKind, 4> kKinds = {{
    {100, 100, 3, 3, 100, true, 1500, 15, 20, 0, 0.5, 10, 2, 10},
    {300, 200, 2, 2, 100, true, 2000, 20, 15, 1, 1.5, 5, 2, 10},
    {100, 100, 3, 3, 100, true, 1000, 20, 5, 2, 0.2, 1, 2, 10},
    {500, 300, 2, 0, 80, false, 0, 0, 0, 3, 0, 0, 1, 5},
}};
// Every kind beyond the table: tough, harmless, and it stays where it arrives.
constexpr TEnemyKind kOtherKind = {150, 300, 3, 2, 100, false, 0, 0, 0, 0, 0, 0, 0, 0};

const TEnemyKind& KindOf(int32_t Kind) {
  return Kind >= 0 && Kind < static_cast<int32_t>(kKinds.size()) ? kKinds[static_cast<size_t>(Kind)]
                                                                   : kOtherKind;
}

// Accelerates V by Step towards the side where Target lies, within -Limit..Limit.
void SteerTowards(double& V, double Target, double Position, double Step, double Limit) {
  if (Target > Position && V < Limit) V += Step;
  if (Target < Position && V > -Limit) V -= Step;
}

int32_t Trunc(double V) { return static_cast<int32_t>(V); }

}  // namespace

void SpawnEnemy(THostiles& Hostiles, TRandom& Random, int32_t Kind) {
  const TEnemyKind& K = KindOf(Kind);
  TEnemy& E = Hostiles.FEnemies.emplace_back();
  E.Kind = Kind;
  E.X = 60 + Random.Random(700);
  E.Y = -100;
  E.HitPoints = K.HitPoints;
  E.Reward = K.Reward;
  E.Speed = K.SpeedBase + (K.SpeedRange > 0 ? Random.Random(K.SpeedRange) : 0);
  E.Radius = K.Radius;
  E.CanFire = K.CanFire;
  E.FireInterval = K.FireInterval;
  E.ShotSpeed = K.ShotSpeed;
  E.ShotDamage = K.ShotDamage;
  E.Gun = K.Gun;
}

// Every step runs for each enemy that was not Gone when its turn came, even after an
// earlier step of the same turn has destroyed it.
void RunEnemies(THostiles& Hostiles, TPlayerState& Player, TEffects& Effects, TShake& Shake,
                const TScenery& Scenery, const TFrame& Frame) {
  for (size_t i = 0; i < Hostiles.FEnemies.size(); ++i) {
    TEnemy& E = Hostiles.FEnemies[i];
    if (E.Gone) continue;
    const TEnemyKind& K = KindOf(E.Kind);

    if (E.Y > 600) E.Gone = true;

    if (K.SideStep != 0) SteerTowards(E.VX, Player.FPlayerX, E.X + E.AimOffset, K.SideStep, K.SideLimit);
    E.X += E.VX;

    if (!E.Arrived) {
      if (E.Y < 100) {
        E.Y += E.Speed + 2;
      } else {
        E.Arrived = true;
        E.TargetY = Frame.Random.Random(300);
        E.AimOffset = Frame.Random.Random(200) - 100;
      }
    }

    if (E.Arrived) {
      if (K.UpDownStep != 0) SteerTowards(E.VY, E.TargetY, E.Y, K.UpDownStep, K.UpDownLimit);
      E.Y += E.VY;
      if (E.TargetY - 10 < E.Y && E.Y < E.TargetY + 10) {
        E.TargetY = Frame.Random.Random(300);
        E.AimOffset = Frame.Random.Random(200) - 100;
      }
    }

    // Ramming: the enemy's remaining strength hurts the player; no points, no bonus.
    if (Distance({Trunc(E.X), Trunc(E.Y)}, {Player.FPlayerX + 32, Player.FPlayerY + 32}) < E.Radius) {
      Player.FHealth -= E.HitPoints / 6;
      SpawnExplosion(Effects, Frame.Clock, E.X, E.Y);
      E.Y = 700;
      E.Gone = true;
      StartShake(Shake, Frame.Clock, Scenery.FScrollSpeed * 5, 1000);
      Frame.Sounds.Play(snExplode);
    }

    // LastShotTick starts at 0, so a firing kind shoots in the frame it arrives.
    const uint32_t Now = Frame.Clock.TickCount();
    if (E.CanFire && E.Arrived && Now - E.LastShotTick > static_cast<uint32_t>(E.FireInterval)) {
      SpawnEnemyShot(Hostiles, Trunc(E.X), Trunc(E.Y) + 30, E.ShotSpeed, E.ShotDamage, E.Gun);
      E.LastShotTick = Now;
      if (E.Gun >= 0 && E.Gun < 5) Frame.Sounds.Play(GunSound(E.Gun));
    }

    Frame.Sprites.DrawSprite(slEnemy, {128 * E.Kind, 0, 128 * E.Kind + 128, 100},
                         static_cast<float>(E.X + Shake.FShakeOffset - 32), static_cast<float>(E.Y), 1,
                         1, 0, 0, 0, kWhite, 255);

    if (E.Burning) {
      // The two draws in this order: across, then down.
      const int32_t DX = Frame.Random.Random(32);
      const int32_t DY = Frame.Random.Random(36);
      SpawnSmoke(Effects, Frame, E.X + DX + 16, E.Y + DY + 16, 100);
    }
  }
}

}  // namespace korvala
