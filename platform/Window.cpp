#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Gamepad.h"
#include "platform/PictureOutput.h"
#include "platform/Presenter.h"
#include "platform/Process.h"
#include "platform/Screenshots.h"
#include "platform/WindowControls.h"
#include "platform/WindowSystem.h"
#include "text/Win1257.h"

namespace korvala {

namespace {

// Puts Window over the whole display it is on.
void CoverDisplay(SDL_Window* Window) {
  SDL_Rect Bounds;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(Window)), &Bounds) != 0) return;
  SDL_SetWindowPosition(Window, Bounds.x, Bounds.y);
  SDL_SetWindowSize(Window, Bounds.w, Bounds.h);
}

}  // namespace

TApplication::TApplication(const std::string& Title) : FTitle(Title) {
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SIGINT and SIGTERM are the program's own (platform/Signals.h); SDL's handlers
  // would do unsafe work inside the signal.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("Cannot start the video system: ") + SDL_GetError());
  }
  // Without a display SDL falls back to drivers that show nothing; the game would run
  // unseen. Those are taken only when asked for by name.
  const char* Asked = SDL_getenv("SDL_VIDEODRIVER");
  const std::string_view Driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((!Asked || !*Asked) && (Driver == "offscreen" || Driver == "dummy" || Driver == "evdev")) {
    SDL_Quit();
    throw std::runtime_error(
        "No display to show the window on: DISPLAY and WAYLAND_DISPLAY name none that can be "
        "opened (SDL would fall back to its \"" + std::string(Driver) +
        "\" driver). Set SDL_VIDEODRIVER to choose a video driver by name.");
  }
  WatchWindowSystem();
}

TApplication::~TApplication() {
  // After a window destroyed from outside, SDL's own shutdown sends requests about it
  // on a connection we cannot drain and would die of the errors; the process is
  // ending, so leave the video system to the exit.
  if (!SystemWindowGone()) SDL_Quit();
}

namespace {

// Our own events: a frame was published, a synchronised call is queued, close.
enum TUserCode { ucFrame = 1, ucSync = 2, ucClose = 3 };

TShiftState ShiftOf(Uint16 Mod) {
  TShiftState S = 0;
  if (Mod & KMOD_SHIFT) S |= ssShift;
  if (Mod & KMOD_ALT) S |= ssAlt;
  if (Mod & KMOD_CTRL) S |= ssCtrl;
  return S;
}

TShiftState MouseShift(Uint32 Buttons) {
  TShiftState S = ShiftOf(static_cast<Uint16>(SDL_GetModState()));
  if (Buttons & SDL_BUTTON_LMASK) S |= ssLeft;
  if (Buttons & SDL_BUTTON_RMASK) S |= ssRight;
  if (Buttons & SDL_BUTTON_MMASK) S |= ssMiddle;
  return S;
}

// The Windows virtual key of an SDL key, for the keys that have one the game may see.
uint16_t VirtualKey(const SDL_Keysym& Key) {
  const SDL_Keycode K = Key.sym;
  if (K >= SDLK_a && K <= SDLK_z) return static_cast<uint16_t>('A' + (K - SDLK_a));
  if (K >= SDLK_0 && K <= SDLK_9) return static_cast<uint16_t>('0' + (K - SDLK_0));
  if (K >= SDLK_F1 && K <= SDLK_F12) return static_cast<uint16_t>(112 + (K - SDLK_F1));
  switch (K) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_SPACE: return 32;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    default: return 0;
  }
}

}  // namespace

