// The main window object: owns the services, the lock, the tape, the timer and the one
// game state (game/State.h), and runs the game frame's stages (game/Stages.h) in their
// one order and the menus' stages (frontend/Menus.h) for the window's handlers. FormCreate builds everything in a fixed order (CreateSteps lists
// it); the frame timer then calls DoFrame on its own thread with a 1 ms interval, and
// DoFrame draws a frame when more than 34 ms have passed since the last one. After a
// drawn frame the timer is told to sleep until the next one can be due, so the calls
// in between, which would return at once, are not made. The window's handlers and
// DoFrame take the same lock, so a handler never runs in the middle of a frame.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/Types.h"
#include "frontend/Menus.h"
#include "game/Frame.h"
#include "game/Stages.h"
#include "game/State.h"
#include "services/FormWindow.h"
#include "shell/CommandLine.h"

namespace korvala {

class IClock;
class TDXInput;
class TDXWaveList;
class TDXDirect3DSprites;
class TIniFile;
class TReplayTape;
struct TTapeItem;
class TSynchronizer;
class TXSFontEngine;
class TPictureDecoder;
class TXSPackage;
class TXSTimer;

// What the window framework gives the form: time, the window, its components, places.
struct TFormServices {
  IClock& Clock;
  IFormWindow& Window;
  TDXInput& Input;
  TDXWaveList& WaveList;
  TSynchronizer* Sync = nullptr;  // runs calls on the window thread; may be absent
  std::string ProgramDirectory;   // the data directory: config.ini lives here
  std::string CurrentDirectory;   // paka.pak is looked up here
  TScreenOverrides Screen = {};   // from the command line, over config.ini's [screen]
};

// The ticker's words for a screenshot: saved under FileName (a path; only its last
// part is shown), or not saved (Error not empty). Windows-1257.
std::string ScreenshotNotice(const std::string& FileName, const std::string& Error);

class TForm1 : public TComponent, public IFormEvents, private IGameSounds {
 public:
  explicit TForm1(const TFormServices& Services);
  ~TForm1() override;  // runs FormDestroy if it has not run

  // Start-up, on the window thread. Throws the error that ends start-up; what was
  // made before it stays, and FormDestroy releases exactly that.
  void FormCreate();
  // After a failed start-up: what the failing step was working on (the package's
  // full path, the entry being loaded) and the cause below the error's message, for
  // the error output. Empty before a failure.
  const std::string& StartupDetail() const { return FStartup.Detail; }
  // Shutdown: stops the timer and waits for a running frame, then frees the rest.
  void FormDestroy();

  // The frame procedure, the timer's OnAsyncTimer handler.
  void DoFrame(TObject* Sender);

  // The launch action of the mission start screen; called with the handlers' lock held.
  void StartMission();
  // What the game frame's stages work with besides the state: the form's clock (read
  // through the tape), its generator, sprites and input, and the form as the sound
  // sink. After a successful FormCreate.
  TFrame Frame();
  // What the script runner reported in a frame: stores a progress, ends the mission.
  void TakeScriptReport(const TScriptReport& Report);

  // Window handlers, on the window thread.
  void FormKeyDown(uint16_t Key, TShiftState Shift) override;
  void FormKeyPress(char Key) override;
  void FormMouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void FormMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  bool PointerInUse() override;  // not during play
  // A message from outside the game (Windows-1257), on any thread: during play it goes
  // on the ticker, elsewhere it is dropped. Recorded like a handler call. While the
  // ticker still shows a text of the mission's, the notice waits until that text has
  // had its time, so no radio text is cut short; it is then recorded when it is shown.
  void FormNotice(const std::string& Text);

  TDXDirect3DSprites* Sprites() const { return FSprites.get(); }
  TXSFontEngine* FontEngine() const { return FFontEngine.get(); }
  TXSTimer* Timer() const { return FTimer.get(); }
  TIniFile* Ini() const { return FIni.get(); }
  const TScreenOverrides& ScreenOverrides() const { return FServices.Screen; }

