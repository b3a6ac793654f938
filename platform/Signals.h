// SIGINT and SIGTERM as requests to end the program. On POSIX systems the two signals
// are blocked in every thread and taken by one thread of ours that waits for them, so
// no work ever runs inside a signal handler (SignalsPosix.cpp). On Windows a console's
// Ctrl+C and Ctrl+Break come as SIGINT, its closing, the user's logging off and the
// system's shutdown as SIGTERM (SignalsWindows.cpp). The request is handed to a
// function that may do what it likes (ask the window to close, end the process while
// a message box is up).
#pragma once

#include <functional>
#include <mutex>
#include <thread>

namespace korvala {

class TEndSignals {
 public:
  // Blocks SIGINT and SIGTERM in the calling thread and in every thread started from
  // it afterwards (POSIX): make this first thing in main, before any other thread exists.
  TEndSignals();
  ~TEndSignals();
  TEndSignals(const TEndSignals&) = delete;
  TEndSignals& operator=(const TEndSignals&) = delete;

  // Handler runs on the waiting thread with the signal's number, once per signal. A
  // signal that came while no handler was set is handed to the next one set.
  // nullptr: signals are held until a handler is set again. Returns once a call of
  // the handler set before has ended, so what it used may then go.
  void SetOnSignal(std::function<void(int)> Handler);

 private:
  friend struct TEndSignalsSystem;  // the system's part, where it needs one
  void Wait();
  bool Deliver(int Signal);  // to the handler, or kept for the next one; false when stopping

  std::mutex FCallLock;  // held while a handler runs
  std::mutex FLock;
  std::function<void(int)> FHandler;
  int FPending = 0;  // a signal that came with no handler set
  bool FStopping = false;
  std::thread FThread;
  void* FWindow = nullptr;  // Windows: the hidden window that hears of the shutdown
};

}  // namespace korvala
