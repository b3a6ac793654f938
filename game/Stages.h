// The stages of the game frame and the operations they share. Each stage takes the
// state it reads and writes, then the frame; nothing else of the program reaches it.
// Updating and drawing are interleaved: the order of the generator's draws depends on
// it, so the form runs the stages in exactly this order (shell/Form1.cpp, RunGameFrame).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Types.h"
#include "game/Frame.h"
#include "game/State.h"

namespace korvala {

// What the script runner asks of the program in a frame.
struct TScriptReport {
  std::optional<int32_t> Progress;  // a "JUMP" step: the profile's progress to store
  TScreenId EndScreen = scNone;     // "END" or "END_DEMO": the mission is over, show this
};

// ---- The stages, in the order the frame runs them ----
TScriptReport RunMissionScript(TRunner& Runner, TWaveTiming& Waves, TCampaign& Campaign, TScenery& Scenery,
                               THud& Hud, THostiles& Hostiles, const TFrame& Frame);            // Runner.cpp
void MovePlayer(TPlayerState& Player, const TFrame& Frame);                               // Player.cpp
void UpdateShake(TShake& Shake, const TFrame& Frame);                                           // Scenery.cpp
void RunWaterAndTerrain(TScenery& Scenery, const TShake& Shake, const TFrame& Frame);           // Scenery.cpp
void FirePlayerGun(TPlayerState& Player, TPilot& Pilot, const TFrame& Frame);                   // Player.cpp
void RunEnemies(THostiles& Hostiles, TPlayerState& Player, TEffects& Effects, TShake& Shake,
                const TScenery& Scenery, const TFrame& Frame);                                  // Enemies.cpp
void RunPlayerShots(TPlayerState& Player, const TPilot& Pilot, THostiles& Hostiles, TEffects& Effects,
                    TScore& Score, const TShake& Shake, const TFrame& Frame);                                 // Projectiles.cpp
void RunEnemyShots(THostiles& Hostiles, TPlayerState& Player, TShake& Shake, const TScenery& Scenery,
                   const TFrame& Frame);                                                        // Projectiles.cpp
void RunDebris(TEffects& Effects, const TShake& Shake, const TFrame& Frame);                    // Effects.cpp
void RunBonuses(THostiles& Hostiles, TPlayerState& Player, TScore& Score, THud& Hud, const TShake& Shake,
                const TFrame& Frame);                                                           // Projectiles.cpp
void DrawPlayer(const TPlayerState& Player, TEffects& Effects, const TShake& Shake, const TFrame& Frame);  // Player.cpp
void RunSmoke(TEffects& Effects, const TShake& Shake, const TFrame& Frame);                     // Effects.cpp
void RunExplosions(const TEffects& Effects, const TShake& Shake, const TFrame& Frame);          // Effects.cpp
void RunClouds(TScenery& Scenery, const TFrame& Frame);                                         // Scenery.cpp
// (the HUD is drawn here: frontend/Hud.h)
// True when the plane has been down long enough for the statistics to be shown.
bool CheckPlayerDestroyed(TPlayerState& Player, TPilot& Pilot, TShake& Shake, const TFrame& Frame);  // Player.cpp

// ---- Operations the stages share ----
// Puts a message on the ticker and restarts its animation.
void ShowInfoText(THud& Hud, IClock& Clock, const std::string& Text);                     // Runner.cpp
// Restarts the view shake.
void StartShake(TShake& Shake, IClock& Clock, int32_t Amplitude, int32_t Duration);       // Scenery.cpp
void ScatterScenery(TScenery& Scenery, TRandom& Random);                                  // Scenery.cpp
void SpawnEnemy(THostiles& Hostiles, TRandom& Random, int32_t Kind);                      // Enemies.cpp
double Distance(TPoint A, TPoint B);                                                      // Projectiles.cpp
void SpawnEnemyShot(THostiles& Hostiles, int32_t X, int32_t Y, int32_t Speed, int32_t Damage, int32_t Frame);
void SpawnBonus(THostiles& Hostiles, const TFrame& Frame, double X, double Y, double Speed);    // Projectiles.cpp
void SpawnExplosion(TEffects& Effects, IClock& Clock, double X, double Y);                // Effects.cpp
void SpawnSmoke(TEffects& Effects, const TFrame& Frame, double X, double Y, double MaxSize);    // Effects.cpp
void SpawnDebris(TEffects& Effects, const TFrame& Frame, double X, double Y, double Heading, double Speed);

}  // namespace korvala
