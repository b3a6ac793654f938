// Player shots, enemy shots and bonuses: movement, hits, pick-ups, drawing.
#include <cmath>
#include <string>

#include "services/Random.h"
#include "game/Stages.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"
#include "text/Win1257.h"

namespace korvala {
namespace {

constexpr int32_t kShotGone = -200;      // a player shot is active while its y is above this
constexpr int32_t kShotFinished = -500;  // where a hit puts a non-piercing shot
constexpr double kCatchRadius = 50;      // enemy shots on the plane, bonuses picked up

}  // namespace

// Squares summed in 64 bits: far-apart points give their true distance rather than a
// wrapped 32-bit sum.
double Distance(TPoint A, TPoint B) {
  const int64_t DX = int64_t{A.X} - B.X, DY = int64_t{A.Y} - B.Y;
  return std::sqrt(static_cast<double>(DX * DX + DY * DY));
}

void SpawnEnemyShot(THostiles& Hostiles, int32_t X, int32_t Y, int32_t Speed, int32_t Damage, int32_t Frame) {
  Hostiles.FEnemyShots.push_back(TEnemyShot{X, Y, Speed, Damage, Frame, false});
}

// The generator is seeded again from the clock first, as at start-up. Kinds: 40 %
// repair, 30 % money, 30 % barrage.
void SpawnBonus(THostiles& Hostiles, const TFrame& Frame, double X, double Y, double Speed) {
  Frame.Random.Randomize(Frame.Clock);
  const int32_t r = Frame.Random.Random(10);
  const int32_t Kind = r < 4 ? 0 : r < 7 ? 1 : 2;
  Hostiles.FBonuses.push_back(TBonus{static_cast<int32_t>(X), static_cast<int32_t>(Y),
                            static_cast<int32_t>(Speed), Kind, false});
}

// Each active shot is tested against every enemy, in list order. A non-piercing shot
// is finished by its first hit: moved to -500, where the tests against the remaining
// enemies fail. A piercing one hits every enemy within reach, frame after frame. A
// finished shot still trails, moves and is drawn in this frame.
void RunPlayerShots(TPlayerState& Player, const TPilot& Pilot, THostiles& Hostiles, TEffects& Effects, TScore& Score,
                    const TShake& Shake, const TFrame& Frame) {
  for (TShot& s : Player.FShots) {
    if (s.Y <= kShotGone) continue;
    const TGun& g = Pilot.FGuns[static_cast<size_t>(s.Gun)];
    for (TEnemy& e : Hostiles.FEnemies) {
      const TPoint Target{static_cast<int32_t>(e.X + 32), static_cast<int32_t>(e.Y + 32)};
      if (!(Distance({s.X, s.Y}, Target) < g.HitRadius) || e.Gone) continue;
      if (!g.Pierces) s.Y = kShotFinished;
      Score.FHits += 1;
      Player.FMissionHits += 1;
      e.Burning = true;
      e.HitPoints -= g.Damage;
      const double FlashX = e.X + Frame.Random.Random(20) - 10 + Shake.FShakeOffset;
      const double FlashY = e.Y + Frame.Random.Random(20) - 10;
      Frame.Sprites.DrawTexture(slHitFlash, 255, static_cast<float>(FlashX),
                            static_cast<float>(FlashY));
      const double SmokeX = e.X + Frame.Random.Random(20) - 10;
      const double SmokeY = e.Y + Frame.Random.Random(20) - 10;
      SpawnSmoke(Effects, Frame, SmokeX, SmokeY, 20);
      if (e.HitPoints <= 0) {
        SpawnExplosion(Effects, Frame.Clock, e.X, e.Y);
        if (Frame.Random.Random(15) == 0) SpawnBonus(Hostiles, Frame, e.X, e.Y, e.Speed);
        Frame.Sounds.Play(snExplode);
        const int32_t Pieces = 8 + Frame.Random.Random(10);
        for (int32_t i = 0; i < Pieces; ++i) {
          const int32_t Heading = Frame.Random.Random(360);
          const int32_t Speed = Frame.Random.Random(10) + e.Speed;
          SpawnDebris(Effects, Frame, e.X, e.Y, Heading, Speed);
        }
        e.Y = 700;
        e.Gone = true;
        Score.FPoints += e.Reward;
      }
    }
    if (s.Trail) SpawnSmoke(Effects, Frame, s.X - 4, s.Y + 10, 70);
    s.Y -= g.ShotSpeed;
    if (g.Wobble) s.X = s.X + Frame.Random.Random(g.Spread) - g.Spread / 2;
    const TRect Source{10 * s.Gun, 0, 10 * s.Gun + 10, 20};
    Frame.Sprites.DrawSprite(slBullet, Source, static_cast<float>(s.X + Shake.FShakeOffset),
                         static_cast<float>(s.Y), 1, 1, 0, 0, 0, kWhite, 255);
  }
}

// Enemy shots fall straight down, drawn without the view shake. One that misses keeps
// falling below the screen until the next mission start.
void RunEnemyShots(THostiles& Hostiles, TPlayerState& Player, TShake& Shake, const TScenery& Scenery,
                   const TFrame& Frame) {
  for (TEnemyShot& t : Hostiles.FEnemyShots) {
    if (t.Gone) continue;
    t.Y += t.Speed;
    const TRect Source{10 * t.Frame, 0, 10 * t.Frame + 10, 20};
    Frame.Sprites.DrawSprite(slBullet, Source, static_cast<float>(t.X), static_cast<float>(t.Y),
                         1, 1, 0, 0, 0, kWhite, 255);
    if (Distance({t.X, t.Y}, {Player.FPlayerX + 64, Player.FPlayerY + 32}) < kCatchRadius) {
      Player.FHealth -= t.Damage;
      StartShake(Shake, Frame.Clock, Scenery.FScrollSpeed * 3, 1000);
      t.Gone = true;
      const int32_t FlashX = t.X + Frame.Random.Random(20) - 10 + Shake.FShakeOffset;
      const int32_t FlashY = t.Y + Frame.Random.Random(20) - 10;
      Frame.Sprites.DrawTexture(slHitFlash, 255, static_cast<float>(FlashX),
                            static_cast<float>(FlashY));
    }
  }
}

// Bonuses fall 5 px per frame faster than the enemy that dropped them. Repair above
// half health fills up silently; at half or below it adds 50 and says so.
void RunBonuses(THostiles& Hostiles, TPlayerState& Player, TScore& Score, THud& Hud, const TShake& Shake,
                const TFrame& Frame) {
  static const std::string Repaired = W1257("Lidmašīna atjaunota!");
  static const std::string Earned = W1257("Tu nopelniji 100 Latus");
  for (TBonus& b : Hostiles.FBonuses) {
    if (b.Taken) continue;
    b.Y = b.Y + b.Speed + 5;
    const TRect Source{64 * b.Kind, 0, 64 * b.Kind + 64, 64};
    Frame.Sprites.DrawSprite(slBonus, Source, static_cast<float>(b.X + Shake.FShakeOffset),
                         static_cast<float>(b.Y), 1, 1, 0, 0, 0, kWhite, 255);
    if (Distance({b.X + 32, b.Y + 32}, {Player.FPlayerX + 64, Player.FPlayerY + 32}) < kCatchRadius) {
      switch (b.Kind) {
        case 0:
          if (Player.FHealth > 50) {
            Player.FHealth = 100;
          } else {
            Player.FHealth += 50;
            ShowInfoText(Hud, Frame.Clock, Repaired);
          }
          break;
        case 1:
          Score.FPoints += 100;
          ShowInfoText(Hud, Frame.Clock, Earned);
          break;
        case 2:
          Score.FSpecialCount += 1;
          break;
        default:
          break;
      }
      b.Taken = true;
    }
    if (b.Y > 600) b.Taken = true;
  }
}

}  // namespace korvala
