// The menu screens and the window's input. The handlers act on the current screen and
// hover item whatever the mode, so a click during play acts on the screen the game was
// started from; that is how the game behaves and is kept.
#include "frontend/Menus.h"

#include <charconv>

#include "game/Stages.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"
#include "services/Clock.h"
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
// Kept out of kAreas because a hit also needs a row that holds an answer, which MenuMouseMove
// checks. With strict bounds Y runs from 401 to 528, which is rows 0 to 5 of 25 px.
constexpr THoverArea kAnswerArea{scMails, 315, 780, 400, 529, ItemAnswer};

bool Inside(const THoverArea& A, int32_t X, int32_t Y) {
  return X > A.Left && X < A.Right && Y > A.Top && Y < A.Bottom;
}

uint8_t ButtonAlpha(int32_t Hover, int32_t Item) { return Hover == Item ? 255 : 150; }

// Prefix, the number in decimal, Suffix, into Out; Out keeps its storage from frame
// to frame.
const std::string& Compose(std::string& Out, const std::string& Prefix, int64_t Value,
                           std::string_view Suffix = {}) {
  // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room. It
  // writes no terminating zero, which is why the digits are appended by range.
  char Digits[24];
  const auto End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
  Out.assign(Prefix);
  Out.append(Digits, End);
  Out.append(Suffix);
  // The result is Out itself, so it holds until the next call with the same string: draw one line
  // before composing the next.
  return Out;
}

}  // namespace

// MailLines runs parallel to the campaign's mails, entry for entry. DrawMenuScreen indexes it with
// the shown mail's number and no check of its own, so this has to run again whenever the mail list
// changes, before the mails screen is drawn.
void TMenuText::TakeMails(const std::vector<TMail>& Mails) {
  MailLines.clear();
  for (const TMail& Mail : Mails) {
    std::vector<std::string>& Lines = MailLines.emplace_back();
    const std::string& Text = Mail.Body;
    size_t Start = 0;
    // An empty body gives no lines, while two breaks in a row keep the blank line between them:
    // "a\n\nb" becomes "a", "" and "b".
    while (Start < Text.size()) {
      const size_t Break = Text.find_first_of("\r\n", Start);
      if (Break == std::string::npos) {
        Lines.push_back(Text.substr(Start));
        break;
      }
      Lines.push_back(Text.substr(Start, Break - Start));
      // CR LF counts as one break; stepping over the CR alone would make the LF add a blank line.
      // In "ab\r\ncd" Break is 2 and Start becomes 4.
      Start = Break + ((Text[Break] == '\r' && Break + 1 < Text.size() && Text[Break + 1] == '\n') ? 2 : 1);
    }
  }
}

// With five mails a progress of 7 gives 4 and one of -3 gives 0. With no mails the result can be
// -1 and names no mail, so callers test for an empty list first.
int32_t ShownMail(const TSettings& Settings, const TCampaign& Campaign) {
  const auto Count = static_cast<int32_t>(Campaign.FMails.size());
  if (Settings.FProgress < 0) return 0;
  return Settings.FProgress >= Count ? Count - 1 : Settings.FProgress;
}

