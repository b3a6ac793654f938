// The game's state, one struct per subsystem and lifetime, and the aggregate that holds
// them all (TGameState). Its Visit lists every field once more, in the order the state
// stream holds them: one list serves writing, reading and digesting (shell/GameState).
// A field that is no game state is named by IO.Unrecorded, so that every field appears
// in the visit; a test holds every struct to that.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Catalogue.h"
#include "game/GameTypes.h"
#include "services/Random.h"

namespace korvala {

// What the frame procedure does each frame (values of FMode).
enum TMode : int32_t { mdIntro = 0, mdMenus = 1, mdGame = 2 };

// The menu screens (values of FScreen).
enum TScreenId : int32_t {
  scNone = 0,  // before the intro has ended
  scMain = 1,
  scProfiles = 2,
  scMails = 3,
  scMissionStart = 5,
  scStatistics = 7,
  scThanks = 999,
};

// A frame is drawn when more than this many ms have passed since the last one.
inline constexpr uint32_t kFrameGap = 34;

// The frame cycle and the top-level modes: whole run.
struct TFlow {
  int32_t FMode = mdIntro;      // a TMode
  int32_t FScreen = scNone;     // current menu screen, a TScreenId
  bool FPaused = false;         // a game is suspended into the menus
  bool FStopped = false;        // the program is closing: DoFrame returns at once
  uint32_t FLastFrameTick = 0;  // tick count right after the last drawn frame
  uint32_t FIntroStart = 0;     // tick count at which the intro started

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(FMode);
    IO.I32(FScreen);
    IO.Bool(FPaused);
    IO.Bool(FStopped);
    IO.U32(FLastFrameTick);
    IO.U32(FIntroStart);
  }
};

// The menus and their input.
struct TMenuState {
  int32_t FHoverItem = 0;       // active area under the mouse, 0 none
  int32_t FMouseX = 0;
  int32_t FMouseY = 0;
  int32_t FHoverAnswer = -1;    // answer row under the mouse on the mails screen
  int32_t FAnswerCount = 0;     // answers of the mail last drawn
  int32_t FChosenMission = 0;
  uint32_t FGunCycleTick = 0;   // when "W"/"Q" last had their chance to act

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(FHoverItem);
    IO.I32(FMouseX);
    IO.I32(FMouseY);
    IO.I32(FHoverAnswer);
    IO.I32(FAnswerCount);
    IO.I32(FChosenMission);
    IO.U32(FGunCycleTick);
  }
};

// What config.ini holds for the run. Values are kept as read, without range checks:
// a volume above 100 or a profile number outside 1..8 is passed on as it is.
struct TSettings {
  int32_t FVolume = 100;       // 0..100, applied to the sounds at start-up
  bool FMute = false;          // every sound silent
  bool FFullScreen = false;
  int32_t FScale = 1;          // the window's integer scale; 0 the largest that fits
  bool FHighGraphics = true;   // detail pictures, water, terrain, clouds, smoke, debris
  int32_t FProfile = 1;        // current profile number
  bool FJoystick = false;      // read and kept; nothing uses it
  int32_t FProgress = 0;       // index of the current profile's mail

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(FVolume);
    IO.Bool(FMute);
    IO.Bool(FFullScreen);
    IO.Unrecorded(FScale);  // how this run's window is shown; a replay picks its own
    IO.Bool(FHighGraphics);
    IO.I32(FProfile);
    IO.Bool(FJoystick);
    IO.I32(FProgress);
  }
};

// The campaign as the catalogue builds it. Only which steps a mission has entered
// changes during a run; the stream keeps those flags at the end of the runner's group.
struct TCampaign {
  std::vector<TMail> FMails;
  std::vector<TMission> FMissions;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.Unrecorded(FMails);  // fixed by the catalogue
    IO.Flags(FMissions);
  }
};

// The mission script runner: where the mission's script stands and what waits for
// launch. A mission starts at the chosen mission's first step with nothing queued.
struct TRunner {
  int32_t FMission = 0;
  int32_t FStep = 0;
  bool FStepTiming = false;
  std::vector<int32_t> FSpawnQueue;  // enemy kinds waiting for launch
  int32_t FLaunchCursor = -1;        // last launched entry of FSpawnQueue; -1 none
};

// When the runner's timed step and its launches happened, and the gap it keeps between
// launches. A new mission starts from them as the last one left them.
struct TWaveTiming {
  uint32_t FStepStart = 0;
  int32_t FLaunchGap = 0;
  uint32_t FLastLaunchTick = 0;
  uint32_t FLastAttackTick = 0;
};

