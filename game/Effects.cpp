// Explosions, smoke puffs and debris: decoration that never touches play. Entries are
// appended and never removed during a mission; a finished one is skipped (explosions by
// their age, smoke and debris by their Dead flag). Smoke and debris exist only with
// high graphics.
#include <algorithm>

#include "services/Random.h"
#include "game/Headings.h"
#include "game/Stages.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"

namespace korvala {

namespace {

constexpr uint32_t kExplosionLife = 400;  // ms; a frame lasts 100 ms
constexpr uint32_t kDebrisLife = 700;     // ms
constexpr uint32_t kDebrisStep = 20;      // ms between motion steps
constexpr uint32_t kSmokeStep = 30;       // ms between growth steps

// Truncation towards zero, as every stored effect coordinate is made.
int32_t Trunc(double V) { return static_cast<int32_t>(V); }

}  // namespace

void SpawnExplosion(TEffects& Effects, IClock& Clock, double X, double Y) {
  Effects.FExplosions.push_back({Clock.TickCount(), Trunc(X), Trunc(Y)});
}

void SpawnSmoke(TEffects& Effects, const TFrame& Frame, double X, double Y, double MaxSize) {
  if (!Frame.HighGraphics) return;
  TSmokePuff& P = Effects.FSmoke.emplace_back();
  P.X = Trunc(X);
  P.Y = Trunc(Y);
  P.LastTick = Frame.Clock.TickCount();
  P.Size = 30;
  P.Angle = Frame.Random.Random(360);
  P.MaxSize = Trunc(MaxSize);
}

void SpawnDebris(TEffects& Effects, const TFrame& Frame, double X, double Y, double Heading, double Speed) {
  if (!Frame.HighGraphics) return;
  TDebris& D = Effects.FDebris.emplace_back();
  D.X = Trunc(X);
  D.Y = Trunc(Y);
  D.Heading = Trunc(Heading);
  D.Spin = Frame.Random.Random(360);
  D.Frame = Frame.Random.Random(3);
  D.Speed = Trunc(Speed);
  D.StartTick = Frame.Clock.TickCount();
  D.LastTick = 0;
}

// A piece that runs out of time still moves, trails smoke and is drawn in that frame.
// Its spin grows by its heading in radians with every step.
void RunDebris(TEffects& Effects, const TShake& Shake, const TFrame& Frame) {
  for (size_t i = 0; i < Effects.FDebris.size(); ++i) {
    TDebris& D = Effects.FDebris[i];
    if (D.Dead) continue;
    const uint32_t Now = Frame.Clock.TickCount();
    if (Now - D.StartTick > kDebrisLife) D.Dead = true;
    if (Now - D.LastTick > kDebrisStep) {
      D.X = Trunc(HeadingSine(D.Heading) * D.Speed + D.X);
      D.Y = Trunc(HeadingCosine(D.Heading) * D.Speed + D.Y);
      D.Spin = Trunc(D.Spin + D.Heading * kDegToRad);
      D.LastTick = Now;
      D.Y += 10;  // the fall on top of the flight
    }
    SpawnSmoke(Effects, Frame, D.X, D.Y, 40);
    Frame.Sprites.DrawSprite(slParts, {20 * D.Frame, 0, 20 * D.Frame + 20, 20},
                         static_cast<float>(D.X + Shake.FShakeOffset), static_cast<float>(D.Y), 1,
                         1, 10, 10, static_cast<float>(D.Spin), kWhite, 255);
  }
}

// A puff grows and sinks one step per frame, fading as it grows; it shows only while
// smaller than its MaxSize and is finished once past full size. The opacity stops at 0
// so that a puff allowed past full size could not wrap round to opaque.
void RunSmoke(TEffects& Effects, const TShake& Shake, const TFrame& Frame) {
  // The list only grows during a mission and mostly holds dead puffs: drawing cannot
  // change it, so its end is read once and a dead puff costs one test.
  for (TSmokePuff& P : Effects.FSmoke) {
    if (P.Dead) continue;
    const uint32_t Now = Frame.Clock.TickCount();
    if (Now - P.LastTick > kSmokeStep) {
      P.Size += 2;
      P.LastTick = Now;
      P.Y += 10;
    }
    if (P.Size > 100) P.Dead = true;
    if (P.MaxSize > P.Size) {
      const float F = static_cast<float>(P.Size / 100.0);
      Frame.Sprites.DrawSprite(slSmoke, {0, 0, 50, 50}, static_cast<float>(P.X + Shake.FShakeOffset),
                           static_cast<float>(P.Y), F, F, 25 * F, 25 * F,
                           static_cast<float>(P.Angle), kWhite,
                           static_cast<uint8_t>(std::max(0, 200 - 2 * P.Size)));
    }
  }
}

// Each live explosion is turned to a new random angle every frame.
void RunExplosions(const TEffects& Effects, const TShake& Shake, const TFrame& Frame) {
  for (size_t i = 0; i < Effects.FExplosions.size(); ++i) {
    const TExplosion& E = Effects.FExplosions[i];
    const uint32_t Age = Frame.Clock.TickCount() - E.StartTick;
    if (Age >= kExplosionLife) continue;
    const int32_t K = static_cast<int32_t>(Age / 100);
    Frame.Sprites.DrawSprite(slExplode, {128 * K, 0, 128 * K + 128, 128},
                         static_cast<float>(E.X + Shake.FShakeOffset), static_cast<float>(E.Y), 1, 1,
                         64, 64, static_cast<float>(Frame.Random.Random(360)), kWhite, 255);
  }
}

}  // namespace korvala
