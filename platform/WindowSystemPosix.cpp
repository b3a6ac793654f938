// The game window on X11, where SDL does not reach.
#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <atomic>
#include <string_view>

#include "platform/WindowSystem.h"

namespace korvala {

namespace {

// On X11 another program may destroy our window (a close request from outside that
// does not ask first). Xlib's default answer to the errors that follow is to end the
// process; ours is to treat the window as closed and finish normally.
std::atomic<bool> GWindowGone{false};
std::atomic<unsigned long> GXWindow{0};  // our window's X id, once it exists
int (*GPreviousXErrorHandler)(Display*, XErrorEvent*) = nullptr;

int XErrorHandler(Display* Dpy, XErrorEvent* Error) {
  if (GXWindow != 0 && Error->resourceid == GXWindow &&
      (Error->error_code == BadWindow || Error->error_code == BadDrawable)) {
    GWindowGone = true;
  }
  if (GWindowGone) return 0;  // everything touching the lost window fails; ignore it
  return GPreviousXErrorHandler ? GPreviousXErrorHandler(Dpy, Error) : 0;
}

// The window a window manager announces itself by on the root window, None without one.
::Window ManagerWindow(::Display* Dpy) {
  const Atom Check = XInternAtom(Dpy, "_NET_SUPPORTING_WM_CHECK", True);
  if (Check == None) return None;
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  ::Window Manager = None;
  if (XGetWindowProperty(Dpy, DefaultRootWindow(Dpy), Check, 0, 1, False, XA_WINDOW, &Type, &Format, &Count,
                         &After, &Data) == Success &&
      Data && Count == 1) {
    Manager = *reinterpret_cast<::Window*>(Data);
  }
  if (Data) XFree(Data);
  return Manager;
}

}  // namespace

void WatchWindowSystem() {
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
    GPreviousXErrorHandler = XSetErrorHandler(XErrorHandler);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
}

// Notes the X window behind Window. Making a renderer may replace it with a new one
// (another visual), so this is called again after that.
void RememberSystemWindow(SDL_Window* Window) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Window, &Info) && Info.subsystem == SDL_SYSWM_X11) {
    GXWindow = Info.info.x11.window;
  }
}

// Whether a window manager runs on Window's display. Without X11 one is assumed.
bool HasWindowManager(SDL_Window* Window) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return true;
  return ManagerWindow(Info.info.x11.display) != None;
}

// Whether the keyboard focus is now on a window of another program: not on ours, not
// on a frame the window manager put around ours, not on the manager's own window and
// not on nobody, which is where it rests for a moment while a window is remapped or
// restacked. Without X11 nobody can tell (nullopt).
std::optional<bool> FocusWentToAnotherWindow(SDL_Window* Window) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  ::Display* Dpy = Info.info.x11.display;
  ::Window Focus = None;
  int Revert = 0;
  XGetInputFocus(Dpy, &Focus, &Revert);
  if (Focus == None || Focus == PointerRoot) return false;
  const ::Window Root = DefaultRootWindow(Dpy);
  for (::Window W = Info.info.x11.window; W != 0 && W != Root;) {  // ours and its frames
    if (W == Focus) return false;
    ::Window RootOut = 0, Parent = 0, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(Dpy, W, &RootOut, &Parent, &Children, &Count)) break;
    if (Children) XFree(Children);
    W = Parent;
  }
  return ManagerWindow(Dpy) != Focus;
}

void NoteSystemEvent(const SDL_SysWMmsg* Message) {
  if (Message->subsystem == SDL_SYSWM_X11 && Message->msg.x11.event.type == DestroyNotify &&
      Message->msg.x11.event.xdestroywindow.window == GXWindow) {
    GWindowGone = true;
  }
}

bool SystemWindowGone() { return GWindowGone; }

void DestroySystemWindow(SDL_Window* Window) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  const bool X11 = SDL_GetWindowWMInfo(Window, &Info) && Info.subsystem == SDL_SYSWM_X11;
  SDL_DestroyWindow(Window);
  // Take the answers to the last requests while our error handler is still in place:
  // when the window was destroyed from outside, they are errors to be ignored.
  if (X11) XSync(Info.info.x11.display, False);
}

// A full-screen window that does not lie over the whole display (no manager placed
// it, or SDL put it back where it was made) is moved there on the X server itself;
// SDL learns the new place from the server's answer.
void KeepOverDisplay(SDL_Window* Window) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return;
  SDL_Rect Bounds;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(Window)), &Bounds) != 0) return;
  ::Display* Dpy = Info.info.x11.display;
  XWindowAttributes Attributes;
  ::Window Child = 0;
  int X = 0, Y = 0;
  if (!XGetWindowAttributes(Dpy, Info.info.x11.window, &Attributes) ||
      !XTranslateCoordinates(Dpy, Info.info.x11.window, DefaultRootWindow(Dpy), 0, 0, &X, &Y, &Child)) {
    return;
  }
  if (X == Bounds.x && Y == Bounds.y && Attributes.width == Bounds.w && Attributes.height == Bounds.h) return;
  XMoveResizeWindow(Dpy, Info.info.x11.window, Bounds.x, Bounds.y, static_cast<unsigned>(Bounds.w),
                    static_cast<unsigned>(Bounds.h));
  XRaiseWindow(Dpy, Info.info.x11.window);
  XFlush(Dpy);
}

void RunEventLoop(const std::function<bool(bool Wait)>& Pass, const std::function<uint32_t()>&,
                  const std::function<void()>& End) {
  while (!Pass(true)) {
  }
  End();
}

}  // namespace korvala
