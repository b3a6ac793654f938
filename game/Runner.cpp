// The mission script runner: steps entered and advanced by time, the launch queue.
#include "frontend/Settings.h"
#include "platform/Clock.h"
#include "shell/Form1.h"

namespace korvala {

namespace {

constexpr int32_t kGroupGap = 300;   // ms between launches of a queued group
constexpr int32_t kAttackGap = 150;  // an "ATTACK" append sets the gap to this + Random(250)

// More than Limit ms from Since to Now, the elapsed time taken modulo 2^32. The limit is
// signed, so a negative one is always passed, as a wider comparison would have it.
bool MoreThan(uint32_t Now, uint32_t Since, int32_t Limit) {
  return static_cast<int64_t>(Now - Since) > static_cast<int64_t>(Limit);
}

}  // namespace

// One frame of the runner: enter the current step once, time it, keep an "ATTACK" step
// queueing and launch at most one queued enemy.
void TForm1::RunMissionScript() {
  if (FMission < 0 || FMission >= static_cast<int32_t>(FMissions.size())) return;
  TMission& Mission = FMissions[static_cast<size_t>(FMission)];
  // A script without its closing step would walk off its end; such scripts are rejected
  // when the catalogue is built, so this only guards hand-made ones.
  if (FStep < 0 || FStep >= static_cast<int32_t>(Mission.size())) return;
  TMissionStep* S = &Mission[static_cast<size_t>(FStep)];

  if (!S->Started) {
    if (S->ApplyScenery) {
      FCloudAlpha = S->CloudAlpha;
      FCloudAlphaRange = S->CloudAlphaRange;
      FCloudKind = S->CloudKind;
      FTerrainCount = S->TerrainCount;
      FTerrainKind = S->TerrainKind;
      FScrollSpeed = S->ScrollSpeed;
      if (FStep == 0) ScatterScenery();
    }
    if (!S->Text.empty()) ShowInfoText(S->Text);
    for (const TSpawnGroup& Group : S->Groups) {
      for (int32_t i = 0; i < Group.Count; ++i) {
        FSpawnQueue.push_back(Group.EnemyKind);
        FLaunchGap = kGroupGap;
        FLastLaunchTick = FClock.TickCount();
      }
    }
    S->Started = true;
  }

  if (S->Duration != 0) {
    if (!FStepTiming) {
      FStepStart = FClock.TickCount();
      FStepTiming = true;
    }
    if (MoreThan(FClock.TickCount(), FStepStart, S->Duration)) {
      ++FStep;
      FStepTiming = false;
      if (FStep >= static_cast<int32_t>(Mission.size())) return;
      S = &Mission[static_cast<size_t>(FStep)];
    }
    if (S->Kind == "JUMP") StoreProgress(*FIni, Settings, S->Number);
    if (S->Kind == "END") {
      FMode = 1;
      FScreen = 7;
    }
    if (S->Kind == "END_DEMO") {
      FMode = 1;
      FScreen = 999;
    }
  }

  if (S->Kind == "ATTACK" && MoreThan(FClock.TickCount(), FLastAttackTick, S->Number)) {
    FSpawnQueue.push_back(FRandom.Random(S->EnemyKinds));
    FLaunchGap = kAttackGap + FRandom.Random(250);
    FLastAttackTick = FClock.TickCount();
  }

  if (FLaunchCursor < static_cast<int32_t>(FSpawnQueue.size()) - 1 &&
      MoreThan(FClock.TickCount(), FLastLaunchTick, FLaunchGap)) {
    ++FLaunchCursor;
    SpawnEnemy(FSpawnQueue[static_cast<size_t>(FLaunchCursor)]);
    FLastLaunchTick = FClock.TickCount();
  }
}

}  // namespace korvala
