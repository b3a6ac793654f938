// The mission script runner: steps entered and advanced by time, the launch queue.
#include "services/Random.h"
#include "game/Stages.h"
#include "services/Clock.h"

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

// A new message replaces the old one at once and restarts the animation, also when
// the text is the same.
void ShowInfoText(THud& Hud, IClock& Clock, const std::string& Text) {
  Hud.FInfoText = Text;
  Hud.FInfoTick = Clock.TickCount();
}

// One frame of the runner: enter the current step once, time it, keep an "ATTACK" step
// queueing and launch at most one queued enemy. A "JUMP" step's progress and the end
// of the mission are reported; the form stores and acts on them.
TScriptReport RunMissionScript(TRunner& Runner, TWaveTiming& Waves, TCampaign& Campaign, TScenery& Scenery, THud& Hud,
                               THostiles& Hostiles, const TFrame& Frame) {
  TScriptReport Report;
  IClock& Clock = Frame.Clock;
  if (Runner.FMission < 0 || Runner.FMission >= static_cast<int32_t>(Campaign.FMissions.size())) return Report;
  TMission& Mission = Campaign.FMissions[static_cast<size_t>(Runner.FMission)];
  // A script without its closing step would walk off its end; such scripts are rejected
  // when the catalogue is built, so this only guards hand-made ones.
  if (Runner.FStep < 0 || Runner.FStep >= static_cast<int32_t>(Mission.size())) return Report;
  TMissionStep* S = &Mission[static_cast<size_t>(Runner.FStep)];

  if (!S->Started) {
    if (S->ApplyScenery) {
      Scenery.FCloudAlpha = S->CloudAlpha;
      Scenery.FCloudAlphaRange = S->CloudAlphaRange;
      Scenery.FCloudKind = S->CloudKind;
      Scenery.FTerrainCount = S->TerrainCount;
      Scenery.FTerrainKind = S->TerrainKind;
      Scenery.FScrollSpeed = S->ScrollSpeed;
      if (Runner.FStep == 0) ScatterScenery(Scenery, Frame.Random);
    }
    if (!S->Text.empty()) ShowInfoText(Hud, Clock, S->Text);
    for (const TSpawnGroup& Group : S->Groups) {
      for (int32_t i = 0; i < Group.Count; ++i) {
        Runner.FSpawnQueue.push_back(Group.EnemyKind);
        Waves.FLaunchGap = kGroupGap;
        Waves.FLastLaunchTick = Clock.TickCount();
      }
    }
    S->Started = true;
  }

  if (S->Duration != 0) {
    if (!Runner.FStepTiming) {
      Waves.FStepStart = Clock.TickCount();
      Runner.FStepTiming = true;
    }
    if (MoreThan(Clock.TickCount(), Waves.FStepStart, S->Duration)) {
      ++Runner.FStep;
      Runner.FStepTiming = false;
      if (Runner.FStep >= static_cast<int32_t>(Mission.size())) return Report;
      S = &Mission[static_cast<size_t>(Runner.FStep)];
    }
    if (S->Kind == "JUMP") Report.Progress = S->Number;
    if (S->Kind == "END") Report.EndScreen = scStatistics;
    if (S->Kind == "END_DEMO") Report.EndScreen = scThanks;
  }

  if (S->Kind == "ATTACK" && MoreThan(Clock.TickCount(), Waves.FLastAttackTick, S->Number)) {
    Runner.FSpawnQueue.push_back(Frame.Random.Random(S->EnemyKinds));
    Waves.FLaunchGap = kAttackGap + Frame.Random.Random(250);
    Waves.FLastAttackTick = Clock.TickCount();
  }

  if (Runner.FLaunchCursor < static_cast<int32_t>(Runner.FSpawnQueue.size()) - 1 &&
      MoreThan(Clock.TickCount(), Waves.FLastLaunchTick, Waves.FLaunchGap)) {
    ++Runner.FLaunchCursor;
    SpawnEnemy(Hostiles, Frame.Random, Runner.FSpawnQueue[static_cast<size_t>(Runner.FLaunchCursor)]);
    Waves.FLastLaunchTick = Clock.TickCount();
  }
  return Report;
}

}  // namespace korvala
