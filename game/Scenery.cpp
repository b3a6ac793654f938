// The scrolling background: water, rotated terrain patches and the clouds over them,
// moved and drawn with high graphics only; and the view shake, a decaying sideways
// offset that the game frame adds to the x of the world's objects.
#include "services/Random.h"
#include "game/Stages.h"
#include "render/DXDirect3DSprites.h"
#include "services/Clock.h"

namespace korvala {

// A running shake is simply replaced.
void StartShake(TShake& Shake, IClock& Clock, int32_t Amplitude, int32_t Duration) {
  Shake.FShakeStart = Clock.TickCount();
  Shake.FShakeAmplitude = Amplitude;
  Shake.FShaking = true;
  Shake.FShakeDuration = Duration;
}

// Every cloud and terrain patch at a new random place with the current scenery values.
// A patch at or beyond Scenery.FTerrainCount keeps the visibility it had.
void ScatterScenery(TScenery& Scenery, TRandom& Random) {
  for (TCloud& C : Scenery.FClouds) {
    C.X = Random.Random(1000) - 100;
    C.Y = Random.Random(700) - 100;
    C.Speed = Random.Random(2) + 5;
    C.Alpha = Random.Random(Scenery.FCloudAlphaRange) + Scenery.FCloudAlpha;
    C.Scale10 = Random.Random(10) + 5;
    C.Kind = Scenery.FCloudKind;
  }
  for (int32_t i = 0; i < static_cast<int32_t>(Scenery.FTerrain.size()); ++i) {
    TTerrainPatch& P = Scenery.FTerrain[static_cast<size_t>(i)];
    P.X = Random.Random(600) - 100;
    P.Y = Random.Random(700) - 100;
    P.Angle = Random.Random(360);
    P.Column = Random.Random(4);
    if (i < Scenery.FTerrainCount) P.Visible = true;
    P.Row = Scenery.FTerrainKind;
  }
}

// The offset is random between 0 and an amplitude that shrinks linearly to 0 over the
// duration, and only ever positive: the world jumps to the right.
void UpdateShake(TShake& Shake, const TFrame& Frame) {
  if (!Shake.FShaking) return;
  const uint32_t Elapsed = Frame.Clock.TickCount() - Shake.FShakeStart;
  if (static_cast<int64_t>(Elapsed) < static_cast<int64_t>(Shake.FShakeDuration)) {
    const double Left = static_cast<double>(Shake.FShakeDuration) - static_cast<double>(Elapsed);
    Shake.FShakeOffset = Frame.Random.Random(static_cast<int32_t>(Left / Shake.FShakeDuration * Shake.FShakeAmplitude));
  } else {
    Shake.FShaking = false;
    Shake.FShakeOffset = 0;
  }
}

// Water and terrain move together at Scenery.FScrollSpeed + 2 px per frame. A patch that has
// left the bottom comes back at the top with the current terrain values, so a new
// scenery takes effect patch by patch.
void RunWaterAndTerrain(TScenery& Scenery, const TShake& Shake, const TFrame& Frame) {
  // Reset to 0 rather than subtracting 1200: when the water had passed 1200 by a few
  // pixels the pattern jumps by that much, which the picture's repeat hides.
  if (Scenery.FWaterY > 1199) Scenery.FWaterY = 0;
  Scenery.FWaterY += Scenery.FScrollSpeed + 2;
  const auto Offset = static_cast<float>(Shake.FShakeOffset);
  Frame.Sprites.DrawTexture(slWater, 255, Offset - 100, static_cast<float>(Scenery.FWaterY - 1200));
  Frame.Sprites.DrawTexture(slWater, 255, Offset - 100, static_cast<float>(Scenery.FWaterY));

  for (int32_t i = 0; i < static_cast<int32_t>(Scenery.FTerrain.size()); ++i) {
    TTerrainPatch& P = Scenery.FTerrain[static_cast<size_t>(i)];
    if (P.Y > 600) {
      P.Visible = i < Scenery.FTerrainCount;
      P.Y = -400;
      P.X = Frame.Random.Random(600) - 100;
      P.Angle = Frame.Random.Random(360);
      P.Column = Frame.Random.Random(4);
      P.Row = Scenery.FTerrainKind;
    } else {
      P.Y += Scenery.FScrollSpeed + 2;
    }
    if (!P.Visible) continue;
    const TRect Cell{400 * P.Column, 400 * P.Row, 400 * P.Column + 400, 400 * P.Row + 400};
    // The angle is a whole number handed over as radians: only a random rotation.
    Frame.Sprites.DrawSprite(slTerrain, Cell, static_cast<float>(P.X + Shake.FShakeOffset),
                         static_cast<float>(P.Y), 1, 1, 200, 200, static_cast<float>(P.Angle),
                         kWhite, 255);
  }
  Frame.Sprites.MarkBackground();  // the display may keep and scroll this picture
}

// The weather layer over every world object, drawn without the shake. All 101 clouds
// are always drawn; the scenery sets only their opacity and picture.
void RunClouds(TScenery& Scenery, const TFrame& Frame) {
  for (TCloud& C : Scenery.FClouds) {
    if (C.Y > 600) {
      C.Y = -200;
      C.X = Frame.Random.Random(1000) - 100;
      C.Speed = Frame.Random.Random(2) + 5;
      C.Alpha = Frame.Random.Random(Scenery.FCloudAlphaRange) + Scenery.FCloudAlpha;
      C.Scale10 = Frame.Random.Random(10) + 5;
      C.Kind = Scenery.FCloudKind;
    } else {
      C.Y += C.Speed + Scenery.FScrollSpeed;
    }
    const TRect Cell{200 * C.Kind, 0, 200 * C.Kind + 200, 200};
    const float Scale = static_cast<float>(C.Scale10) / 10;
    Frame.Sprites.DrawSprite(slClouds, Cell, static_cast<float>(C.X), static_cast<float>(C.Y), Scale,
                         Scale, 50, 50, 0, kWhite, static_cast<uint8_t>(C.Alpha & 0xFF));
  }
}

}  // namespace korvala
