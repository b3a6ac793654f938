// The menu screens and the window's input handlers: what each screen draws, which
// rectangles react to the mouse, what a click or a key does, and the mission start.
// The handlers act on the current screen and hover item whatever the mode, so a click
// during play acts on the screen the game was started from; that is how the game
// behaves and is kept.
#include <charconv>

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Sound.h"
#include "platform/Win1257.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"
#include "shell/Form1.h"
#include "shell/Replay.h"

namespace korvala {

namespace {

// Screens (values of FScreen).
constexpr int32_t ScreenMain = 1;
constexpr int32_t ScreenProfiles = 2;
constexpr int32_t ScreenMails = 3;
constexpr int32_t ScreenMissionStart = 5;
constexpr int32_t ScreenStatistics = 7;
constexpr int32_t ScreenThanks = 999;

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

// Texture slots.
constexpr int32_t SlotMenu = 12;
constexpr int32_t SlotCursor = 21;
constexpr int32_t SlotStart = 24;
constexpr int32_t SlotOptions = 25;
constexpr int32_t SlotExit = 26;
constexpr int32_t SlotContinue = 34;
constexpr int32_t SlotMails = 35;
constexpr int32_t SlotMailHighlight = 36;
constexpr int32_t SlotPoint = 37;
constexpr int32_t SlotStats = 42;
constexpr int32_t SlotShop = 43;
constexpr int32_t SlotThanksButton = 44;
constexpr int32_t SlotThanks = 45;

constexpr TColor kWhite = 0xFFFFFF;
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
    {ScreenMain, 440, 710, 150, 280, ItemStart},
    {ScreenMain, 370, 760, 270, 380, ItemOptions},
    {ScreenMain, 470, 680, 405, 500, ItemExit},
    {ScreenMain, 678, 800, 550, 600, ItemThanks},
    {ScreenProfiles, 471, 700, 173, 373, ItemProfileList},
    {ScreenThanks, 500, 550, 533, 580, ItemThanksBack},
    {ScreenMails, 33, 199, 541, 588, ItemMailsBack},
    {ScreenMissionStart, 630, 790, 540, 590, ItemLaunch},
    {ScreenStatistics, 18, 330, 540, 590, ItemStatsBack},
};
constexpr THoverArea kAnswerArea{ScreenMails, 315, 780, 400, 529, ItemAnswer};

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
  const auto Count = static_cast<int32_t>(FMails.size());
  if (Settings.FProgress < 0) return 0;
  return Settings.FProgress >= Count ? Count - 1 : Settings.FProgress;
}

