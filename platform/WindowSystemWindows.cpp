// The game window on Windows: SDL covers closing, Alt+F4 and full screen; what is left
// is telling where the focus went when the window lost it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include "platform/WindowSystem.h"

namespace korvala {

void WatchWindowSystem() {}
void RememberSystemWindow(SDL_Window*) {}
void NoteSystemEvent(const SDL_SysWMmsg*) {}
bool SystemWindowGone() { return false; }
void DestroySystemWindow(SDL_Window* Window) { SDL_DestroyWindow(Window); }
bool HasWindowManager(SDL_Window*) { return true; }

// Whether the foreground window now belongs to another program. No foreground window
// (as for a moment while the window changes between full screen and windowed) and any
// window of this process count as not: only another program's window takes the focus
// away for good.
std::optional<bool> FocusWentToAnotherWindow(SDL_Window* Window) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_WINDOWS) return std::nullopt;
  const HWND Foreground = GetForegroundWindow();
  if (Foreground == nullptr || Foreground == Info.info.win.window) return false;
  DWORD Process = 0;
  if (GetWindowThreadProcessId(Foreground, &Process) == 0) return false;  // gone meanwhile
  return Process != GetCurrentProcessId();
}

void KeepOverDisplay(SDL_Window*) {}

void RunEventLoop(const std::function<bool(bool Wait)>& Pass, const std::function<uint32_t()>&,
                  const std::function<void()>& End) {
  while (!Pass(true)) {
  }
  End();
}

}  // namespace korvala