struct TAppWindow::TImpl {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  Uint32 UserEvent = 0;
  std::atomic<bool> Active{false};
  std::atomic<bool> FramePending{false};  // a frame wake-up is already queued
  std::array<std::atomic<uint8_t>, keyCount> Keys{};
  TFrameExchange* Frames = nullptr;
  std::unique_ptr<TPresenter> Presenter;
  std::unique_ptr<TPictureOutput> Output;  // the frame composed at its own size, shown enlarged
  TDrawList LastPresented;
  bool HavePresented = false;
  bool NeedRepaint = false;
  std::atomic<uint64_t> Presented{0};
  bool VSync = true;  // presenting waits for the display's refresh
  std::function<void()> OnFirstPresent;
  std::string DeviceError;  // SDL's reason when CreateDevice failed
  bool CoverWithoutManager = false;  // full screen with no window manager to grant it
  std::atomic<bool> FullScreen{false};
  int32_t AskedScale = 1;            // from the settings
  std::optional<bool> FullScreenOverride;
  std::optional<int32_t> ScaleOverride;
  int32_t Scale = 1;                 // the windowed window's integer scale
  // Switching to or from full screen may take the focus away for a moment (the window
  // is remapped or the manager restacks it). A focus loss until this tick that leaves
  // the focus on nobody else's window is the switch's own: the window still counts as
  // active until the tick, and if the focus has not come back by then, the loss counts.
  // A loss to another program's window counts at once.
  std::atomic<uint32_t> FocusGraceUntil{0};
  std::atomic<bool> LossForgiven{false};
  std::unique_ptr<TGamepads> Pads;
  std::unique_ptr<TScreenshotWriter> Shots;

  bool InFocusGrace() const {
    return static_cast<int32_t>(FocusGraceUntil.load() - SDL_GetTicks()) > 0;
  }

  // The windowed size for the scale, centred on the usable part of the window's
  // display (without the panels a window manager keeps) and wholly on it.
  void PlaceWindowed() {
    const int W = PictureWidth * Scale, H = PictureHeight * Scale;
    SDL_SetWindowSize(Window, W, H);
    SDL_Rect Bounds;
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(Window)), &Bounds) == 0) {
      const TWindowPlace At = PlaceWindow(W, H, Bounds.x, Bounds.y, Bounds.w, Bounds.h);
      SDL_SetWindowPosition(Window, At.X, At.Y);
    }
  }

  // A window manager grants the full-screen state. Without one nobody does: the window
  // would keep its size while SDL draws for the whole display. There the borderless
  // window is simply made the size of the display, at its origin. With one, the window
  // is given the display's size first as well, so that SDL's idea of its size is right
  // before the manager's answer comes.
  void EnterFullScreen() {
    FullScreen = true;
    CoverWithoutManager = !HasWindowManager(Window);
    CoverDisplay(Window);
    if (!CoverWithoutManager) SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  void LeaveFullScreen() {
    FullScreen = false;
    if (!CoverWithoutManager) SDL_SetWindowFullscreen(Window, 0);
    CoverWithoutManager = false;
    PlaceWindowed();
  }

  void Post(TUserCode Code) {
    SDL_Event E{};
    E.type = UserEvent;
    E.user.code = Code;
    SDL_PushEvent(&E);
  }

  // The mouse's window position in the picture's 800 x 600 coordinates.
  std::pair<int32_t, int32_t> ToPicture(int32_t X, int32_t Y) const {
    if (Output) Output->ToPicture(X, Y);
    return {X, Y};
  }

  // Shows the newest published frame; an unchanged picture is not drawn again.
  void PresentNewest() {
    FramePending = false;
    if (!Presenter || !Frames) return;
    const TDrawList* List = Frames->TakeNewest();
    if (!List) {
      if (!NeedRepaint || !HavePresented) return;
      List = &LastPresented;
    } else if (HavePresented && !NeedRepaint && *List == LastPresented) {
      return;
    }
    Output->Begin();
    Presenter->Replay(*List);
    Output->Finish();
    // A repaint is for a window that lost what it showed: all of it goes again.
    Output->Present(NeedRepaint || !HavePresented);
    if (List != &LastPresented) LastPresented = *List;
    HavePresented = true;
    NeedRepaint = false;
    if (++Presented == 1 && OnFirstPresent) OnFirstPresent();
  }
};