void TForm1::DrawMenuScreen() {
  TDXDirect3DSprites& S = *FSprites;
  if (FScreen == ScreenThanks) S.DrawTexture(SlotThanks, 255, 0, 0);

  if (FScreen == ScreenMain) {
    S.DrawTexture(SlotMenu, 255, 0, 0);
    if (!FPaused) S.DrawTexture(SlotStart, ButtonAlpha(FHoverItem, ItemStart), 440, 140);
    if (FPaused) S.DrawTexture(SlotContinue, ButtonAlpha(FHoverItem, ItemStart), 440, 205);
    if (!FPaused) S.DrawTexture(SlotOptions, ButtonAlpha(FHoverItem, ItemOptions), 360, 270);
    S.DrawTexture(SlotExit, ButtonAlpha(FHoverItem, ItemExit), 470, 390);
    S.DrawTexture(SlotThanksButton, ButtonAlpha(FHoverItem, ItemThanks), 685, 555);
  }

  if (FScreen == ScreenProfiles) {
    S.DrawTexture(SlotMenu, 255, 0, 0);
    const std::array<std::string, 8>& Names = FProfileCaptions.Read(*FIni);
    for (int32_t N = 1; N <= 8; ++N) {
      FFontEngine->DrawText(490, 150 + 25 * N, 0, Names[static_cast<size_t>(N - 1)]);
      S.DrawSprite(SlotPoint, N == Settings.FProfile ? kMarkFilled : kMarkEmpty, 470,
                   static_cast<float>(150 + 25 * N), 0, 0, 0, 0, 0, kWhite, 255);
    }
  }

  if (FScreen == ScreenMails) {
    S.DrawTexture(SlotMails, 255, 0, 0);
    for (size_t j = 0; j < FMails.size(); ++j) {
      FFontEngine->DrawText(41, 34 + 25 * static_cast<int32_t>(j), 0, FMails[j].Subject);
    }
    FAnswerCount = 0;
    if (!FMails.empty()) {
      const int32_t Shown = ShownMail();
      const TMail& Mail = FMails[static_cast<size_t>(Shown)];
      S.DrawTexture(SlotMailHighlight, 255, 31, static_cast<float>(34 + 25 * Shown));
      FFontEngine->DrawTextInRect(kMailBody, 0, FMailLines[static_cast<size_t>(Shown)]);
      for (size_t i = 0; i < Mail.Answers.size(); ++i) {
        const auto Row = static_cast<int32_t>(i);
        S.DrawSprite(SlotPoint, Row == FHoverAnswer ? kMarkFilled : kMarkEmpty, 315,
                     static_cast<float>(400 + 25 * Row), 0, 0, 0, 0, 0, kWhite, 255);
        FFontEngine->DrawText(335, 400 + 25 * Row, 0, Mail.Answers[i].Text);
      }
      FAnswerCount = static_cast<int32_t>(Mail.Answers.size());
    }
  }

  if (FScreen == ScreenMissionStart) S.DrawTexture(SlotShop, 255, 0, 0);

  if (FScreen == ScreenStatistics) {
    static const std::string Points = W1257("Punkti : ");
    static const std::string Hits = W1257("Trāpītās lodes : ");
    static const std::string Shots = W1257("Izšautās lodes : ");
    static const std::string Accuracy = W1257("Precizitāte : ");
    S.DrawTexture(SlotStats, 255, 0, 0);
    const int32_t Shake = FShakeOffset;
    // Hits and shots both count the last mission, so the accuracy is that mission's.
    const auto ShotCount = static_cast<int64_t>(FShots.size());
    FFontEngine->DrawText(370 + Shake, 200, 0, Compose(FTextLine, Points, FPoints));
    FFontEngine->DrawText(302 + Shake, 230, 0, Compose(FTextLine, Hits, FMissionHits));
    FFontEngine->DrawText(304 + Shake, 250, 0, Compose(FTextLine, Shots, ShotCount));
    // The fraction is cut, not rounded; whole numbers keep 29 of 100 at 29.
    const int64_t Percent = ShotCount == 0 ? 0 : int64_t{FMissionHits} * 100 / ShotCount;
    FFontEngine->DrawText(335 + Shake, 270, 0, Compose(FTextLine, Accuracy, Percent, "%"));
  }

  S.DrawTexture(SlotCursor, 255, static_cast<float>(FMouseX - 10),
                static_cast<float>(FMouseY - 10));
}