void DrawMenuScreen(const TFlow& Flow, TMenuState& Menus, const TSettings& Settings, const TCampaign& Campaign,
                    const TScore& Score, const TPlayerState& Player, const TShake& Shake, TMenuCanvas& Canvas) {
  TDXDirect3DSprites& S = Canvas.Sprites;
  TXSFontEngine& Font = Canvas.Font;
  std::string& Line = Canvas.Text.Line;
  if (Flow.FScreen == scThanks) S.DrawTexture(slThanks, 255, 0, 0);

  if (Flow.FScreen == scMain) {
    S.DrawTexture(slMenu, 255, 0, 0);
    // Start and Continue share one hover item and one active area, tall enough for both pictures.
    // FPaused picks the picture here and the action in MenuMouseUp, so the two tests must agree.
    if (!Flow.FPaused) S.DrawTexture(slStart, ButtonAlpha(Menus.FHoverItem, ItemStart), 440, 140);
    if (Flow.FPaused) S.DrawTexture(slContinue, ButtonAlpha(Menus.FHoverItem, ItemStart), 440, 205);
    if (!Flow.FPaused) S.DrawTexture(slOptions, ButtonAlpha(Menus.FHoverItem, ItemOptions), 360, 270);
    S.DrawTexture(slExit, ButtonAlpha(Menus.FHoverItem, ItemExit), 470, 390);
    S.DrawTexture(slThanksButton, ButtonAlpha(Menus.FHoverItem, ItemThanks), 685, 555);
  }

  if (Flow.FScreen == scProfiles) {
    S.DrawTexture(slMenu, 255, 0, 0);
    const std::array<std::string, 8>& Names = Canvas.Text.Captions.Read(Canvas.Ini);
    for (int32_t N = 1; N <= 8; ++N) {
      // Rows start at Y 175 and end with the eighth at 350. MenuMouseUp turns a click back into a
      // profile number with the same 25 px step, so the spacing has to change in both places.
      Font.DrawText(490, 150 + 25 * N, 0, Names[static_cast<size_t>(N - 1)]);
      S.DrawSprite(slPoint, N == Settings.FProfile ? kMarkFilled : kMarkEmpty, 470,
                   static_cast<float>(150 + 25 * N), 0, 0, 0, 0, 0, kWhite, 255);
    }
  }

  if (Flow.FScreen == scMails) {
    S.DrawTexture(slMails, 255, 0, 0);
    for (size_t j = 0; j < Campaign.FMails.size(); ++j) {
      Font.DrawText(41, 34 + 25 * static_cast<int32_t>(j), 0, Campaign.FMails[j].Subject);
    }
    // Cleared first so that an empty mail list leaves no count from an earlier frame, which would
    // let the mouse pick rows that are not drawn.
    Menus.FAnswerCount = 0;
    if (!Campaign.FMails.empty()) {
      const int32_t Shown = ShownMail(Settings, Campaign);
      const TMail& Mail = Campaign.FMails[static_cast<size_t>(Shown)];
      S.DrawTexture(slMailHighlight, 255, 31, static_cast<float>(34 + 25 * Shown));
      Font.DrawTextInRect(kMailBody, 0, Canvas.Text.MailLines[static_cast<size_t>(Shown)]);
      for (size_t i = 0; i < Mail.Answers.size(); ++i) {
        const auto Row = static_cast<int32_t>(i);
        S.DrawSprite(slPoint, Row == Menus.FHoverAnswer ? kMarkFilled : kMarkEmpty, 315,
                     static_cast<float>(400 + 25 * Row), 0, 0, 0, 0, 0, kWhite, 255);
        Font.DrawText(335, 400 + 25 * Row, 0, Mail.Answers[i].Text);
      }
      Menus.FAnswerCount = static_cast<int32_t>(Mail.Answers.size());
    }
  }

  if (Flow.FScreen == scMissionStart) S.DrawTexture(slShop, 255, 0, 0);

  if (Flow.FScreen == scStatistics) {
    static const std::string Points = W1257("Punkti : ");
    static const std::string Hits = W1257("Trāpītās lodes : ");
    static const std::string Shots = W1257("Izšautās lodes : ");
    static const std::string Accuracy = W1257("Precizitāte : ");
    S.DrawTexture(slStats, 255, 0, 0);
    const int32_t Offset = Shake.FShakeOffset;
    // Hits and shots both count the last mission, so the accuracy is that mission's.
    const auto ShotCount = static_cast<int64_t>(Player.FShots.size());
    // All four lines are composed in the same string; each is drawn before the next one overwrites
    // it.
    Font.DrawText(370 + Offset, 200, 0, Compose(Line, Points, Score.FPoints));
    Font.DrawText(302 + Offset, 230, 0, Compose(Line, Hits, Player.FMissionHits));
    Font.DrawText(304 + Offset, 250, 0, Compose(Line, Shots, ShotCount));
    // The fraction is cut, not rounded; whole numbers keep 29 of 100 at 29.
    const int64_t Percent = ShotCount == 0 ? 0 : int64_t{Player.FMissionHits} * 100 / ShotCount;
    Font.DrawText(335 + Offset, 270, 0, Compose(Line, Accuracy, Percent, "%"));
  }

  // Drawn last so that it lies over the screen's pictures, with its corner 10 px left of and above
  // the pointer.
  S.DrawTexture(slCursor, 255, static_cast<float>(Menus.FMouseX - 10),
                static_cast<float>(Menus.FMouseY - 10));
}