TAppWindow::TAppWindow(const std::string& Caption, int Width, int Height)
    : FImpl(std::make_unique<TImpl>()) {
  FImpl->UserEvent = SDL_RegisterEvents(1);
  FImpl->Window = SDL_CreateWindow(Win1257ToUtf8(Caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, Width, Height,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!FImpl->Window || FImpl->UserEvent == static_cast<Uint32>(-1)) {
    throw std::runtime_error(std::string("Cannot create the window: ") + SDL_GetError());
  }
  RememberSystemWindow(FImpl->Window);
  FImpl->Shots = std::make_unique<TScreenshotWriter>();
  FImpl->Shots->SetFolder("screenshots");
  FImpl->Pads = std::make_unique<TGamepads>();
  TImpl* Impl = FImpl.get();
  FSync.SetWake([Impl] { Impl->Post(ucSync); });
}

TAppWindow::~TAppWindow() {
  FSync.SetWake(nullptr);
  ReleaseDevice();
  if (!FImpl->Window) return;
  DestroySystemWindow(FImpl->Window);
}

TDeviceResult TAppWindow::CreateDevice(bool FullScreen, int32_t Width, int32_t Height,
                                       uint8_t DeviceType, TFrameExchange& Frames) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return TDeviceResult::drNoVideo;
  SDL_DisplayMode Mode;
  if (SDL_GetDesktopDisplayMode(0, &Mode) != 0) {
    FImpl->DeviceError = SDL_GetError();
    return TDeviceResult::drNoDisplayMode;
  }
  FullScreen = FImpl->FullScreenOverride.value_or(FullScreen);
  {
    SDL_Rect Usable{0, 0, Mode.w, Mode.h};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(FImpl->Window)), &Usable);
    const int32_t Asked = FImpl->ScaleOverride.value_or(FImpl->AskedScale);
    FImpl->Scale = ChooseWindowScale(Asked, Usable.w, Usable.h);
    if (Asked > FImpl->Scale && Asked <= MaxWindowScale) {
      std::fprintf(stderr,
                   "Korvala: a window of scale %d (%d x %d) does not fit the display's usable %d x %d; "
                   "scale %d (%d x %d) instead\n",
                   Asked, Asked * PictureWidth, Asked * PictureHeight, Usable.w, Usable.h, FImpl->Scale,
                   FImpl->Scale * PictureWidth, FImpl->Scale * PictureHeight);
    }
  }
  // Pictures are drawn with sharp pixels; only the enlarged frame may be smoothed, by
  // its own texture's filter (platform/PictureOutput.h).
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (FullScreen) {
    FImpl->EnterFullScreen();
  } else {
    FImpl->PlaceWindowed();
  }
  // Textures go before the renderer that made them.
  FImpl->Presenter.reset();
  FImpl->Output.reset();
  if (FImpl->Renderer) SDL_DestroyRenderer(FImpl->Renderer);
  FImpl->Renderer = nullptr;
  // Every frame is composed in a texture, so the renderer must draw into textures.
  const Uint32 Flags = (FImpl->VSync ? SDL_RENDERER_PRESENTVSYNC : 0) | SDL_RENDERER_TARGETTEXTURE;
  if (DeviceType != 1) {
    FImpl->Renderer = SDL_CreateRenderer(FImpl->Window, -1, SDL_RENDERER_ACCELERATED | Flags);
  }
  if (!FImpl->Renderer && DeviceType != 0) {
    FImpl->Renderer = SDL_CreateRenderer(FImpl->Window, -1, SDL_RENDERER_SOFTWARE | Flags);
  }
  if (!FImpl->Renderer) {
    FImpl->DeviceError = SDL_GetError();
    return TDeviceResult::drNoDevice;
  }
  RememberSystemWindow(FImpl->Window);
  SDL_RendererInfo Info;
  FImpl->Output = std::make_unique<TPictureOutput>(FImpl->Renderer, Width, Height);
  if (SDL_GetRendererInfo(FImpl->Renderer, &Info) != 0 || !FImpl->Output->Frame()) {
    FImpl->DeviceError = SDL_GetError();
    FImpl->Output.reset();
    return TDeviceResult::drNoSprite;
  }
  SDL_SetRenderDrawBlendMode(FImpl->Renderer, SDL_BLENDMODE_BLEND);
  FImpl->Presenter = std::make_unique<TPresenter>(FImpl->Renderer);
  FImpl->Frames = &Frames;
  TImpl* Impl = FImpl.get();
  Frames.SetOnPublish([Impl] {
    if (!Impl->FramePending.exchange(true)) Impl->Post(ucFrame);
  });
  return TDeviceResult::drOk;
}

