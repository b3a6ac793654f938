// The in-game HUD: the gun icons with their ammunition, the health gauge and the
// message ticker that slides in, shows a text for three seconds and fades out.
#include <charconv>
#include <string_view>

#include "frontend/Hud.h"
#include "game/Stages.h"
#include "render/DXDirect3DSprites.h"
#include "render/XSFontEngine.h"
#include "services/Clock.h"
#include "text/Win1257.h"

namespace korvala {

namespace {

constexpr uint32_t kTickerSlide = 200;   // ms the panel takes to slide in
constexpr uint32_t kTickerText = 100;    // the text appears after this many ms
constexpr uint32_t kTickerFade = 255;    // ms of the empty panel's fade-out

}  // namespace

int32_t CountSpaces(std::string_view Text) {
  int32_t Count = 0;
  for (const char C : Text) Count += C == ' ' ? 1 : 0;
  return Count;
}

void DrawHud(const TPlayerState& Player, TPilot& Pilot, THud& Hud, const TShake& Shake, const TFrame& Frame, TXSFontEngine& Font) {
  static const std::string OutOfAmmo = W1257("Lodes beidzās!");
  const int32_t S = Shake.FShakeOffset;
  TDXDirect3DSprites& Sprites = Frame.Sprites;

  for (int32_t g = 0; g < static_cast<int32_t>(Pilot.FGuns.size()); ++g) {
    TGun& Gun = Pilot.FGuns[static_cast<size_t>(g)];
    // The selected icon rises 0, 3, 6, 9 over three frames; the others sink back.
    if (g == Pilot.FCurrentGun) {
      if (Gun.IconLift < 8) Gun.IconLift += 3;
    } else if (Gun.IconLift > 0) {
      Gun.IconLift -= 3;
    }
    Sprites.DrawSprite(slGuns, TRect{50 * g, 0, 50 * g + 50, 50}, static_cast<float>(50 * g + S),
                         static_cast<float>(560 - Gun.IconLift), 1, 1, 0, 0, 0, kWhite, 255);
    char Digits[16];
    const auto End = std::to_chars(Digits, Digits + sizeof Digits, Gun.Ammo).ptr;
    const std::string_view Count(Digits, static_cast<size_t>(End - Digits));
    Font.DrawText(50 * g + 25 + S - Font.TextWidth(0, Count) / 2, 575 - Gun.IconLift, 0,
                          Count);
  }

  if (Player.FPlayerDead) return;

  // The panel moves with the shake downwards, not sideways.
  Sprites.DrawTexture(slPanel, 255, 780, static_cast<float>(400 + S));
  // The shown value moves 5 a frame towards the health and rests at most 4 below it.
  if (Hud.FShownHealth < Player.FHealth) Hud.FShownHealth += 5;
  if (Hud.FShownHealth > Player.FHealth) Hud.FShownHealth -= 5;
  Sprites.DrawSprite(slPanel, TRect{20, 0, 40, 200}, 780, static_cast<float>(602 + S - 2 * Hud.FShownHealth),
                       1, 1, 0, 0, 0, kWhite, 255);

  // Set again in every frame while it holds, so the ticker stays at the start of its
  // slide-in until a gun with ammunition is chosen.
  if (Pilot.FCurrentGun >= 0 && Pilot.FCurrentGun < static_cast<int32_t>(Pilot.FGuns.size()) &&
      Pilot.FGuns[static_cast<size_t>(Pilot.FCurrentGun)].Ammo <= 0) {
    ShowInfoText(Hud, Frame.Clock, OutOfAmmo);
  }

  const uint32_t Elapsed = Frame.Clock.TickCount() - Hud.FInfoTick;
  const auto PanelWidth = [&] {
    return static_cast<double>(Font.TextWidth(0, Hud.FInfoText) + 40 + 15 * CountSpaces(Hud.FInfoText));
  };
  if (Elapsed < kTickerShown) {
    // The panel slides in until its right edge stands 20 px past the text's end, with
    // 15 px more for each space.
    const double Slide = Elapsed < kTickerSlide ? Elapsed / static_cast<double>(kTickerSlide) : 1.0;
    Sprites.DrawTexture(slTicker, 255, static_cast<float>(PanelWidth() * Slide - 800), static_cast<float>(525 + S));
    if (Elapsed > kTickerText) Font.DrawText(20, 530 + S, 0, Hud.FInfoText);
  } else if (Elapsed > kTickerShown && Elapsed < kTickerShown + kTickerFade) {
    // The empty panel fades out.
    const auto Alpha = static_cast<uint8_t>(255 - (Elapsed - kTickerShown));
    Sprites.DrawTexture(slTicker, Alpha, static_cast<float>(PanelWidth() - 800), static_cast<float>(525 + S));
  }
}

}  // namespace korvala
