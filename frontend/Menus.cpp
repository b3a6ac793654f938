// The menu screens and the window's input handlers: what each screen draws, which
// rectangles react to the mouse, what a click or a key does, and the mission start.
// The handlers act on the current screen and hover item whatever the mode, so a click
// during play acts on the screen the game was started from; that is how the game
// behaves and is kept.
#include <charconv>

#include "game/Stages.h"
#include "platform/IniFile.h"
#include "platform/Sound.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"
#include "services/Clock.h"
#include "shell/Form1.h"
#include "shell/Replay.h"
#include "text/Win1257.h"

namespace korvala {

namespace {

// Active areas (values of FHoverItem).
constexpr int32_t ItemStart = 1;
constexpr int32_t ItemOptions = 2;
constexpr int32_t ItemExit = 3;
constexpr int32_t ItemProfileList = 4;
constexpr int32_t ItemMailsBack = 9;
constexpr int32_t ItemAnswer = 10;
constexpr int32_t ItemLaunch = 12;
constexpr int32_t ItemStatsBack = 20;
constexpr int32_t ItemThanksBack = 526;
constexpr int32_t ItemThanks = 999;

constexpr TRect kMarkEmpty{0, 0, 15, 15};
constexpr TRect kMarkFilled{15, 0, 30, 15};
constexpr TRect kMailBody{330, 40, 1100, 363};

struct THoverArea {
  int32_t Screen;
  int32_t Left, Right, Top, Bottom;  // bounds are strict
  int32_t Item;
};

// Tested in this order; a later match overwrites an earlier one.
constexpr THoverArea kAreas[] = {
    {scMain, 440, 710, 150, 280, ItemStart},
    {scMain, 370, 760, 270, 380, ItemOptions},
    {scMain, 470, 680, 405, 500, ItemExit},
    {scMain, 678, 800, 550, 600, ItemThanks},
    {scProfiles, 471, 700, 173, 373, ItemProfileList},
    {scThanks, 500, 550, 533, 580, ItemThanksBack},
    {scMails, 33, 199, 541, 588, ItemMailsBack},
    {scMissionStart, 630, 790, 540, 590, ItemLaunch},
    {scStatistics, 18, 330, 540, 590, ItemStatsBack},
};
constexpr THoverArea kAnswerArea{scMails, 315, 780, 400, 529, ItemAnswer};

bool Inside(const THoverArea& A, int32_t X, int32_t Y) {
  return X > A.Left && X < A.Right && Y > A.Top && Y < A.Bottom;
}

uint8_t ButtonAlpha(int32_t Hover, int32_t Item) { return Hover == Item ? 255 : 150; }

// Prefix, the number in decimal, Suffix, into Out; Out keeps its storage from frame
// to frame.
const std::string& Compose(std::string& Out, const std::string& Prefix, int64_t Value,
                           std::string_view Suffix = {}) {
  char Digits[24];
  const auto End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
  Out.assign(Prefix);
  Out.append(Digits, End);
  Out.append(Suffix);
  return Out;
}

}  // namespace

// The mail the mails screen shows and answers from. A progress edited by hand to a
// value outside the list shows the nearest mail, the first or the last, and the
// stored progress is left as it is.
int32_t TForm1::ShownMail() const {
  const auto Count = static_cast<int32_t>(State.Campaign.FMails.size());
  if (State.Settings.FProgress < 0) return 0;
  return State.Settings.FProgress >= Count ? Count - 1 : State.Settings.FProgress;
}

void TForm1::DrawMenuScreen() {
  TDXDirect3DSprites& S = *FSprites;
  if (State.Flow.FScreen == scThanks) S.DrawTexture(slThanks, 255, 0, 0);

  if (State.Flow.FScreen == scMain) {
    S.DrawTexture(slMenu, 255, 0, 0);
    if (!State.Flow.FPaused) S.DrawTexture(slStart, ButtonAlpha(State.Menus.FHoverItem, ItemStart), 440, 140);
    if (State.Flow.FPaused) S.DrawTexture(slContinue, ButtonAlpha(State.Menus.FHoverItem, ItemStart), 440, 205);
    if (!State.Flow.FPaused) S.DrawTexture(slOptions, ButtonAlpha(State.Menus.FHoverItem, ItemOptions), 360, 270);
    S.DrawTexture(slExit, ButtonAlpha(State.Menus.FHoverItem, ItemExit), 470, 390);
    S.DrawTexture(slThanksButton, ButtonAlpha(State.Menus.FHoverItem, ItemThanks), 685, 555);
  }

  if (State.Flow.FScreen == scProfiles) {
    S.DrawTexture(slMenu, 255, 0, 0);
    const std::array<std::string, 8>& Names = FProfileCaptions.Read(*FIni);
    for (int32_t N = 1; N <= 8; ++N) {
      FFontEngine->DrawText(490, 150 + 25 * N, 0, Names[static_cast<size_t>(N - 1)]);
      S.DrawSprite(slPoint, N == State.Settings.FProfile ? kMarkFilled : kMarkEmpty, 470,
                   static_cast<float>(150 + 25 * N), 0, 0, 0, 0, 0, kWhite, 255);
    }
  }

  if (State.Flow.FScreen == scMails) {
    S.DrawTexture(slMails, 255, 0, 0);
    for (size_t j = 0; j < State.Campaign.FMails.size(); ++j) {
      FFontEngine->DrawText(41, 34 + 25 * static_cast<int32_t>(j), 0, State.Campaign.FMails[j].Subject);
    }
    State.Menus.FAnswerCount = 0;
    if (!State.Campaign.FMails.empty()) {
      const int32_t Shown = ShownMail();
      const TMail& Mail = State.Campaign.FMails[static_cast<size_t>(Shown)];
      S.DrawTexture(slMailHighlight, 255, 31, static_cast<float>(34 + 25 * Shown));
      FFontEngine->DrawTextInRect(kMailBody, 0, FMailLines[static_cast<size_t>(Shown)]);
      for (size_t i = 0; i < Mail.Answers.size(); ++i) {
        const auto Row = static_cast<int32_t>(i);
        S.DrawSprite(slPoint, Row == State.Menus.FHoverAnswer ? kMarkFilled : kMarkEmpty, 315,
                     static_cast<float>(400 + 25 * Row), 0, 0, 0, 0, 0, kWhite, 255);
        FFontEngine->DrawText(335, 400 + 25 * Row, 0, Mail.Answers[i].Text);
      }
      State.Menus.FAnswerCount = static_cast<int32_t>(Mail.Answers.size());
    }
  }

  if (State.Flow.FScreen == scMissionStart) S.DrawTexture(slShop, 255, 0, 0);

  if (State.Flow.FScreen == scStatistics) {
    static const std::string Points = W1257("Punkti : ");
    static const std::string Hits = W1257("Trāpītās lodes : ");
    static const std::string Shots = W1257("Izšautās lodes : ");
    static const std::string Accuracy = W1257("Precizitāte : ");
    S.DrawTexture(slStats, 255, 0, 0);
    const int32_t Offset = State.Shake.FShakeOffset;
    // Hits and shots both count the last mission, so the accuracy is that mission's.
    const auto ShotCount = static_cast<int64_t>(State.Mission.Player.FShots.size());
    FFontEngine->DrawText(370 + Offset, 200, 0, Compose(FTextLine, Points, State.Score.FPoints));
    FFontEngine->DrawText(302 + Offset, 230, 0, Compose(FTextLine, Hits, State.Mission.Player.FMissionHits));
    FFontEngine->DrawText(304 + Offset, 250, 0, Compose(FTextLine, Shots, ShotCount));
    // The fraction is cut, not rounded; whole numbers keep 29 of 100 at 29.
    const int64_t Percent = ShotCount == 0 ? 0 : int64_t{State.Mission.Player.FMissionHits} * 100 / ShotCount;
    FFontEngine->DrawText(335 + Offset, 270, 0, Compose(FTextLine, Accuracy, Percent, "%"));
  }

  S.DrawTexture(slCursor, 255, static_cast<float>(State.Menus.FMouseX - 10),
                static_cast<float>(State.Menus.FMouseY - 10));
}

// The pointer's place and the menu item under it, kept during play as well (see below);
// clicks in play are ignored by FormMouseUp.
void TForm1::FormMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  std::lock_guard Lock(FLock);
  TTapeItem Event;
  Event.Kind = tkMouseMove; Event.Shift = Shift; Event.X = X; Event.Y = Y;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  // Also during play: the menu's cursor and hover are right when a mission pauses or
  // ends, before the mouse moves again. Clicks in play are what is ignored.
  State.Menus.FMouseX = X;
  State.Menus.FMouseY = Y;
  State.Menus.FHoverItem = 0;
  for (const THoverArea& Area : kAreas) {
    if (Area.Screen == State.Flow.FScreen && Inside(Area, X, Y)) State.Menus.FHoverItem = Area.Item;
  }
  // The answer rows; no other area of the mails screen overlaps them.
  if (State.Flow.FScreen == scMails) {
    State.Menus.FHoverAnswer = -1;
    if (Inside(kAnswerArea, X, Y)) {
      const int32_t Row = (Y - 400) / 25;
      if (Row < State.Menus.FAnswerCount) {
        State.Menus.FHoverAnswer = Row;
        State.Menus.FHoverItem = ItemAnswer;
      }
    }
  }
}

