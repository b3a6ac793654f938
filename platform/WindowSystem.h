// The game window's ties to the window system below SDL, where SDL does not reach:
// on X11 (WindowSystemPosix.cpp) a window destroyed from outside, the window manager,
// where the focus went and a full-screen window kept over the display; on Windows
// (WindowSystemWindows.cpp) SDL does the rest, and only where the focus went is ours.
// For platform/Window.cpp only.
#pragma once

#include <optional>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace korvala {

// After SDL's video start: watches for the window being destroyed from outside.
void WatchWindowSystem();
// Notes the system's window behind Window; again after a renderer replaced it.
void RememberSystemWindow(SDL_Window* Window);
// A window-system event SDL passes on (SDL_SYSWMEVENT).
void NoteSystemEvent(const SDL_SysWMmsg* Message);
// Whether another program destroyed our window: the game then ends as if closed.
bool SystemWindowGone();
// Destroys Window, taking the window system's last answers about it.
void DestroySystemWindow(SDL_Window* Window);

// Whether a window manager runs on Window's display (always, where there is no telling).
bool HasWindowManager(SDL_Window* Window);
// Whether the keyboard focus is now on a window of another program; nullopt where
// nobody can tell.
std::optional<bool> FocusWentToAnotherWindow(SDL_Window* Window);
// A full-screen window that does not lie over the whole display is moved there.
void KeepOverDisplay(SDL_Window* Window);

}  // namespace korvala
