// The menu screens and the window's input, as stages of the state they touch: what each
// screen draws, which rectangles react to the mouse, what a click or a key does. A
// handler changes the state and returns what it asks of the program besides (close the
// window, start the chosen mission, choose a profile); the form applies that under its
// lock, in the same recorded call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/Settings.h"
#include "game/Frame.h"
#include "game/State.h"

namespace korvala {

class IClock;
class TDXDirect3DSprites;
class TIniFile;
class TXSFontEngine;

// What a handler asks of the program beyond the state it changed.
struct TMenuRequest {
  bool Close = false;              // the program ends: the window is closed
  bool Launch = false;             // the chosen mission starts
  std::optional<int32_t> Profile;  // this profile becomes current (written to config.ini)
};

// What the menu screens keep from frame to frame besides the game state.
struct TMenuText {
  TProfileCaptions Captions;                        // the profiles' names as config.ini has them
  std::vector<std::vector<std::string>> MailLines;  // each mail's body split at line breaks
  std::string Line;                                 // a composed line, reused every frame

  // The mails' bodies split at CR LF, CR or LF; a break at the very end starts no line.
  void TakeMails(const std::vector<TMail>& Mails);
};

// What a menu screen draws with.
struct TMenuCanvas {
  TDXDirect3DSprites& Sprites;
  TXSFontEngine& Font;
  const TIniFile& Ini;  // the profiles' names
  TMenuText& Text;
};

// The mail the mails screen shows and answers from. A progress edited by hand to a value
// outside the list shows the nearest mail, the first or the last; the stored progress
// is left as it is.
int32_t ShownMail(const TSettings& Settings, const TCampaign& Campaign);

// The current screen with its buttons lit by the hover item, then the cursor. The mails
// screen notes how many answers it drew (Menus.FAnswerCount) for the mouse to pick from.
void DrawMenuScreen(const TFlow& Flow, TMenuState& Menus, const TSettings& Settings, const TCampaign& Campaign,
                    const TScore& Score, const TPlayerState& Player, const TShake& Shake, TMenuCanvas& Canvas);

// The pointer moved: its place and the active area under it, also during play, so the
// menu's cursor and hover are right when a mission pauses or ends.
void MenuMouseMove(TMenuState& Menus, const TFlow& Flow, int32_t X, int32_t Y);
// A click, acting on the current screen and hover item; ignored during play.
TMenuRequest MenuMouseUp(TFlow& Flow, TMenuState& Menus, const TSettings& Settings, const TCampaign& Campaign,
                         int32_t Y);
// Escape: pauses a mission, resumes a paused one, or ends the program from the menus.
TMenuRequest MenuEscape(TFlow& Flow);
// A typed key, whatever the mode: "1"-"5" choose a gun, "W"/"Q" cycle through them at
// most every 100 ms, "E" fires a barrage while there are any.
void GameKeyPress(char Key, TPilot& Pilot, TMenuState& Menus, TScore& Score, TPlayerState& Player, TShake& Shake,
                  THud& Hud, IClock& Clock, IGameSounds& Sounds);

}  // namespace korvala
