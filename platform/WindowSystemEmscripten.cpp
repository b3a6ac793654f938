// The page's canvas has no window system below SDL: nothing destroys it from outside,
// the page is its own window manager, and where the focus went the page's visibility
// tells SDL, which reports it as the window's focus.
#include <SDL.h>

#include "platform/WindowSystem.h"

namespace korvala {

void WatchWindowSystem() {}
void RememberSystemWindow(SDL_Window*) {}
void NoteSystemEvent(const SDL_SysWMmsg*) {}
bool SystemWindowGone() { return false; }
void DestroySystemWindow(SDL_Window* Window) { SDL_DestroyWindow(Window); }
bool HasWindowManager(SDL_Window*) { return true; }
std::optional<bool> FocusWentToAnotherWindow(SDL_Window*) { return std::nullopt; }
void KeepOverDisplay(SDL_Window*) {}

}  // namespace korvala
