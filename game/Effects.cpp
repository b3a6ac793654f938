// Explosions, smoke puffs and debris: decoration that never touches play. Entries are
// appended and never removed during a mission; a finished one is skipped (explosions by
// their age, smoke and debris by their Dead flag). Smoke and debris exist only with
// high graphics.
#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "render/DXDirect3DSprites.h"
#include "shell/Form1.h"

namespace korvala {

namespace {

constexpr int32_t SlotExplode = 15;  // four 128 x 128 frames side by side
constexpr int32_t SlotSmoke = 16;    // one 50 x 50 puff
constexpr int32_t SlotParts = 17;    // three 20 x 20 debris pictures side by side
constexpr int32_t kWhite = 0xFFFFFF;

constexpr double kDegToRad = 0.017453292519943295769;

constexpr uint32_t kExplosionLife = 400;  // ms; a frame lasts 100 ms
constexpr uint32_t kDebrisLife = 700;     // ms
constexpr uint32_t kDebrisStep = 20;      // ms between motion steps
constexpr uint32_t kSmokeStep = 30;       // ms between growth steps

// Truncation towards zero, as every stored effect coordinate is made.
int32_t Trunc(double V) { return static_cast<int32_t>(V); }

}  // namespace

void TForm1::SpawnExplosion(double X, double Y) {
  Effects.FExplosions.push_back({FClock.TickCount(), Trunc(X), Trunc(Y)});
}

void TForm1::SpawnSmoke(double X, double Y, double MaxSize) {
  if (!Settings.FHighGraphics) return;
  TSmokePuff& P = Effects.FSmoke.emplace_back();
  P.X = Trunc(X);
  P.Y = Trunc(Y);
  P.LastTick = FClock.TickCount();
  P.Size = 30;
  P.Angle = FRandom.Random(360);
  P.MaxSize = Trunc(MaxSize);
}

void TForm1::SpawnDebris(double X, double Y, double Heading, double Speed) {
  if (!Settings.FHighGraphics) return;
  TDebris& D = Effects.FDebris.emplace_back();
  D.X = Trunc(X);
  D.Y = Trunc(Y);
  D.Heading = Trunc(Heading);
  D.Spin = FRandom.Random(360);
  D.Frame = FRandom.Random(3);
  D.Speed = Trunc(Speed);
  D.StartTick = FClock.TickCount();
  D.LastTick = 0;
}

// A piece that runs out of time still moves, trails smoke and is drawn in that frame.
// Its spin grows by its heading in radians with every step.
void TForm1::RunDebris() {
  for (size_t i = 0; i < Effects.FDebris.size(); ++i) {
    TDebris& D = Effects.FDebris[i];
    if (D.Dead) continue;
    const uint32_t Now = FClock.TickCount();
    if (Now - D.StartTick > kDebrisLife) D.Dead = true;
    if (Now - D.LastTick > kDebrisStep) {
      const double Heading = D.Heading * kDegToRad;
      D.X = Trunc(std::sin(Heading) * D.Speed + D.X);
      D.Y = Trunc(std::cos(Heading) * D.Speed + D.Y);
      D.Spin = Trunc(D.Spin + Heading);
      D.LastTick = Now;
      D.Y += 10;  // the fall on top of the flight
    }
    SpawnSmoke(D.X, D.Y, 40);
    FSprites->DrawSprite(SlotParts, {20 * D.Frame, 0, 20 * D.Frame + 20, 20},
                         static_cast<float>(D.X + Shake.FShakeOffset), static_cast<float>(D.Y), 1,
                         1, 10, 10, static_cast<float>(D.Spin), kWhite, 255);
  }
}

// A puff grows and sinks one step per frame, fading as it grows; it shows only while
// smaller than its MaxSize and is finished once past full size. The opacity stops at 0
// so that a puff allowed past full size could not wrap round to opaque.
void TForm1::RunSmoke() {
  for (size_t i = 0; i < Effects.FSmoke.size(); ++i) {
    TSmokePuff& P = Effects.FSmoke[i];
    if (P.Dead) continue;
    const uint32_t Now = FClock.TickCount();
    if (Now - P.LastTick > kSmokeStep) {
      P.Size += 2;
      P.LastTick = Now;
      P.Y += 10;
    }
    if (P.Size > 100) P.Dead = true;
    if (P.MaxSize > P.Size) {
      const float F = static_cast<float>(P.Size / 100.0);
      FSprites->DrawSprite(SlotSmoke, {0, 0, 50, 50}, static_cast<float>(P.X + Shake.FShakeOffset),
                           static_cast<float>(P.Y), F, F, 25 * F, 25 * F,
                           static_cast<float>(P.Angle), kWhite,
                           static_cast<uint8_t>(std::max(0, 200 - 2 * P.Size)));
    }
  }
}

// Each live explosion is turned to a new random angle every frame.
void TForm1::RunExplosions() {
  for (size_t i = 0; i < Effects.FExplosions.size(); ++i) {
    const TExplosion& E = Effects.FExplosions[i];
    const uint32_t Age = FClock.TickCount() - E.StartTick;
    if (Age >= kExplosionLife) continue;
    const int32_t K = static_cast<int32_t>(Age / 100);
    FSprites->DrawSprite(SlotExplode, {128 * K, 0, 128 * K + 128, 128},
                         static_cast<float>(E.X + Shake.FShakeOffset), static_cast<float>(E.Y), 1, 1,
                         64, 64, static_cast<float>(FRandom.Random(360)), kWhite, 255);
  }
}

}  // namespace korvala