// The scrolling background and the values the script sets for it.
struct TScenery {
  int32_t FWaterY = 0;
  std::array<TTerrainPatch, 101> FTerrain{};
  std::array<TCloud, 101> FClouds{};
  int32_t FScrollSpeed = 0;
  int32_t FCloudAlpha = 0;
  int32_t FCloudAlphaRange = 0;
  int32_t FCloudKind = 0;
  int32_t FTerrainCount = 0;
  int32_t FTerrainKind = 0;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(FWaterY);
    IO.Array(FTerrain, [&](TTerrainPatch& P) { P.Visit(IO); });
    IO.Array(FClouds, [&](TCloud& C) { C.Visit(IO); });
    IO.I32(FScrollSpeed);
    IO.I32(FCloudAlpha);
    IO.I32(FCloudAlphaRange);
    IO.I32(FCloudKind);
    IO.I32(FTerrainCount);
    IO.I32(FTerrainKind);
  }
};

// The view shake: a decaying sideways offset of the world's objects.
struct TShake {
  int32_t FShakeOffset = 0;
  bool FShaking = false;
  uint32_t FShakeStart = 0;
  int32_t FShakeAmplitude = 0;
  int32_t FShakeDuration = 0;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.I32(FShakeOffset);
    IO.Bool(FShaking);
    IO.U32(FShakeStart);
    IO.I32(FShakeAmplitude);
    IO.I32(FShakeDuration);
  }
};

// The player's plane in one mission: it starts at the bottom of the screen, whole and
// still, with no shot fired.
struct TPlayerState {
  int32_t FPlayerX = 336;
  int32_t FPlayerY = 536;
  int32_t FPlayerVX = 0;
  int32_t FPlayerVY = 0;
  int32_t FHealth = 100;
  bool FPlayerDead = false;
  std::vector<TShot> FShots;
  int32_t FMissionHits = 0;  // shots of this mission that hit; the statistics show them

  template <typename TIO>
  void VisitShots(TIO& IO) {
    IO.List(FShots, [&](TShot& S) { S.Visit(IO); }, [](const TShot& S) { return S.Y > -200; });
  }
};

// What the player keeps from mission to mission: the chosen gun and the gun table (a
// mission start only refills the ammunition), the last shot's and the last death's ticks.
struct TPilot {
  uint32_t FDeathTick = 0;
  int32_t FCurrentGun = 0;
  uint32_t FLastFireTick = 0;
  TGunTable FGuns{};

  template <typename TIO>
  void VisitGuns(TIO& IO) {
    IO.Array(FGuns, [&](TGun& G) { G.Visit(IO); });
  }
};

// What comes at the player: enemies, their shots, and the bonuses they drop.
struct THostiles {
  std::vector<TEnemy> FEnemies;
  std::vector<TEnemyShot> FEnemyShots;
  std::vector<TBonus> FBonuses;

  template <typename TIO>
  void VisitEnemies(TIO& IO) {
    IO.List(FEnemies, [&](TEnemy& E) { E.Visit(IO); }, [](const TEnemy& E) { return !E.Gone; });
  }
  template <typename TIO>
  void VisitEnemyShots(TIO& IO) {
    IO.List(FEnemyShots, [&](TEnemyShot& S) { S.Visit(IO); }, [](const TEnemyShot& S) { return !S.Gone; });
  }
  template <typename TIO>
  void VisitBonuses(TIO& IO) {
    IO.List(FBonuses, [&](TBonus& B) { B.Visit(IO); }, [](const TBonus& B) { return !B.Taken; });
  }
};

// Explosions, smoke and debris: decoration that never touches play.
struct TEffects {
  std::vector<TExplosion> FExplosions;
  std::vector<TSmokePuff> FSmoke;
  std::vector<TDebris> FDebris;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.List(FExplosions, [&](TExplosion& E) { E.Visit(IO); });
    IO.List(FSmoke, [&](TSmokePuff& P) { P.Visit(IO); }, [](const TSmokePuff& P) { return !P.Dead; });
    IO.List(FDebris, [&](TDebris& D) { D.Visit(IO); }, [](const TDebris& D) { return !D.Dead; });
  }
};

// The counters of the whole run.
struct TScore {
  int32_t FPoints = 0;        // money; never reset
  int32_t FHits = 0;          // player shots that hit; never reset
  int32_t FSpecialCount = 0;  // "E" barrages available
};

