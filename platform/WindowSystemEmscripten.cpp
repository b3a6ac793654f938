// The page's canvas has no window system below SDL: nothing destroys it from outside,
// the page is its own window manager, and where the focus went the page's visibility
// tells SDL, which reports it as the window's focus. The event loop is the page's: a
// pass runs from a timer of the page, which is set again each time for just before the
// game next has work, and at most 10 ms ahead so that input is taken up at once.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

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

namespace {

struct TLoop {
  std::function<bool(bool)> Pass;
  std::function<uint32_t()> Idle;
  std::function<void()> End;
};

// The work first, so that a frame it draws is shown by the pass right after it.
void LoopStep(void* Argument) {
  auto* Loop = static_cast<TLoop*>(Argument);
  const uint32_t Wait = Loop->Idle ? Loop->Idle() : 10;
  if (Loop->Pass(false)) {
    emscripten_cancel_main_loop();
    Loop->End();
    return;
  }
  // A page's timer fires late by a millisecond or more, and a chain of short ones waits
  // at least 4 ms each, so the last stretch before the game's work is due is run at once
  // from the page's message queue: the frame gate then opens on its millisecond.
  if (Wait <= 2) {
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  } else {
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(std::min<uint32_t>(Wait - 2, 10)));
  }
}

}  // namespace

void RunEventLoop(const std::function<bool(bool Wait)>& Pass, const std::function<uint32_t()>& Idle,
                  const std::function<void()>& End) {
  static TLoop Loop;  // the page's loop outlives this call
  Loop = {Pass, Idle, End};
  emscripten_set_main_loop_arg(LoopStep, &Loop, 0, 1);
}

}  // namespace korvala
