// The in-game HUD: the gun icons with their ammunition, the health gauge and the
// message ticker that slides in, shows a text for three seconds and fades out.
#include <charconv>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Win1257.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"
#include "shell/Form1.h"
#include "shell/Replay.h"

namespace korvala {

namespace {

constexpr int32_t kSlotTicker = 18;  // "pics\infotxt": the ticker's panel, about 800 px wide
constexpr int32_t kSlotGuns = 19;    // "pics\guns": five 50 x 50 icons in a row
constexpr int32_t kSlotPanel = 20;   // "pics\infopannel": the gauge, its filling at x 20..40
constexpr TColor kWhite = 0xFFFFFF;
constexpr uint32_t kTickerShown = 3000;  // ms the message stays
constexpr uint32_t kTickerSlide = 200;   // ms the panel takes to slide in
constexpr uint32_t kTickerText = 100;    // the text appears after this many ms
constexpr uint32_t kTickerFade = 255;    // ms of the empty panel's fade-out

}  // namespace

// A new message replaces the old one at once and restarts the animation, also when
// the text is the same.
void TForm1::ShowInfoText(const std::string& Text) {
  Hud.FInfoText = Text;
  Hud.FInfoTick = FClock.TickCount();
}

std::string ScreenshotNotice(const std::string& FileName, const std::string& Error) {
  if (!Error.empty() || FileName.empty()) return W1257("Ekrānattēls nav saglabāts!");
  const size_t Slash = FileName.rfind('/');
  return W1257("Ekrānattēls saglabāts: ") + FileName.substr(Slash == std::string::npos ? 0 : Slash + 1);
}

void TForm1::FormNotice(const std::string& Text) {
  std::lock_guard Lock(FLock);
  if (HoldNotice(Text)) return;
  PutNotice(Text);
  if (Flow.FMode == 2 && FTape->Mode() != TReplayTape::tmPlay) WatchShownNotice();
}

// The notice just put on the ticker is watched, so that a radio text does not cut it
// short unseen.
void TForm1::WatchShownNotice() {
  FShownNotice = Hud.FInfoText;
  FShownNoticeTick = Hud.FInfoTick;
  FNoticesHeld = true;
}

void TForm1::PutNotice(const std::string& Text) {
  TTapeItem Event;
  Event.Kind = tkNotice;
  Event.Text = Text;
  TTapeCall Call(*this, Event);
  if (!Call.Runs()) return;
  if (Flow.FMode == 2) ShowInfoText(Event.Text.substr(0, kMaxNoticeText));
}

// A played-back tape brings its notices when they were shown; live, a notice waits
// behind the ticker's text and behind the notices held before it, for as long as a
// mission runs or is paused.
bool TForm1::HoldNotice(const std::string& Text) {
  constexpr size_t kMaxHeld = 8;  // more in a few seconds are not all worth reading
  const bool InMission = Flow.FMode == 2 || Flow.FPaused;
  if (FTape->Mode() == TReplayTape::tmPlay || !InMission) return false;
  const bool Waits = !FHeldNotices.empty() || (Flow.FMode == 2 && TickerBusy());
  if (!Waits) return false;
  if (FHeldNotices.size() < kMaxHeld) FHeldNotices.push_back(Text);
  FNoticesHeld = true;
  return true;
}

// A notice that a text of the mission's replaced before its time is held again, at the
// front, so that it is read whole after that text.
void TForm1::PassHeldNotice() {
  if (!FNoticesHeld) return;
  std::lock_guard Lock(FLock);
  const bool MissionGoesOn = (Flow.FMode == 2 || Flow.FPaused) && !FDestroying;
  if (!FShownNotice.empty()) {
    const bool Replaced = Hud.FInfoText != FShownNotice || Hud.FInfoTick != FShownNoticeTick;
    if (Replaced && MissionGoesOn && FTape->RealClock().TickCount() - FShownNoticeTick < kTickerShown) {
      FHeldNotices.insert(FHeldNotices.begin(), FShownNotice);
      FShownNotice.clear();
    } else if (Replaced || !TickerBusy()) {
      FShownNotice.clear();
    }
  }
  if (!MissionGoesOn) {
    FHeldNotices.clear();  // the mission is over: there is no ticker to show them on
    FShownNotice.clear();
  } else if (!FHeldNotices.empty() && Flow.FMode == 2 && !Flow.FPaused && !TickerBusy()) {
    const std::string Text = std::move(FHeldNotices.front());
    FHeldNotices.erase(FHeldNotices.begin());
    PutNotice(Text);
    WatchShownNotice();
  }
  FNoticesHeld = !FHeldNotices.empty() || !FShownNotice.empty();
}

int32_t TForm1::CountSpaces(std::string_view Text) {
  int32_t Count = 0;
  for (const char C : Text) Count += C == ' ' ? 1 : 0;
  return Count;
}

// Read on the real clock, past the tape: whether a notice waits is not the game's
// reading. The out-of-ammunition text, set again every frame, keeps the ticker busy.
bool TForm1::TickerBusy() const {
  return !Hud.FInfoText.empty() && FTape->RealClock().TickCount() - Hud.FInfoTick < kTickerShown;
}

// The gun icons with their counts, then, while the plane flies, the health gauge, the
// out-of-ammunition message and the ticker. Drawn last in the game frame.
void TForm1::DrawHud() {
  static const std::string OutOfAmmo = W1257("Lodes beidzās!");
  const int32_t S = Shake.FShakeOffset;

  for (int32_t g = 0; g < static_cast<int32_t>(Player.FGuns.size()); ++g) {
    TGun& Gun = Player.FGuns[static_cast<size_t>(g)];
    // The selected icon rises 0, 3, 6, 9 over three frames; the others sink back.
    if (g == Player.FCurrentGun) {
      if (Gun.IconLift < 8) Gun.IconLift += 3;
    } else if (Gun.IconLift > 0) {
      Gun.IconLift -= 3;
    }
    FSprites->DrawSprite(kSlotGuns, TRect{50 * g, 0, 50 * g + 50, 50}, static_cast<float>(50 * g + S),
                         static_cast<float>(560 - Gun.IconLift), 1, 1, 0, 0, 0, kWhite, 255);
    char Digits[16];
    const auto End = std::to_chars(Digits, Digits + sizeof Digits, Gun.Ammo).ptr;
    const std::string_view Count(Digits, static_cast<size_t>(End - Digits));
    FFontEngine->DrawText(50 * g + 25 + S - FFontEngine->TextWidth(0, Count) / 2, 575 - Gun.IconLift, 0,
                          Count);
  }

  if (Player.FPlayerDead) return;

  // The panel moves with the shake downwards, not sideways.
  FSprites->DrawTexture(kSlotPanel, 255, 780, static_cast<float>(400 + S));
  // The shown value moves 5 a frame towards the health and rests at most 4 below it.
  if (Hud.FShownHealth < Player.FHealth) Hud.FShownHealth += 5;
  if (Hud.FShownHealth > Player.FHealth) Hud.FShownHealth -= 5;
  FSprites->DrawSprite(kSlotPanel, TRect{20, 0, 40, 200}, 780, static_cast<float>(602 + S - 2 * Hud.FShownHealth),
                       1, 1, 0, 0, 0, kWhite, 255);

  // Set again in every frame while it holds, so the ticker stays at the start of its
  // slide-in until a gun with ammunition is chosen.
  if (Player.FCurrentGun >= 0 && Player.FCurrentGun < static_cast<int32_t>(Player.FGuns.size()) &&
      Player.FGuns[static_cast<size_t>(Player.FCurrentGun)].Ammo <= 0) {
    ShowInfoText(OutOfAmmo);
  }

  const uint32_t Elapsed = FClock.TickCount() - Hud.FInfoTick;
  const auto PanelWidth = [this] {
    return static_cast<double>(FFontEngine->TextWidth(0, Hud.FInfoText) + 40 + 15 * CountSpaces(Hud.FInfoText));
  };
  if (Elapsed < kTickerShown) {
    // The panel slides in until its right edge stands 20 px past the text's end, with
    // 15 px more for each space.
    const double Slide = Elapsed < kTickerSlide ? Elapsed / static_cast<double>(kTickerSlide) : 1.0;
    FSprites->DrawTexture(kSlotTicker, 255, static_cast<float>(PanelWidth() * Slide - 800), static_cast<float>(525 + S));
    if (Elapsed > kTickerText) FFontEngine->DrawText(20, 530 + S, 0, Hud.FInfoText);
  } else if (Elapsed > kTickerShown && Elapsed < kTickerShown + kTickerFade) {
    // The empty panel fades out.
    const auto Alpha = static_cast<uint8_t>(255 - (Elapsed - kTickerShown));
    FSprites->DrawTexture(kSlotTicker, Alpha, static_cast<float>(PanelWidth() - 800), static_cast<float>(525 + S));
  }
}

}  // namespace korvala
