// The game window's ties to the window system below SDL, where SDL does not reach:
// on X11 (WindowSystemPosix.cpp) a window destroyed from outside, the window manager,
// where the focus went and a full-screen window kept over the display; on Windows
// (WindowSystemWindows.cpp) SDL does the rest, and only where the focus went is ours; in
// the browser (WindowSystemEmscripten.cpp) the page runs the event loop.
// For platform/Window.cpp only.
#pragma once

#include <cstdint>
#include <functional>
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

// The event loop. Pass runs one pass (Wait: it may wait for an event) and says whether
// the window has closed; Idle, where set, is the work between passes that no thread
// does here, and returns the ms until it wants to run again; End runs after the last
// pass. The desktop's loop waits for events and returns after End; the browser's hands
// the passes to the page and does not return.
void RunEventLoop(const std::function<bool(bool Wait)>& Pass, const std::function<uint32_t()>& Idle,
                  const std::function<void()>& End);

}  // namespace korvala