void MenuMouseMove(TMenuState& Menus, const TFlow& Flow, int32_t X, int32_t Y) {
  Menus.FMouseX = X;
  Menus.FMouseY = Y;
  Menus.FHoverItem = 0;
  for (const THoverArea& Area : kAreas) {
    // Start and Options overlap between Y 270 and 280: at (500, 275) both match, and Options wins
    // because it stands later in the table.
    if (Area.Screen == Flow.FScreen && Inside(Area, X, Y)) Menus.FHoverItem = Area.Item;
  }
  // The answer rows; no other area of the mails screen overlaps them.
  if (Flow.FScreen == scMails) {
    Menus.FHoverAnswer = -1;
    if (Inside(kAnswerArea, X, Y)) {
      // Y 460 gives 60 / 25 = row 2, the answer drawn at 450. A row past the last drawn answer
      // leaves nothing hovered.
      const int32_t Row = (Y - 400) / 25;
      if (Row < Menus.FAnswerCount) {
        Menus.FHoverAnswer = Row;
        Menus.FHoverItem = ItemAnswer;
      }
    }
  }
}

// A chosen profile, the end of the program and a launch are asked of the form, which
// acts on them after the click: each leaves a screen on which no later test of the
// click acts, so the order is the same as acting at once.
TMenuRequest MenuMouseUp(TFlow& Flow, TMenuState& Menus, const TSettings& Settings, const TCampaign& Campaign,
                         int32_t Y) {
  TMenuRequest Request;
  if (Flow.FMode == mdGame) return Request;
  // The click that ends the intro goes on to the tests below, so if the hover item already names a
  // main menu button, that button is pressed as well.
  if (Flow.FMode == mdIntro) {
    Flow.FMode = mdMenus;
    Flow.FScreen = scMain;
  }
  // The tests below run on the screen as changed here, but the hover item stays that of the last
  // mouse move. Item numbers differ between screens, so one click does not run through several
  // screens; a new item needs a number of its own.
  if (Flow.FScreen == scThanks && Menus.FHoverItem == ItemThanksBack) Flow.FScreen = scMain;
  if (Flow.FScreen == scMain) {
    if (Menus.FHoverItem == ItemStart) {
      if (!Flow.FPaused) {
        Flow.FScreen = scMails;
      } else {
        Flow.FPaused = false;
        Flow.FMode = mdGame;
      }
    } else if (Menus.FHoverItem == ItemOptions && !Flow.FPaused) {
      Flow.FScreen = scProfiles;
    } else if (Menus.FHoverItem == ItemExit) {
      Flow.FStopped = true;
      Request.Close = true;
    } else if (Menus.FHoverItem == ItemThanks) {
      Flow.FScreen = scThanks;
    }
  }
  if (Flow.FScreen == scProfiles && Menus.FHoverItem == ItemProfileList) {
    Flow.FScreen = scMain;
    // Inside the list area Y runs from 174 to 372, which gives profiles 1 to 8: (372 - 173) / 25 +
    // 1 = 8. The hover item comes from the last move and Y from the click, so both must describe
    // the same place.
    Request.Profile = (Y - 173) / 25 + 1;
  }
  if (Flow.FScreen == scMails) {
    if (Menus.FHoverItem == ItemMailsBack) {
      Flow.FScreen = scMain;
    } else if (Menus.FHoverItem == ItemAnswer && !Campaign.FMails.empty()) {
      // Chosen by the same function as in DrawMenuScreen, so the click answers the mail on the
      // screen.
      const TMail& Mail = Campaign.FMails[static_cast<size_t>(ShownMail(Settings, Campaign))];
      // The hovered row dates from the last mouse move and may be -1 or belong to a mail with more
      // answers, so it is checked against this mail.
      if (Menus.FHoverAnswer >= 0 && Menus.FHoverAnswer < static_cast<int32_t>(Mail.Answers.size())) {
        const TMailAnswer& Answer = Mail.Answers[static_cast<size_t>(Menus.FHoverAnswer)];
        // Answers with another action leave the screen as it is. The mission is noted here because
        // the launch request carries no number.
        if (Answer.Action == "BRIEF") {
          Menus.FChosenMission = Answer.Mission;
          Flow.FScreen = scMissionStart;
        }
      }
    }
  }
  if (Flow.FScreen == scMissionStart && Menus.FHoverItem == ItemLaunch) Request.Launch = true;
  if (Flow.FScreen == scStatistics && Menus.FHoverItem == ItemStatsBack) Flow.FScreen = scMails;
  return Request;
}

