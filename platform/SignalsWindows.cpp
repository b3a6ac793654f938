// The end requests on Windows: the console's control events (Ctrl+C, Ctrl+Break, its
// window closed, logging off, shutdown) and, for a game without a console, the end of
// the session, which Windows tells every top-level window: a hidden one of ours, on a
// thread of its own, hears it. Windows ends the process once these calls return, so
// for the session's end they wait until the game has shut down (this object goes) or
// at most ten seconds.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <future>

#include "platform/Signals.h"

namespace korvala {

namespace {
std::atomic<TEndSignals*> GSignals{nullptr};
constexpr DWORD kMaxWaitMs = 10000;
}  // namespace

struct TEndSignalsSystem {
  static void WaitForEnd(TEndSignals& Signals) {
    for (DWORD Waited = 0; Waited < kMaxWaitMs; Waited += 20) {
      {
        std::lock_guard Lock(Signals.FLock);
        if (Signals.FStopping) return;
      }
      Sleep(20);
    }
  }

  static BOOL WINAPI OnConsole(DWORD Event) {
    TEndSignals* Signals = GSignals.load();
    if (!Signals) return FALSE;
    const bool Interrupt = Event == CTRL_C_EVENT || Event == CTRL_BREAK_EVENT;
    Signals->Deliver(Interrupt ? SIGINT : SIGTERM);
    if (!Interrupt) WaitForEnd(*Signals);
    return TRUE;
  }

  static LRESULT CALLBACK OnMessage(HWND Window, UINT Message, WPARAM W, LPARAM L) {
    switch (Message) {
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        if (W) {
          if (TEndSignals* Signals = GSignals.load()) {
            Signals->Deliver(SIGTERM);
            WaitForEnd(*Signals);
          }
        }
        return 0;
      case WM_CLOSE:
        DestroyWindow(Window);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcW(Window, Message, W, L);
    }
  }
};

TEndSignals::TEndSignals() {
  GSignals = this;
  SetConsoleCtrlHandler(&TEndSignalsSystem::OnConsole, TRUE);
  std::promise<void> Made;
  std::future<void> Ready = Made.get_future();
  FThread = std::thread([this, &Made] {
    WNDCLASSW Class{};
    Class.lpfnWndProc = &TEndSignalsSystem::OnMessage;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = L"KorvalaEndOfSession";
    RegisterClassW(&Class);
    FWindow = CreateWindowExW(0, Class.lpszClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr, Class.hInstance,
                              nullptr);
    Made.set_value();
    if (FWindow) Wait();
  });
  Ready.wait();
}

TEndSignals::~TEndSignals() {
  {
    std::lock_guard CallLock(FCallLock);
    std::lock_guard Lock(FLock);
    FStopping = true;
    FHandler = nullptr;
  }
  SetConsoleCtrlHandler(&TEndSignalsSystem::OnConsole, FALSE);
  if (FWindow) PostMessageW(static_cast<HWND>(FWindow), WM_CLOSE, 0, 0);
  FThread.join();
  GSignals = nullptr;
}

void TEndSignals::Wait() {
  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) DispatchMessageW(&Message);
}

}  // namespace korvala
