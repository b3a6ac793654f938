// The game window on Windows: SDL covers the window system (closing, Alt+F4, focus,
// full screen), so there is nothing of its own to watch.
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