void TAppWindow::SetVSync(bool On) {
  FImpl->VSync = On;
  if (FImpl->Renderer) SDL_RenderSetVSync(FImpl->Renderer, On ? 1 : 0);
}

void TAppWindow::ReleaseDevice() {
  if (FImpl->Frames) FImpl->Frames->SetOnPublish(nullptr);
  FImpl->Frames = nullptr;
  FImpl->Presenter.reset();
  FImpl->Output.reset();
  if (FImpl->Renderer) SDL_DestroyRenderer(FImpl->Renderer);
  FImpl->Renderer = nullptr;
}

bool TAppWindow::UploadTexture(int32_t Slot, const TImage& Image, std::string* Reason) {
  return !FImpl->Presenter || FImpl->Presenter->Upload(Slot, Image, Reason);
}

int32_t TAppWindow::MaxTextureSide() const {
  return FImpl->Presenter ? FImpl->Presenter->MaxTextureSide() : MaxImageSide;
}

std::string TAppWindow::DeviceError() const { return FImpl->DeviceError; }

uint64_t TAppWindow::PresentedFrames() const { return FImpl->Presented; }

void TAppWindow::PresentNewest() { FImpl->PresentNewest(); }

void TAppWindow::SetOnFirstPresent(std::function<void()> Handler) { FImpl->OnFirstPresent = std::move(Handler); }

bool TAppWindow::Active() const { return FImpl->Active || (FImpl->LossForgiven && FImpl->InFocusGrace()); }

void TAppWindow::SetWindowScale(int32_t Scale) { FImpl->AskedScale = Scale; }

int32_t TAppWindow::WindowScale() const { return FImpl->Scale; }

void TAppWindow::OverrideScreen(std::optional<bool> FullScreen, std::optional<int32_t> Scale) {
  FImpl->FullScreenOverride = FullScreen;
  FImpl->ScaleOverride = Scale;
}

void TAppWindow::SetScreenshotFolder(const std::string& Folder) { FImpl->Shots->SetFolder(Folder); }

void TAppWindow::SetScreenshotReport(
    std::function<void(const std::string& FileName, const std::string& Error)> Report) {
  FImpl->Shots->SetReport(Report ? std::move(Report) : TScreenshotWriter::TReport(TScreenshotWriter::ReportOnStderr));
  FImpl->Shots->Flush();
}

bool TAppWindow::FullScreen() const { return FImpl->FullScreen; }

void TAppWindow::ToggleFullScreen() {
  if (!FImpl->Renderer) return;
  FImpl->FocusGraceUntil = SDL_GetTicks() + 1500;
  if (FImpl->FullScreen) {
    FImpl->LeaveFullScreen();
  } else {
    FImpl->EnterFullScreen();
    KeepOverDisplay(FImpl->Window);
  }
  // No request to raise or activate the window here: a manager that answers it late
  // would take the focus back from a window the player has just gone to.
  FImpl->NeedRepaint = true;
}

