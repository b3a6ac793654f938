// The campaign: five mails the player reads and answers, and six mission scripts that
// the script runner walks through in time. Built once at start-up; afterwards only the
// steps' Started flags change. Every text is Windows-1257 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvala {

struct TMailAnswer {
  std::string Text;    // the reply as shown
  std::string Action;  // "BRIEF" selects mission Mission
  int32_t Mission = 0; // index into the mission list
};

struct TMail {
  std::string Subject;
  std::string Body;
  std::vector<TMailAnswer> Answers;
};

struct TSpawnGroup {
  int32_t EnemyKind = 0;
  int32_t Count = 0;
};

// One step of a mission script. The six scenery values take effect only with ApplyScenery.
struct TMissionStep {
  std::vector<TSpawnGroup> Groups;  // queued in order when the step is entered
  int32_t CloudAlpha = 0, CloudKind = 0, CloudAlphaRange = 0, TerrainKind = 0, TerrainCount = 0,
          ScrollSpeed = 0;
  bool ApplyScenery = false;
  bool Started = false;  // runtime: the step has been entered; cleared when a mission starts
  std::string Text;      // ticker line shown on entry; empty for none
  std::string Kind;      // "", "ATTACK", "JUMP", "END", "END_DEMO" (exact, case-sensitive)
  int32_t Number = 0;     // "ATTACK": ms between queued enemies; "JUMP": the new progress
  int32_t EnemyKinds = 0; // "ATTACK": each queued enemy is of kind Random(EnemyKinds)
  int32_t Duration = 0;   // ms the step lasts; 0 never ends by time
};

using TMission = std::vector<TMissionStep>;

// Replaces the contents of Mails and Missions with the campaign. Each mission passes
// CheckMission, so a broken script stops start-up instead of a mission in play.
void BuildCatalogue(std::vector<TMail>& Mails, std::vector<TMission>& Missions);

// The runner needs every script to close with an "END" or "END_DEMO" step that is
// reached by time: the step before it must have a non-zero Duration. Throws
// std::logic_error naming mission Index and the offending step otherwise.
void CheckMission(const TMission& Mission, size_t Index);

}  // namespace korvala
