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
  if (Runner.FMission < 0 || Runner.FMission >= static_cast<int32_t>(Campaign.FMissions.size())) return;
  TMission& Mission = Campaign.FMissions[static_cast<size_t>(Runner.FMission)];
  // A script without its closing step would walk off its end; such scripts are rejected
  // when the catalogue is built, so this only guards hand-made ones.
  if (Runner.FStep < 0 || Runner.FStep >= static_cast<int32_t>(Mission.size())) return;
  TMissionStep* S = &Mission[static_cast<size_t>(Runner.FStep)];

  if (!S->Started) {
    if (S->ApplyScenery) {
      Scenery.FCloudAlpha = S->CloudAlpha;
      Scenery.FCloudAlphaRange = S->CloudAlphaRange;
      Scenery.FCloudKind = S->CloudKind;
      Scenery.FTerrainCount = S->TerrainCount;
      Scenery.FTerrainKind = S->TerrainKind;
      Scenery.FScrollSpeed = S->ScrollSpeed;
      if (Runner.FStep == 0) ScatterScenery();
    }
    if (!S->Text.empty()) ShowInfoText(S->Text);
    for (const TSpawnGroup& Group : S->Groups) {
      for (int32_t i = 0; i < Group.Count; ++i) {
        Runner.FSpawnQueue.push_back(Group.EnemyKind);
        Runner.FLaunchGap = kGroupGap;
        Runner.FLastLaunchTick = FClock.TickCount();
      }
    }
    S->Started = true;
  }

  if (S->Duration != 0) {
    if (!Runner.FStepTiming) {
      Runner.FStepStart = FClock.TickCount();
      Runner.FStepTiming = true;
    }
    if (MoreThan(FClock.TickCount(), Runner.FStepStart, S->Duration)) {
      ++Runner.FStep;
      Runner.FStepTiming = false;
      if (Runner.FStep >= static_cast<int32_t>(Mission.size())) return;
      S = &Mission[static_cast<size_t>(Runner.FStep)];
    }
    if (S->Kind == "JUMP") StoreProgress(*FIni, Settings, S->Number);
    if (S->Kind == "END") {
      Flow.FMode = 1;
      Flow.FScreen = 7;
    }
    if (S->Kind == "END_DEMO") {
      Flow.FMode = 1;
      Flow.FScreen = 999;
    }
  }

  if (S->Kind == "ATTACK" && MoreThan(FClock.TickCount(), Runner.FLastAttackTick, S->Number)) {
    Runner.FSpawnQueue.push_back(FRandom.Random(S->EnemyKinds));
    Runner.FLaunchGap = kAttackGap + FRandom.Random(250);
    Runner.FLastAttackTick = FClock.TickCount();
  }

  if (Runner.FLaunchCursor < static_cast<int32_t>(Runner.FSpawnQueue.size()) - 1 &&
      MoreThan(FClock.TickCount(), Runner.FLastLaunchTick, Runner.FLaunchGap)) {
    ++Runner.FLaunchCursor;
    SpawnEnemy(Runner.FSpawnQueue[static_cast<size_t>(Runner.FLaunchCursor)]);
    Runner.FLastLaunchTick = FClock.TickCount();
  }
}

}  // namespace korvala
