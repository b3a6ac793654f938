// Player shots, enemy shots and bonuses: movement, hits, pick-ups, drawing.
#include <cmath>
#include <string>

#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/Win1257.h"
#include "render/DXDirect3DSprites.h"
#include "shell/Form1.h"

namespace korvala {
namespace {

constexpr int32_t kSlotHitFlash = 3;
constexpr int32_t kSlotBullet = 4;
constexpr int32_t kSlotBonus = 13;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kShotGone = -200;      // a player shot is active while its y is above this
constexpr int32_t kShotFinished = -500;  // where a hit puts a non-piercing shot
constexpr double kCatchRadius = 50;      // enemy shots on the plane, bonuses picked up

const std::string& ExplodeSound() {
  static const std::string Name = "explode";
  return Name;
}

}  // namespace

// Squares summed in 64 bits: far-apart points give their true distance rather than a
// wrapped 32-bit sum.
double TForm1::Distance(TPoint A, TPoint B) {
  const int64_t DX = int64_t{A.X} - B.X, DY = int64_t{A.Y} - B.Y;
  return std::sqrt(static_cast<double>(DX * DX + DY * DY));
}

void TForm1::SpawnEnemyShot(int32_t X, int32_t Y, int32_t Speed, int32_t Damage, int32_t Frame) {
  Hostiles.FEnemyShots.push_back(TEnemyShot{X, Y, Speed, Damage, Frame, false});
}

// The generator is seeded again from the clock first, as at start-up. Kinds: 40 %
// repair, 30 % money, 30 % barrage.
void TForm1::SpawnBonus(double X, double Y, double Speed) {
  FRandom.Randomize(FClock);
  const int32_t r = FRandom.Random(10);
  const int32_t Kind = r < 4 ? 0 : r < 7 ? 1 : 2;
  Hostiles.FBonuses.push_back(TBonus{static_cast<int32_t>(X), static_cast<int32_t>(Y),
                            static_cast<int32_t>(Speed), Kind, false});
}

// Each active shot is tested against every enemy, in list order. A non-piercing shot
// is finished by its first hit: moved to -500, where the tests against the remaining
// enemies fail. A piercing one hits every enemy within reach, frame after frame. A
// finished shot still trails, moves and is drawn in this frame.
void TForm1::RunPlayerShots() {
  for (TShot& s : Player.FShots) {
    if (s.Y <= kShotGone) continue;
    const TGun& g = Player.FGuns[static_cast<size_t>(s.Gun)];
    for (TEnemy& e : Hostiles.FEnemies) {
      const TPoint Target{static_cast<int32_t>(e.X + 32), static_cast<int32_t>(e.Y + 32)};
      if (!(Distance({s.X, s.Y}, Target) < g.HitRadius) || e.Gone) continue;
      if (!g.Pierces) s.Y = kShotFinished;
      Score.FHits += 1;
      Score.FMissionHits += 1;
      e.Burning = true;
      e.HitPoints -= g.Damage;
      const double FlashX = e.X + FRandom.Random(20) - 10 + Shake.FShakeOffset;
      const double FlashY = e.Y + FRandom.Random(20) - 10;
      FSprites->DrawTexture(kSlotHitFlash, 255, static_cast<float>(FlashX),
                            static_cast<float>(FlashY));
      const double SmokeX = e.X + FRandom.Random(20) - 10;
      const double SmokeY = e.Y + FRandom.Random(20) - 10;
      SpawnSmoke(SmokeX, SmokeY, 20);
      if (e.HitPoints <= 0) {
        SpawnExplosion(e.X, e.Y);
        if (FRandom.Random(15) == 0) SpawnBonus(e.X, e.Y, e.Speed);
        PlaySound(ExplodeSound());
        const int32_t Pieces = 8 + FRandom.Random(10);
        for (int32_t i = 0; i < Pieces; ++i) {
          const int32_t Heading = FRandom.Random(360);
          const int32_t Speed = FRandom.Random(10) + e.Speed;
          SpawnDebris(e.X, e.Y, Heading, Speed);
        }
        e.Y = 700;
        e.Gone = true;
        Score.FPoints += e.Reward;
      }
    }
    if (s.Trail) SpawnSmoke(s.X - 4, s.Y + 10, 70);
    s.Y -= g.ShotSpeed;
    if (g.Wobble) s.X = s.X + FRandom.Random(g.Spread) - g.Spread / 2;
    const TRect Source{10 * s.Gun, 0, 10 * s.Gun + 10, 20};
    FSprites->DrawSprite(kSlotBullet, Source, static_cast<float>(s.X + Shake.FShakeOffset),
                         static_cast<float>(s.Y), 1, 1, 0, 0, 0, kWhite, 255);
  }
}

// Enemy shots fall straight down, drawn without the view shake. One that misses keeps
// falling below the screen until the next mission start.
void TForm1::RunEnemyShots() {
  for (TEnemyShot& t : Hostiles.FEnemyShots) {
    if (t.Gone) continue;
    t.Y += t.Speed;
    const TRect Source{10 * t.Frame, 0, 10 * t.Frame + 10, 20};
    FSprites->DrawSprite(kSlotBullet, Source, static_cast<float>(t.X), static_cast<float>(t.Y),
                         1, 1, 0, 0, 0, kWhite, 255);
    if (Distance({t.X, t.Y}, {Player.FPlayerX + 64, Player.FPlayerY + 32}) < kCatchRadius) {
      Player.FHealth -= t.Damage;
      StartShake(Scenery.FScrollSpeed * 3, 1000);
      t.Gone = true;
      const int32_t FlashX = t.X + FRandom.Random(20) - 10 + Shake.FShakeOffset;
      const int32_t FlashY = t.Y + FRandom.Random(20) - 10;
      FSprites->DrawTexture(kSlotHitFlash, 255, static_cast<float>(FlashX),
                            static_cast<float>(FlashY));
    }
  }
}

// Bonuses fall 5 px per frame faster than the enemy that dropped them. Repair above
// half health fills up silently; at half or below it adds 50 and says so.
void TForm1::RunBonuses() {
  static const std::string Repaired = W1257("Lidmašīna atjaunota!");
  static const std::string Earned = W1257("Tu nopelniji 100 Latus");
  for (TBonus& b : Hostiles.FBonuses) {
    if (b.Taken) continue;
    b.Y = b.Y + b.Speed + 5;
    const TRect Source{64 * b.Kind, 0, 64 * b.Kind + 64, 64};
    FSprites->DrawSprite(kSlotBonus, Source, static_cast<float>(b.X + Shake.FShakeOffset),
                         static_cast<float>(b.Y), 1, 1, 0, 0, 0, kWhite, 255);
    if (Distance({b.X + 32, b.Y + 32}, {Player.FPlayerX + 64, Player.FPlayerY + 32}) < kCatchRadius) {
      switch (b.Kind) {
        case 0:
          if (Player.FHealth > 50) {
            Player.FHealth = 100;
          } else {
            Player.FHealth += 50;
            ShowInfoText(Repaired);
          }
          break;
        case 1:
          Score.FPoints += 100;
          ShowInfoText(Earned);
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
