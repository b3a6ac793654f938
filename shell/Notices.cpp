// The form's notices from outside the game (a saved screenshot): held while the
// ticker still shows a text of the mission's, then shown and recorded.
#include "frontend/Hud.h"
#include "game/Stages.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "shell/Replay.h"
#include "text/Win1257.h"

namespace korvala {

std::string ScreenshotNotice(const std::string& FileName, const std::string& Error) {
  if (!Error.empty() || FileName.empty()) return W1257("Ekrānattēls nav saglabāts!");
  const size_t Slash = FileName.rfind('/');
  return W1257("Ekrānattēls saglabāts: ") + FileName.substr(Slash == std::string::npos ? 0 : Slash + 1);
}

void TForm1::FormNotice(const std::string& Text) {
  std::lock_guard Lock(FLock);
  if (HoldNotice(Text)) return;
  PutNotice(Text);
  if (State.Flow.FMode == mdGame && FTape->Mode() != TReplayTape::tmPlay) WatchShownNotice();
}

// The notice just put on the ticker is watched, so that a radio text does not cut it
// short unseen.
void TForm1::WatchShownNotice() {
  FNotices.Shown = State.Hud.FInfoText;
  FNotices.ShownTick = State.Hud.FInfoTick;
  FNotices.Waiting = true;
}

void TForm1::PutNotice(const std::string& Text) {
  TTapeItem Event;
  Event.Kind = tkNotice;
  Event.Text = Text;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  if (State.Flow.FMode == mdGame) ShowInfoText(State.Hud, FServices.Clock, Event.Text.substr(0, kMaxNoticeText));
}

// A played-back tape brings its notices when they were shown; live, a notice waits
// behind the ticker's text and behind the notices held before it, for as long as a
// mission runs or is paused.
bool TForm1::HoldNotice(const std::string& Text) {
  constexpr size_t kMaxHeld = 8;  // more in a few seconds are not all worth reading
  const bool InMission = State.Flow.FMode == mdGame || State.Flow.FPaused;
  if (FTape->Mode() == TReplayTape::tmPlay || !InMission) return false;
  const bool Waits = !FNotices.Held.empty() || (State.Flow.FMode == mdGame && TickerBusy());
  if (!Waits) return false;
  if (FNotices.Held.size() < kMaxHeld) FNotices.Held.push_back(Text);
  FNotices.Waiting = true;
  return true;
}

// A notice that a text of the mission's replaced before its time is held again, at the
// front, so that it is read whole after that text.
void TForm1::PassHeldNotice() {
  if (!FNotices.Waiting) return;
  std::lock_guard Lock(FLock);
  const bool MissionGoesOn = (State.Flow.FMode == mdGame || State.Flow.FPaused) && !FDestroying;
  if (!FNotices.Shown.empty()) {
    const bool Replaced = State.Hud.FInfoText != FNotices.Shown || State.Hud.FInfoTick != FNotices.ShownTick;
    if (Replaced && MissionGoesOn && FTape->RealClock().TickCount() - FNotices.ShownTick < kTickerShown) {
      FNotices.Held.insert(FNotices.Held.begin(), FNotices.Shown);
      FNotices.Shown.clear();
    } else if (Replaced || !TickerBusy()) {
      FNotices.Shown.clear();
    }
  }
  if (!MissionGoesOn) {
    FNotices.Held.clear();  // the mission is over: there is no ticker to show them on
    FNotices.Shown.clear();
  } else if (!FNotices.Held.empty() && State.Flow.FMode == mdGame && !State.Flow.FPaused && !TickerBusy()) {
    const std::string Text = std::move(FNotices.Held.front());
    FNotices.Held.erase(FNotices.Held.begin());
    PutNotice(Text);
    WatchShownNotice();
  }
  FNotices.Waiting = !FNotices.Held.empty() || !FNotices.Shown.empty();
}

// Read on the real clock, past the tape: whether a notice waits is not the game's
// reading. The out-of-ammunition text, set again every frame, keeps the ticker busy.
bool TForm1::TickerBusy() const {
  return !State.Hud.FInfoText.empty() && FTape->RealClock().TickCount() - State.Hud.FInfoTick < kTickerShown;
}

}  // namespace korvala