// The frame texture holds the last presented picture at its own 800 x 600 whenever the
// window shows it enlarged, and is read back; where the window is drawn on directly,
// the picture is drawn into it again first (a few milliseconds on the window thread).
// Encoding and writing happen on the writer's thread.
void TAppWindow::TakeScreenshot() {
  TImpl& I = *FImpl;
  if (!I.Presenter || !I.Output || !I.HavePresented) return;
  TImage Picture;
  Picture.Width = PictureWidth;
  Picture.Height = PictureHeight;
  Picture.Pixels.resize(static_cast<size_t>(PictureWidth) * PictureHeight);
  SDL_Texture* const Frame = I.Output->Frame();
  bool Read = Frame && SDL_SetRenderTarget(I.Renderer, Frame) == 0;
  if (Read) {
    if (!I.Output->HoldsLastFrame()) {
      I.Presenter->Replay(I.LastPresented);
      I.NeedRepaint = true;
    }
    Read = SDL_RenderReadPixels(I.Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, Picture.Pixels.data(),
                                PictureWidth * 4) == 0;
  }
  const std::string Reason = SDL_GetError();
  SDL_SetRenderTarget(I.Renderer, nullptr);
  if (!Read) {
    std::fprintf(stderr, "Korvala: screenshot not taken: %s\n", Reason.c_str());
    return;
  }
  for (uint32_t& Pixel : Picture.Pixels) Pixel |= 0xFF000000u;  // the window shows it opaque
  const std::time_t Now = std::time(nullptr);
  const std::tm Local = LocalTime(Now);
  I.Shots->Save(std::move(Picture), Local);
}

void TAppWindow::Close() { FImpl->Post(ucClose); }

void TAppWindow::Hide() { SDL_HideWindow(FImpl->Window); }

void TAppWindow::HideCursor() { SDL_ShowCursor(SDL_DISABLE); }

uint64_t TAppWindow::HeldStates() const { return FImpl->Pads ? FImpl->Pads->States() : 0; }

bool TAppWindow::KeyHeld(uint16_t Key) const {
  return Key < keyCount && FImpl->Keys[Key].load(std::memory_order_relaxed) != 0;
}

