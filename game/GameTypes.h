// The records of play: the player's guns and shots, enemies, their shots, bonuses and
// the effects. Plain records in growable lists; a mission start empties the lists,
// and during a mission they only grow. Each lists its fields in its Visit in the
// order the state stream holds them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korvala {

// One row of the gun table.
struct TGun {
  int32_t ShotSpeed = 0;     // px the shot climbs per frame
  int32_t Damage = 0;        // enemy hit points removed per hit
  int32_t HitRadius = 0;     // a shot hits an enemy nearer than this
  int32_t FireInterval = 0;  // ms between trigger pulls
  int32_t Ammo = 0;          // trigger pulls left
  int32_t PairOffset = 0;    // sideways distance of each twin shot from the centre line
  int32_t IconLift = 0;      // the HUD's raise of the gun's icon, 0..9
  int32_t Spread = 0;        // width of a wobbling shot's jitter
  bool Pierces = false;      // a hit does not stop the shot
  bool Twin = false;         // two shots side by side per pull
  bool Trail = false;        // the shots leave smoke
  bool Wobble = false;       // the shots jitter sideways every frame

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(ShotSpeed);
    IO.I32(Damage);
    IO.I32(HitRadius);
    IO.I32(FireInterval);
    IO.I32(Ammo);
    IO.I32(PairOffset);
    IO.I32(IconLift);
    IO.I32(Spread);
    IO.Bool(Pierces);
    IO.Bool(Twin);
    IO.Bool(Trail);
    IO.Bool(Wobble);
  }
};

using TGunTable = std::array<TGun, 5>;

// The guns as the program starts with them.
TGunTable InitialGuns();
// Ammunition each gun gets at every mission start.
inline constexpr std::array<int32_t, 5> kMissionAmmo = {200, 500, 300, 200, 10};

// Radians in a degree: a debris piece's spin grows by its heading in radians, and its
// direction is the sine and cosine of the heading times this (game/Headings.h).
inline constexpr double kDegToRad = 0.017453292519943295769;

struct TShot {
  int32_t X = 0;  // left edge of the 10 px wide picture
  int32_t Y = 0;  // top edge; active while above -200
  int32_t Gun = 0;
  bool Trail = false;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(X);
    IO.I32(Y);
    IO.I32(Gun);
    IO.Bool(Trail);
  }
};

struct TEnemy {
  int32_t AimOffset = 0;
  int32_t TargetY = 0;
  int32_t HitPoints = 0;
  int32_t Speed = 0;
  int32_t Reward = 0;
  int32_t Kind = 0;
  int32_t Radius = 0;
  uint32_t LastShotTick = 0;
  int32_t FireInterval = 0;
  int32_t Gun = 0;
  double X = 0, Y = 0;
  double VX = 0, VY = 0;
  bool Gone = false;
  bool Burning = false;
  bool Arrived = false;
  bool CanFire = false;
  int32_t ShotSpeed = 0;
  int32_t ShotDamage = 0;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(AimOffset);
    IO.I32(TargetY);
    IO.I32(HitPoints);
    IO.I32(Speed);
    IO.I32(Reward);
    IO.I32(Kind);
    IO.I32(Radius);
    IO.U32(LastShotTick);
    IO.I32(FireInterval);
    IO.I32(Gun);
    IO.F64(X);
    IO.F64(Y);
    IO.F64(VX);
    IO.F64(VY);
    IO.Bool(Gone);
    IO.Bool(Burning);
    IO.Bool(Arrived);
    IO.Bool(CanFire);
    IO.I32(ShotSpeed);
    IO.I32(ShotDamage);
  }
};

struct TEnemyShot {
  int32_t X = 0, Y = 0;
  int32_t Speed = 0;
  int32_t Damage = 0;
  int32_t Frame = 0;
  bool Gone = false;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(X);
    IO.I32(Y);
    IO.I32(Speed);
    IO.I32(Damage);
    IO.I32(Frame);
    IO.Bool(Gone);
  }
};

struct TBonus {
  int32_t X = 0, Y = 0;
  int32_t Speed = 0;
  int32_t Kind = 0;  // 0 repair, 1 money, 2 barrage
  bool Taken = false;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(X);
    IO.I32(Y);
    IO.I32(Speed);
    IO.I32(Kind);
    IO.Bool(Taken);
  }
};

struct TExplosion {
  uint32_t StartTick = 0;
  int32_t X = 0, Y = 0;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.U32(StartTick);
    IO.I32(X);
    IO.I32(Y);
  }
};

struct TSmokePuff {
  int32_t X = 0, Y = 0;
  int32_t Size = 0;
  int32_t MaxSize = 0;
  uint32_t LastTick = 0;
  int32_t Angle = 0;
  bool Dead = false;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(X);
    IO.I32(Y);
    IO.I32(Size);
    IO.I32(MaxSize);
    IO.U32(LastTick);
    IO.I32(Angle);
    IO.Bool(Dead);
  }
};

struct TDebris {
  int32_t X = 0, Y = 0;
  int32_t Spin = 0;
  int32_t Frame = 0;
  int32_t Speed = 0;
  uint32_t LastTick = 0;
  int32_t Heading = 0;
  uint32_t StartTick = 0;
  bool Dead = false;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(X);
    IO.I32(Y);
    IO.I32(Spin);
    IO.I32(Frame);
    IO.I32(Speed);
    IO.U32(LastTick);
    IO.I32(Heading);
    IO.U32(StartTick);
    IO.Bool(Dead);
  }
};

// One of the 101 terrain pictures laid over the water.
struct TTerrainPatch {
  int32_t X = 0, Y = 0;  // top-left before rotation
  int32_t Angle = 0;     // 0..359, handed to the renderer as radians
  int32_t Column = 0;    // picture column 0..3 (cells of 400 x 400)
  int32_t Row = 0;       // picture row
  bool Visible = false;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(X);
    IO.I32(Y);
    IO.I32(Angle);
    IO.I32(Column);
    IO.I32(Row);
    IO.Bool(Visible);
  }
};

// One of the 101 clouds of the weather layer.
struct TCloud {
  int32_t X = 0, Y = 0;
  int32_t Speed = 0;    // own descent, 5 or 6 px per frame
  int32_t Alpha = 0;    // only the low 8 bits are used
  int32_t Scale10 = 0;  // scale in tenths, 5..14
  int32_t Kind = 0;     // picture column (cells of 200 x 200)

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(X);
    IO.I32(Y);
    IO.I32(Speed);
    IO.I32(Alpha);
    IO.I32(Scale10);
    IO.I32(Kind);
  }
};

}  // namespace korvala