// The HUD's own state: the ticker and the health gauge's shown value.
struct THud {
  std::string FInfoText;  // the ticker's message, Windows-1257
  uint32_t FInfoTick = 0;
  int32_t FShownHealth = 0;

  template <typename TIO>
  void Visit(TIO& IO) {
    IO.Str(FInfoText);
    IO.U32(FInfoTick);
    IO.I32(FShownHealth);
  }
};

// What one mission lives with: StartMission replaces it whole by a fresh one, so each
// of these starts a mission at the value its field is declared with.
struct TMissionState {
  TRunner Runner;
  TPlayerState Player;
  THostiles Hostiles;
  TEffects Effects;
};

// The groups of the state stream, in stream order (each one's fields: TGameState::Visit).
enum TStateGroup : uint8_t {
  sgModes,
  sgMenus,
  sgSettings,
  sgRunner,
  sgScenery,
  sgShake,
  sgPlayer,
  sgGuns,
  sgShots,
  sgEnemies,
  sgEnemyShots,
  sgBonuses,
  sgEffects,
  sgCounters,
  sgRandom,
  sgStateGroups,
};

// The whole game state, grouped by how long it lives: what lasts the run, then the
// mission that StartMission begins afresh.
struct TGameState {
  TFlow Flow;
  TMenuState Menus;
  TSettings Settings;  // and the profile's progress, from config.ini
  TCampaign Campaign;
  TWaveTiming Waves;
  TPilot Pilot;
  TScore Score;
  TScenery Scenery;
  TShake Shake;
  THud Hud;
  TRandom Random;  // the program's one generator
  TMissionState Mission;

  // The state stream's groups, each with its name and its fields in stream order: one
  // list serves writing, reading and digesting (shell/GameState), and naming the
  // groups. Where a group holds fields of both lifetimes it names them one by one, in
  // the order recordings hold them. Adding a field here adds it to the stream, the
  // digest and the reader at once; the format version must then change.
  template <typename TIO>
  void Visit(TIO& IO) {
    TRunner& Runner = Mission.Runner;
    TPlayerState& Player = Mission.Player;
    IO.Group(sgModes, "modes", [&] { Flow.Visit(IO); });
    IO.Group(sgMenus, "menus", [&] { Menus.Visit(IO); });
    IO.Group(sgSettings, "settings", [&] { Settings.Visit(IO); });
    IO.Group(sgRunner, "runner", [&] {
      IO.I32(Runner.FMission);
      IO.I32(Runner.FStep);
      IO.Bool(Runner.FStepTiming);
      IO.U32(Waves.FStepStart);
      IO.List(Runner.FSpawnQueue, [&](int32_t& Kind) { IO.I32(Kind); });
      IO.I32(Runner.FLaunchCursor);
      IO.I32(Waves.FLaunchGap);
      IO.U32(Waves.FLastLaunchTick);
      IO.U32(Waves.FLastAttackTick);
      Campaign.Visit(IO);
    });
    IO.Group(sgScenery, "scenery", [&] { Scenery.Visit(IO); });
    IO.Group(sgShake, "shake", [&] { Shake.Visit(IO); });
    IO.Group(sgPlayer, "player", [&] {
      IO.I32(Player.FPlayerX);
      IO.I32(Player.FPlayerY);
      IO.I32(Player.FPlayerVX);
      IO.I32(Player.FPlayerVY);
      IO.I32(Player.FHealth);
      IO.Bool(Player.FPlayerDead);
      IO.U32(Pilot.FDeathTick);
      IO.I32(Pilot.FCurrentGun);
      IO.U32(Pilot.FLastFireTick);
    });
    IO.Group(sgGuns, "guns", [&] { Pilot.VisitGuns(IO); });
    IO.Group(sgShots, "shots", [&] { Player.VisitShots(IO); });
    IO.Group(sgEnemies, "enemies", [&] { Mission.Hostiles.VisitEnemies(IO); });
    IO.Group(sgEnemyShots, "enemy shots", [&] { Mission.Hostiles.VisitEnemyShots(IO); });
    IO.Group(sgBonuses, "bonuses", [&] { Mission.Hostiles.VisitBonuses(IO); });
    IO.Group(sgEffects, "effects", [&] { Mission.Effects.Visit(IO); });
    IO.Group(sgCounters, "counters", [&] {
      IO.I32(Score.FPoints);
      IO.I32(Score.FHits);
      IO.I32(Player.FMissionHits);
      IO.I32(Score.FSpecialCount);
      Hud.Visit(IO);
    });
    IO.Group(sgRandom, "random", [&] { IO.Random(Random); });
  }
};

}  // namespace korvala
