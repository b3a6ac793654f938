// The tape: everything the game reads from outside during a mission, recorded and
// played back instead of the world. The form reads its clock and its window through
// the tape and brackets every frame and handler with a call on it; with no recording or
// playback going the tape passes everything through.
//
// Recording starts when a mission is launched (the state then is the replay's snapshot)
// and ends when the mission reaches its end screen, is left through the exit item, is
// replaced by another launch, or the program closes. The finished replay is handed to a
// replay writer (shell/ReplayWriter.h), so no frame waits on the disk; the file and its
// parts are in shell/ReplayFile.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/Clock.h"
#include "services/FormWindow.h"
#include "shell/GameState.h"
#include "shell/ReplayFile.h"

namespace korvala {

class TDXInput;
struct TDrawList;
class TForm1;
class TReplayWriter;

class TReplayTape;

// The clock the form reads: records or plays back tick-count and fine-counter readings
// made inside a recorded call, and passes everything else to the real clock.
class TTapeClock final : public IClock {
 public:
  TTapeClock(IClock& Inner, TReplayTape& Tape) : FInner(Inner), FTape(Tape) {}
  uint32_t TickCount() override;
  uint32_t TimeGetTime() override { return FInner.TimeGetTime(); }
  uint64_t PerformanceCounter() override;
  TWaitResult WaitForEvent(TEvent& Event, uint32_t TimeoutMs) override {
    return FInner.WaitForEvent(Event, TimeoutMs);
  }
  IClock& Inner() { return FInner; }

 private:
  IClock& FInner;
  TReplayTape& FTape;
};

// The window the form sees: the active state is recorded or played back; during
// playback a close request is left to the player.
class TTapeWindow final : public IFormWindow {
 public:
  TTapeWindow(IFormWindow& Inner, TReplayTape& Tape) : FInner(Inner), FTape(Tape) {}
  bool Active() const override;
  void Close() override;
  void HideCursor() override { FInner.HideCursor(); }
  IDisplay* Display() override { return FInner.Display(); }
  IFormWindow& Inner() { return FInner; }

 private:
  IFormWindow& FInner;
  TReplayTape& FTape;
};

// What playback found, frame by frame.
struct TPlaybackResult {
  uint32_t Frames = 0;
  int64_t FirstMismatch = -1;  // index of the first frame whose digest differs
  std::vector<int> Parts;      // the parts that differ in that frame
  uint32_t ReadingsOff = 0;    // calls whose clock readings did not match the tape
};

class TReplayTape {
 public:
  enum TMode { tmOff, tmRecord, tmPlay };

  TReplayTape(IClock& Clock, IFormWindow& Window);
  ~TReplayTape();

  IClock& Clock() { return FClock; }
  IClock& RealClock() { return FClock.Inner(); }  // the clock the tape reads from
  IFormWindow& Window() { return FWindow; }
  TMode Mode() const { return FMode; }

  // --- Setting up, before the form's start-up ---
  // Record every mission into Folder (see TReplayWriter).
  void RecordInto(const std::string& Folder, const std::string& PackagePath);
  // How many recordings RecordInto's folder keeps; 0 records nothing from now on.
  void KeepReplays(int32_t Keep);
  // Record every mission and hand each finished replay to Sink, on the frame thread.
  void RecordTo(std::function<void(TReplayFile&&)> Sink);
  // Play back: only calls made through Play run; every other frame returns at once.
  void StartPlayback(std::vector<TFrameDigest> Expected);

  // --- Called by the form, each under the form's lock ---
  // A call begins. False when it must not run (playback, and not the player's call).
  bool BeginCall(const TTapeItem& Call);
  void DropCall();                    // a frame call that drew nothing: forget it
  void EndCall(const TGameState& State);   // the call has finished
  void InputRead(TDXInput& Input);    // after the frame's keyboard poll
  void FrameDrawn(const TDrawList* List);  // before the frame is handed over
  void SoundPlayed(const std::string& Name);
  void MissionLaunched() { FLaunched = true; }
  // The program closes: a mission being recorded ends as closed, and queued files are written.
  void Close(const TGameState& State);

  // --- Playback, on the player's thread ---
  // Makes the form run Item with its recorded readings, then checks a frame's digests.
  void Play(TForm1& Form, const TTapeItem& Item);
  void Run(TForm1& Form, const TTapeItem& Item);
  void Check(const TGameState& State, const TTapeItem& Item);
  const TPlaybackResult& Result() const { return FResult; }
  // Digests of the form's current frame parts (used by both sides).
  void Digest(const TGameState& State, uint64_t Draw, uint64_t Sound, TFrameDigest& Out);

  // The clock and the window, reading through the tape.
  uint32_t TickCount();
  uint64_t PerformanceCounter();
  bool Active();
  bool Closable() const { return FMode != tmPlay; }
  bool Recording() const { return FRecording; }

 private:
  void BeginRecording(const TGameState& State);
  void FinishRecording(const TGameState& State, TReplayOutcome Outcome);

  TMode FMode = tmOff;
  TTapeClock FClock;
  TTapeWindow FWindow;
  std::unique_ptr<TReplayWriter> FWriter;
  std::function<void(TReplayFile&&)> FSink;

  // The call in progress.
  bool FInCall = false;
  TTapeItem FItem;
  uint64_t FDrawDigest = 0;
  TDigest FSound;

  TDigestCursors FCursors;  // the lists' finished entries, over the mission's frames

  // Recording.
  bool FRecording = false;
  bool FLaunched = false;
  TReplayFile FFile;
  TTapeEncoder FEncoder;
  TFrameDigest FDigest{};

  // Playback.
  const TTapeItem* FPlaying = nullptr;
  size_t FRun = 0, FRunUsed = 0, FNextCounter = 0;
  bool FReadingsOff = false;
  bool FActiveAsked = false;
  std::thread::id FPlayer;
  std::vector<TFrameDigest> FExpected;
  TPlaybackResult FResult;
};

}  // namespace korvala