void TAppWindow::Run(IFormEvents& Events, std::function<void()> AtEnd) {
  SDL_ShowWindow(FImpl->Window);
  if (FImpl->FullScreen) {
    KeepOverDisplay(FImpl->Window);
  } else if (FImpl->Renderer) {
    FImpl->PlaceWindowed();  // a hidden window may not have taken its place yet
  }
  SDL_RaiseWindow(FImpl->Window);
  FImpl->Active = (SDL_GetWindowFlags(FImpl->Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  RunEventLoop([this, &Events](bool Wait) { return Pass(Events, Wait); }, FIdle,
               [this, AtEnd = std::move(AtEnd)] {
                 SDL_HideWindow(FImpl->Window);
                 if (AtEnd) AtEnd();
               });
}

void TAppWindow::SetOnIdle(std::function<uint32_t()> Idle) { FIdle = std::move(Idle); }

bool TAppWindow::Pass(IFormEvents& Events, bool Wait) {
  bool Closed = false;
  SDL_Event E;
  {
    // A forgiven focus loss is watched: the focus may rest on nobody for a moment and
    // only then reach another program's window (Wine answers so), which counts at once.
    const bool WatchFocus = FImpl->LossForgiven && FImpl->InFocusGrace();
    if (WatchFocus && FocusWentToAnotherWindow(FImpl->Window).value_or(false)) FImpl->LossForgiven = false;
    // While a controller's stick moves the cursor, or a forgiven loss is watched, the loop
    // wakes often enough for it.
    const bool Often = FImpl->Pads->Pushed() || WatchFocus;
    const bool Got = !Wait ? SDL_PollEvent(&E) != 0
                     : Often ? SDL_WaitEventTimeout(&E, WatchFocus ? 5 : 15) != 0
                             : SDL_WaitEvent(&E) != 0;
    if (!Got) {
      FImpl->Pads->Step(Events, SDL_GetTicks());
      if (!Wait) FImpl->PresentNewest();
      return false;
    }
    do {
      if (FImpl->Pads->HandleEvent(E, Events)) continue;
      switch (E.type) {
        case SDL_QUIT:
          Closed = true;
          break;
        case SDL_SYSWMEVENT:
          NoteSystemEvent(E.syswm.msg);
          break;
        case SDL_WINDOWEVENT:
          switch (E.window.event) {
            case SDL_WINDOWEVENT_CLOSE: Closed = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              FImpl->Active = true;
              FImpl->LossForgiven = false;
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              // Where it cannot be told, a loss within the grace is taken for the switch's.
              FImpl->LossForgiven =
                  FImpl->InFocusGrace() && !FocusWentToAnotherWindow(FImpl->Window).value_or(false);
              FImpl->Active = false;
              break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              FImpl->NeedRepaint = true;
              if (FImpl->FullScreen) KeepOverDisplay(FImpl->Window);
              break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SHOWN:
              if (FImpl->FullScreen) KeepOverDisplay(FImpl->Window);
              break;
            default: break;
          }
          break;
        case SDL_KEYDOWN: {
          const int Code = E.key.keysym.scancode;
          const TWindowKey Own = WindowKey(E.key.keysym.sym, E.key.keysym.mod, E.key.repeat != 0);
          if (Own == TWindowKey::wkToggleFullScreen) ToggleFullScreen();
          if (Own == TWindowKey::wkScreenshot) TakeScreenshot();
          if (Own != TWindowKey::wkNone) break;
          if (Code >= 0 && Code < keyCount) FImpl->Keys[static_cast<size_t>(Code)] = 1;
          const uint16_t Key = VirtualKey(E.key.keysym);
          if (Key != 0) Events.FormKeyDown(Key, ShiftOf(E.key.keysym.mod));
          // Control characters come as key presses too, as typed characters do.
          if (Key == VK_ESCAPE || Key == VK_RETURN || Key == 8) {
            Events.FormKeyPress(static_cast<char>(Key));
          }
          break;
        }
        case SDL_KEYUP:
          if (const int Code = E.key.keysym.scancode; Code >= 0 && Code < keyCount) {
            FImpl->Keys[static_cast<size_t>(Code)] = 0;
          }
          break;
        case SDL_TEXTINPUT:
          for (char Ch : Utf8ToWin1257(E.text.text)) Events.FormKeyPress(Ch);
          break;
        case SDL_MOUSEMOTION: {
          const auto [X, Y] = FImpl->ToPicture(E.motion.x, E.motion.y);
          FImpl->Pads->SetCursor(X, Y);
          Events.FormMouseMove(MouseShift(E.motion.state), X, Y);
          break;
        }
        case SDL_MOUSEBUTTONUP: {
          const TMouseButton Button = E.button.button == SDL_BUTTON_RIGHT    ? TMouseButton::mbRight
                                      : E.button.button == SDL_BUTTON_MIDDLE ? TMouseButton::mbMiddle
                                                                             : TMouseButton::mbLeft;
          const auto [X, Y] = FImpl->ToPicture(E.button.x, E.button.y);
          Events.FormMouseUp(Button, MouseShift(SDL_GetMouseState(nullptr, nullptr)), X, Y);
          break;
        }
        default:
          if (E.type == FImpl->UserEvent) {
            if (E.user.code == ucClose) Closed = true;
            if (E.user.code == ucSync) FSync.RunPending();
          }
          break;
      }
    } while (!Closed && SDL_PollEvent(&E));
    if (SystemWindowGone()) Closed = true;
    if (!Closed) FImpl->Pads->Step(Events, SDL_GetTicks());
    if (!Closed) FImpl->PresentNewest();
  }
  return Closed;
}

}  // namespace korvala