  // Replays: the tape every outside reading goes through. RecordReplays makes every
  // mission from now on be recorded into Folder; call it before FormCreate.
  TReplayTape& Tape() { return *FTape; }
  void RecordReplays(const std::string& Folder);

  // The game state (game/State.h).
  TGameState State;

 private:
  // Start-up: CreateSteps runs the steps below in this order. The pictures are decoded
  // on another thread from DecodeTexturesAhead on, while the renderer is made and the
  // sounds are loaded; LoadTextures takes them as they are done.
  void CreateSteps();
  void BuildCatalogue();
  void InitGunTable();
  void OpenPackage();
  void DecodeTexturesAhead();
  void CreateRenderer();
  void LoadSounds();
  void LoadTextures();
  void LoadFont();
  void ClosePackage();
  void StartTimer();
  int RequireEntry(const std::string& Entry) const;  // a loader's lookup; a missing entry throws
  void StartupEntry(const char* Kind, const std::string& Entry);  // names it for StartupDetail

  // Per-frame work of each mode.
  void RunIntro();
  void DrawMenuScreen();
  void TakeMenuRequest(const TMenuRequest& Request);  // what a handler asked for; the lock is held
  void RunGameFrame();
  void EndMission(TScreenId Screen);
  void Play(TSound Sound) override;  // the tape hears it
  void DrawFrame();                          // DoFrame's work, under the lock
  // Notices waiting for the ticker (shell/Notices.cpp). The held ones are no game state:
  // a notice reaches the game, and the tape, only when PutNotice shows it.
  bool TickerBusy() const;                 // a text of the mission's is still shown
  bool HoldNotice(const std::string& Text);  // true: it waits; the lock is held
  void PutNotice(const std::string& Text);   // the recorded handler call; the lock is held
  void WatchShownNotice();                   // after PutNotice showed one live; the lock is held
  void PassHeldNotice();                     // after a frame: the next one, if the ticker is free
  void HoldTimerUntilNextFrame();

  // A call of the form (a frame or a handler) as the tape sees it: begun after the
  // lock is taken, ended when the call returns.
  class TTapeCall {
   public:
    TTapeCall(TForm1& Form, const TTapeItem& Call);
    ~TTapeCall();
    bool Runs() const { return FRuns; }
    void Drop();  // a frame call that drew nothing

   private:
    TForm1& FForm;
    bool FRuns;
  };

  // Notices from outside the game waiting for the ticker (shell/Notices.cpp). The held
  // ones are no game state: a notice reaches the game, and the tape, only when shown.
  struct TNoticeQueue {
    std::vector<std::string> Held;    // oldest first; under the lock
    std::string Shown;                // a held notice on the ticker now, if any
    uint32_t ShownTick = 0;           // the ticker's FInfoTick when it was put there
    std::atomic<bool> Waiting{false};  // Held or Shown is not empty
  };
  // What start-up works with and leaves behind: its step for a failure's detail, the
  // package and the pictures being decoded from it.
  struct TStartupWork {
    std::string Step;
    std::string Detail;
    std::unique_ptr<TXSPackage> Package;         // only during start-up
    std::unique_ptr<TPictureDecoder> Decoding;  // only during start-up
  };

  std::unique_ptr<TReplayTape> FTape;  // before the services, whose clock and window read through it
  TFormServices FServices;             // the clock and the window as the tape passes them on
  std::mutex FLock;                    // serialises DoFrame and the window handlers
  bool FDestroying = false;            // FormDestroy has begun: no frame starts any more
  bool FDestroyed = false;
  TNoticeQueue FNotices;
  TStartupWork FStartup;
  std::unique_ptr<TIniFile> FIni;
  std::unique_ptr<TDXDirect3DSprites> FSprites;
  std::unique_ptr<TXSFontEngine> FFontEngine;
  std::unique_ptr<TXSTimer> FTimer;
  TMenuText FMenuText;
};

}  // namespace korvala
