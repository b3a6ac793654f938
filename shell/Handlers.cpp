// The window's handlers: each takes the lock, is recorded on the tape as one call, runs
// its menu stage (frontend/Menus.h) and applies what the stage asks for. Also the
// mission start, which the launch button asks for.
#include "frontend/Menus.h"
#include "platform/IniFile.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "shell/Replay.h"

namespace korvala {

void TForm1::FormMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  std::lock_guard Lock(FLock);
  TTapeItem Event;
  Event.Kind = tkMouseMove; Event.Shift = Shift; Event.X = X; Event.Y = Y;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  MenuMouseMove(State.Menus, State.Flow, X, Y);
}

void TForm1::FormMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  std::lock_guard Lock(FLock);
  TTapeItem Event;
  Event.Kind = tkMouseUp; Event.Shift = Shift; Event.Button = Button; Event.X = X; Event.Y = Y;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  TakeMenuRequest(MenuMouseUp(State.Flow, State.Menus, State.Settings, State.Campaign, Y));
}

// Asked by the window only to decide whether a controller moves the cursor; what it
// then sends goes through the handlers above and so onto the tape.
bool TForm1::PointerInUse() {
  std::lock_guard Lock(FLock);
  return State.Flow.FMode != mdGame;
}

void TForm1::FormKeyDown(uint16_t Key, TShiftState Shift) {
  if (Key != VK_ESCAPE) return;
  std::lock_guard Lock(FLock);
  TTapeItem Event;
  Event.Kind = tkKeyDown; Event.Key = Key; Event.Shift = Shift;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  TakeMenuRequest(MenuEscape(State.Flow));
}

void TForm1::FormKeyPress(char Key) {
  std::lock_guard Lock(FLock);
  TTapeItem Event;
  Event.Kind = tkKeyPress; Event.Char = Key;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  TMissionState& M = State.Mission;
  GameKeyPress(Key, State.Pilot, State.Menus, State.Score, M.Player, State.Shake, State.Hud, FServices.Clock, *this);
}

// The profile is chosen before the window is asked to close or a mission starts; no one
// click asks for more than one of them.
void TForm1::TakeMenuRequest(const TMenuRequest& Request) {
  if (Request.Profile) ChooseProfile(*FIni, State.Settings, *Request.Profile);
  if (Request.Close) FServices.Window.Close();
  if (Request.Launch) StartMission();
}

// A fresh mission: the runner at the chosen mission's first step, the plane whole at
// its start, nothing in the air. What outlives a mission stays as it is, except that the
// guns are refilled and the steps the last mission entered may be entered again.
void TForm1::StartMission() {
  State.Flow.FMode = mdGame;
  const int32_t Last = State.Mission.Runner.FMission;
  if (Last >= 0 && Last < static_cast<int32_t>(State.Campaign.FMissions.size())) {
    for (TMissionStep& Step : State.Campaign.FMissions[static_cast<size_t>(Last)]) Step.Started = false;
  }
  State.Mission = {};
  State.Mission.Runner.FMission = State.Menus.FChosenMission;
  for (size_t g = 0; g < State.Pilot.FGuns.size(); ++g) State.Pilot.FGuns[g].Ammo = kMissionAmmo[g];
  FTape->MissionLaunched();
}

}  // namespace korvala