// During play the mouse does nothing: the menu screen last shown is still in FScreen,
// and a stray click must not restart the mission or end the program.
void TForm1::FormMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  std::lock_guard Lock(FLock);
  TTapeItem Event;
  Event.Kind = tkMouseMove; Event.Shift = Shift; Event.X = X; Event.Y = Y;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  // Also during play: the menu's cursor and hover are right when a mission pauses or
  // ends, before the mouse moves again. Clicks in play are what is ignored.
  FMouseX = X;
  FMouseY = Y;
  FHoverItem = 0;
  for (const THoverArea& Area : kAreas) {
    if (Area.Screen == FScreen && Inside(Area, X, Y)) FHoverItem = Area.Item;
  }
  // The answer rows; no other area of the mails screen overlaps them.
  if (FScreen == ScreenMails) {
    FHoverAnswer = -1;
    if (Inside(kAnswerArea, X, Y)) {
      const int32_t Row = (Y - 400) / 25;
      if (Row < FAnswerCount) {
        FHoverAnswer = Row;
        FHoverItem = ItemAnswer;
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
  if (FMode == 2) return;
  if (FMode == 0) {
    FMode = 1;
    FScreen = ScreenMain;
  }
  if (FScreen == ScreenThanks && FHoverItem == ItemThanksBack) FScreen = ScreenMain;
  if (FScreen == ScreenMain) {
    if (FHoverItem == ItemStart) {
      if (!FPaused) {
        FScreen = ScreenMails;
      } else {
        FPaused = false;
        FMode = 2;
      }
    } else if (FHoverItem == ItemOptions && !FPaused) {
      FScreen = ScreenProfiles;
    } else if (FHoverItem == ItemExit) {
      FStopped = true;
      FWindow.Close();
    } else if (FHoverItem == ItemThanks) {
      FScreen = ScreenThanks;
    }
  }
  if (FScreen == ScreenProfiles && FHoverItem == ItemProfileList) {
    FScreen = ScreenMain;
    ChooseProfile(*FIni, Settings, (Y - 173) / 25 + 1);
  }
  if (FScreen == ScreenMails) {
    if (FHoverItem == ItemMailsBack) {
      FScreen = ScreenMain;
    } else if (FHoverItem == ItemAnswer && !FMails.empty()) {
      const TMail& Mail = FMails[static_cast<size_t>(ShownMail())];
      if (FHoverAnswer >= 0 && FHoverAnswer < static_cast<int32_t>(Mail.Answers.size())) {
        const TMailAnswer& Answer = Mail.Answers[static_cast<size_t>(FHoverAnswer)];
        if (Answer.Action == "BRIEF") {
          FChosenMission = Answer.Mission;
          FScreen = ScreenMissionStart;
        }
      }
    }
  }
  if (FScreen == ScreenMissionStart && FHoverItem == ItemLaunch) StartMission();
  if (FScreen == ScreenStatistics && FHoverItem == ItemStatsBack) FScreen = ScreenMails;
}

// Asked by the window only to decide whether a controller moves the cursor; what it
// then sends goes through the handlers above and so onto the tape.
bool TForm1::PointerInUse() {
  std::lock_guard Lock(FLock);
  return FMode != 2;
}

void TForm1::FormKeyDown(uint16_t Key, TShiftState Shift) {
  if (Key != VK_ESCAPE) return;
  std::lock_guard Lock(FLock);
  TTapeItem Event;
  Event.Kind = tkKeyDown; Event.Key = Key; Event.Shift = Shift;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  if (FMode == 2) {
    FPaused = true;
    FMode = 1;
    FScreen = ScreenMain;
  } else if (FMode == 1) {
    if (FPaused) {
      FMode = 2;
      FPaused = false;
    } else {
      FStopped = true;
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
  if (Upper >= '1' && Upper <= '5') FCurrentGun = Upper - '1';
  const uint32_t Now = FClock.TickCount();
  if (Now - FGunCycleTick > 100) {
    if (Upper == 'W') FCurrentGun = FCurrentGun >= 4 ? 0 : FCurrentGun + 1;
    if (Upper == 'Q') FCurrentGun = FCurrentGun <= 0 ? 4 : FCurrentGun - 1;
    FGunCycleTick = Now;
  }
  if (Upper == 'E' && FSpecialCount > 0) {
    for (int32_t i = -2; i <= 40; ++i) FShots.push_back(TShot{20 * i, 600, 4, false});
    StartShake(20, 3000);
    PlaySound("gun5");
    ShowInfoText(Barrage);
    --FSpecialCount;
  }
}

void TForm1::StartMission() {
  FMode = 2;
  if (FMission >= 0 && FMission < static_cast<int32_t>(FMissions.size())) {
    for (TMissionStep& Step : FMissions[static_cast<size_t>(FMission)]) Step.Started = false;
  }
  FHealth = 100;
  FPlayerX = 336;
  FPlayerY = 536;
  FPlayerVX = 0;
  FPlayerVY = 0;
  FPlayerDead = false;
  FEnemies.clear();
  FBonuses.clear();
  FShots.clear();
  FMissionHits = 0;
  FEnemyShots.clear();
  FExplosions.clear();
  FSmoke.clear();
  FDebris.clear();
  FSpawnQueue.clear();
  FLaunchCursor = -1;
  FStepTiming = false;
  for (size_t g = 0; g < FGuns.size(); ++g) FGuns[g].Ammo = kMissionAmmo[g];
  FMission = FChosenMission;
  FStep = 0;
  FTape->MissionLaunched();
}

}  // namespace korvala