void TForm1::FormMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  std::lock_guard Lock(FLock);
  TTapeItem Event;
  Event.Kind = tkMouseUp; Event.Shift = Shift; Event.Button = Button; Event.X = X; Event.Y = Y;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  if (State.Flow.FMode == mdGame) return;
  if (State.Flow.FMode == mdIntro) {
    State.Flow.FMode = mdMenus;
    State.Flow.FScreen = scMain;
  }
  if (State.Flow.FScreen == scThanks && State.Menus.FHoverItem == ItemThanksBack) State.Flow.FScreen = scMain;
  if (State.Flow.FScreen == scMain) {
    if (State.Menus.FHoverItem == ItemStart) {
      if (!State.Flow.FPaused) {
        State.Flow.FScreen = scMails;
      } else {
        State.Flow.FPaused = false;
        State.Flow.FMode = mdGame;
      }
    } else if (State.Menus.FHoverItem == ItemOptions && !State.Flow.FPaused) {
      State.Flow.FScreen = scProfiles;
    } else if (State.Menus.FHoverItem == ItemExit) {
      State.Flow.FStopped = true;
      FWindow.Close();
    } else if (State.Menus.FHoverItem == ItemThanks) {
      State.Flow.FScreen = scThanks;
    }
  }
  if (State.Flow.FScreen == scProfiles && State.Menus.FHoverItem == ItemProfileList) {
    State.Flow.FScreen = scMain;
    ChooseProfile(*FIni, State.Settings, (Y - 173) / 25 + 1);
  }
  if (State.Flow.FScreen == scMails) {
    if (State.Menus.FHoverItem == ItemMailsBack) {
      State.Flow.FScreen = scMain;
    } else if (State.Menus.FHoverItem == ItemAnswer && !State.Campaign.FMails.empty()) {
      const TMail& Mail = State.Campaign.FMails[static_cast<size_t>(ShownMail())];
      if (State.Menus.FHoverAnswer >= 0 && State.Menus.FHoverAnswer < static_cast<int32_t>(Mail.Answers.size())) {
        const TMailAnswer& Answer = Mail.Answers[static_cast<size_t>(State.Menus.FHoverAnswer)];
        if (Answer.Action == "BRIEF") {
          State.Menus.FChosenMission = Answer.Mission;
          State.Flow.FScreen = scMissionStart;
        }
      }
    }
  }
  if (State.Flow.FScreen == scMissionStart && State.Menus.FHoverItem == ItemLaunch) StartMission();
  if (State.Flow.FScreen == scStatistics && State.Menus.FHoverItem == ItemStatsBack) State.Flow.FScreen = scMails;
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
  if (State.Flow.FMode == mdGame) {
    State.Flow.FPaused = true;
    State.Flow.FMode = mdMenus;
    State.Flow.FScreen = scMain;
  } else if (State.Flow.FMode == mdMenus) {
    if (State.Flow.FPaused) {
      State.Flow.FMode = mdGame;
      State.Flow.FPaused = false;
    } else {
      State.Flow.FStopped = true;
      FWindow.Close();
    }
  }
}