// During the intro neither branch applies and the request comes back empty. A paused mission
// resumes from whichever menu screen is open, since FScreen is not looked at.
TMenuRequest MenuEscape(TFlow& Flow) {
  TMenuRequest Request;
  if (Flow.FMode == mdGame) {
    Flow.FPaused = true;
    Flow.FMode = mdMenus;
    Flow.FScreen = scMain;
  } else if (Flow.FMode == mdMenus) {
    if (Flow.FPaused) {
      Flow.FMode = mdGame;
      Flow.FPaused = false;
    } else {
      Flow.FStopped = true;
      Request.Close = true;
    }
  }
  return Request;
}

void GameKeyPress(char Key, TPilot& Pilot, TMenuState& Menus, TScore& Score, TPlayerState& Player, TShake& Shake,
                  THud& Hud, IClock& Clock, IGameSounds& Sounds) {
  static const std::string Barrage = W1257("Iznīcības spēks!");
  // Folds ASCII letters without the locale; other bytes pass unchanged.
  const char Upper = (Key >= 'a' && Key <= 'z') ? static_cast<char>(Key - 'a' + 'A') : Key;
  if (Upper >= '1' && Upper <= '5') Pilot.FCurrentGun = Upper - '1';
  const uint32_t Now = Clock.TickCount();
  if (Now - Menus.FGunCycleTick > 100) {
    // Guns are numbered 0 to 4 and wrap at both ends: W goes from 4 to 0, Q from 0 to 4.
    if (Upper == 'W') Pilot.FCurrentGun = Pilot.FCurrentGun >= 4 ? 0 : Pilot.FCurrentGun + 1;
    if (Upper == 'Q') Pilot.FCurrentGun = Pilot.FCurrentGun <= 0 ? 4 : Pilot.FCurrentGun - 1;
    // Set by whichever key gets here, not just W and Q, so a W within 100 ms of another key's
    // update does not cycle.
    Menus.FGunCycleTick = Now;
  }
  if (Upper == 'E' && Score.FSpecialCount > 0) {
    // 43 shots, 20 px apart from X -40 to 800, all starting at Y 600. They join FShots, whose size
    // the statistics screen takes as the number of shots fired, so a barrage adds 43 to it.
    for (int32_t i = -2; i <= 40; ++i) Player.FShots.push_back(TShot{20 * i, 600, 4, false});
    StartShake(Shake, Clock, 20, 3000);
    Sounds.Play(snGun5);
    ShowInfoText(Hud, Clock, Barrage);
    --Score.FSpecialCount;
  }
}

}  // namespace korvala