void TForm1::FormKeyPress(char Key) {
  static const std::string Barrage = W1257("Iznīcības spēks!");
  const char Upper = (Key >= 'a' && Key <= 'z') ? static_cast<char>(Key - 'a' + 'A') : Key;
  std::lock_guard Lock(FLock);
  TTapeItem Event;
  Event.Kind = tkKeyPress; Event.Char = Key;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  if (Upper >= '1' && Upper <= '5') State.Pilot.FCurrentGun = Upper - '1';
  const uint32_t Now = FClock.TickCount();
  if (Now - State.Menus.FGunCycleTick > 100) {
    if (Upper == 'W') State.Pilot.FCurrentGun = State.Pilot.FCurrentGun >= 4 ? 0 : State.Pilot.FCurrentGun + 1;
    if (Upper == 'Q') State.Pilot.FCurrentGun = State.Pilot.FCurrentGun <= 0 ? 4 : State.Pilot.FCurrentGun - 1;
    State.Menus.FGunCycleTick = Now;
  }
  if (Upper == 'E' && State.Score.FSpecialCount > 0) {
    for (int32_t i = -2; i <= 40; ++i) State.Mission.Player.FShots.push_back(TShot{20 * i, 600, 4, false});
    StartShake(State.Shake, FClock, 20, 3000);
    Play(snGun5);
    ShowInfoText(State.Hud, FClock, Barrage);
    --State.Score.FSpecialCount;
  }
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
